#pragma once
// Runs a tuner over a whole signal and gives its output lined up with the input, so that a
// measurement at a time of the input reads the same time of the output.

#include <cstddef>
#include <optional>
#include <vector>

namespace testkit
{

// The latency's worth of zeros runs in after the input, so the output is as long as the input.
template <typename AnyTuner> std::vector<float> runLinedUp(AnyTuner& tuner, const std::vector<float>& input)
{
    const auto latency = static_cast<std::size_t>(tuner.getLatency());
    std::vector<float> output;
    output.reserve(input.size());
    for (std::size_t i = 0; i < input.size() + latency; ++i)
    {
        const float y = tuner.process(i < input.size() ? input[i] : 0.0f, std::nullopt);
        if (i >= latency)
            output.push_back(y);
    }
    return output;
}

} // namespace testkit
