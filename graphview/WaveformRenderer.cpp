#include "WaveformRenderer.h"

#include "GraphView.h"

WaveformRenderer::WaveformRenderer(GraphView& viewToUse, std::shared_ptr<TimeRange> timeRange,
                                   std::shared_ptr<WaveformData> waveformData)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(timeRange);
    juce::ignoreUnused(waveformData);
}

WaveformRenderer::~WaveformRenderer() = default;
