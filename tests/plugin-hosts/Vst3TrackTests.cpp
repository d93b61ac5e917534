// The VST3 effect on a DAW's tracks, wired as DAWs wire them. A mono track asks for a mono input
// and a mono or stereo output; the DAW sizes its buffers by the buses the effect reported when it
// was loaded, whatever it answers to the request, feeds the track to the first input, leaves the
// second silent and reads the first output. A stereo track asks for stereo buses, sizes its
// buffers by what the effect then reports and feeds both inputs, with the voice on the left, on
// the right or on both sides.

#include "HostedVoice.h"
#include "Vst3Effect.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Steinberg;
using vst3_host::Vst3Effect;

namespace
{
enum class Side
{
    left,
    right,
    both
};

struct Track
{
    const char* name;
    Vst::SpeakerArrangement input, output;
    bool accepted;
    bool sizedAtLoad; // buffers sized by the buses reported at load, else after the request
    Side voice;       // the inputs that carry the voice; the others carry exact silence
};
} // namespace

TEST(Vst3Track, TheVoiceComesBackTunedAtItsLevelOnEitherSideOfMonoAndStereoTracks)
{
    // Every track hears the voice at its own level: a silent side is not averaged in.
    const Track tracks[] = {
        {"mono track kept mono", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono, false, true, Side::left},
        {"mono track into stereo", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kStereo, false, true, Side::left},
        {"mono track fed to both inputs", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono, false, true, Side::both},
        {"stereo track, voice on both sides", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, true, false,
         Side::both},
        {"stereo track, voice on the left only", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, true, false,
         Side::left},
        {"stereo track, voice on the right only", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, true, false,
         Side::right},
    };
    Vst3Module module(VARNOK_VST3_BUNDLE);
    ASSERT_EQ(module.error(), "");
    const auto voice = hosted::offKeyVoice();
    const std::vector<float> silence(voice.size(), 0.0f);

    for (const auto& track : tracks)
    {
        Vst3Effect effect(*module.factory(), track.input, track.output);
        ASSERT_EQ(effect.error(), "") << track.name;
        EXPECT_EQ(effect.arrangementAccepted(), track.accepted) << track.name;
        const auto inputs = track.sizedAtLoad ? effect.busChannelsAtLoad(Vst::kInput) : effect.busChannels(Vst::kInput);
        const auto outputs =
            track.sizedAtLoad ? effect.busChannelsAtLoad(Vst::kOutput) : effect.busChannels(Vst::kOutput);
        ASSERT_EQ(inputs, 2) << track.name;
        ASSERT_EQ(outputs, 2) << track.name;
        // Either way a DAW sizes them, the buses agree with what the effect processes.
        EXPECT_EQ(effect.busChannels(Vst::kInput), inputs) << track.name;
        EXPECT_EQ(effect.busChannels(Vst::kOutput), outputs) << track.name;

        const std::vector<std::vector<float>> in{track.voice == Side::right ? silence : voice,
                                                 track.voice == Side::left ? silence : voice};
        std::vector<std::vector<float>> out;
        ASSERT_TRUE(effect.process(in, static_cast<std::size_t>(outputs), out)) << track.name;
        EXPECT_EQ(out[0], out[1]) << track.name << ": every output carries the result";

        const auto measured = hosted::measureTuned(voice, out[0], effect.latency());
        EXPECT_NEAR(measured.levelDb, 0.0, 1.0) << track.name;
        ASSERT_TRUE(measured.note) << track.name << ": no clear pitch in the output";
        EXPECT_NEAR(*measured.note, hosted::nearestNote, 0.05) << track.name;
    }
}
