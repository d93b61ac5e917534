/*
 * Drives the render host's command line in-process and judges it by its exit status, its messages
 * and the files it leaves. A typical test synthesises a voice with a known pitch, writes it into a
 * scratch folder, runs the command and reads the output back to measure its pitch, level, length
 * or delay. The small helpers below build the voices and shorten the runs. State passes between
 * runs only through files, so where one run loads what an earlier one saved, their order matters.
 * Refusals are checked twice over: by the message, and by the output that must not exist or the
 * input that must not change.
 */
#include "PitchMeasure.h"
#include "ProductBridge.h"
#include "RenderHostFixture.h"
#include "ScaleDefinition.h"
#include "SpecialFiles.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

namespace
{

using namespace render_host_test;

// For tests that need the exit status and perhaps the error text. What the command wrote to
// standard output is dropped, so tests that read the summary call runRenderHost directly.
int run(std::vector<std::string> args, std::string* errors = nullptr)
{
    const auto result = runRenderHost(std::move(args));
    // The string is replaced, not appended to, so one variable can serve several runs.
    if (errors != nullptr)
        *errors = result.err;
    return result.exitStatus;
}

// Notes of C major with gaps between them, so that a shift of the output shows at every onset,
// the last sounding up to the final sample, so that a render that lost the end would lose voice.
std::vector<float> onKeyPhrase()
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = 48000.0;
    recipe.seconds = 1.8;
    recipe.pitch = [](double t)
    {
        // Times are in seconds and notes are MIDI numbers: E, G, C and A, which all belong to C
        // major. Each range includes its start and excludes its end. The last range ends at 9.9,
        // far beyond the 1.8 s of the recipe, so it is the recipe's length that cuts the A off
        // while it still sounds.
        const struct
        {
            double from, to, note;
        } notes[] = {{0.2, 0.5, 52}, {0.6, 0.9, 55}, {1.0, 1.3, 60}, {1.4, 9.9, 57}};
        for (const auto& n : notes)
            if (t >= n.from && t < n.to)
                return testkit::noteToHz(n.note);
        // Between the ranges there is no note, for instance from 0.5 s to 0.6 s. These gaps give
        // the phrase the onsets that a delay measurement can lock on to.
        return 0.0;
    };
    auto voice = testkit::generateVoice(recipe);
    // An odd length, so that no block size divides it.
    voice.resize(voice.size() - 37);
    return voice;
}

// The latency the render host reported in its summary.
int reportedLatency(const std::string& summary)
{
    // The trailing space belongs to the tag, so the number starts right after it and atoi stops at
    // the first character that is not a digit. Without the tag the result is -1, which fails the
    // callers' check for more than 1000 samples instead of passing for a real latency.
    const std::string tag = "reported latency ";
    const auto at = summary.find(tag);
    return at == std::string::npos ? -1 : std::atoi(summary.c_str() + at + tag.size());
}

// A steady voice at 48 kHz. The note is a MIDI number that may have a fraction, in which 0.01 is
// one cent: 50.3 lies 30 cents above note 50.
std::vector<float> offKeyVoice(double note, double seconds)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = 48000.0;
    recipe.seconds = seconds;
    recipe.pitch = testkit::steadyPitch(testkit::noteToHz(note));
    return testkit::generateVoice(recipe);
}

} // namespace

// In C major the neighbours of 52.4 are 52 and 53, at distances of 0.4 and 0.6, so both tuners
// must settle on 52. The two modes share one output path, and the second run writes over the
// first.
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
        // 2.0 s at 48000 samples a second are 96000 samples. The assertion stops the test here on
        // a short file, before the measurement below uses a range that starts at sample 30000.
        ASSERT_EQ(out.size(), 96000u) << "compensated output keeps the input's length";
        // Measuring from sample 30000, which is 0.625 s in, leaves the beginning of the render out
        // of the median. If no pitch is found, value_or gives 0.0, which is far from 52 and fails
        // the check.
        EXPECT_NEAR(testkit::medianNote(out, 48000.0, 30000, out.size()).value_or(0.0), 52.0, 0.05) << mode;
    }
}

