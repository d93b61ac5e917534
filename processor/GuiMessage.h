#pragma once

#include <cmath>
#include <optional>

// One pitch status record, produced per processed sample by the pitch-reporting layer.
struct GuiMessage
{
    // Detected note of the input; empty while it is unvoiced.
    std::optional<float> inputNote;
    // Note being produced; empty when nothing is resynthesised.
    std::optional<float> outputNote;
    // Chosen target note, truncated toward zero; empty when there is none.
    std::optional<int> targetNote;
};

// One status record for a sample; the output note is the one before the global pitch shift.
inline GuiMessage makePitchReport(std::optional<float> inputNote, std::optional<float> outputNote,
                                  std::optional<float> targetNote) noexcept
{
    GuiMessage message;
    message.inputNote = inputNote;
    message.outputNote = outputNote;
    // A target read from a damaged saved note can be NaN, which no int holds.
    if (targetNote && std::abs(*targetNote) < 1.0e6f)
        message.targetNote = static_cast<int>(*targetNote);
    return message;
}
