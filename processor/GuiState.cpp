/*
 * Writes the value map as a count followed by pairs of key text and var, and merges such a record
 * back into the live map. Loading adds or overwrites keys but removes none, then hands each value
 * to the objects attached to its key. Values and attached objects sit in separate maps, so a key
 * can have either without the other.
 */
#include "GuiState.h"

#include "Persistable.h"
#include "ScopedMessageThreadAccess.h"
#include "StoredFormReader.h"

namespace varnok_audio
{

GuiState::GuiState(int recordVersion) : version(recordVersion) {}

GuiState::~GuiState() = default;

bool GuiState::serializeBody(juce::OutputStream& output)
{
    const ScopedMessageThreadAccess access;
    if (! output.writeInt(static_cast<int>(values.size())))
        return false;
    for (const auto& [key, value] : values)
    {
        if (! output.writeString(key.toString()))
            return false;
        value.getValue().writeToStream(output);
    }
    return true;
}

int GuiState::deserializeBody(juce::InputStream& input)
{
    // A stream too short for the four-byte count is refused before the store changes.
    if (input.getNumBytesRemaining() < 4 || input.getTotalLength() > largestRecordBytes - 8)
        return truncated;
    const int count = input.readInt();

    // Values and attached objects belong to the message thread.
    const ScopedMessageThreadAccess access;
    // The loop ends with the data, whatever the stored count claims.
    for (int i = 0; i < count && input.getNumBytesRemaining() > 0; ++i)
    {
        const auto keyText = input.readString();
        const auto value = readStoredVar(input);
        // A broken value ends the load, yet the entries before it stay and the result is still
        // success.
        if (! value)
            break;
        // No writer makes an empty key, and no juce::Identifier holds one.
        if (keyText.isEmpty())
            continue;

        const juce::Identifier key(keyText);
        // Must be asked before insertDefault, which fills a fresh key but leaves an existing one
        // alone. Only the latter needs setValue, which changes the Value in place and so reaches
        // controls bound to it.
        const bool existed = values.count(key) != 0;
        insertDefault(key, *value);
        if (existed)
            values.at(key).setValue(*value);

        // By index on the live list: restoring one object may detach another.
        const auto& attached = getListeners(key);
        for (int j = 0; j < attached.size(); ++j)
            attached.getUnchecked(j)->guiStateValueChanged(key, *value);
    }
    return success;
}

void GuiState::insertDefault(const juce::Identifier& key, const juce::var& value)
{
    if (values.count(key) == 0)
        values.emplace(key, juce::Value(value));
}

juce::Value& GuiState::getValue(const juce::Identifier& key)
{
    auto found = values.find(key);
    if (found == values.end())
        found = values.emplace(key, juce::Value(juce::var())).first;
    // Map nodes never move and no key is erased, so the reference outlives later insertions.
    return found->second;
}

juce::Array<Persistable*>& GuiState::getListeners(const juce::Identifier& key)
{
    return listeners[key];
}

void GuiState::removeListener(const juce::Identifier& key, Persistable* listener)
{
    if (listener == nullptr)
        return;
    getListeners(key).removeAllInstancesOf(listener);
}

} // namespace varnok_audio
