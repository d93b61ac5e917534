#include "PitchMeasure.h"
#include "RenderSession.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace
{

// A scratch folder per test, removed afterwards.
struct Scratch
{
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }
    juce::String path(const char* name) const { return folder.getChildFile(name).getFullPathName(); }
    juce::File folder = juce::File::createTempFile("render-host");
};

void writeWav(const juce::String& path, const std::vector<float>& samples, double rate)
{
    juce::File(path).deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(juce::File(path)), rate, 1, 24, {}, 0));
    ASSERT_NE(writer, nullptr);
    juce::AudioBuffer<float> buffer(1, static_cast<int>(samples.size()));
    buffer.copyFrom(0, 0, samples.data(), static_cast<int>(samples.size()));
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

std::vector<float> readWav(const juce::String& path)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer(1, static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, false);
    return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
}

int run(std::vector<std::string> args, std::string* errors = nullptr)
{
    args.insert(args.begin(), "render-host");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    RenderHostOptions options;
    std::string error;
    if (! parseRenderHostOptions(static_cast<int>(argv.size()), argv.data(), options, error))
    {
        if (errors != nullptr)
            *errors = error;
        return 2;
    }
    std::ostringstream out, err;
    RenderSession session(options, out, err);
    const int result = session.run();
    if (errors != nullptr)
        *errors = err.str();
    return result;
}

double medianNote(const std::vector<float>& signal, double rate, std::size_t from, std::size_t to)
{
    std::vector<double> notes;
    for (std::size_t s = from; s + 4096 <= to; s += 2048)
        if (auto hz = testkit::measurePitch(signal, rate, s, 4096))
            notes.push_back(testkit::hzToNote(*hz));
    if (notes.empty())
        return 0;
    std::sort(notes.begin(), notes.end());
    return notes[notes.size() / 2];
}

std::vector<float> offKeyVoice(double note, double seconds)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = 48000.0;
    recipe.seconds = seconds;
    recipe.pitch = testkit::steadyPitch(testkit::noteToHz(note));
    return testkit::generateVoice(recipe);
}

} // namespace

TEST(RenderHost, LiveAndGraphRendersLandOnTheScale)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(52.4, 2.0), 48000.0); // E3, 40 cents sharp
    for (const char* mode : {"--live", "--graph"})
    {
        ASSERT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", scratch.path("out.wav").toStdString(),
                       mode, "--scale", "Major", "--root", "C", "--param", "retuneSpeed=0", "--compensate"}),
                  0)
            << mode;
        const auto out = readWav(scratch.path("out.wav"));
        ASSERT_EQ(out.size(), 96000u) << "compensated output keeps the input's length";
        EXPECT_NEAR(medianNote(out, 48000.0, 30000, out.size()), 52.0, 0.05) << mode;
    }
}

TEST(RenderHost, HeldMidiNoteOverridesTheTarget)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(52.4, 2.0), 48000.0);
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::noteOn(1, 55, 0.8f), 0);
    track.addEvent(juce::MidiMessage::noteOff(1, 55), 960 * 8);
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    file.addTrack(track);
    {
        juce::FileOutputStream stream{juce::File(scratch.path("notes.mid"))};
        ASSERT_TRUE(file.writeTo(stream));
    }
    ASSERT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", scratch.path("out.wav").toStdString(),
                   "--live", "--param", "retuneSpeed=0", "--midi", scratch.path("notes.mid").toStdString()}),
              0);
    const auto out = readWav(scratch.path("out.wav"));
    EXPECT_NEAR(medianNote(out, 48000.0, 30000, out.size()), 55.0, 0.05);
}

