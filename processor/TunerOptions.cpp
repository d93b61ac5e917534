/*
 * Holds the user's settings for the pitch engine, hands scale changes to listeners, and saves and
 * restores the whole set. A host change arrives in parameterChanged, which touches only atomics,
 * and the engine later reads those atomics through the inline getters. Scale changes reach the
 * listeners as posted messages, directly from the message thread and otherwise through a pending
 * flag that a timer picks up. Construction runs in a fixed order: note states, bound raw values,
 * the record of defaults, parameter listeners, then the timer. Resetting replays that record
 * through the same reading path as a saved project.
 */
#include "TunerOptions.h"

#include "ParameterIds.h"
#include "PropertyRanges.h"
#include "ScaleDefinition.h"
#include "StoredFormReader.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// Both the type of the parameter tree and the tag deserializeBody demands, so renaming it makes
// saved records unreadable.
const juce::Identifier stateType{"VarnokTunerOptions"};

// -1 on an override means none.
constexpr float noOverride = -1.0f;

// These three are fixed here: no parameter sets them and the saved record does not carry them.
constexpr float periodicityThreshold = 0.17f;
constexpr float silenceThreshold = 1e-7f;
constexpr float spectralThreshold = 0.6f;

// The record of the first options built in the process, read back by resetToDefaults.
// Plain bytes: a framework block held until exit would be reported as leaked by debug builds.
std::optional<std::vector<char>> defaultOptions;
// The record is shared by all instances in the process: building one takes the write lock, while
// resets share the read lock.
juce::ReadWriteLock defaultOptionsLock;

juce::String rootToText(float value, int)
{
    // A NaN falls back to -1 and so reads as "None"; any other index without a note name gives
    // empty text.
    const int index = TunerOptions::wholeNumber(value, static_cast<int>(noOverride));
    if (index == static_cast<int>(noOverride))
        return "None";
    return juce::isPositiveAndBelow(index, noteNames.size()) ? noteNames[index] : juce::String();
}

float textToRoot(const juce::String& text)
{
    // indexOf answers -1 for text it does not find, which equals noOverride, so "None" and unknown
    // text both clear the override.
    return static_cast<float>(noteNames.indexOf(text));
}

juce::String scaleToText(float value, int)
{
    const int index = TunerOptions::wholeNumber(value, static_cast<int>(noOverride));
    if (index == static_cast<int>(noOverride))
        return "None";
    return juce::isPositiveAndBelow(index, static_cast<int>(scaleDefinitions.size()))
               ? scaleDefinitions[static_cast<size_t>(index)].name
               : juce::String();
}

float textToScale(const juce::String& text)
{
    // The index in the table is the parameter's value, so reordering the table changes which scale
    // a saved override selects. The first match wins, and text that matches no name clears the
    // override.
    for (size_t i = 0; i < scaleDefinitions.size(); ++i)
        if (scaleDefinitions[i].name == text)
            return static_cast<float>(i);
    return noOverride;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Parameter = juce::AudioProcessorValueTreeState::Parameter;
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;
    using Range = juce::NormalisableRange<float>;

    auto parameter = [](const juce::String& id, const juce::String& name, const juce::String& label, const Range& range,
                        float defaultValue, Attributes attributes = {})
    {
        return std::make_unique<Parameter>(juce::ParameterID{id, 1}, name, range, defaultValue,
                                           attributes.withLabel(label));
    };

    // The range grows with the table, and so the normalised values hosts use for automation shift
    // with it: among 10 scales index 4 lies at (4 + 1) / 10 = 0.5, among 20 at 5 / 20 = 0.25.
    const auto lastScale = static_cast<float>(scaleDefinitions.size() - 1);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Values are in the units shown to the user; the getters convert them for the engine, so 35 ms
    // is read as 0.035 and 100 % as 1. Both overrides start at -1, the bottom step of their
    // ranges, which leaves the note states in charge.
    layout.add(
        parameter(parameter_ids::a4frequency, "Reference Frequency", "hz",
                  Range(varnok_audio::BuiltinPitchDetector::lowestReferenceFrequency, 460.0f, 1.0f), 440.0f),
        parameter(parameter_ids::pitchShift, "Pitch Shift", "ct", Range(-1200.0f, 1200.0f, 1.0f), 0.0f),
        parameter(parameter_ids::pitchTranspose, "Transpose", "notes", Range(-12.0f, 12.0f, 1.0f), 0.0f),
        parameter(parameter_ids::formantCorrection, "Formant Preservation", "%", percentageRange(), 100.0f),
        parameter(parameter_ids::formantShift, "Formant Shift", "st", formantShiftRange(), 0.0f),
        parameter(parameter_ids::correctionAmount, "Amount", "%", percentageRange(), 100.0f),
        parameter(parameter_ids::transitionTime, "Transition Time", "ms", transitionTimeRange(), 35.0f),
        parameter(parameter_ids::retuneSpeed, "Tightness", "ms", retuneSpeedRange(), 10.0f),
        parameter(parameter_ids::pitchTolerance, "Pitch Tolerance", "ct", Range(0.0f, 50.0f, 1.0f), 20.0f),
        parameter(parameter_ids::timeTolerance, "Time Tolerance", "ms", Range(0.0f, 200.0f, 1.0f), 10.0f),
        parameter(parameter_ids::forcedScaleRoot, "Root Key Override", "key", Range(-1.0f, 11.0f, 1.0f), noOverride,
                  Attributes().withStringFromValueFunction(rootToText).withValueFromStringFunction(textToRoot)),
        parameter(parameter_ids::forcedScaleIndex, "Scale Override", "scale", Range(-1.0f, lastScale, 1.0f), noOverride,
                  Attributes().withStringFromValueFunction(scaleToText).withValueFromStringFunction(textToScale)));
    return layout;
}

