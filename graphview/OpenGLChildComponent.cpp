/*
 * Ties a layer to the view that draws it and passes its frame requests on; a layer built without a
 * view aborts the program.
 */
#include "OpenGLChildComponent.h"

#include "OpenGLComponent.h"

#include <cstdio>
#include <cstdlib>

namespace varnok_audio
{

namespace
{
// The reference return type lets this initialise owner.
[[noreturn]] OpenGLComponent& missingOwner()
{
    std::fputs("OpenGL view: a layer was built without its view\n", stderr);
    std::abort();
}
} // namespace

OpenGLChildComponent::OpenGLChildComponent(OpenGLComponent& ownerToUse) : owner(ownerToUse) {}

OpenGLChildComponent::OpenGLChildComponent() : owner(missingOwner()) {}

OpenGLChildComponent::~OpenGLChildComponent() = default;

void OpenGLChildComponent::repaintOpenGL()
{
    owner.repaintOpenGL();
}

} // namespace varnok_audio
