#pragma once
// A property stored in its owner's record: it writes its bare value (no envelope of its own),
// and loading stores the value as read, without snapping or notifying.

#include "BinarySerializable.h"
#include "Property.h"

#include <type_traits>

namespace varnok_audio
{

template <typename T> class SerializableProperty : public Property<T>, public BinarySerializable
{
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>,
                  "stored properties are bool (1 byte), int32 or float (4 bytes)");

public:
    using Property<T>::Property;
    ~SerializableProperty() override = default;

    // Handed to code that expects a record, the property still writes and reads the bare value.
    bool writeTo(juce::OutputStream& output) override { return serializeBody(output); }
    int readFrom(juce::InputStream& input) override { return deserializeBody(input); }

    int getVersion() const override { return 0; }

    bool serializeBody(juce::OutputStream& output) override
    {
        if constexpr (std::is_same_v<T, bool>)
            return output.writeBool(this->value);
        else if constexpr (std::is_same_v<T, int>)
            return output.writeInt(this->value);
        else
            return output.writeFloat(this->value);
    }

    // On a 1 the value stays as it was.
    int deserializeBody(juce::InputStream& input) override
    {
        if (input.getNumBytesRemaining() < static_cast<juce::int64>(storedSize))
            return truncated;
        if constexpr (std::is_same_v<T, bool>)
            this->value = input.readBool();
        else if constexpr (std::is_same_v<T, int>)
            this->value = input.readInt();
        else
            this->value = input.readFloat();
        return success;
    }

    static constexpr int storedSize = std::is_same_v<T, bool> ? 1 : 4;
};

} // namespace varnok_audio