// The voice lies at 52.4 and the held note at 55. Snapping to a neighbouring semitone would give
// 52 or 53, so an output within 5 cents of 55 shows that the MIDI note chose the target.
TEST(RenderHost, HeldMidiNoteOverridesTheTarget)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(52.4, 2.0), 48000.0);
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::noteOn(1, 55, 0.8f), 0);
    // Event times are in ticks. With 960 ticks to a quarter note the note lasts 8 quarter notes,
    // and at the MIDI file default of 120 quarter notes a minute that is 4 s, so it is still held
    // when the 2 s voice ends.
    track.addEvent(juce::MidiMessage::noteOff(1, 55), 960 * 8);
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    file.addTrack(track);
    {
        // The inner scope closes the stream, which flushes it, before the render host opens the
        // file.
        juce::FileOutputStream stream{juce::File(scratch.path("notes.mid"))};
        ASSERT_TRUE(file.writeTo(stream));
    }
    ASSERT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", scratch.path("out.wav").toStdString(),
                   "--live", "--param", "retuneSpeed=0", "--midi", scratch.path("notes.mid").toStdString()}),
              0);
    const auto out = readWav(scratch.path("out.wav"));
    EXPECT_NEAR(testkit::medianNote(out, 48000.0, 30000, out.size()).value_or(0.0), 55.0, 0.05);
}

// Two runs joined by a state file: the first saves what it recorded, the second loads it and must
// sing the recorded note. The saved bytes are inspected in between, so a failure tells whether
// saving or following went wrong.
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
    // Each chunk of the state is preceded by its length as a 4-byte little-endian integer, so a
    // length can be located only after the ones before it are known. With a GUI chunk of 10 bytes
    // and settings of 20, the settings length is at offset 4 + 10 = 14 and the graph length at 8 +
    // 10 + 20 = 38.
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
    // The exit status alone would not show a state that failed to load, because a broken state is
    // reported and the render still ends with 0. An empty error text closes that gap.
    EXPECT_TRUE(errors.empty()) << errors;
    const auto out = readWav(scratch.path("second.wav"));
    EXPECT_NEAR(testkit::medianNote(out, 48000.0, 40000, out.size()).value_or(0.0), 50.0, 0.1)
        << "follows the recorded note";
}

// Each case must fail with a nonzero status and a message that names its cause, so a case that
// fails for some other reason does not pass.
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
        // The search covers the four letters without the terminating zero. If they are not found,
        // the offset equals the file size and the assertion below fails before anything is written
        // past the buffer.
        const auto at = std::search(bytes, bytes + wav.getSize(), tag, tag + 4) - bytes;
        ASSERT_LT(static_cast<std::size_t>(at) + 8, wav.getSize());
        // The chunk size is counted in bytes and stored little-endian, right after the four-letter
        // tag. 30000000 bytes are ten million samples of 3 bytes each, while the voice itself has
        // 0.5 s, or 24000 samples.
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
        // A fragment of the expected message, so its remaining wording can change without breaking
        // the test.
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
        {"unknown root", {"--in", in, "--out", out, "--scale", "Major", "--root", "H"}, "unknown root"},
        {"unwritable output", {"--in", in, "--out", scratch.path("no/such/dir/out.wav").toStdString()}, "cannot write"},
        {"unknown option", {"--in", in, "--out", out, "--louder"}, "unknown option"},
    };
    for (const auto& c : cases)
    {
        std::string errors;
        EXPECT_NE(run(c.args, &errors), 0) << c.name;
        EXPECT_NE(errors.find(c.mentions), std::string::npos) << c.name << ": " << errors;
        // The cases share this output path and nothing clears it between them, so a file left by
        // one case would fail the following ones too. The first name reported is the one to look
        // at.
        EXPECT_FALSE(juce::File(out).exists()) << c.name;
    }
}