TEST(RenderHost, GraphicalRecordingIsSavedAndFollowedFromTheState)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(50.3, 2.0), 48000.0);
    ASSERT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", scratch.path("first.wav").toStdString(),
                   "--graphical", "--play", "--state-out", scratch.path("state.bin").toStdString(), "--pace", "8"}),
              0);
    juce::MemoryBlock state;
    ASSERT_TRUE(juce::File(scratch.path("state.bin")).loadFileAsData(state));
    const auto* bytes = static_cast<const char*>(state.getData());
    const auto guiLength = static_cast<std::size_t>(juce::ByteOrder::littleEndianInt(bytes));
    const auto settingsLength = static_cast<std::size_t>(juce::ByteOrder::littleEndianInt(bytes + 4 + guiLength));
    const auto graphLength =
        static_cast<std::size_t>(juce::ByteOrder::littleEndianInt(bytes + 8 + guiLength + settingsLength));
    EXPECT_GT(graphLength, 100u) << "recorded notes went into the graph chunk";

    std::string errors;
    ASSERT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", scratch.path("second.wav").toStdString(),
                   "--graphical", "--play", "--state-in", scratch.path("state.bin").toStdString(), "--pace", "8"},
                  &errors),
              0);
    EXPECT_TRUE(errors.empty()) << errors;
    const auto out = readWav(scratch.path("second.wav"));
    EXPECT_NEAR(medianNote(out, 48000.0, 40000, out.size()), 50.0, 0.1) << "follows the recorded note";
}

TEST(RenderHost, BadInvocationsFailClearlyAndLeaveNoOutput)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(50.0, 0.5), 48000.0);
    juce::File(scratch.path("garbage.wav")).replaceWithText("not audio at all");
    {
        // A header whose data chunk claims ten million samples more than the file holds.
        juce::MemoryBlock wav;
        juce::File(scratch.path("in.wav")).loadFileAsData(wav);
        auto* bytes = static_cast<char*>(wav.getData());
        const char tag[] = "data";
        const auto at = std::search(bytes, bytes + wav.getSize(), tag, tag + 4) - bytes;
        ASSERT_LT(static_cast<std::size_t>(at) + 8, wav.getSize());
        const auto claimed = juce::ByteOrder::swapIfBigEndian(static_cast<uint32_t>(30000000));
        std::memcpy(bytes + at + 4, &claimed, 4);
        juce::File(scratch.path("overstated.wav")).replaceWithData(wav.getData(), wav.getSize());
    }
    const std::string in = scratch.path("in.wav").toStdString();
    const std::string out = scratch.path("out.wav").toStdString();
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {"missing input", {"--in", scratch.path("none.wav").toStdString(), "--out", out}, "cannot read"},
        {"unreadable input", {"--in", scratch.path("garbage.wav").toStdString(), "--out", out}, "cannot read"},
        {"input shorter than its header says",
         {"--in", scratch.path("overstated.wav").toStdString(), "--out", out},
         "cannot read"},
        {"unknown parameter", {"--in", in, "--out", out, "--param", "loudness=3"}, "unknown parameter"},
        {"value out of range", {"--in", in, "--out", out, "--param", "retuneSpeed=-5"}, "takes a number"},
        {"value not a number", {"--in", in, "--out", out, "--param", "retuneSpeed=fast"}, "takes a number"},
        {"unknown scale", {"--in", in, "--out", out, "--scale", "Klingon", "--root", "C"}, "unknown scale"},
        {"unwritable output", {"--in", in, "--out", scratch.path("no/such/dir/out.wav").toStdString()}, "cannot write"},
        {"unknown option", {"--in", in, "--out", out, "--louder"}, "unknown option"},
    };
    for (const auto& c : cases)
    {
        std::string errors;
        EXPECT_NE(run(c.args, &errors), 0) << c.name;
        EXPECT_NE(errors.find(c.mentions), std::string::npos) << c.name << ": " << errors;
        EXPECT_FALSE(juce::File(out).exists()) << c.name;
    }
}

TEST(RenderHost, ABrokenStateIsReportedAndTheRenderGoesOnWithDefaults)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(50.0, 0.5), 48000.0);
    juce::File(scratch.path("state.bin")).replaceWithData("\x03\x00\x00", 3);
    std::string errors;
    EXPECT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", scratch.path("out.wav").toStdString(),
                   "--state-in", scratch.path("state.bin").toStdString()},
                  &errors),
              0);
    EXPECT_NE(errors.find("Error loading GUI State: An unknown Error occurred."), std::string::npos) << errors;
    EXPECT_TRUE(juce::File(scratch.path("out.wav")).existsAsFile());
}
