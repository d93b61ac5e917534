/*
 * Checks how TunerOptions publishes, converts, clamps and stores its tuning settings. Most tests
 * build one on a null processor, write a value through setParameterValue, a host notification or
 * the raw atomic, and read it back through the getters that the engine uses. Expected values sit
 * in tables of rows, and SCOPED_TRACE names the row in the loops that make several checks. Plain
 * values, such as 440 Hz, and normalised values from 0 to 1 both occur, so the helpers and lambdas
 * convert between them. The later tests send NaN and infinities and expect the getters to go on
 * answering with usable numbers.
 */
#include "AllocationGuard.h"
#include "ParameterIds.h"
#include "PropertyRanges.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include <functional>

namespace
{

using Parameter = juce::AudioProcessorValueTreeState::Parameter;

// The index is the position in the processor's own list, which follows the order of registration.
// The caller checks the size of that list first, so the index has an element behind it.
Parameter& parameterAt(TunerOptions& options, int index)
{
    auto* parameter = dynamic_cast<Parameter*>(options.parameters.processor.getParameters()[index]);
    EXPECT_NE(parameter, nullptr);
    return *parameter;
}

// Reads the atomic that holds the plain value, so the reference frequency comes back as 440 and
// not as its normalised 0.5. The ID must be a registered one, since the result of the lookup is
// dereferenced at once.
float plainValue(TunerOptions& options, const juce::String& id)
{
    return options.parameters.getRawParameterValue(id)->load();
}

struct ParameterRow
{
    const char* id;
    const char* name;
    const char* label;
    // All five are in the parameter's plain unit or describe its plain range. The default is plain
    // as well, while the parameter itself reports its default normalised.
    float start, end, interval, skew, defaultValue;
};

TEST(TunerOptions, RegistersTheTwelveParametersInOrderWithTheirRangesAndDefaults)
{
    // The ID texts spelled out, not taken from parameter_ids: hosts and saved projects know the
    // parameters by them.
    const ParameterRow rows[] = {
        {"a4frequency", "Reference Frequency", "hz", 420, 460, 1, 1, 440},
        {"pitchShift", "Pitch Shift", "ct", -1200, 1200, 1, 1, 0},
        {"pitchTranspose", "Transpose", "notes", -12, 12, 1, 1, 0},
        {"formantCorrection", "Formant Preservation", "%", 0, 100, 1, 1, 100},
        {"formantShift", "Formant Shift", "st", -12, 12, 0.1f, 1, 0},
        {"correctionAmount", "Amount", "%", 0, 100, 1, 1, 100},
        {"transitionTime", "Transition Time", "ms", 0, 150, 0.01f, 1.0404322f, 35},
        {"retuneSpeed", "Tightness", "ms", 0, 150, 0.01f, 0.559121f, 10},
        {"pitchTolerance", "Pitch Tolerance", "ct", 0, 50, 1, 1, 20},
        {"timeTolerance", "Time Tolerance", "ms", 0, 200, 1, 1, 10},
        {"forcedScaleRoot", "Root Key Override", "key", -1, 11, 1, 1, -1},
        {"forcedScaleIndex", "Scale Override", "scale", -1, 16, 1, 1, -1},
    };

    // With no processor given, the options host the parameters on a dummy of their own, so the
    // test needs no plugin around them.
    TunerOptions options(nullptr);
    // Fatal on a mismatch, because the loop below indexes both this list and the twelve rows by
    // the same number.
    ASSERT_EQ(options.parameters.processor.getParameters().size(), 12);
    for (int i = 0; i < 12; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE(row.id);
        auto& parameter = parameterAt(options, i);
        EXPECT_EQ(parameter.paramID, row.id);
        EXPECT_EQ(parameter.getVersionHint(), 1);
        // The 100 is the longest text the caller accepts, well above the length of the names here,
        // so nothing is cut off.
        EXPECT_EQ(parameter.getName(100), row.name);
        EXPECT_EQ(parameter.getLabel(), row.label);

        const auto& range = parameter.getNormalisableRange();
        // Start, end, interval and skew are compared exactly: they are stored constants, not
        // computed results. A skew below 1 gives the low values more room: with 0.559121 the
        // middle of the normalised scale is about 43 ms of 150, with 1.0404322 it is about 77 ms.
        EXPECT_EQ(range.start, row.start);
        EXPECT_EQ(range.end, row.end);
        EXPECT_EQ(range.interval, row.interval);
        EXPECT_EQ(range.skew, row.skew);
        EXPECT_FALSE(range.symmetricSkew);

        // getDefaultValue answers normalised, so it is converted back first: 440 in 420 to 460 is
        // stored as 0.5 and returns as 440. The power function in skewed ranges costs some float
        // precision, hence a tolerance, which is still smaller than the finest interval of 0.01.
        EXPECT_NEAR(range.convertFrom0to1(parameter.getDefaultValue()), row.defaultValue, 1e-3);
        EXPECT_NEAR(plainValue(options, row.id), row.defaultValue, 1e-3);

        EXPECT_TRUE(parameter.isAutomatable());
        EXPECT_FALSE(parameter.isMetaParameter());
        // Parameters that hold whole numbers, such as the overrides, are continuous to the host as
        // well. Their steps come only from the interval of 1.
        EXPECT_FALSE(parameter.isDiscrete());
        EXPECT_FALSE(parameter.isBoolean());
        EXPECT_EQ(parameter.getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST(TunerOptions, SharesItsRangesWithTheNoteModel)
{
    TunerOptions options(nullptr);
    // The two percentage parameters point at the same range object. The loop compares the contents
    // of the ranges, so a parameter may hold its own copy as long as the numbers agree with the
    // note model's.
    const std::pair<const char*, const juce::NormalisableRange<float>*> shared[] = {
        {parameter_ids::formantShift, &formantShiftRange()},    {parameter_ids::transitionTime, &transitionTimeRange()},
        {parameter_ids::retuneSpeed, &retuneSpeedRange()},      {parameter_ids::correctionAmount, &percentageRange()},
        {parameter_ids::formantCorrection, &percentageRange()},
    };
    for (const auto& [id, model] : shared)
    {
        SCOPED_TRACE(id);
        const auto& range = options.parameters.getParameterRange(id);
        EXPECT_EQ(range.start, model->start);
        EXPECT_EQ(range.end, model->end);
        EXPECT_EQ(range.interval, model->interval);
        EXPECT_EQ(range.skew, model->skew);
    }
}

// One getter and the two answers expected from it: on fresh options and after one parameter was
// changed. Rows with a null parameterID are checked on the fresh value only, and their last two
// numbers go unused.
struct GetterRow
{
    const char* what;
    // Returning double lets getters of different number types share one table, since the int and
    // float results convert on the way out.
    std::function<double(const TunerOptions&)> get;
    double fresh;
    // A parameter to change, its plain value, and what the getter then answers.
    const char* parameterID;
    float setTo;
    double changed;
};

TEST(TunerOptions, SettingsGettersConvertTheCurrentParameterValues)
{
    // The getters turn display units into the engine's: cents are divided by 100 (-150 becomes
    // -1.5), percent becomes a fraction (40 becomes 0.4) and milliseconds become seconds (50
    // becomes 0.05). Hertz and the formant shift pass through unchanged. Each parameter is changed
    // by one row only, so the fresh value of a later row still holds although all rows share one
    // options object.
    const GetterRow rows[] = {
        {"reference", [](auto& o) { return o.getReferenceFrequency(); }, 440, parameter_ids::a4frequency, 432, 432},
        {"pitch shift", [](auto& o) { return o.getPitchShift(); }, 0, parameter_ids::pitchShift, -150, -1.5},
        {"formant shift", [](auto& o) { return o.getFormantShift(); }, 0, parameter_ids::formantShift, 3.5f, 3.5},
        {"formant correction", [](auto& o) { return o.getFormantCorrection(); }, 1, parameter_ids::formantCorrection,
         40, 0.4},
        {"pitch tolerance", [](auto& o) { return o.getPitchTolerance(); }, 0.2, parameter_ids::pitchTolerance, 30, 0.3},
        {"time tolerance", [](auto& o) { return o.getTimeTolerance(); }, 0.01, parameter_ids::timeTolerance, 50, 0.05},
        {"scale transpose", [](auto& o) { return o.getScaleTranspose(60.0f); }, 0, parameter_ids::pitchTranspose, -3,
         -3},
        {"transition time", [](auto& o) { return o.getTransitionTime(); }, 0.035, parameter_ids::transitionTime, 100,
         0.1},
        {"retune speed", [](auto& o) { return o.getRetuneSpeed(); }, 0.01, parameter_ids::retuneSpeed, 75, 0.075},
        {"correction amount", [](auto& o) { return o.getCorrectionAmount(); }, 1, parameter_ids::correctionAmount, 60,
         0.6},
        {"lowest legal note", [](auto& o) { return o.getLowestLegalNote(); }, 0, nullptr, 0, 0},
        {"highest legal note", [](auto& o) { return o.getHighestLegalNote(); }, 119, nullptr, 0, 119},
        {"lowest detectable", [](auto& o) { return o.getLowestDetectableNote(); }, 36, nullptr, 0, 36},
        {"highest detectable", [](auto& o) { return o.getHighestDetectableNote(); }, 84, nullptr, 0, 84},
        {"periodicity", [](auto& o) { return o.getPeriodicityThreshold(); }, 0.17f, nullptr, 0, 0.17f},
        {"silence", [](auto& o) { return o.getSilenceThreshold(); }, 1e-7f, nullptr, 0, 1e-7f},
        {"spectral", [](auto& o) { return o.getSpectralThreshold(); }, 0.6f, nullptr, 0, 0.6f},
    };

    TunerOptions options(nullptr);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The tolerance has a fixed and a relative part: an expected 0 may be off by 1e-6, an
        // expected 440 by about 0.0044, which leaves room for float rounding at either size.
        EXPECT_NEAR(row.get(options), row.fresh, 1e-6 + std::abs(row.fresh) * 1e-5);
        if (row.parameterID != nullptr)
        {
            options.setParameterValue(row.parameterID, row.setTo);
            EXPECT_NEAR(row.get(options), row.changed, 1e-6 + std::abs(row.changed) * 1e-5);
        }
    }
    // No row above touched a scale, so the notes still have the state they started with, even
    // though the transpose parameter is at -3 by now.
    for (int note = 0; note <= 119; ++note)
        EXPECT_EQ(options.getNoteState(note), 0) << note;
}

TEST(TunerOptions, ScaleTransposeTruncatesTheParameterAndIgnoresTheNote)
{
    TunerOptions options(nullptr);
    // Both ends of the range and a value between them. The parameter moves in steps of 1, so the
    // cast to int loses nothing here, and the fractional note 61.7 shows that the argument has no
    // part in the result.
    for (float transpose : {-3.0f, 12.0f, -12.0f})
    {
        options.setParameterValue(parameter_ids::pitchTranspose, transpose);
        for (float note : {0.0f, 61.7f, 119.0f})
            EXPECT_EQ(options.getScaleTranspose(note), static_cast<int>(transpose));
    }
}

TEST(TunerOptions, SettingsGettersAllocateNothing)
{
    TunerOptions options(nullptr);
    // Both overrides are set to something other than -1, so that getNoteState is measured with a
    // forced scale in effect. This happens before the guard exists, because only the getters are
    // held to the rule and setting a parameter may allocate.
    options.setParameterValue(parameter_ids::forcedScaleRoot, 2);
    options.setParameterValue(parameter_ids::forcedScaleIndex, 3);
    testkit::AllocationGuard guard;
    // Adding the results up uses every answer, so the calls can't be dropped as having no effect.
    // The reference frequency alone keeps the sum above zero.
    float sum = 0;
    for (int note = 0; note < 120; ++note)
        sum += static_cast<float>(options.getNoteState(note)) + options.getPitchShift() + options.getTransitionTime() +
               options.getLowestDetectableNote() + static_cast<float>(options.getScaleTranspose(0.0f)) +
               options.getReferenceFrequency();
    EXPECT_GT(sum, 0.0f);
    EXPECT_EQ(guard.allocations(), 0u);
}

// Plays the host's part and records what it is told about parameter changes. The test reads the
// fields right after a set, so it relies on the notification arriving before setParameterValue
// returns.
class HostNotifications : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        lastIndex = index;
        lastValue = value;
        ++count;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    int count = 0;
    // Neither -1 is a possible index or normalised value, so a notification that never came can't
    // pass for a real one.
    int lastIndex = -1;
    float lastValue = -1;
};

TEST(TunerOptions, SetParameterValueClampsIntoTheRangeAndNotifiesTheHost)
{
    TunerOptions options(nullptr);
    HostNotifications host;
    // The processor keeps a plain pointer to the listener. The listener is declared after the
    // options and is destroyed first, so it has to be removed again at the end of the test.
    options.parameters.processor.addListener(&host);

    // 500 lies above the range of 420 to 460 and is stored as 460; the host still hears of it, as
    // the count of 2 below shows.
    options.setParameterValue(parameter_ids::a4frequency, 500.0f);
    EXPECT_EQ(plainValue(options, parameter_ids::a4frequency), 460.0f);
    options.setParameterValue(parameter_ids::a4frequency, 430.0f);
    EXPECT_EQ(plainValue(options, parameter_ids::a4frequency), 430.0f);
    EXPECT_EQ(host.count, 2);
    EXPECT_EQ(host.lastIndex, 0);
    // The host receives the normalised value: (430 - 420) / 40 = 0.25.
    EXPECT_NEAR(host.lastValue, 0.25f, 1e-6);

    options.setParameterValue(parameter_ids::transitionTime, -5.0f);
    EXPECT_EQ(plainValue(options, parameter_ids::transitionTime), 0.0f);
    // An unknown ID is ignored without a notification. The third one counted below belongs to the
    // transition time, which went from its default of 35 to the clamped 0.
    options.setParameterValue("noSuchParameter", 1.0f);
    EXPECT_EQ(host.count, 3);

    options.parameters.processor.removeListener(&host);
}

struct TextRow
{
    const char* id;
    float value;
    const char* text;
};

TEST(TunerOptions, OverrideParametersShowAndParseTheirTexts)
{
    TunerOptions options(nullptr);
    // The parameter formats a normalised value, so the plain one is converted first. Root 0 in the
    // range -1 to 11 becomes 1/12, and scale index 4 in -1 to 16 becomes 5/17.
    auto textOf = [&](const char* id, float value)
    {
        auto* parameter = options.parameters.getParameter(id);
        return parameter->getText(options.parameters.getParameterRange(id).convertTo0to1(value), 100);
    };
    // The way back: parsing yields a normalised value, which the range turns into the plain number
    // that the table lists.
    auto valueOf = [&](const char* id, const char* text)
    {
        auto* parameter = options.parameters.getParameter(id);
        return options.parameters.getParameterRange(id).convertFrom0to1(parameter->getValueForText(text));
    };

    const TextRow shown[] = {
        {parameter_ids::forcedScaleRoot, -1, "None"},
        {parameter_ids::forcedScaleRoot, 0, "C"},
        {parameter_ids::forcedScaleRoot, 1, "C#"},
        {parameter_ids::forcedScaleRoot, 11, "B"},
        {parameter_ids::forcedScaleIndex, -1, "None"},
        {parameter_ids::forcedScaleIndex, 0, "Chromatic"},
        {parameter_ids::forcedScaleIndex, 4, "Melodic Minor"},
        {parameter_ids::forcedScaleIndex, 16, "Hirajoshi"},
    };
    for (const auto& row : shown)
        EXPECT_EQ(textOf(row.id, row.value), row.text) << row.id << " " << row.value;

    // Parsing needs the exact spelling, including upper and lower case. Text that matches no
    // entry, such as "g#" or "Blues", gives -1, the same value as "None", so a mistyped override
    // switches the override off.
    const TextRow parsed[] = {
        {parameter_ids::forcedScaleRoot, 8, "G#"},
        {parameter_ids::forcedScaleRoot, 0, "C"},
        {parameter_ids::forcedScaleRoot, -1, "g#"},
        {parameter_ids::forcedScaleRoot, -1, "H"},
        {parameter_ids::forcedScaleRoot, -1, "None"},
        {parameter_ids::forcedScaleIndex, 4, "Melodic Minor"},
        {parameter_ids::forcedScaleIndex, -1, "melodic minor"},
        {parameter_ids::forcedScaleIndex, 16, "Hirajoshi"},
        {parameter_ids::forcedScaleIndex, -1, "Blues"},
    };
    for (const auto& row : parsed)
        EXPECT_NEAR(valueOf(row.id, row.text), row.value, 1e-4) << row.id << " " << row.text;
}

TEST(TunerOptions, WithoutAProcessorHostsTheParametersOnItsOwnDummy)
{
    TunerOptions options(nullptr);
    auto& dummy = options.parameters.processor;
    EXPECT_NE(dynamic_cast<TunerOptions::DummyAudioProcessor*>(&dummy), nullptr);
    EXPECT_EQ(dummy.getName(), "Dummy");
    EXPECT_EQ(dummy.getParameters().size(), 12);
    EXPECT_FALSE(dummy.acceptsMidi());
    EXPECT_FALSE(dummy.producesMidi());
    EXPECT_FALSE(dummy.hasEditor());
    EXPECT_EQ(dummy.getNumPrograms(), 0);
    EXPECT_EQ(dummy.getTailLengthSeconds(), 0.0);

    // Fatal on a mismatch, because the lines below dereference bus 0 of each direction.
    ASSERT_EQ(dummy.getBusCount(true), 1);
    ASSERT_EQ(dummy.getBusCount(false), 1);
    EXPECT_EQ(dummy.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(dummy.getBus(false, 0)->getName(), "Output");
    EXPECT_FALSE(dummy.getBus(true, 0)->isEnabledByDefault());
    EXPECT_EQ(dummy.getBus(false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST(TunerOptions, HostsTheParametersOnAGivenProcessor)
{
    // Declared outside the inner block so that the processor outlives the options. The options
    // keep a reference to it, and the last check looks at it after they are gone.
    TunerOptions::DummyAudioProcessor host;
    {
        TunerOptions options(&host);
        EXPECT_EQ(&options.parameters.processor, &host);
        EXPECT_EQ(host.getParameters().size(), 12);
        options.setParameterValue(parameter_ids::pitchShift, 100.0f);
        // Index 1 is the pitch shift by order of registration. 100 cents in -1200 to 1200 is (100
        // + 1200) / 2400, about 0.54.
        EXPECT_NEAR(host.getParameters()[1]->getValue(), 1300.0f / 2400.0f, 1e-6);
    }
    // The processor owns the parameters from then on.
    EXPECT_EQ(host.getParameters().size(), 12);
}

} // namespace

TEST(TunerOptions, AHostSendingNaNLeavesTheWholeNumberParametersUsable)
{
    // A host's automation is outside input: a NaN must not reach an integer conversion.
    TunerOptions options(nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* id :
         {parameter_ids::pitchTranspose, parameter_ids::forcedScaleRoot, parameter_ids::forcedScaleIndex})
        options.parameters.getParameter(id)->setValueNotifyingHost(nan);

    // Nothing finite was set before the NaN, so the transpose falls back to its default of 0.
    EXPECT_EQ(options.getScaleTranspose(60.0f), 0);
    // The check accepts the states 0 to 3. With NaN in both overrides, each of the 120 notes must
    // still resolve to one of them.
    for (int note = 0; note < 120; ++note)
        EXPECT_TRUE(juce::isPositiveAndBelow(options.getNoteState(note), 4)) << note;
    for (const char* id : {parameter_ids::forcedScaleRoot, parameter_ids::forcedScaleIndex})
        EXPECT_NO_FATAL_FAILURE(options.parameters.getParameter(id)->getText(nan, 100));
}

namespace
{

// Every value the engine reads from the options, the note states included.
std::vector<double> engineView(const TunerOptions& o)
{
    // The order is fixed, so two views can be compared element by element: ten settings first,
    // then one state for each of the 120 notes.
    std::vector<double> view = {o.getReferenceFrequency(),
                                o.getPitchShift(),
                                o.getFormantShift(),
                                o.getFormantCorrection(),
                                o.getPitchTolerance(),
                                o.getTimeTolerance(),
                                static_cast<double>(o.getScaleTranspose(60.0f)),
                                o.getTransitionTime(),
                                o.getRetuneSpeed(),
                                o.getCorrectionAmount()};
    for (int note = 0; note < 120; ++note)
        view.push_back(static_cast<double>(o.getNoteState(note)));
    return view;
}

} // namespace

TEST(TunerOptions, RawValuesReachTheEngineFiniteAndInsideTheirRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* id;
        // Differs from the parameter's default in each row. Otherwise a fallback to the default
        // would look the same as a fallback to the last good value.
        float normal;
        // The other override, so that this one takes effect.
        const char* partner = nullptr;
    };
    const Row rows[] = {
        {parameter_ids::a4frequency, 432},
        {parameter_ids::pitchShift, 300},
        {parameter_ids::pitchTranspose, -3},
        {parameter_ids::formantCorrection, 40},
        {parameter_ids::formantShift, 3.5f},
        {parameter_ids::correctionAmount, 60},
        {parameter_ids::transitionTime, 100},
        {parameter_ids::retuneSpeed, 75},
        {parameter_ids::pitchTolerance, 30},
        {parameter_ids::timeTolerance, 50},
        {parameter_ids::forcedScaleRoot, 5, parameter_ids::forcedScaleIndex},
        {parameter_ids::forcedScaleIndex, 4, parameter_ids::forcedScaleRoot},
    };
    // Each step stores a value in the raw value (none: the row's normal value, set as a host
    // would) and names the plain value the engine must see then. A value stored past the framework
    // is clamped but never becomes the last good one.
    enum class Seen
    {
        byDefault,
        normal,
        start,
        end
    };
    // The steps run in order on one object and build on each other. For the pitch shift: NaN and
    // infinity first give the default 0, then 300 is set and survives them; 1e9 reads as 1200, but
    // the next NaN gives 300 again and not 1200. The low side works the same way with -1200.
    const std::pair<std::optional<float>, Seen> steps[] = {
        {nan, Seen::byDefault}, {inf, Seen::byDefault}, {std::nullopt, Seen::normal}, {nan, Seen::normal},
        {inf, Seen::normal},    {-inf, Seen::normal},   {1.0e9f, Seen::end},          {nan, Seen::normal},
        {-1.0e9f, Seen::start}, {-inf, Seen::normal},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.id);
        TunerOptions options(nullptr);
        // Receives each expected value through the ordinary setter. Comparing whole views with it
        // also shows whether a bad value in one parameter disturbs another setting or a note
        // state.
        TunerOptions reference(nullptr);
        if (row.partner != nullptr)
            for (auto* o : {&options, &reference})
                o->setParameterValue(row.partner, 2);
        const auto& range = options.parameters.getParameterRange(row.id);
        auto* raw = options.parameters.getRawParameterValue(row.id);
        // Read before the first step, since the steps overwrite this atomic.
        const float byDefault = raw->load();

        for (const auto& [stored, seen] : steps)
        {
            if (stored)
                raw->store(*stored);
            else
                options.setParameterValue(row.id, row.normal);
            const float plain = seen == Seen::byDefault ? byDefault
                                : seen == Seen::normal  ? row.normal
                                : seen == Seen::end     ? range.end
                                                        : range.start;
            reference.setParameterValue(row.id, plain);
            // Exact equality is right here, because both sides compute from the same floats. It
            // also catches a NaN that slips through, as NaN equals nothing, itself included.
            EXPECT_EQ(engineView(options), engineView(reference))
                << "stored " << (stored ? juce::String(*stored) : "the normal value") << ", expected " << plain;
        }
    }
}

TEST(TunerOptions, ARecordSavedAfterANaNFromTheHostLoadsWithTheValueTheTunersUsed)
{
    TunerOptions options(nullptr);
    options.setParameterValue(parameter_ids::pitchShift, 300);
    options.parameters.getParameter(parameter_ids::pitchShift)
        ->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN());
    // Fatal, because the rest only means something if the running options still answer with the
    // 300 cents, as 3 semitones, after the NaN.
    ASSERT_EQ(options.getPitchShift(), 3.0f);

    juce::MemoryOutputStream record;
    ASSERT_TRUE(options.writeTo(record));
    TunerOptions loaded(nullptr);
    // The false means that the stream reads the record's memory in place, so the record has to
    // outlive it.
    juce::MemoryInputStream input(record.getData(), record.getDataSize(), false);
    EXPECT_EQ(loaded.readFrom(input), 0);
    // Fresh options start at 0, so the 3 can only have come from the record.
    EXPECT_EQ(loaded.getPitchShift(), 3.0f);
}

// Each setter takes the notes with a stored state and refuses the rest; an edge that would meet or
// pass the other stops one note short of it.
TEST(TunerOptions, DetectionRangeSettersKeepTheEdgesInsideTheStoredNotesAndApart)
{
    struct Step
    {
        bool low;
        int note;
        int expectedLow, expectedHigh;
    };
    // Each step starts from the edges the one before left, and the first from the defaults 36 and
    // 84. Low 23 and high 96 are refused; 24 and 95 are taken. With high at 95, low 95 stops at
    // 94; with low at 94, high 30 goes to 95. Reordering steps changes the expected values.
    const std::vector<Step> steps = {
        {true, 60, 60, 84},  {false, 72, 60, 72}, {true, 23, 60, 72},  {false, 96, 60, 72}, {true, 24, 24, 72},
        {false, 95, 24, 95}, {true, 95, 94, 95},  {false, 30, 94, 95}, {true, 40, 40, 95},  {false, 40, 40, 41},
        {false, 24, 40, 41}, {true, 41, 40, 41},  {true, 36, 36, 41},  {false, 84, 36, 84},
    };
    TunerOptions options(nullptr);
    for (const auto& step : steps)
    {
        SCOPED_TRACE((step.low ? "low " : "high ") + std::to_string(step.note));
        if (step.low)
            options.setDetectionRangeLow(step.note);
        else
            options.setDetectionRangeHigh(step.note);
        EXPECT_EQ(options.getLowestDetectableNote(), static_cast<float>(step.expectedLow));
        EXPECT_EQ(options.getHighestDetectableNote(), static_cast<float>(step.expectedHigh));
    }
}
