/*
 * Hides before detaching; a child that has no parent is just hidden.
 */
#include "ChildRemoval.h"

namespace varnok_audio
{

void hideAndRemoveFromParent(juce::Component& child)
{
    child.setVisible(false);
    if (auto* parent = child.getParentComponent())
        parent->removeChildComponent(&child);
}

} // namespace varnok_audio
