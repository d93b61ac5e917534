#pragma once
// What the render host's tests share: a scratch folder, audio files in and out, and the render
// host's command run in-process with its exit status and messages.

#include <juce_audio_formats/juce_audio_formats.h>

#include <string>
#include <vector>

namespace render_host_test
{

// A scratch folder per test, removed afterwards.
struct Scratch
{
    Scratch();
    ~Scratch();
    juce::String path(const char* name) const;
    juce::File folder;
};

// Makes the scratch folder the working directory for a while, so relative paths resolve there.
class InFolder
{
public:
    explicit InFolder(const juce::File& folder);
    ~InFolder();

private:
    juce::File previous;
};

// Writes channels (all of one length) in the format that owns extension (".wav", ".aiff").
void writeAudio(const juce::String& path, const std::vector<std::vector<float>>& channels, double rate,
                int bitsPerSample = 24);
void writeWav(const juce::String& path, const std::vector<float>& samples, double rate);

// The first channel of an audio file; empty when it cannot be read.
std::vector<float> readWav(const juce::String& path);

struct RunResult
{
    int exitStatus;
    std::string out;
    std::string err;
};
RunResult runRenderHost(std::vector<std::string> args);

// The output's delay behind the input in samples: the peak of their cross-correlation over lags
// within halfWidth of aroundLag, interpolated between samples.
double delayOf(const std::vector<float>& output, const std::vector<float>& input, int aroundLag, int halfWidth);

} // namespace render_host_test
