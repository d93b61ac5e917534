// The one translation unit that pulls JUCE's module sources into varnok_juce (CMake adds them).
