#pragma once
// A small processor with a value-tree state, and a host that records what the processor tells it:
// value changes (split by the thread they came on) and change gestures.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace widgets_test
{

// Identifiers of the test processor's parameters.
inline const juce::String linearID = "linear";   // 0 to 400, default 100
inline const juce::String skewedID = "skewed";   // 0 to 1000, skew 0.3 (fine near 0), default 500
inline const juce::String steppedID = "stepped"; // 0 to 400 in steps of 10, default 200

class ParameterProcessor : public juce::AudioProcessor
{
public:
    ParameterProcessor() : state(*this, nullptr, "Parameters", createLayout()) {}

    juce::RangedAudioParameter& parameter(const juce::String& id) { return *state.getParameter(id); }
    float valueOf(const juce::String& id) { return state.getRawParameterValue(id)->load(); }

    // Host automation: the parameter set in its own units and everyone told, on the calling thread.
    void automate(const juce::String& id, float value)
    {
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    const juce::String getName() const override { return "ParameterProcessor"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::AudioProcessorValueTreeState state;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID(linearID, 1), "Linear",
                                                               juce::NormalisableRange<float>(0.0f, 400.0f), 100.0f));
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID(skewedID, 1), "Skewed", juce::NormalisableRange<float>(0.0f, 1000.0f, 0.0f, 0.3f),
            500.0f));
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID(steppedID, 1), "Stepped", juce::NormalisableRange<float>(0.0f, 400.0f, 10.0f), 200.0f));
        return layout;
    }
};

// What a host hears from the processor. Values reported on the message thread are the editor's
// own changes (an echo, when they follow automation); others come from the automating thread.
class RecordingHost : public juce::AudioProcessorListener
{
public:
    explicit RecordingHost(juce::AudioProcessor& processorToWatch) : processor(processorToWatch)
    {
        processor.addListener(this);
    }
    ~RecordingHost() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float newValue) override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            ++valuesFromEditor;
            lastValueFromEditor = newValue;
        }
        else
        {
            ++valuesFromElsewhere;
        }
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++gestureEnds; }

    void reset()
    {
        valuesFromEditor = 0;
        valuesFromElsewhere = 0;
        gestureBegins = 0;
        gestureEnds = 0;
    }

    std::atomic<int> valuesFromEditor{0};
    std::atomic<int> valuesFromElsewhere{0};
    std::atomic<float> lastValueFromEditor{-1.0f}; // normalised
    std::atomic<int> gestureBegins{0};
    std::atomic<int> gestureEnds{0};

private:
    juce::AudioProcessor& processor;
};

// Counts the moves of a slider and remembers where they went.
struct SliderMoves : juce::Slider::Listener
{
    explicit SliderMoves(juce::Slider& sliderToWatch) : slider(sliderToWatch) { slider.addListener(this); }
    ~SliderMoves() override { slider.removeListener(this); }
    void sliderValueChanged(juce::Slider* moved) override { values.push_back(moved->getValue()); }

    juce::Slider& slider;
    std::vector<double> values;
};

} // namespace widgets_test
