// The extractors: each reaches its own property inside a voiced segment and gives null for an
// unvoiced or missing one.

#include "ChangeChains.h"
#include "ChangeListenerLog.h"
#include "MessageLoop.h"
#include "PropertyExtractors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Object = std::shared_ptr<GraphObject>;

// One row of the table that the first test walks. Extractors return pointers of different types,
// so both sides are reduced to plain addresses, which lets them share one vector and be compared
// directly.
struct ExtractorCase
{
    std::string name;
    // Takes the shared pointer itself, not a reference to the object, so that a null pointer can
    // be passed in too.
    std::function<const void*(const Object&)> extract;
    // Gives the expected address by plain member access, with no check for voicing. The test calls
    // it on the voiced object alone.
    std::function<const void*(GraphObject&)> member;
};

// The extractor is a template argument, so the lambda below refers to it without a capture, and
// each instantiation is bound to one extractor at compile time. P has to be the property type for
// which the extractor is declared, or the instantiation doesn't compile.
template <typename P, Extractor<P> extractor>
ExtractorCase extractorCase(std::string name, std::function<const void*(GraphObject&)> member)
{
    // The explicit return type turns the extractor's typed pointer into an address. If P is a base
    // class of the member's own type, this address equals the member's only when that base lies at
    // the start of the object.
    return {std::move(name), [](const Object& object) -> const void* { return extractor(object); }, std::move(member)};
}

