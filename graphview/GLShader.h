#pragma once
// One compiled shader object. A failed compilation throws: the caller is the state being made on
// the render thread, and the view that runs it contains the failure.

#include <juce_opengl/juce_opengl.h>

#include <vector>

namespace varnok_audio
{

class GLShader
{
public:
    // The pieces are passed in one glShaderSource call; a length of -1 means "up to the zero byte".
    // Throws std::runtime_error("OpenGL: shader compilation failed"), leaving no shader object.
    GLShader(GLenum type, std::vector<const char*> pieces, std::vector<GLint> lengths);
    virtual ~GLShader();
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;

    GLuint shader = 0;
};

} // namespace varnok_audio
