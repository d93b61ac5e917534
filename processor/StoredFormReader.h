#pragma once
// Reads the framework's stream forms of juce::var and juce::ValueTree from saved data without
// trusting the counts stored in them: the bytes are checked first, and only a form that the
// remaining data can hold is handed to the framework's reader, which would otherwise allocate or
// loop by a stored count.

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace varnok_audio
{

// The var at the stream's position, or nothing (stream position unchanged) when its form is cut
// short or corrupt. The stream must report its length and be able to seek back.
std::optional<juce::var> readStoredVar(juce::InputStream& input);

// The same for a value tree; an empty type text counts as corrupt.
std::optional<juce::ValueTree> readStoredValueTree(juce::InputStream& input);

} // namespace varnok_audio
