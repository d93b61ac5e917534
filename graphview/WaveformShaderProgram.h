#pragma once
// Draws geometry given in pixels of the layer's box, in its colour, or in the highlight colour
// where the fragment's window x lies within the highlight range: the waveform strip.

#include "GLShaderProgram.h"

namespace varnok_audio
{

class WaveformShaderProgram : public GLShaderProgram
{
public:
    WaveformShaderProgram();

    const GLint posIn;
    const GLint color;
    const GLint highlightColor;
    const GLint highlightRange; // device pixels of the window, both ends included
    const GLint screenWidth;
    const GLint screenHeight;
};

} // namespace varnok_audio
