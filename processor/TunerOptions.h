#pragma once
// The plug-in's parameter set and the one object through which the pitch engine reads the user's
// settings: the twelve host parameters, the allowed-note states with the active scale, the
// detection range, the live switch and the graphical-mode flag. Saved as the "Settings" chunk.

#include "ActiveScale.h"
#include "BasicPitchCurveCorrector.h"
#include "BinarySerializable.h"
#include "GraphData.h"
#include "OfflinePitchDetector.h"
#include "RealtimeSafeValue.h"
#include "ScaleTransposingTunerSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

class TunerOptions final : public ScaleTransposingTunerSettings,
                           public varnok_audio::BasicPitchCurveCorrector::Settings,
                           public varnok_audio::OfflinePitchDetector::Settings,
                           public GraphData::Settings,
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
    // The options record takes about a kilobyte; this leaves room for newer parameters.
    static constexpr juce::int64 largestRecordBytes = juce::int64{64} << 10;
    // The detectors are built to follow the lowest note a detection range may be given.
    static_assert(lowestStoredNote == static_cast<int>(varnok_audio::BuiltinPitchDetector::lowestRangeNote));

    // processor hosts the parameters; null hosts them on a dummy processor owned by the options.
    explicit TunerOptions(juce::AudioProcessor* processor);
    ~TunerOptions() override;

    TunerOptions(const TunerOptions&) = delete;
    TunerOptions& operator=(const TunerOptions&) = delete;

    // Settings of the engine: callable from any thread, each a fresh read of the current value.
    // Inline: the tuners that know these options read them on every sample, and a read is then an
    // atomic load and a conversion.
    float getReferenceFrequency() const override { return rawValues.a4frequency.load(); }
    float getPitchShift() const override { return rawValues.pitchShift.load() / 100.0f; }
    float getFormantShift() const override { return rawValues.formantShift.load(); }
    float getFormantCorrection() const override { return rawValues.formantCorrection.load() / 100.0f; }
    int getLowestLegalNote() const override { return lowestLegalNote; }
    int getHighestLegalNote() const override { return highestLegalNote; }
    // Any note: the overrides when both are set, else the stored state; a note outside 24 to 95
    // answers the stored state of its pitch class in the nearest stored octave.
    int getNoteState(int note) const override
    {
        // The overrides count only together; without a root, as on most calls, the scale is not read.
        if (getForcedScaleRoot() != noOverride && getForcedScaleIndex() != noOverride)
            return forcedNoteState(note);
        int stored = note;
        if (stored < lowestStoredNote)
            stored = lowestStoredNote + positiveModulo12(note);
        else if (stored > highestStoredNote)
            stored = highestStoredNote - 11 + positiveModulo12(note);
        return noteStates[stored - lowestStoredNote].load();
    }
    // Changes whenever getNoteState may answer differently for some note: a stored state was
    // written, or the scale overrides moved.
    std::optional<varnok_audio::NoteStatesVersion> getNoteStatesVersion() const override
    {
        // The overrides' raw values; their last good values count as writes (parameterChanged).
        const uint64_t overrides =
            (uint64_t{rawValues.forcedScaleRoot.rawBits()} << 32) | rawValues.forcedScaleIndex.rawBits();
        return varnok_audio::NoteStatesVersion{noteStatesWritten.load(std::memory_order_acquire), overrides};
    }
    float getPitchTolerance() const override { return rawValues.pitchTolerance.load() / 100.0f; }
    float getTimeTolerance() const override { return rawValues.timeTolerance.load() / 1000.0f; }
    int getScaleTranspose(float) const override { return wholeNumber(rawValues.pitchTranspose.load(), 0); }
    float getPeriodicityThreshold() const override;
    float getSilenceThreshold() const override;
    float getSpectralThreshold() const override;
    float getLowestDetectableNote() const override;
    float getHighestDetectableNote() const override;
    float getTransitionTime() const override { return rawValues.transitionTime.load() / 1000.0f; }
    float getRetuneSpeed() const override { return rawValues.retuneSpeed.load() / 1000.0f; }
    float getCorrectionAmount() const override { return rawValues.correctionAmount.load() / 100.0f; }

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
    // The scale overrides' whole values, -1 while unset; they force the scale only when both are set.
    int getForcedScaleRoot() const { return wholeNumber(rawValues.forcedScaleRoot.load(), noOverride); }
    int getForcedScaleIndex() const { return wholeNumber(rawValues.forcedScaleIndex.load(), noOverride); }

    // Move one edge of the detection range to a note from 24 to 95 (others are refused). The edges
    // never meet: a note at or past the other edge stops one note short of it. The values hear of it
    // at the next broadcast tick.
    void setDetectionRangeLow(int note);
    void setDetectionRangeHigh(int note);

    // A whole-number parameter's value as an int. A host can send NaN, which no int holds: it
    // counts as the fallback, the parameter's neutral value.
    static int wholeNumber(float value, int fallback) noexcept
    {
        if (std::isnan(value))
            return fallback;
        return static_cast<int>(juce::jlimit(-1.0e6f, 1.0e6f, value));
    }

    // A change made off the message thread reaches the listeners at the next tick of this period.
    static constexpr int scaleChangeTickMilliseconds = 16;

    // Message thread; listeners are not owned and remove themselves before they die.
    void addScaleChangeListener(juce::MessageListener* listener);
    void removeScaleChangeListener(juce::MessageListener* listener);

    // Returns every option to the record of the first options built in the process.
    void resetToDefaults();

    ActiveScale activeScale;