// The list is kept by hand, so a new extractor is untested until it gets a row here. Each row
// states the same path three times: as the template argument, as the printed name and as the
// member access. A wrong member access fails the address comparison; a row copied whole and left
// unchanged fails the count of distinct addresses.
std::vector<ExtractorCase> allExtractors()
{
    // Extractors nest from the outside in: extractAmplitude<extractVibrato<extractTargetNote>> has
    // to end at tuning.targetNote.vibrato.amplitude. The slope and vibrato extractors appear once
    // over the target note and once over the formant shift, so one that ignored its inner
    // extractor would give the wrong address in one of the two rows. That makes 6 direct rows, 6
    // for the slope parts and 16 for the vibrato parts, 28 in total.
    return {
        extractorCase<Slope, extractTargetNote>("extractTargetNote",
                                                [](GraphObject& o) -> const void* { return &o.tuning.targetNote; }),
        extractorCase<Slope, extractFormantShift>("extractFormantShift",
                                                  [](GraphObject& o) -> const void* { return &o.formantShift; }),
        extractorCase<Tuning::TransitionTimeProperty, extractTransitionTime>(
            "extractTransitionTime", [](GraphObject& o) -> const void* { return &o.tuning.transitionTime; }),
        extractorCase<Tuning::RetuneSpeedProperty, extractRetuneSpeed>(
            "extractRetuneSpeed", [](GraphObject& o) -> const void* { return &o.tuning.retuneSpeed; }),
        extractorCase<Tuning::PercentageProperty, extractCorrectionAmount>(
            "extractCorrectionAmount", [](GraphObject& o) -> const void* { return &o.tuning.correctionAmount; }),
        extractorCase<Tuning::PercentageProperty, extractFormantCorrection>(
            "extractFormantCorrection", [](GraphObject& o) -> const void* { return &o.tuning.formantCorrection; }),
        extractorCase<Slope::NoteProperty, extractSlopeStart<extractTargetNote>>(
            "extractSlopeStart<extractTargetNote>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.start; }),
        extractorCase<Slope::NoteProperty, extractSlopeEnd<extractTargetNote>>("extractSlopeEnd<extractTargetNote>",
                                                                               [](GraphObject& o) -> const void*
                                                                               { return &o.tuning.targetNote.end; }),
        extractorCase<Vibrato, extractVibrato<extractTargetNote>>("extractVibrato<extractTargetNote>",
                                                                  [](GraphObject& o) -> const void*
                                                                  { return &o.tuning.targetNote.vibrato; }),
        extractorCase<Slope::NoteProperty, extractSlopeStart<extractFormantShift>>(
            "extractSlopeStart<extractFormantShift>",
            [](GraphObject& o) -> const void* { return &o.formantShift.start; }),
        extractorCase<Slope::NoteProperty, extractSlopeEnd<extractFormantShift>>(
            "extractSlopeEnd<extractFormantShift>", [](GraphObject& o) -> const void* { return &o.formantShift.end; }),
        extractorCase<Vibrato, extractVibrato<extractFormantShift>>("extractVibrato<extractFormantShift>",
                                                                    [](GraphObject& o) -> const void*
                                                                    { return &o.formantShift.vibrato; }),
        extractorCase<Vibrato::AmplitudeProperty, extractAmplitude<extractVibrato<extractTargetNote>>>(
            "extractAmplitude<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.amplitude; }),
        extractorCase<Vibrato::FrequencyProperty, extractFrequency<extractVibrato<extractTargetNote>>>(
            "extractFrequency<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.frequency; }),
        extractorCase<Vibrato::DelayProperty, extractPreDelay<extractVibrato<extractTargetNote>>>(
            "extractPreDelay<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.preDelay; }),
        extractorCase<Vibrato::DelayProperty, extractPostDelay<extractVibrato<extractTargetNote>>>(
            "extractPostDelay<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.postDelay; }),
        extractorCase<Vibrato::DelayProperty, extractFadeIn<extractVibrato<extractTargetNote>>>(
            "extractFadeIn<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.fadeIn; }),
        extractorCase<Vibrato::DelayProperty, extractFadeOut<extractVibrato<extractTargetNote>>>(
            "extractFadeOut<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.fadeOut; }),
        extractorCase<varnok_audio::Property<int>, extractVibratoShape<extractVibrato<extractTargetNote>>>(
            "extractVibratoShape<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.shape; }),
        extractorCase<varnok_audio::SerializableProperty<bool>,
                      extractVibratoEnabled<extractVibrato<extractTargetNote>>>(
            "extractVibratoEnabled<extractVibrato<extractTargetNote>>",
            [](GraphObject& o) -> const void* { return &o.tuning.targetNote.vibrato.enabled; }),
        extractorCase<Vibrato::AmplitudeProperty, extractAmplitude<extractVibrato<extractFormantShift>>>(
            "extractAmplitude<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.amplitude; }),
        extractorCase<Vibrato::FrequencyProperty, extractFrequency<extractVibrato<extractFormantShift>>>(
            "extractFrequency<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.frequency; }),
        extractorCase<Vibrato::DelayProperty, extractPreDelay<extractVibrato<extractFormantShift>>>(
            "extractPreDelay<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.preDelay; }),
        extractorCase<Vibrato::DelayProperty, extractPostDelay<extractVibrato<extractFormantShift>>>(
            "extractPostDelay<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.postDelay; }),
        extractorCase<Vibrato::DelayProperty, extractFadeIn<extractVibrato<extractFormantShift>>>(
            "extractFadeIn<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.fadeIn; }),
        extractorCase<Vibrato::DelayProperty, extractFadeOut<extractVibrato<extractFormantShift>>>(
            "extractFadeOut<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.fadeOut; }),
        extractorCase<varnok_audio::Property<int>, extractVibratoShape<extractVibrato<extractFormantShift>>>(
            "extractVibratoShape<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.shape; }),
        extractorCase<varnok_audio::SerializableProperty<bool>,
                      extractVibratoEnabled<extractVibrato<extractFormantShift>>>(
            "extractVibratoEnabled<extractVibrato<extractFormantShift>>",
            [](GraphObject& o) -> const void* { return &o.formantShift.vibrato.enabled; }),
    };
}

// A segment counts as voiced here because its optional tuning is filled; the unvoiced one in the
// first test differs just by passing std::nullopt. Each call builds a new object, so flags and
// listeners don't carry over between cases.
Object makeVoiced()
{
    // std::in_place builds the Tuning inside the optional from the arguments that follow, so no
    // separate Tuning has to be made and moved in.
    const std::optional<Tuning> recorded(std::in_place, nullptr, 60.0f, 20.0f, 10.0f, 1.0f, 1.0f);
    return std::make_shared<GraphObject>(0, recorded, 0.0f);
}

} // namespace

// Comparing addresses rather than values proves that an extractor hands out the segment's own
// part: a copy holding equal values would fail.
TEST(PropertyExtractors, ReachTheirPartOfAVoicedSegmentAndNothingOfAnUnvoicedOne)
{
    const auto voiced = makeVoiced();
    // The unvoiced object still has its tuning and formantShift members, so null has to come from
    // a check of the voicing, not from absent storage. This holds for the formant shift too,
    // although it lies outside the tuning.
    const auto unvoiced = std::make_shared<GraphObject>(0, std::nullopt, 0.0f);
    // A default-constructed shared pointer is null, so an extractor has to test the pointer before
    // it asks the object whether it is voiced.
    const Object missing;

    // Equal addresses collapse into one entry: if two of the 28 rows reached the same part, the
    // set would hold 27. This needs each listed part to have an address of its own, so a part
    // placed at the very start of another listed part would also be counted once.
    std::set<const void*> reached;
    const auto cases = allExtractors();
    for (const auto& c : cases)
    {
        // The expectations below sit on the same lines for each row, so the trace is what tells
        // which extractor failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.extract(voiced), c.member(*voiced));
        EXPECT_EQ(c.extract(unvoiced), nullptr);
        EXPECT_EQ(c.extract(missing), nullptr);
        // The voiced object lives through the whole loop, so addresses gathered in different
        // rounds can be compared.
        reached.insert(c.extract(voiced));
    }
    EXPECT_EQ(reached.size(), cases.size()) << "two extractors reach the same part";
}

// Goes the other way from the first test: a change made at a nested property has to travel up to
// the segment, call its listener and mark it dirty.
TEST(PropertyExtractors, SettingThroughAnExtractorReachesTheSegmentsListeners)
{
    struct Case
    {
        std::string what;
        // The const applies to the shared pointer, not to the object behind it, so the setters can
        // still change it. They dereference the extractor's result without a check, which is valid
        // only for a voiced segment.
        std::function<void(const Object&)> set;
    };
    // The cases start at different depths, from a property directly in the tuning to one inside a
    // slope's vibrato. A case added here should set a value other than the one makeVoiced leaves,
    // since the test waits for a notification.
    const std::vector<Case> cases = {
        {"target-note end", [](const Object& o) { extractSlopeEnd<extractTargetNote>(o)->setValue(62.0f); }},
        {"formant-shift start", [](const Object& o) { extractSlopeStart<extractFormantShift>(o)->setValue(-2.0f); }},
        {"retune speed", [](const Object& o) { extractRetuneSpeed(o)->setValue(40.0f); }},
        {"pitch vibrato amplitude",
         [](const Object& o) { extractAmplitude<extractVibrato<extractTargetNote>>(o)->setValue(30); }},
        {"formant vibrato enabled",
         [](const Object& o) { extractVibratoEnabled<extractVibrato<extractFormantShift>>(o)->setValue(false); }},
        {"pitch vibrato shape",
         [](const Object& o) { extractVibratoShape<extractVibrato<extractTargetNote>>(o)->setValue(3); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto object = makeVoiced();
        ASSERT_TRUE(modeltest::deliverChangeChains()); // the notifications of construction
        // Clearing has to come after the delivery above, or a notification left from construction
        // could set the flag again and the final check would pass without the setter's help. The
        // listener is added later still, so its count starts with the setter.
        object->dirty = false;
        CountingListener listener;
        object->addChangeListener(&listener);

        c.set(object);
        // The notification comes through the message loop, so the count is polled rather than read
        // right after the set. The check asks for at least one call, not exactly one. It is an
        // EXPECT so that a failure still reaches the removal below.
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return listener.calls > 0; }));
        EXPECT_TRUE(object->dirty);
        // The listener is declared after the object and so is destroyed first; without the
        // removal, the object would briefly hold a dangling pointer.
        object->removeChangeListener(&listener);
    }
}
