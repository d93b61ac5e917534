/*
 * Resolves the per-user data folder; JUCE returns ~/Library on macOS, so Application Support is
 * added there first.
 */
#include "ApplicationDataFolder.h"

juce::File getApplicationDataFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
#if JUCE_MAC
    folder = folder.getChildFile("Application Support");
#endif
    folder = folder.getChildFile("VarnokAudio");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
