#pragma once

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
