// Writes a short sung "ah" as a 16-bit mono WAV: a little melody sung flat and sharp of the
// notes of C major, with vibrato and glides between the notes, for trying the tuner.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct SungNote
{
    double midiNote; // as sung, off the scale note on purpose
    double seconds;
};

struct Resonator
{
    double a1, a2, b0, y1 = 0, y2 = 0;
    Resonator(double frequency, double bandwidth, double gain, double rate)
    {
        const double r = std::exp(-M_PI * bandwidth / rate);
        a1 = -2.0 * r * std::cos(2.0 * M_PI * frequency / rate);
        a2 = r * r;
        b0 = gain * (1.0 - r);
    }
    double process(double x)
    {
        const double y = b0 * x - a1 * y1 - a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void putLE(std::FILE* f, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((v >> (8 * i)) & 0xff), f);
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demo-voice OUT.wav\n");
        return 2;
    }
    constexpr double rate = 48000.0;
    // C3 D3 E3 G3 E3 C3, each 30 to 45 cents off.
    const std::vector<SungNote> melody = {{48.35, 0.9}, {49.6, 0.7}, {52.4, 0.8},
                                          {54.62, 1.0}, {52.3, 0.7}, {47.6, 1.2}};
    const Resonator formants[] = {{700, 110, 1.0, rate}, {1220, 120, 0.5, rate}, {2600, 160, 0.25, rate}};
    std::vector<Resonator> filters(std::begin(formants), std::end(formants));

    std::vector<int16_t> samples;
    double phase = 0, previous = 0, t = 0, currentNote = melody.front().midiNote;
    const double fadeSeconds = 0.05;
    double total = 0;
    for (const auto& n : melody)
        total += n.seconds;

    for (const auto& note : melody)
    {
        const auto count = static_cast<std::size_t>(note.seconds * rate);
        for (std::size_t i = 0; i < count; ++i, t += 1.0 / rate)
        {
            // Glide into each note over about 60 ms, then a gentle vibrato.
            currentNote += (note.midiNote - currentNote) * (1.0 - std::exp(-1.0 / (0.02 * rate)));
            const double vibratoCents = 20.0 * std::sin(2.0 * M_PI * 5.2 * t) * std::min(1.0, i / (0.4 * rate));
            const double hz = 440.0 * std::pow(2.0, (currentNote + vibratoCents / 100.0 - 69.0) / 12.0);
            phase += hz / rate;
            phase -= std::floor(phase);
            double source = phase < 0.6 ? 0.5 * (1.0 - std::cos(M_PI * phase / 0.6))
                                        : (phase < 0.8 ? std::cos(M_PI * (phase - 0.6) / 0.4) : 0.0);
            source -= 0.3;
            const double excitation = source - previous;
            previous = source;
            double y = 0;
            for (auto& f : filters)
                y += f.process(excitation);
            const double envelope = std::min({1.0, t / fadeSeconds, (total - t) / fadeSeconds});
            const double value = std::clamp(y * 3.0 * std::max(0.0, envelope), -1.0, 1.0);
            samples.push_back(static_cast<int16_t>(std::lround(value * 32767.0)));
        }
    }

    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr)
    {
        std::fprintf(stderr, "demo-voice: cannot write %s\n", argv[1]);
        return 1;
    }
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    putLE(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putLE(f, 16, 4);
    putLE(f, 1, 2);
    putLE(f, 1, 2);
    putLE(f, static_cast<uint32_t>(rate), 4);
    putLE(f, static_cast<uint32_t>(rate) * 2, 4);
    putLE(f, 2, 2);
    putLE(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    putLE(f, dataBytes, 4);
    for (int16_t s : samples)
        putLE(f, static_cast<uint16_t>(s), 2);
    const bool ok = std::fclose(f) == 0;
    return ok ? 0 : 1;
}