// The framework hands a stored value to its parameter as it stands: a NaN would reach the host
// and every tuner as the parameter's value.
bool parameterValuesAreNumbers(const juce::ValueTree& tree)
{
    // A child without a value property passes; only a stored value that is not finite rejects the
    // tree.
    static const juce::Identifier valueProperty{"value"};
    for (const auto& parameter : tree)
        if (parameter.hasProperty(valueProperty) && ! std::isfinite(static_cast<double>(parameter[valueProperty])))
            return false;
    return true;
}

// A detection range inside the stored notes whose low edge lies below its high edge: a pair that
// meets or crosses keeps its low edge and has the high one just above it (or, at the top, the pair
// takes the two highest notes).
std::pair<int, int> heldApart(int low, int high) noexcept
{
    constexpr int lowest = TunerOptions::lowestStoredNote;
    constexpr int highest = TunerOptions::highestStoredNote;
    // Stopping the low edge at 94 leaves room for a high edge above it. A pair of 60 and 60
    // becomes 60 and 61, 80 and 50 becomes 80 and 81, and 100 and 20 becomes 94 and 95.
    low = juce::jlimit(lowest, highest - 1, low);
    high = juce::jlimit(lowest, highest, high);
    if (high <= low)
        high = low + 1;
    return {low, high};
}

} // namespace

// Posts the scale-change messages that threads other than the message thread left pending.
class TunerOptions::ScaleChangeTimer : public juce::Timer
{
public:
    explicit ScaleChangeTimer(TunerOptions& owner) : options(owner) { startTimer(scaleChangeTickMilliseconds); }
    ~ScaleChangeTimer() override { stopTimer(); }

    void timerCallback() override
    {
        // Reading and clearing in one step loses no request: one that arrives during the posting
        // sets the flag again for the next tick. Several changes between two ticks share one round
        // of messages.
        if (options.scaleChangePending.exchange(false))
            options.postScaleChangeMessages();
    }

private:
    TunerOptions& options;
};

TunerOptions::DummyAudioProcessor::DummyAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), false)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), false))
{
}

// dummyProcessor is declared before parameters, so it exists when the parameter state takes its
// reference and is destroyed after it.
TunerOptions::TunerOptions(juce::AudioProcessor* processor)
    : dummyProcessor(processor == nullptr ? std::make_unique<DummyAudioProcessor>() : nullptr),
      parameters(processor != nullptr ? *processor : *dummyProcessor, nullptr, stateType, createParameterLayout())
{
    // Every stored note starts in state 0, the legal one. This has to precede
    // recordDefaultOptions, which writes the states out.
    for (auto& state : noteStates)
        state.store(0);
    noteStatesWritten.fetch_add(1, std::memory_order_release);

    // A getter follows the raw pointer without a test, so the values are bound before anything can
    // read them.
    rawValues.a4frequency.bind(parameters, parameter_ids::a4frequency);
    rawValues.pitchShift.bind(parameters, parameter_ids::pitchShift);
    rawValues.pitchTranspose.bind(parameters, parameter_ids::pitchTranspose);
    rawValues.formantCorrection.bind(parameters, parameter_ids::formantCorrection);
    rawValues.formantShift.bind(parameters, parameter_ids::formantShift);
    rawValues.correctionAmount.bind(parameters, parameter_ids::correctionAmount);
    rawValues.transitionTime.bind(parameters, parameter_ids::transitionTime);
    rawValues.retuneSpeed.bind(parameters, parameter_ids::retuneSpeed);
    rawValues.pitchTolerance.bind(parameters, parameter_ids::pitchTolerance);
    rawValues.timeTolerance.bind(parameters, parameter_ids::timeTolerance);
    rawValues.forcedScaleIndex.bind(parameters, parameter_ids::forcedScaleIndex);
    rawValues.forcedScaleRoot.bind(parameters, parameter_ids::forcedScaleRoot);

    // Taken while every option still holds its default; an instance built after a successful
    // record leaves that record alone.
    recordDefaultOptions();

    // Every parameter: each guard keeps its last good value; the overrides also tell the scale.
    for (const auto* value : rawValues.all())
        parameters.addParameterListener(value->getParameterID(), this);
    // Comes last, so a tick cannot meet a half-built object.
    scaleChangeTimer = std::make_unique<ScaleChangeTimer>(*this);
}

