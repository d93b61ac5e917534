#pragma once
// What the render host needs of the product beyond the framework's processor interface: the
// mode switches that no host parameter carries.

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace product_bridge
{

juce::AudioProcessor* createProcessor();

// The largest state block the product writes; state files beyond it are refused unread.
juce::int64 largestStateBytes();

// False when the processor is not the product's.
bool setLive(juce::AudioProcessor& processor, bool live);
bool setGraphicalMode(juce::AudioProcessor& processor, bool graphical);
bool isLive(juce::AudioProcessor& processor);

// Names of the scales in table order, for --scale.
std::vector<std::string> scaleNames();

// Names of the twelve key roots, C first, as the product spells them.
std::vector<std::string> rootNames();

// Sets the scale override (an index into scaleNames) and the root override (0 = C).
bool forceScale(juce::AudioProcessor& processor, int scaleIndex, int root);

// The host parameters as the product defines them, for --help.
struct ParameterInfo
{
    std::string id;
    std::string name;
    std::string unit;
    float minimum;
    float maximum;
    float defaultValue;
};
std::vector<ParameterInfo> parameters();

// How often the note graph drains what the audio thread recorded, in milliseconds.
int noteGraphDrainMilliseconds();

// Number of notes currently held in the note graph (for the summary).
int noteCount(juce::AudioProcessor& processor);

// Prints any state-load alert the processor raised (there is no editor to show it).
void reportPendingAlert(juce::AudioProcessor& processor, std::ostream& err);

} // namespace product_bridge
