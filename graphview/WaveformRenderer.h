#pragma once
// The waveform overview under the time scroll bar.

#include "OpenGLChildComponent.h"
#include "TimeRange.h"
#include "WaveformData.h"

#include <memory>

class GraphView;

class WaveformRenderer : public varnok_audio::OpenGLChildComponent
{
public:
    WaveformRenderer(GraphView& view, std::shared_ptr<TimeRange> timeRange, std::shared_ptr<WaveformData> waveformData);
    ~WaveformRenderer() override;

    GraphView& view;
};