void TunerOptions::GuardedValue::bind(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    raw = state.getRawParameterValue(parameterID);
    const auto& range = state.getParameterRange(parameterID);
    lowest = range.start;
    highest = range.end;
    // Starting from the default gives load an answer even when the first value a host sends is
    // NaN.
    lastGood.store(juce::jlimit(lowest, highest, raw->load()));
    id = parameterID;
}

void TunerOptions::GuardedValue::remember(float value) noexcept
{
    // A pitch tolerance of 70 is kept as 50, the top of its range; a NaN that follows leaves it,
    // and load then answers 50.
    if (std::isfinite(value))
        lastGood.store(juce::jlimit(lowest, highest, value), std::memory_order_relaxed);
}

std::array<TunerOptions::GuardedValue*, 12> TunerOptions::RawValues::all() noexcept
{
    // The constructor and destructor register and unregister through this list, and find searches
    // it, so a new parameter needs an entry here as well as a bind. An array larger than its list
    // would end in null pointers, which those loops dereference.
    return {&a4frequency,    &pitchShift,  &pitchTranspose, &formantCorrection, &formantShift,     &correctionAmount,
            &transitionTime, &retuneSpeed, &pitchTolerance, &timeTolerance,     &forcedScaleIndex, &forcedScaleRoot};
}

TunerOptions::GuardedValue* TunerOptions::RawValues::find(const juce::String& parameterID) noexcept
{
    // Compares strings without allocating, as parameterChanged may call this on the audio thread.
    for (auto* value : all())
        if (value->getParameterID() == parameterID)
            return value;
    return nullptr;
}

TunerOptions::~TunerOptions()
{
    // The timer goes first, so no tick calls into options that are being taken apart.
    scaleChangeTimer.reset();
    for (const auto* value : rawValues.all())
        parameters.removeParameterListener(value->getParameterID(), this);
}

void TunerOptions::recordDefaultOptions()
{
    // Held over both the test and the write, so two instances built at once cannot both record.
    const juce::ScopedWriteLock lock(defaultOptionsLock);
    if (defaultOptions)
        return;

    juce::MemoryBlock record;
    bool written = false;
    {
        // The stream trims the block to the written length when it is destroyed, so its scope has
        // to end before getSize is read.
        juce::MemoryOutputStream output(record, false);
        written = writeTo(output);
    }
    // After a failed write the record stays empty: resetToDefaults does nothing and the next
    // instance built tries again.
    if (written)
        defaultOptions.emplace(static_cast<const char*>(record.getData()),
                               static_cast<const char*>(record.getData()) + record.getSize());
}

void TunerOptions::resetToDefaults()
{
    const juce::ScopedReadLock lock(defaultOptionsLock);
    if (! defaultOptions)
        return;
    // The stream reads the record in place instead of copying it, so the read lock is held until
    // readFrom is done.
    juce::MemoryInputStream input(defaultOptions->data(), defaultOptions->size(), false);
    readFrom(input);
}

int TunerOptions::forcedNoteState(int note) const noexcept
{
    // The table is indexed by pitch class with the root already applied, so notes in all octaves
    // share an answer, below zero too: note -1 looks up entry 11.
    const auto inScale = getScalePitchClasses(getForcedScaleIndex(), getForcedScaleRoot());
    return inScale[static_cast<size_t>(positiveModulo12(note))] ? 0 : 1;
}

float TunerOptions::getPeriodicityThreshold() const
{
    return periodicityThreshold;
}

float TunerOptions::getSilenceThreshold() const
{
    return silenceThreshold;
}

