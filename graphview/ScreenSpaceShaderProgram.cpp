/*
 * Builds the program from the screen-space vertex and plain-colour fragment sources, then looks up
 * its locations; the base class is constructed first, so the lookups have a program to ask.
 */
#include "ScreenSpaceShaderProgram.h"

#include "ShaderSources.h"

namespace varnok_audio
{

ScreenSpaceShaderProgram::ScreenSpaceShaderProgram()
    : GLShaderProgram({ShaderSources::screenSpaceVertex().text}, {ShaderSources::screenSpaceVertex().length},
                      {ShaderSources::plainColorFragment().text}, {ShaderSources::plainColorFragment().length}),
      posIn(attributeLocation("posIn")), color(uniformLocation("color")), screenWidth(uniformLocation("screenWidth")),
      screenHeight(uniformLocation("screenHeight"))
{
}

} // namespace varnok_audio
