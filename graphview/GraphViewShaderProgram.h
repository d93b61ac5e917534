#pragma once
// The programs that draw in axis units: positions mapped through the time range (x) and the note
// range (y) when those are enabled, else taken as proportions of the layer's box. The plain one
// fills with one colour, the textured one samples texture unit 0.

#include "GLShaderProgram.h"

namespace varnok_audio
{

class GraphViewShaderProgram : public GLShaderProgram
{
public:
    GraphViewShaderProgram(std::vector<const char*> vertexPieces, std::vector<GLint> vertexLengths,
                           std::vector<const char*> fragmentPieces, std::vector<GLint> fragmentLengths);

    // The time range as (start, end); the note range as (end, start), so higher notes lie higher.
    const GLint timeRange;
    const GLint noteRange;
    const GLint timeRangeEnabled;
    const GLint noteRangeEnabled;
    const GLint posIn;
};

class PlainColorGraphViewShaderProgram : public GraphViewShaderProgram
{
public:
    PlainColorGraphViewShaderProgram();

    const GLint color;
};

class TextureGraphViewShaderProgram : public GraphViewShaderProgram
{
public:
    TextureGraphViewShaderProgram();

    const GLint texCoordIn;
};

} // namespace varnok_audio
