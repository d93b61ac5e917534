/*
 * Joins shader source pieces into the plain and the textured program and looks up their variable
 * locations once, at construction. Both share one vertex body and differ in the prefix put before
 * it and in the fragment shader.
 */
#include "GraphViewShaderProgram.h"

#include "ShaderSources.h"

namespace varnok_audio
{

// The base class is constructed first, so the program exists by the time the locations are asked
// of it. They are const and hold for this program only.
GraphViewShaderProgram::GraphViewShaderProgram(std::vector<const char*> vertexPieces, std::vector<GLint> vertexLengths,
                                               std::vector<const char*> fragmentPieces,
                                               std::vector<GLint> fragmentLengths)
    : GLShaderProgram(std::move(vertexPieces), std::move(vertexLengths), std::move(fragmentPieces),
                      std::move(fragmentLengths)),
      timeRange(uniformLocation("timeRange")), noteRange(uniformLocation("noteRange")),
      timeRangeEnabled(uniformLocation("timeRangeEnabled")), noteRangeEnabled(uniformLocation("noteRangeEnabled")),
      posIn(attributeLocation("posIn"))
{
}

// A length of -1 tells OpenGL that the prefix ends at its null character; the body comes with its
// own length.
PlainColorGraphViewShaderProgram::PlainColorGraphViewShaderProgram()
    : GraphViewShaderProgram({textureShaderPrefixes[0].c_str(), ShaderSources::graphViewVertexBody().text},
                             {-1, ShaderSources::graphViewVertexBody().length},
                             {ShaderSources::plainColorFragment().text}, {ShaderSources::plainColorFragment().length}),
      color(uniformLocation("color"))
{
}

TextureGraphViewShaderProgram::TextureGraphViewShaderProgram()
    : GraphViewShaderProgram({textureShaderPrefixes[1].c_str(), ShaderSources::graphViewVertexBody().text},
                             {-1, ShaderSources::graphViewVertexBody().length}, {ShaderSources::textureFragment().text},
                             {ShaderSources::textureFragment().length}),
      texCoordIn(attributeLocation("texCoordIn"))
{
}

} // namespace varnok_audio