// In contrast to the bad invocations, an undecodable state does not stop the run: the message goes
// to the errors, the exit status is 0 and the output is written.
TEST(RenderHost, ABrokenStateIsReportedAndTheRenderGoesOnWithDefaults)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(50.0, 0.5), 48000.0);
    // Three bytes are fewer than the four that hold the first chunk length. The size is passed
    // explicitly because the data contains zero bytes, at which a C string would end.
    juce::File(scratch.path("state.bin")).replaceWithData("\x03\x00\x00", 3);
    std::string errors;
    EXPECT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", scratch.path("out.wav").toStdString(),
                   "--state-in", scratch.path("state.bin").toStdString()},
                  &errors),
              0);
    EXPECT_NE(errors.find("Error loading GUI State: An unknown Error occurred."), std::string::npos) << errors;
    EXPECT_TRUE(juce::File(scratch.path("out.wav")).existsAsFile());
}

// A device or a pipe named as an output is written in place (a reader of the FIFO gets the whole
// file) and stays what it was; a socket is refused before any work, and stays a socket.
TEST(RenderHost, OutputsThatAreDevicesOrPipesAreWrittenInPlaceAndSocketsRefusedNeverReplaced)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(50.0, 0.5), 48000.0);
    const auto folder = scratch.folder.getFullPathName().toStdString();
    const auto device = testkit::nullDevice(folder);
    const auto fifo = testkit::makeFifo(folder, "fifo");
    const auto socket = testkit::makeSocket(folder, "socket");
    struct Case
    {
        const char* name;
        const char* option;
        std::string target;
        // The file type bits as the system reports them. They are compared with the target's type
        // after the run, which reveals a target that was deleted and created again as a regular
        // file.
        mode_t type;
        int exitStatus;
    };
    const Case cases[] = {
        {"--out to a device", "--out", device, S_IFCHR, 0},
        {"--state-out to a device", "--state-out", device, S_IFCHR, 0},
        {"--out to a FIFO", "--out", fifo, S_IFIFO, 0},
        {"--state-out to a FIFO", "--state-out", fifo, S_IFIFO, 0},
        {"--out to a socket", "--out", socket, S_IFSOCK, 2},
        {"--state-out to a socket", "--state-out", socket, S_IFSOCK, 2},
    };
    for (const auto& c : cases)
    {
        const bool toFifo = c.type == S_IFIFO;
        std::optional<testkit::FifoReader> reader;
        // The reader has to exist before the command runs, since opening a FIFO for writing
        // normally waits until someone reads from it. Being optional and local to the loop, it
        // lasts for one case and is absent for devices and sockets.
        if (toFifo)
            reader.emplace(c.target, 60000);
        std::vector<std::string> args{"--in", scratch.path("in.wav").toStdString(), c.option, c.target};
        // An output file is always given. When the case aims the state at the special file, the
        // audio goes to an ordinary file beside it.
        if (std::string(c.option) == "--state-out")
            args.insert(args.end(), {"--out", scratch.path("out.wav").toStdString()});
        std::string errors;
        EXPECT_EQ(run(args, &errors), c.exitStatus) << c.name << ": " << errors;
        EXPECT_EQ(testkit::fileTypeOf(c.target), c.type) << c.name << ": the target was replaced";
        if (c.exitStatus != 0)
        {
            EXPECT_NE(errors.find("is a socket"), std::string::npos) << c.name << ": " << errors;
        }
        if (reader)
        {
            const auto bytes = reader->bytes();
            // Without this stop, the checks below would dereference an empty optional.
            ASSERT_TRUE(bytes) << c.name << ": nothing came through the FIFO";
            // A WAV file opens with the letters RIFF. A state has no such mark, so its size is
            // checked instead: four chunk lengths of 4 bytes make 16, and anything above that is
            // chunk content.
            if (std::string(c.option) == "--out")
                EXPECT_EQ(bytes->substr(0, 4), "RIFF") << c.name;
            else
                EXPECT_GT(bytes->size(), 16u) << c.name << ": the four chunks";
        }
    }
}

