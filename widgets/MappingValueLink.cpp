/*
 * Listens to both values and pushes a change on either side through that side's map into the
 * other.
 */
#include "MappingValueLink.h"

namespace varnok_audio
{

MappingValueLink::MappingValueLink(const juce::Value& firstValue, const juce::Value& secondValue, Map firstToSecondMap,
                                   Map secondToFirstMap)
    : first(firstValue), second(secondValue), firstToSecond(std::move(firstToSecondMap)),
      secondToFirst(std::move(secondToFirstMap))
{
    first.addListener(this);
    second.addListener(this);
    // Treated as a change of the second value, so that side wins at the start.
    valueChanged(second);
}

MappingValueLink::~MappingValueLink()
{
    second.removeListener(this);
    first.removeListener(this);
}

void MappingValueLink::valueChanged(juce::Value& changed)
{
    // An empty map is the owner's mistake; leaving the other value alone beats throwing from a
    // message callback.
    if (changed.refersToSameSourceAs(first))
    {
        jassert(firstToSecond != nullptr);
        if (firstToSecond != nullptr)
            second = juce::var(firstToSecond(static_cast<double>(first.getValue())));
        return;
    }
    jassert(secondToFirst != nullptr);
    if (secondToFirst != nullptr)
        first = juce::var(secondToFirst(static_cast<double>(second.getValue())));
}

} // namespace varnok_audio
