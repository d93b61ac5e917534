#pragma once
// The plug-in's parameter set and the one object through which the pitch engine reads the user's
// settings: the twelve host parameters, the allowed-note states with the active scale, the
// detection range, the live switch and the graphical-mode flag. Saved as the "Settings" chunk.

#include "ActiveScale.h"
#include "BasicPitchCurveCorrector.h"
#include "BinarySerializable.h"
#include "OfflinePitchDetector.h"
#include "RealtimeSafeValue.h"
#include "ScaleTransposingTunerSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class TunerOptions : public ScaleTransposingTunerSettings,
                     public varnok_audio::BasicPitchCurveCorrector::Settings,
                     public varnok_audio::OfflinePitchDetector::Settings,
                     public varnok_audio::BinarySerializable,
                     public juce::ChangeBroadcaster,
                     private juce::AudioProcessorValueTreeState::Listener
{
public:
    class DummyAudioProcessor;

    // Posted to every scale-change listener whenever the allowed notes may have changed; the
    // listener re-reads the state.
    class ScaleChangeMessage : public juce::Message
    {
    };

    // Notes that have a stored state.
    static constexpr int lowestStoredNote = 24;
    static constexpr int highestStoredNote = 95;
    static constexpr int numStoredNotes = highestStoredNote - lowestStoredNote + 1;

    // processor hosts the parameters; null hosts them on a dummy processor owned by the options.
    explicit TunerOptions(juce::AudioProcessor* processor);
    ~TunerOptions() override;

    TunerOptions(const TunerOptions&) = delete;
    TunerOptions& operator=(const TunerOptions&) = delete;

    // Settings of the engine: callable from any thread, each a fresh read of the current value.
    float getReferenceFrequency() const override;
    float getPitchShift() const override;
    float getFormantShift() const override;
    float getFormantCorrection() const override;
    int getLowestLegalNote() const override;
    int getHighestLegalNote() const override;
    // Any note: the overrides when both are set, else the stored state; a note outside 24 to 95
    // answers the stored state of its pitch class in the nearest stored octave.
    int getNoteState(int note) const override;
    float getPitchTolerance() const override;
    float getTimeTolerance() const override;
    int getScaleTranspose(float note) const override;
    float getPeriodicityThreshold() const override;
    float getSilenceThreshold() const override;
    float getSpectralThreshold() const override;
    float getLowestDetectableNote() const override;
    float getHighestDetectableNote() const override;
    float getTransitionTime() const override;
    float getRetuneSpeed() const override;
    float getCorrectionAmount() const override;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Sets a parameter from a plain value, clamped into its range, notifying the host. Message
    // thread. An unknown ID changes nothing.
    void setParameterValue(const juce::String& parameterID, float value);

    // Message thread. Stores state (0 to 3) for note (24 to 95), or with allOctaves for every
    // note of its pitch class; with notify, ends an active scale it contradicts and tells the
    // listeners. Notes or states outside those ranges are ignored.
    void setNoteState(int note, int state, bool allOctaves, bool notify);
    // Message thread. Fills every note state from the scale and key and makes them the active
    // scale; a scale index outside the table or a root outside 0 to 11 is refused (false).
    bool setActiveScale(int scaleIndex, int root);

    // Message thread; listeners are not owned and remove themselves before they die.
    void addScaleChangeListener(juce::MessageListener* listener);
    void removeScaleChangeListener(juce::MessageListener* listener);

    // Returns every option to the record of the first options built in the process.
    void resetToDefaults();

    ActiveScale activeScale;

private:
    juce::Array<juce::MessageListener*> scaleChangeListeners;

    struct RawValues
    {
        std::atomic<float>* a4frequency = nullptr;
        std::atomic<float>* pitchShift = nullptr;
        std::atomic<float>* pitchTranspose = nullptr;
        std::atomic<float>* formantCorrection = nullptr;
        std::atomic<float>* formantShift = nullptr;
        std::atomic<float>* correctionAmount = nullptr;
        std::atomic<float>* transitionTime = nullptr;
        std::atomic<float>* retuneSpeed = nullptr;
        std::atomic<float>* pitchTolerance = nullptr;
        std::atomic<float>* timeTolerance = nullptr;
        std::atomic<float>* forcedScaleIndex = nullptr;
        std::atomic<float>* forcedScaleRoot = nullptr;
    };
    RawValues rawValues;

    std::atomic<int> noteStates[numStoredNotes];

public:
    // Lowest and highest notes the pitch detectors look for.
    varnok_audio::RealtimeSafeValue<int> detectionRangeLow{36};
    varnok_audio::RealtimeSafeValue<int> detectionRangeHigh{84};
    // True selects the real-time tuner, false the graph tuner with its lookahead.
    varnok_audio::RealtimeSafeValue<bool> live{false};
    // Set while the graphical tab is shown.
    std::atomic<bool> graphicalMode{false};

private:
    std::unique_ptr<DummyAudioProcessor> dummyProcessor;

public:
    juce::AudioProcessorValueTreeState parameters;

private:
    class ScaleChangeTimer;

    void parameterChanged(const juce::String& parameterID, float newValue) override;
    // Posts one message per listener from the message thread; from any other thread it leaves
    // the posting to the next timer tick, so the listener list is only touched there.
    void notifyScaleChange();
    void postScaleChangeMessages();
    void recordDefaultOptions();

    // Set from any thread when the listeners are due a message; cleared by the timer.
    std::atomic<bool> scaleChangePending{false};
    std::unique_ptr<ScaleChangeTimer> scaleChangeTimer;
};

// Hosts the parameters when the options are built without a processor; does nothing itself.
class TunerOptions::DummyAudioProcessor : public juce::AudioProcessor
{
public:
    DummyAudioProcessor();

    const juce::String getName() const override { return "Dummy"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};