// A state is read only from a regular file no larger than any state the plug-in saves: devices,
// pipes and sockets are refused unread (a FIFO without a writer must not wait), as is a file
// that claims more bytes than that, and the exit status is 2.
TEST(RenderHost, StateSourcesThatAreNotRegularFilesOrTooLargeAreRefusedUnread)
{
    Scratch scratch;
    writeWav(scratch.path("in.wav"), offKeyVoice(50.0, 0.5), 48000.0);
    const auto folder = scratch.folder.getFullPathName().toStdString();
    const auto huge = scratch.path("huge.state").toStdString();
    ASSERT_TRUE(juce::File(huge).create());
    // Only the length is set, one byte above the limit, so the case tests the boundary itself
    // without the test having to write that much data.
    std::filesystem::resize_file(huge, static_cast<std::uintmax_t>(product_bridge::largestStateBytes() + 1));
    struct Case
    {
        std::string source;
        const char* mentions;
    };
    // The FIFO gets no writer here, so a run that tried to read it would hang rather than fail.
    // The folder case uses the scratch folder itself.
    const Case cases[] = {
        {"/dev/zero", "is a character device"},
        {testkit::nullDevice(folder), "is a character device"},
        {testkit::makeFifo(folder, "fifo"), "is a pipe (FIFO)"},
        {testkit::makeSocket(folder, "socket"), "is a socket"},
        {folder, "is a folder"},
        {huge, "more than the largest state"},
    };
    const auto out = scratch.path("out.wav").toStdString();
    for (const auto& c : cases)
    {
        std::string errors;
        EXPECT_EQ(run({"--in", scratch.path("in.wav").toStdString(), "--out", out, "--state-in", c.source}, &errors), 2)
            << c.source;
        EXPECT_NE(errors.find(c.mentions), std::string::npos) << c.source << ": " << errors;
        EXPECT_FALSE(juce::File(out).exists()) << c.source;
    }
}

// Runs the command with relative names and default latency handling, once as typed and once with
// the correction turned off. Length, reported latency and tail level are checked in both runs, the
// alignment only in the second.
TEST(RenderHost, TheOwnFileCommandGivesAnOutputLinedUpWithItsInput)
{
    Scratch scratch;
    const auto voice = onKeyPhrase();
    writeWav(scratch.path("voice.wav"), voice, 48000.0);
    const std::vector<std::string> command = {"--in",    "voice.wav", "--out",  "tuned.wav",
                                              "--scale", "Major",     "--root", "C"};
    // Without correction the tuner gives the voice back unchanged, so the two can be laid over
    // each other to the sample; with it, as typed, the waveforms drift apart by a little.
    for (const bool uncorrected : {false, true})
    {
        auto args = command;
        if (uncorrected)
            args.insert(args.end(), {"--param", "correctionAmount=0"});
        // Declared outside the inner scope so that it survives the return to the previous working
        // directory. The checks after it use full paths.
        RunResult result;
        {
            // As a user types it, in the folder that holds the voice.
            InFolder here(scratch.folder);
            result = runRenderHost(args);
        }
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        // Makes the alignment check meaningful: with no latency, an output that was never
        // compensated would line up as well. A summary without the latency gives -1 and fails here
        // too.
        ASSERT_GT(reportedLatency(result.out), 1000) << "the default tuner looks ahead";
        const auto tuned = readWav(scratch.path("tuned.wav"));
        ASSERT_EQ(tuned.size(), voice.size());
        // 2400 samples at 48 kHz are 50 ms. The phrase still sounds there, so a render that
        // dropped its last samples to the latency would show a much lower level than the input.
        const std::size_t tail = 2400;
        EXPECT_NEAR(testkit::rmsDb(tuned, tuned.size() - tail, tail), testkit::rmsDb(voice, voice.size() - tail, tail),
                    3.0)
            << "the last 50 ms of the voice are in the output";
        if (uncorrected)
        {
            EXPECT_NEAR(delayOf(tuned, voice, 0, 300), 0.0, 1.0);
        }
    }
}

