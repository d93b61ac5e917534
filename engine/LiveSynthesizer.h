#pragma once
// Writes a grain from the newest segment pair whenever the next one is due, and crosses with
// linear fades between the grains and the unprocessed input, delayed to line up with them.
// Renders on every sample. Whatever periods and stretches it is asked for, each grain half and
// the spacing of grains stay within half the output ring, and the unprocessed delay within the
// input view.

#include "BufferView.h"
#include "Fade.h"
#include "SpeechSegmentPair.h"
#include "TunerRenderBounds.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnok_audio
{

class LiveSynthesizer
{
public:
    // Cross-fades that may run at once; when a new one would exceed this, the oldest is dropped.
    static constexpr std::size_t maxFades = 32;

    explicit LiveSynthesizer(BufferView<float> input);

    // Each returns the samples until the next render: always 1.
    int64_t processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair, float outputPeriod,
                               float stretch);
    int64_t processNoSegmentPair(const BufferView<float>& output);
    // processSegmentPair for a pair whose output period and first half lie within the bounds, when
    // they show that no grain is due: exactly what processSegmentPair would do then. Nothing when
    // they do not show it; processSegmentPair is then asked.
    std::optional<int64_t> processIdleSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                                  const TunerRenderBounds& bounds);
    // The per-sample step both of the above end with.
    int64_t process(const BufferView<float>& output);

    void reset() noexcept;

    // Output ring size that holds the longest grain half: a segment of the lowest note stretched
    // by the largest downward formant shift.
    static int64_t getMinOutputBufferSize(float lowestNote, float lowestFormantShift, float referenceFrequency,
                                          float sampleRate) noexcept;

    bool isActive() const noexcept { return active; }
    int64_t getDryAge() const noexcept { return dryAge; }
    std::optional<double> getGrainCentre() const noexcept { return grainCentre; }
    std::size_t getFadeCount() const noexcept { return fades.size(); }

private:
    void addFade(const Fade& fade);
    float dry(int64_t age) const noexcept { return input.atAge(age); }

    BufferView<float> input;
    // Input age played while no grains are written.
    int64_t dryAge = 0;
    // Output position of the latest grain's centre, between samples as the periods' fractions add
    // up; negative once it has passed.
    std::optional<double> grainCentre;
    // Current input age of the latest grain's central sample.
    std::optional<int> centralAge;
    // First-half length of the latest grain.
    std::optional<int64_t> grainLength;
    // Oldest first.
    std::vector<Fade> fades;
    bool active = false;
};

} // namespace varnok_audio
