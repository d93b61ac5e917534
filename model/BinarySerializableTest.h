#pragma once
// Self-test of the record envelope for a unit-test runner, with the three small record classes it
// uses: two layouts of version 0 (the second one longer) and one of version 1.

#include "BinarySerializable.h"

namespace varnok_audio
{

class TestSerializableVersion0a : public BinarySerializable
{
public:
    int intValue = 0;
    bool boolValue = false;
    juce::String stringValue;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;
};

// Version 0a with an int64 appended: the same version, readable both ways.
class TestSerializableVersion0b : public BinarySerializable
{
public:
    int intValue = 0;
    bool boolValue = false;
    juce::String stringValue;
    juce::int64 int64Value = 0;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;
};

class TestSerializableVersion1 : public BinarySerializable
{
public:
    juce::String stringValue;

    int getVersion() const override { return 1; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;
};

// Registered with the framework's list of tests as "BinarySerializable" in the empty category.
// The plug-in never runs it.
class BinarySerializableTest : public juce::UnitTest
{
public:
    BinarySerializableTest();
    void runTest() override;
};

} // namespace varnok_audio
