/*
 * Hands the strip's vertex and fragment sources to its base class, which is constructed first, so
 * that the member initialisers can then look up the attribute and uniform locations they keep as
 * constants.
 */
#include "WaveformShaderProgram.h"

#include "ShaderSources.h"

namespace varnok_audio
{

WaveformShaderProgram::WaveformShaderProgram()
    : GLShaderProgram({ShaderSources::screenSpaceVertex().text}, {ShaderSources::screenSpaceVertex().length},
                      {ShaderSources::waveformFragment().text}, {ShaderSources::waveformFragment().length}),
      posIn(attributeLocation("posIn")), color(uniformLocation("color")),
      highlightColor(uniformLocation("highlightColor")), highlightRange(uniformLocation("highlightRange")),
      screenWidth(uniformLocation("screenWidth")), screenHeight(uniformLocation("screenHeight"))
{
}

} // namespace varnok_audio
