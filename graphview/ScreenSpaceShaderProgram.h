#pragma once
// Draws geometry given in pixels of the layer's box (y downwards) in one colour: the pitch curve.

#include "GLShaderProgram.h"

namespace varnok_audio
{

class ScreenSpaceShaderProgram : public GLShaderProgram
{
public:
    ScreenSpaceShaderProgram();

    const GLint posIn;
    const GLint color;
    const GLint screenWidth;
    const GLint screenHeight;
};

} // namespace varnok_audio
