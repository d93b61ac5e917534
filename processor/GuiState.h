#pragma once
// The editor's own state (size, selected tab, view ranges, active tool) as string keys mapped to
// juce::Values, saved as the first chunk of the state block. Plain settings bind a control to a
// key's value; richer objects derive from Persistable and keep their whole record under one key.

#include "BinarySerializable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>

namespace varnok_audio
{

class Persistable;

class GuiState : public BinarySerializable
{
public:
    // How the store restores an attached object.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A value was loaded for the key, or the object attached to it.
        virtual void guiStateValueChanged(const juce::Identifier& key, const juce::var& value) = 0;
    };

    // A store's record takes well under a kilobyte; one beyond this size is refused as damaged,
    // so keys kept for newer versions cannot make a load cost hundreds of megabytes.
    static constexpr juce::int64 largestRecordBytes = juce::int64{1} << 20;

    explicit GuiState(int version);
    ~GuiState() override;

    int getVersion() const override { return version; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Message thread, like everything below. Adds the key with value unless it is there.
    void insertDefault(const juce::Identifier& key, const juce::var& value);
    // The key's value, for the store's whole life; a missing key is added holding an empty var.
    juce::Value& getValue(const juce::Identifier& key);
    // The objects attached to the key, created empty when missing.
    juce::Array<Persistable*>& getListeners(const juce::Identifier& key);
    // Removes every occurrence; null does nothing.
    void removeListener(const juce::Identifier& key, Persistable* listener);

private:
    // Code point order of the key texts, the order entries are saved in.
    struct KeyOrder
    {
        bool operator()(const juce::Identifier& a, const juce::Identifier& b) const
        {
            return a.toString().compare(b.toString()) < 0;
        }
    };

    int version;
    std::map<juce::Identifier, juce::Value, KeyOrder> values;
    std::map<juce::Identifier, juce::Array<Persistable*>, KeyOrder> listeners;
};

} // namespace varnok_audio
