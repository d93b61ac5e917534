#include "ParentFillingComponent.h"

namespace varnok_audio
{

void ParentFillingComponent::parentHierarchyChanged()
{
    parentSizeChanged();
}

void ParentFillingComponent::parentSizeChanged()
{
    // Taken out of its parent, the component keeps its last bounds.
    if (auto* parent = getParentComponent())
        setBounds(0, 0, parent->getWidth(), parent->getHeight());
}

} // namespace varnok_audio
