#include "DemoVoice.h"
#include "PitchMeasure.h"
#include "RenderHostFixture.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace
{

using namespace render_host_test;

struct Key
{
    const char* root;
    const char* scale;
    std::array<int, 7> pitchClasses;
};
// The key tune-demo tunes into by default, and the other key the README shows.
const Key cMajor{"C", "Major", {0, 2, 4, 5, 7, 9, 11}};
const Key cMinor{"C", "Natural Minor", {0, 2, 3, 5, 7, 8, 10}};

// The note of the key nearest to a sung pitch.
int nearestInKey(double sung, const Key& key)
{
    int best = 0;
    for (int note = 24; note < 96; ++note)
        if (std::find(key.pitchClasses.begin(), key.pitchClasses.end(), note % 12) != key.pitchClasses.end() &&
            std::abs(note - sung) < std::abs(best - sung))
            best = note;
    return best;
}

// The voice is low: measure between 80 and 400 Hz, so no octave of it is taken for the note.
testkit::PitchMeasureOptions voiceRange()
{
    testkit::PitchMeasureOptions options;
    options.minHz = 80.0;
    options.maxHz = 400.0;
    return options;
}

constexpr std::size_t window = 1920; // 40 ms, the shortest stretch a listener hears as a note
constexpr std::size_t hop = 240;

// Notes of the 40 ms windows that lie wholly within [fromSeconds, toSeconds).
std::vector<std::optional<double>> windowNotes(const std::vector<float>& signal, double fromSeconds, double toSeconds)
{
    std::vector<std::optional<double>> notes;
    const auto from = static_cast<std::size_t>(fromSeconds * demo_voice::sampleRate);
    const auto to = std::min(signal.size(), static_cast<std::size_t>(toSeconds * demo_voice::sampleRate));
    for (std::size_t start = from; start + window <= to; start += hop)
    {
        const auto hz = testkit::measurePitch(signal, demo_voice::sampleRate, start, window, voiceRange());
        notes.push_back(hz ? std::optional<double>(testkit::hzToNote(*hz)) : std::nullopt);
    }
    return notes;
}

std::vector<double> voiced(const std::vector<std::optional<double>>& notes)
{
    std::vector<double> values;
    for (const auto& n : notes)
        if (n)
            values.push_back(*n);
    return values;
}

// The glide into a note is over by then; the last 20 ms lead into the next one.
constexpr double settleSeconds = 0.1;
constexpr double leadOutSeconds = 0.02;

// The demo as tune-demo tunes it into a key, rendered once per key for all the tests.
const std::vector<float>& tunedDemo(const Key& key)
{
    static std::map<std::string, std::vector<float>> renders;
    const std::string name = std::string(key.root) + " " + key.scale;
    auto& tuned = renders[name];
    if (tuned.empty())
    {
        Scratch scratch;
        std::string error;
        EXPECT_TRUE(demo_voice::writeWav(scratch.path("voice.wav").toStdString(), demo_voice::sing(), error)) << error;
        const auto result = runRenderHost({"--in", scratch.path("voice.wav").toStdString(), "--out",
                                           scratch.path("tuned.wav").toStdString(), "--graph", "--scale", key.scale,
                                           "--root", key.root, "--param", "retuneSpeed=0"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        tuned = readWav(scratch.path("tuned.wav"));
    }
    return tuned;
}

} // namespace

TEST(DemoVoice, IsSungOffItsNotesWithAVibratoThatStaysNearerToThem)
{
    const auto voice = demo_voice::sing();
    for (const auto& note : demo_voice::melody())
    {
        const auto notes =
            voiced(windowNotes(voice, note.startSeconds + settleSeconds, note.endSeconds - leadOutSeconds));
        ASSERT_FALSE(notes.empty()) << "note " << note.note << " at " << note.startSeconds << " s";
        const double offCents = 100.0 * (testkit::median(notes).value_or(0.0) - note.note);
        EXPECT_GE(std::abs(offCents), 28.0) << "note " << note.note << " at " << note.startSeconds << " s";
        EXPECT_LE(std::abs(offCents), 47.0) << "note " << note.note << " at " << note.startSeconds << " s";
        // Each swing stays nearer to the note meant than to any other note of either key.
        for (const Key* key : {&cMajor, &cMinor})
        {
            const int home = nearestInKey(note.note + offCents / 100.0, *key);
            for (double n : notes)
                EXPECT_EQ(nearestInKey(n, *key), home)
                    << key->scale << ": note " << note.note << " at " << note.startSeconds << " s swings to " << n;
        }
    }
}

TEST(DemoVoice, HasAVibratoOfFiveToSixHertzOnItsLongNotes)
{
    const auto voice = demo_voice::sing();
    int longNotes = 0;
    for (const auto& note : demo_voice::melody())
    {
        if (note.endSeconds - note.startSeconds < 0.9)
            continue;
        ++longNotes;
        // Past the vibrato's growth, count how often the pitch crosses its middle.
        const double from = note.startSeconds + 0.45, to = note.endSeconds - leadOutSeconds;
        const auto notes = voiced(windowNotes(voice, from, to));
        ASSERT_GT(notes.size(), 20u);
        const double middle = testkit::median(notes).value_or(0.0);
        int crossings = 0;
        for (std::size_t i = 1; i < notes.size(); ++i)
            crossings += (notes[i - 1] < middle) != (notes[i] < middle) ? 1 : 0;
        const double seconds = static_cast<double>(notes.size() * hop) / demo_voice::sampleRate;
        const double rateHz = crossings / (2.0 * seconds);
        EXPECT_GT(rateHz, 4.5) << "note " << note.note << " at " << note.startSeconds << " s";
        EXPECT_LT(rateHz, 6.5) << "note " << note.note << " at " << note.startSeconds << " s";
        const auto [low, high] = std::minmax_element(notes.begin(), notes.end());
        const double depthCents = 50.0 * (*high - *low);
        EXPECT_GT(depthCents, 12.0) << "note " << note.note << " at " << note.startSeconds << " s";
        EXPECT_LT(depthCents, 32.0) << "note " << note.note << " at " << note.startSeconds << " s";
    }
    EXPECT_GE(longNotes, 3);
}

TEST(DemoVoice, TunedAsTuneDemoTunesItEveryNoteHoldsItsTargetNote)
{
    for (const Key* key : {&cMajor, &cMinor})
    {
        const auto& tuned = tunedDemo(*key);
        ASSERT_EQ(tuned.size(), demo_voice::sing().size()) << key->scale;
        int previousTarget = -1; // none: the phrase starts here
        for (const auto& note : demo_voice::melody())
        {
            const int target = nearestInKey(note.note + note.centsOff / 100.0, *key);
            const auto where = std::string(key->scale) + ": note " + std::to_string(note.note) + " at " +
                               std::to_string(note.startSeconds) + " s, target " + std::to_string(target);
            // The steady stretch sits on the target.
            const auto steady = windowNotes(tuned, note.startSeconds + settleSeconds, note.endSeconds - leadOutSeconds);
            const auto steadyNotes = voiced(steady);
            EXPECT_GE(steadyNotes.size(), steady.size() * 9 / 10) << where;
            for (double n : steadyNotes)
                EXPECT_NEAR(n, target, 0.1) << where;
            // The glide into it, from the note before or from the sung pitch where a phrase starts,
            // is never nearer to any other note than to those two.
            const int from = previousTarget >= 0 ? previousTarget : target;
            for (double n : voiced(windowNotes(tuned, note.startSeconds, note.startSeconds + settleSeconds)))
            {
                EXPECT_GT(n, std::min(from, target) - 0.5) << where << ": the glide reaches " << n;
                EXPECT_LT(n, std::max(from, target) + 0.5) << where << ": the glide reaches " << n;
            }
            previousTarget = target;
            if (&note != &demo_voice::melody().back() && note.endSeconds < (&note + 1)->startSeconds)
                previousTarget = -1;
        }
    }
}

TEST(DemoVoice, TheOtherKeyChangesAtLeastHalfTheNotes)
{
    int changed = 0;
    const auto& melody = demo_voice::melody();
    for (const auto& note : melody)
    {
        const double from = note.startSeconds + settleSeconds, to = note.endSeconds - leadOutSeconds;
        const double major = testkit::median(voiced(windowNotes(tunedDemo(cMajor), from, to))).value_or(0.0);
        const double minor = testkit::median(voiced(windowNotes(tunedDemo(cMinor), from, to))).value_or(0.0);
        changed += std::abs(major - minor) > 0.5 ? 1 : 0;
    }
    EXPECT_GE(2 * changed, static_cast<int>(melody.size())) << changed << " of " << melody.size() << " notes changed";
}
