#include "OpenGLChildComponent.h"

#include "OpenGLComponent.h"

namespace varnok_audio
{

OpenGLChildComponent::OpenGLChildComponent(OpenGLComponent& ownerToUse) : owner(ownerToUse) {}

OpenGLChildComponent::~OpenGLChildComponent() = default;

void OpenGLChildComponent::repaintOpenGL()
{
    owner.repaintOpenGL();
}

} // namespace varnok_audio
