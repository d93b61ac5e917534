#include "Persistable.h"

namespace varnok_audio
{

Persistable::~Persistable()
{
    detach();
}

void Persistable::detach()
{
    if (guiState != nullptr && key)
        guiState->removeListener(*key, this);
    guiState.reset();
    key.reset();
}

void Persistable::attach(std::shared_ptr<GuiState> store, const juce::Identifier& newKey)
{
    detach();
    if (store == nullptr)
        return;
    guiState = std::move(store);
    key = newKey;

    guiState->getListeners(newKey).addIfNotAlreadyThere(this);
    guiState->insertDefault(newKey, 0);
    // A stored record restores the object now; the int 0 of a fresh key leaves it as it is.
    guiStateValueChanged(newKey, guiState->getValue(newKey).getValue());
}

void Persistable::save()
{
    if (guiState == nullptr || ! key)
        return;
    guiState->insertDefault(*key, 0);

    juce::MemoryBlock record;
    bool written = false;
    {
        juce::MemoryOutputStream output(record, false);
        written = writeTo(output);
    }
    // A half-written record would replace the last good one.
    if (written)
        guiState->getValue(*key).setValue(juce::var(record));
}

void Persistable::guiStateValueChanged(const juce::Identifier&, const juce::var& value)
{
    if (const auto* data = value.getBinaryData())
    {
        juce::MemoryInputStream input(data->getData(), data->getSize(), false);
        readFrom(input);
    }
}

} // namespace varnok_audio
