/*
 * Builds the record before the single enqueue attempt and returns that attempt's result.
 */
#include "GuiMessageClient.h"

bool GuiMessageClient::tryReport(std::optional<float> inputNote, std::optional<float> outputNote,
                                 std::optional<float> targetNote) noexcept
{
    return tryEnqueue(makePitchReport(inputNote, outputNote, targetNote));
}
