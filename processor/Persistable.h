#pragma once
// An object that keeps its whole record under one key of a GuiState and is restored from it
// when the state is loaded or when it attaches. Subclasses define the record.

#include "BinarySerializable.h"
#include "GuiState.h"

#include <memory>
#include <optional>

namespace varnok_audio
{

class Persistable : public GuiState::Listener, public BinarySerializable
{
public:
    Persistable() = default;
    ~Persistable() override;

    Persistable(const Persistable&) = delete;
    Persistable& operator=(const Persistable&) = delete;

    // Message thread. Leaves any earlier store, binds to key of store and restores from the
    // key's current value at once.
    void attach(std::shared_ptr<GuiState> store, const juce::Identifier& key);
    // Message thread. Stores the current record under the key; nothing while unattached.
    void save();
    // Restores from a value holding a record; any other value is ignored, and so is a record
    // that fails to read.
    void guiStateValueChanged(const juce::Identifier& key, const juce::var& value) override;

private:
    void detach();

    std::shared_ptr<GuiState> guiState;
    std::optional<juce::Identifier> key;
};

} // namespace varnok_audio