// The output has the input's length in every case; what changes is whether the voice inside it
// sits later by the reported latency.
TEST(RenderHost, LatencyIsTakenOutOfTheOutputUnlessItIsKept)
{
    Scratch scratch;
    const auto voice = onKeyPhrase();
    writeWav(scratch.path("voice.wav"), voice, 48000.0);
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        bool delayed;
    };
    // The last case shows that the later of two contradicting options wins.
    const Case cases[] = {
        {"by default", {}, false},
        {"--compensate", {"--compensate"}, false},
        {"--keep-latency", {"--keep-latency"}, true},
        {"--keep-latency, then --compensate", {"--keep-latency", "--compensate"}, false},
    };
    for (const auto& c : cases)
    {
        // With no correction the graph tuner gives the voice back as it came, only later.
        std::vector<std::string> args = {"--in",    scratch.path("voice.wav").toStdString(),
                                         "--out",   scratch.path("tuned.wav").toStdString(),
                                         "--block", "300",
                                         "--param", "correctionAmount=0"};
        // The block size of 300 set above does not divide the voice's length, so the render also
        // has to handle a shorter final block.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = runRenderHost(args);
        ASSERT_EQ(result.exitStatus, 0) << c.name << ": " << result.err;
        const int latency = reportedLatency(result.out);
        ASSERT_GT(latency, 1000) << c.name << ": " << result.out;
        const auto tuned = readWav(scratch.path("tuned.wav"));
        // This holds for the kept latency as well: the voice starts later in a file of the same
        // length, so its end falls outside the file by that many samples.
        ASSERT_EQ(tuned.size(), voice.size()) << c.name;
        // The search is centred on the expected delay and reaches 300 samples to either side. A
        // reported latency of 2000 would be looked for between 1700 and 2300, and the peak must
        // lie within one sample of 2000.
        const int expected = c.delayed ? latency : 0;
        EXPECT_NEAR(delayOf(tuned, voice, expected, 300), expected, 1.0) << c.name << ", latency " << latency;
    }
}