float TunerOptions::getSpectralThreshold() const
{
    return spectralThreshold;
}

float TunerOptions::getLowestDetectableNote() const
{
    return static_cast<float>(detectionRangeLow.property.getValue());
}

float TunerOptions::getHighestDetectableNote() const
{
    return static_cast<float>(detectionRangeHigh.property.getValue());
}

void TunerOptions::setParameterValue(const juce::String& parameterID, float value)
{
    auto* parameter = parameters.getParameter(parameterID);
    if (parameter == nullptr)
        return;
    // The parameter takes a normalised value: a transpose of 6 in -12 to 12 becomes 0.75. The
    // conversion also does the clamping.
    parameter->setValueNotifyingHost(parameters.getParameterRange(parameterID).convertTo0to1(value));
}

void TunerOptions::setDetectionRangeLow(int note)
{
    if (note < lowestStoredNote || note > highestStoredNote)
        return;
    const int high = detectionRangeHigh.property.getValue();
    // With the default range of 36 to 84, asking for 90 gives 83.
    detectionRangeLow.property.setValue(juce::jmax(lowestStoredNote, juce::jmin(note, high - 1)));
}

void TunerOptions::setDetectionRangeHigh(int note)
{
    if (note < lowestStoredNote || note > highestStoredNote)
        return;
    const int low = detectionRangeLow.property.getValue();
    // With the low edge at 36, asking for 30 gives 37.
    detectionRangeHigh.property.setValue(juce::jmin(highestStoredNote, juce::jmax(note, low + 1)));
}

void TunerOptions::setNoteState(int note, int state, bool allOctaves, bool notify)
{
    if (state < 0 || state > 3)
        return;

    if (allOctaves)
    {
        // A negative note has a negative remainder, which would start the loop below the stored
        // notes.
        if (note < 0)
            return;
        // The lowest stored note, 24, is a multiple of 12, so adding the remainder lands on the
        // pitch class's first stored note: 61 gives 25, then 37, 49, 61, 73 and 85.
        for (int n = note % 12 + lowestStoredNote; n <= highestStoredNote; n += 12)
            setNoteState(n, state, false, notify);
        return;
    }

    if (note < lowestStoredNote || note > highestStoredNote)
        return;
    noteStates[note - lowestStoredNote].store(state);
    // Counted after the store: a reader that acquires the new count also sees the new state.
    noteStatesWritten.fetch_add(1, std::memory_order_release);
    // A silent write neither ends the active scale nor posts anything; setActiveScale relies on
    // this while it fills the notes.
    if (! notify)
        return;

    // Only the step between zero and non-zero matters: moving an out-of-scale note from 1 to 2
    // keeps the scale active.
    if (activeScale.active.load())
    {
        const auto inScale = getScalePitchClasses(activeScale.scaleIndex.load(), activeScale.root.load());
        // Making an in-scale note non-legal, or an out-of-scale note legal, contradicts the scale.
        if ((state == 0) != inScale[static_cast<size_t>(note % 12)])
            activeScale.active.store(false);
    }
    notifyScaleChange();
}

bool TunerOptions::setActiveScale(int scaleIndex, int root)
{
    // Refused before the first write, so a bad index or root leaves the notes and the active scale
    // as they were.
    if (! ActiveScale::isValid(scaleIndex, root))
        return false;

    const auto inScale = getScalePitchClasses(scaleIndex, root);
    // Twelve pitch classes over six octaves cover all 72 stored notes. Without notify, no message
    // goes out for a half-filled scale; the listeners get one when it is complete.
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        setNoteState(lowestStoredNote + pitchClass, inScale[static_cast<size_t>(pitchClass)] ? 0 : 1, true, false);

    activeScale.scaleIndex.store(scaleIndex);
    activeScale.root.store(root);
    // Set after the index and root, so a reader that sees a scale become active finds both in
    // place.
    activeScale.active.store(true);
    notifyScaleChange();
    return true;
}

void TunerOptions::addScaleChangeListener(juce::MessageListener* listener)
{
    // A VST3 editor is made under the framework's lock before the host's thread is its message
    // thread: locked is enough, the list is only read on the message thread.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    scaleChangeListeners.addIfNotAlreadyThere(listener);
}

void TunerOptions::removeScaleChangeListener(juce::MessageListener* listener)
{
    // Removing one entry is enough, since adding never lists a listener twice; an unknown listener
    // changes nothing.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    scaleChangeListeners.removeFirstMatchingValue(listener);
    scaleChangeListeners.minimiseStorageOverheads();
}

