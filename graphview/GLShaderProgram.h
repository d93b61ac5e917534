#pragma once
// A linked program of one vertex and one fragment shader. Compilation and linking are both
// checked; either failure throws, leaving no GL object behind.

#include <juce_opengl/juce_opengl.h>

#include <vector>

namespace varnok_audio
{

class GLShaderProgram
{
public:
    // Source pieces and lengths as GLShader takes them. Throws std::runtime_error: "OpenGL: shader
    // compilation failed" or "OpenGL: shader program link failed".
    GLShaderProgram(std::vector<const char*> vertexPieces, std::vector<GLint> vertexLengths,
                    std::vector<const char*> fragmentPieces, std::vector<GLint> fragmentLengths);
    virtual ~GLShaderProgram();
    GLShaderProgram(const GLShaderProgram&) = delete;
    GLShaderProgram& operator=(const GLShaderProgram&) = delete;

    void use() const;
    // Looked up once after linking; -1 when the program has no such input.
    GLint uniformLocation(const char* name) const;
    GLint attributeLocation(const char* name) const;

    GLuint program = 0;
};

// Sets a colour uniform of the program in use: red, green, blue and alpha, each divided by 255.
void setColorUniform(GLint location, juce::Colour colour);

} // namespace varnok_audio
