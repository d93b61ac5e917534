#pragma once
// The demo voice: a short two-phrase melody in C major sung on "ah", every note 30 to 45 cents
// off its note and with a singer's vibrato, for trying the tuner. Each note is sung off towards
// the side where no note of C major or C minor lies a semitone away, so that no swing of its
// vibrato comes near the half-way point to a neighbour note of either key.

#include <string>
#include <vector>

namespace demo_voice
{

constexpr double sampleRate = 48000.0;

struct SungNote
{
    int note;        // the note meant (MIDI, A4 = 440 Hz)
    double centsOff; // how far from it the note is sung, before vibrato
    double startSeconds;
    double endSeconds; // the glide into the next note starts here
};

// The melody in time order. Between phrases the voice stops for a breath.
const std::vector<SungNote>& melody();

// The whole voice, mono, peaks below full scale.
std::vector<float> sing();

// Writes samples as a 16-bit mono WAV; false with a reason otherwise.
bool writeWav(const std::string& path, const std::vector<float>& samples, std::string& error);

} // namespace demo_voice
