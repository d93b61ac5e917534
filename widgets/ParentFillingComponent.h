#pragma once
// Base of components that always cover their whole parent: from the moment they are added to one
// and again whenever it is resized.

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

class ParentFillingComponent : public juce::Component
{
public:
    ParentFillingComponent() = default;
    ~ParentFillingComponent() override = default;

    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
};

} // namespace varnok_audio