private:
    // -1 on an override means none.
    static constexpr int noOverride = -1;
    static constexpr int lowestLegalNote = 0;
    static constexpr int highestLegalNote = 119;

    static int positiveModulo12(int note) noexcept { return ((note % 12) + 12) % 12; }
    // The state the scale overrides give a note, both being set.
    int forcedNoteState(int note) const noexcept;

    juce::Array<juce::MessageListener*> scaleChangeListeners;

    // A parameter's raw value as the engine may use it. A host can send any float (the framework
    // passes NaN on, and clamps nothing that is stored directly): a non-finite value counts as the
    // parameter's last good value, its default before any, and one outside the range is clamped.
    class GuardedValue
    {
    public:
        // Message thread, while the parameter still holds its default.
        void bind(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
        // Any thread; lock-free. Inline: the engine reads a dozen values on every sample.
        float load() const noexcept
        {
            const float value = raw->load();
            // In range, as nearly every value is: NaN and the infinities fail both tests.
            if (value >= lowest && value <= highest)
                return value;
            if (! std::isfinite(value))
                return lastGood.load(std::memory_order_relaxed);
            return juce::jlimit(lowest, highest, value);
        }
        // The bits of the raw value as it stands: load follows them, and lastGood while they are
        // no finite number.
        uint32_t rawBits() const noexcept
        {
            const float value = raw->load();
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return bits;
        }
        // A new value of the parameter, on the thread that set it; lock-free.
        void remember(float value) noexcept;
        const juce::String& getParameterID() const noexcept { return id; }

    private:
        std::atomic<float>* raw = nullptr;
        float lowest = 0.0f;
        float highest = 0.0f;
        std::atomic<float> lastGood{0.0f};
        juce::String id;
    };

    struct RawValues
    {
        GuardedValue a4frequency;
        GuardedValue pitchShift;
        GuardedValue pitchTranspose;
        GuardedValue formantCorrection;
        GuardedValue formantShift;
        GuardedValue correctionAmount;
        GuardedValue transitionTime;
        GuardedValue retuneSpeed;
        GuardedValue pitchTolerance;
        GuardedValue timeTolerance;
        GuardedValue forcedScaleIndex;
        GuardedValue forcedScaleRoot;

        std::array<GuardedValue*, 12> all() noexcept;
        // The one whose parameter has this ID, or null.
        GuardedValue* find(const juce::String& parameterID) noexcept;
    };
    RawValues rawValues;

    std::atomic<int> noteStates[numStoredNotes];
    // Counts the writes of noteStates and of the overrides' last good values, each counted after
    // it is stored.
    std::atomic<uint64_t> noteStatesWritten{0};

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