// An output may be the same file as an input under another name, so comparing the spelled paths is
// not enough. Each case must be refused with status 2 while the files in the folder stay as they
// were.
TEST(RenderHost, RefusesAnOutputThatWouldOverwriteAnInput)
{
    namespace fs = std::filesystem;
    Scratch scratch;
    writeWav(scratch.path("voice.wav"), offKeyVoice(50.0, 0.5), 48000.0);
    juce::File(scratch.path("notes.mid")).replaceWithText("MThd");
    juce::File(scratch.path("saved.state")).replaceWithText("a state");
    // The folder must exist for the path that goes through it and back to resolve.
    scratch.folder.getChildFile("sub").createDirectory();
    // The link's target is relative and resolves from the folder that holds the link, so it points
    // to the voice whatever the working directory is.
    fs::create_symlink("voice.wav", scratch.path("link.wav").toStdString());
    // A hard link is a second name for the same file, with no path leading from one to the other,
    // so resolving links and dots cannot reveal it; the identity of the files has to be compared.
    fs::create_hard_link(scratch.path("voice.wav").toStdString(), scratch.path("hard.wav").toStdString());
    juce::MemoryBlock before;
    ASSERT_TRUE(juce::File(scratch.path("voice.wav")).loadFileAsData(before));

    struct Case
    {
        const char* name;
        std::vector<std::string> args;
    };
    const std::string absolute = scratch.path("voice.wav").toStdString();
    // The last case involves no input: two outputs would go into one file that does not exist yet,
    // so there is nothing on disk to compare and the paths themselves must be recognised as equal.
    const Case cases[] = {
        {"the same path", {"--in", "voice.wav", "--out", "voice.wav"}},
        {"spelled with ./", {"--in", "voice.wav", "--out", "./voice.wav"}},
        {"through a folder and back", {"--in", "voice.wav", "--out", "sub/../voice.wav"}},
        {"absolute and relative", {"--in", absolute, "--out", "voice.wav"}},
        {"through a symbolic link", {"--in", "voice.wav", "--out", "link.wav"}},
        {"through a hard link", {"--in", "hard.wav", "--out", "voice.wav"}},
        {"the state over the voice", {"--in", "voice.wav", "--out", "tuned.wav", "--state-out", "./voice.wav"}},
        {"the output over the MIDI file", {"--in", "voice.wav", "--out", "notes.mid", "--midi", "notes.mid"}},
        {"the output over the loaded state",
         {"--in", "voice.wav", "--out", "saved.state", "--state-in", "./saved.state"}},
        {"output and state into one new file", {"--in", "voice.wav", "--out", "new.bin", "--state-out", "./new.bin"}},
    };
    // Needed for the relative names, and kept to the end of the test because the two runs after
    // the loop use them too.
    InFolder here(scratch.folder);
    for (const auto& c : cases)
    {
        const auto result = runRenderHost(c.args);
        EXPECT_EQ(result.exitStatus, 2) << c.name;
        EXPECT_TRUE(result.err.find("overwrite") != std::string::npos ||
                    result.err.find("the same file") != std::string::npos)
            << c.name << ": " << result.err;
        juce::MemoryBlock after;
        ASSERT_TRUE(juce::File(scratch.path("voice.wav")).loadFileAsData(after)) << c.name;
        EXPECT_TRUE(after == before) << c.name << ": the input changed";
        // Neither file exists before the loop, so finding one means that a refused run had already
        // begun to write.
        EXPECT_FALSE(juce::File(scratch.path("tuned.wav")).exists()) << c.name;
        EXPECT_FALSE(juce::File(scratch.path("new.bin")).exists()) << c.name;
        EXPECT_EQ(juce::File(scratch.path("saved.state")).loadFileAsString(), "a state") << c.name;
    }

    // Saving a state back over the state it started from is an update, and allowed.
    ASSERT_EQ(runRenderHost({"--in", "voice.wav", "--out", "tuned.wav", "--state-out", "saved.state"}).exitStatus, 0);
    // The run before this one replaced the placeholder text with a state the render host saved
    // itself, so this one loads a real state. The two spellings of its path show that updating is
    // recognised by the file, not by the text.
    const auto update = runRenderHost(
        {"--in", "voice.wav", "--out", "tuned.wav", "--state-in", "saved.state", "--state-out", "./saved.state"});
    EXPECT_EQ(update.exitStatus, 0) << update.err;
}

// The expected names are taken from the plug-in's own parameters, scales and roots, so an addition
// that the help does not mention fails here without the test being edited.
TEST(RenderHost, HelpListsTheParametersScalesRootsTunersAndFormats)
{
    const auto help = runRenderHost({"--help"});
    ASSERT_EQ(help.exitStatus, 0);
    EXPECT_EQ(runRenderHost({"-h"}).out, help.out);

    std::unique_ptr<juce::AudioProcessor> processor(product_bridge::createProcessor());
    int parameters = 0;
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
        {
            ++parameters;
            // The spaces around the ID keep it from being found inside a longer one. The roots
            // below are searched in the same way, and the scales with their quotation marks.
            EXPECT_NE(help.out.find("  " + ranged->getParameterID().toStdString() + " "), std::string::npos)
                << ranged->getParameterID();
        }
    // Guards the loop above, which would pass without checking anything if no parameter matched
    // the cast.
    EXPECT_GT(parameters, 0);
    for (const auto& scale : scaleDefinitions)
        EXPECT_NE(help.out.find("\"" + scale.name.toStdString() + "\""), std::string::npos) << scale.name;
    for (const auto& root : noteNames)
        EXPECT_NE(help.out.find(" " + root.toStdString() + " "), std::string::npos) << root;
    for (const char* mention : {"--graph", "the default: the graph tuner", "lookahead", "--live", "--keep-latency",
                                "--compensate", "32-bit float WAV", "WAV file (.wav", "AIFF file (.aiff"})
        EXPECT_NE(help.out.find(mention), std::string::npos) << mention;
}

