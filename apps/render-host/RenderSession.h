#pragma once
// One render: input file through the processor into the output file.

#include "RenderHostOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <ostream>

class RenderSession
{
public:
    RenderSession(const RenderHostOptions& options, std::ostream& out, std::ostream& err);
    ~RenderSession();

    // 0 on success; non-zero with a message on the error stream otherwise.
    int run();

private:
    bool loadInput();
    bool loadMidi();
    bool applyState();
    bool applyParameters();
    bool applyScale();
    void render();
    bool writeOutput();
    bool writeState();
    // Reports a failure on err.
    bool writeFile(const juce::File& file, const std::function<bool(juce::OutputStream&)>& write);
    void pumpMessages(double audioSecondsDone, bool paced);

    const RenderHostOptions& options;
    std::ostream& out;
    std::ostream& err;

    class TransportPlayHead;
    std::unique_ptr<TransportPlayHead> playHead;
    class DrainTicker;
    std::unique_ptr<DrainTicker> drainTicker;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> output;
    double sampleRate = 0;
    juce::MidiMessageSequence midi;
    int reportedLatency = 0;
    double lastPumpMs = 0;
};