void TunerOptions::parameterChanged(const juce::String& parameterID, float newValue)
{
    // May run on the host's audio thread: only atomics, the timer posts.
    if (auto* value = rawValues.find(parameterID))
        value->remember(newValue);
    if (parameterID == parameter_ids::forcedScaleRoot || parameterID == parameter_ids::forcedScaleIndex)
    {
        // Counted after remember, so a reader that sees the new count also sees the last good
        // value behind it.
        noteStatesWritten.fetch_add(1, std::memory_order_release);
        scaleChangePending.store(true);
    }
}

void TunerOptions::notifyScaleChange()
{
    // Also false while no message manager exists; the request then waits in the flag for the
    // timer.
    if (juce::MessageManager::existsAndIsCurrentThread())
        postScaleChangeMessages();
    else
        scaleChangePending.store(true);
}

void TunerOptions::postScaleChangeMessages()
{
    // Posting hands over ownership of the message, so each listener needs its own. They run later
    // from the message queue, not inside this call.
    for (auto* listener : scaleChangeListeners)
        listener->postMessage(new ScaleChangeMessage());
}

bool TunerOptions::serializeBody(juce::OutputStream& output)
{
    // copyState writes the parameters' current values into the tree under the state's lock. A
    // host's NaN would make the whole record unreadable: it is saved as the value the tuners use.
    static const juce::Identifier idProperty{"id"};
    static const juce::Identifier valueProperty{"value"};
    // A deep copy, so replacing a NaN below leaves the live parameters untouched.
    auto state = parameters.copyState();
    for (auto parameter : state)
        if (! std::isfinite(static_cast<double>(parameter[valueProperty])))
            if (const auto* value = rawValues.find(parameter[idProperty].toString()))
                parameter.setProperty(valueProperty, value->load(), nullptr);
    // The record holds the tree, one byte per note state, the low and high edges, the live switch,
    // the graphical flag and the active scale. deserializeBody reads them by position alone, so
    // the two methods must change together.
    state.writeToStream(output);

    for (auto& noteState : noteStates)
        if (! output.writeByte(static_cast<char>(noteState.load())))
            return false;

    return output.writeInt(detectionRangeLow.property.getValue()) &&
           output.writeInt(detectionRangeHigh.property.getValue()) && output.writeBool(live.property.getValue()) &&
           output.writeBool(graphicalMode.load()) && activeScale.writeTo(output);
}

int TunerOptions::deserializeBody(juce::InputStream& input)
{
    // Only a readable tree of our own type replaces the parameter state: the framework's reader
    // trusts stored counts, and a foreign or empty tree would detach the parameters from it.
    const auto tree = varnok_audio::readStoredValueTree(input);
    // Tested before anything is changed, so a record refused here leaves the options as they were.
    if (! tree || ! tree->hasType(stateType) || ! parameterValuesAreNumbers(*tree))
        return truncated;
    parameters.replaceState(*tree);

    for (auto& state : noteStates)
    {
        // An exhausted stream answers reads with zero, which would pass for a legal note, so the
        // remaining length is tested before the read.
        if (input.getNumBytesRemaining() < 1)
            return truncated;
        // The signed cast makes a byte of 255 read as -1 on every platform, so the range test
        // catches it.
        const int stored = static_cast<signed char>(input.readByte());
        // Anything but the four states would mislead the target-note choice.
        if (stored < 0 || stored > 3)
            return truncated;
        state.store(stored);
        noteStatesWritten.fetch_add(1, std::memory_order_release);
    }

    if (input.getNumBytesRemaining() < 4)
        return truncated;
    // The edges can only be dragged over the notes with a stored state, and never onto each
    // other; a project from elsewhere may hold any pair.
    const int storedLow = input.readInt();
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    // Both edges are read before either is set, as the pair has to be judged together: a stored 84
    // and 36 becomes 84 and 85.
    const auto [low, high] = heldApart(storedLow, input.readInt());
    // Set directly, because setDetectionRangeLow would hold the new edge against the old opposite
    // one: restoring 60 to 70 over a range of 24 to 40 would give a low edge of 39.
    detectionRangeLow.property.setValue(low);
    detectionRangeHigh.property.setValue(high);

    if (input.getNumBytesRemaining() < 1)
        return truncated;
    live.property.setValue(input.readBool());
    if (input.getNumBytesRemaining() < 1)
        return truncated;
    graphicalMode.store(input.readBool());

    if (const int code = activeScale.readFrom(input); code != success)
        return code;

    // Sent once everything is restored, so listeners that re-read the state find the notes and the
    // active scale of the same record.
    notifyScaleChange();
    return success;
}