// The rate, channel count and length must follow the input, while the output's format stays 32-bit
// float WAV whatever the input's format and bit depth.
TEST(RenderHost, WritesA32BitFloatWavWithTheInputsRateLengthAndChannels)
{
    Scratch scratch;
    struct Case
    {
        const char* name;
        const char* file;
        double rate;
        int channels;
        int bits;
    };
    const Case cases[] = {
        {"16-bit mono WAV", "in.wav", 48000.0, 1, 16},
        {"24-bit stereo WAV at 44.1 kHz", "in.wav", 44100.0, 2, 24},
        {"16-bit mono AIFF at 44.1 kHz", "in.aiff", 44100.0, 1, 16},
    };
    for (const auto& c : cases)
    {
        testkit::VoiceRecipe recipe;
        recipe.sampleRate = c.rate;
        recipe.seconds = 0.7;
        recipe.pitch = testkit::steadyPitch(testkit::noteToHz(50.3));
        const auto voice = testkit::generateVoice(recipe);
        // Every channel gets a copy of the same voice. The two WAV cases share a file name, so the
        // second writes over the first.
        writeAudio(scratch.path(c.file), std::vector<std::vector<float>>(static_cast<std::size_t>(c.channels), voice),
                   c.rate, c.bits);
        const auto result = runRenderHost({"--in", scratch.path(c.file).toStdString(), "--out",
                                           scratch.path("out.wav").toStdString(), "--scale", "Major", "--root", "C"});
        ASSERT_EQ(result.exitStatus, 0) << c.name << ": " << result.err;

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // Opened with a format reader because readWav returns samples of the first channel and
        // nothing about the format. The caller owns the reader that is returned, hence the
        // unique_ptr.
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(scratch.path("out.wav"))));
        ASSERT_NE(reader, nullptr) << c.name;
        EXPECT_EQ(reader->getFormatName(), "WAV file") << c.name;
        EXPECT_EQ(reader->bitsPerSample, 32u) << c.name;
        EXPECT_TRUE(reader->usesFloatingPointData) << c.name;
        EXPECT_EQ(reader->sampleRate, c.rate) << c.name;
        EXPECT_EQ(reader->numChannels, static_cast<unsigned>(c.channels)) << c.name;
        EXPECT_EQ(reader->lengthInSamples, static_cast<juce::int64>(voice.size())) << c.name;
        const auto tuned = readWav(scratch.path("out.wav"));
        // A silent file of the right shape would pass the checks above, so the level is tested as
        // well.
        EXPECT_GT(testkit::rmsDb(tuned, 0, tuned.size()), -30.0) << c.name << ": the voice came through";
    }
}

// A stereo file is heard whole, as a stereo track is: a voice in the right channel only keeps
// its level, in both channels, since the silent left channel is not averaged in.
TEST(RenderHost, AStereoFileWithTheVoiceOnTheRightOnlyKeepsItsLevel)
{
    Scratch scratch;
    const auto voice = offKeyVoice(57.0, 0.8);
    // As long as the voice, because the channels written to one file must have equal length.
    const std::vector<float> silence(voice.size(), 0.0f);
    writeAudio(scratch.path("in.wav"), {silence, voice}, 48000.0);
    const auto result = runRenderHost({"--in", scratch.path("in.wav").toStdString(), "--out",
                                       scratch.path("out.wav").toStdString(), "--scale", "Major", "--root", "C"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(scratch.path("out.wav"))));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->numChannels, 2u);
    juce::AudioBuffer<float> out(2, static_cast<int>(reader->lengthInSamples));
    // The two flags ask for the left and the right channel, so both are filled from the file.
    reader->read(&out, 0, out.getNumSamples(), 0, true, true);

    const double inputDb = testkit::rmsDb(voice, 0, voice.size());
    for (int channel = 0; channel < 2; ++channel)
    {
        const std::vector<float> samples(out.getReadPointer(channel),
                                         out.getReadPointer(channel) + out.getNumSamples());
        // Averaging the voice with the silent channel would halve its amplitude, a drop of about 6
        // dB, which is well outside the 1 dB allowed here.
        EXPECT_NEAR(testkit::rmsDb(samples, 0, samples.size()), inputDb, 1.0) << "channel " << channel;
    }
}
