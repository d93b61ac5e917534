#pragma once
// Keeps two values in step through one mapping per direction. There is no loop guard: the echo
// stops because a value set to what it already holds notifies nobody.

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace varnok_audio
{

class MappingValueLink : public juce::Value::Listener
{
public:
    using Map = std::function<double(double)>;

    // The first value takes the mapped second value at once.
    MappingValueLink(const juce::Value& firstValue, const juce::Value& secondValue, Map firstToSecondMap,
                     Map secondToFirstMap);
    ~MappingValueLink() override;

    void valueChanged(juce::Value& changed) override;

private:
    juce::Value first;
    juce::Value second;
    Map firstToSecond;
    Map secondToFirst;
};

} // namespace varnok_audio
