/*
 * Gives the render host tests temporary folders, audio files, runs of the command inside the test
 * process and a measure of delay. A test writes its input into a Scratch folder, passes the paths
 * to runRenderHost and reads the result back with readWav. Destructors remove the folder and
 * restore the working directory, also when a test returns early.
 */
#include "RenderHostFixture.h"

#include "RenderHostCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace render_host_test
{

Scratch::Scratch() : folder(juce::File::createTempFile("render-host"))
{
    // createTempFile only picks an unused name; the folder itself is made here.
    folder.createDirectory();
}

Scratch::~Scratch()
{
    folder.deleteRecursively();
}

juce::String Scratch::path(const char* name) const
{
    return folder.getChildFile(name).getFullPathName();
}

// The working directory belongs to the whole process, so nested objects must end in reverse order
// to restore it.
InFolder::InFolder(const juce::File& folder) : previous(juce::File::getCurrentWorkingDirectory())
{
    folder.setAsCurrentWorkingDirectory();
}

InFolder::~InFolder()
{
    previous.setAsCurrentWorkingDirectory();
}

void writeAudio(const juce::String& path, const std::vector<std::vector<float>>& channels, double rate,
                int bitsPerSample)
{
    const juce::File file(path);
    // A FileOutputStream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension(file.getFileExtension());
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(format, nullptr) << path;
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        new juce::FileOutputStream(file), rate, static_cast<unsigned>(channels.size()), bitsPerSample, {}, 0));
    ASSERT_NE(writer, nullptr) << path;
    // The first channel sets the length, so there must be at least one channel and no other may be
    // shorter.
    const auto length = static_cast<int>(channels.front().size());
    juce::AudioBuffer<float> buffer(static_cast<int>(channels.size()), length);
    for (std::size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom(static_cast<int>(c), 0, channels[c].data(), length);
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, length));
}

void writeWav(const juce::String& path, const std::vector<float>& samples, double rate)
{
    writeAudio(path, {samples}, rate);
}

std::vector<float> readWav(const juce::String& path)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
    // An unreadable file gives the same empty vector as a file without samples.
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer(1, static_cast<int>(reader->lengthInSamples));
    // Only the left channel is read, so a stereo file yields its first channel.
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, false);
    return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
}

RunResult runRenderHost(std::vector<std::string> args)
{
    // The program name has to go in before the pointers are taken, because inserting may move the
    // strings.
    args.insert(args.begin(), "render-host");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = ::runRenderHost(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

double delayOf(const std::vector<float>& output, const std::vector<float>& input, int aroundLag, int halfWidth)
{
    const auto n = static_cast<long>(std::min(output.size(), input.size()));
    auto correlation = [&](long lag)
    {
        double sum = 0;
        // The bounds keep both indices in range: with n = 10, lag 3 uses i from 0 to 6 and lag -3
        // uses 3 to 9.
        for (long i = std::max(0L, -lag); i < n && i + lag < n; ++i)
            sum += static_cast<double>(input[static_cast<std::size_t>(i)]) *
                   static_cast<double>(output[static_cast<std::size_t>(i + lag)]);
        return sum;
    };
    const long first = aroundLag - halfWidth, last = aroundLag + halfWidth;
    long best = first;
    double bestValue = correlation(first);
    for (long lag = first + 1; lag <= last; ++lag)
        if (const double value = correlation(lag); value > bestValue)
        {
            bestValue = value;
            best = lag;
        }
    // A peak at the edge has a neighbour outside the search range, so the whole lag is returned
    // unrefined.
    if (best == first || best == last)
        return static_cast<double>(best);
    // A parabola through the three values places the peak between samples: a = 2, b = 4, c = 3
    // give 0.5 * -1 / -3, about 0.17 past best.
    const double a = correlation(best - 1), b = bestValue, c = correlation(best + 1);
    const double denominator = a - 2 * b + c;
    return static_cast<double>(best) + (denominator != 0 ? 0.5 * (a - c) / denominator : 0.0);
}

} // namespace render_host_test
