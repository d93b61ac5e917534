#pragma once
// A home folder of the test's own for as long as it lives, so that what help mode keeps in the
// user's folder starts absent and no test sees another's.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace editor_tests
{

struct TemporaryHome
{
    TemporaryHome()
    {
        folder.createDirectory();
        const char* previous = std::getenv("HOME");
        previousHome = previous != nullptr ? previous : "";
        ::setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        ::setenv("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const juce::File folder = juce::File::createTempFile("help-home");
    juce::String previousHome;
};

} // namespace editor_tests
