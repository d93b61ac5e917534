#pragma once
// A product version read from text ("1.0.12", "2.0-rc1") and compared by its three numbers.

#include <juce_core/juce_core.h>

struct SoftwareVersion
{
    explicit SoftwareVersion(const juce::String& text);

    // Newer when (major, minor, patch) is greater; the text plays no part.
    bool isNewerThan(const SoftwareVersion& other) const noexcept;

    juce::String text;
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The version and build date of this build.
const SoftwareVersion& currentVersion();
const juce::String& buildDate();
