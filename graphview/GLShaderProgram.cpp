#include "GLShaderProgram.h"

#include "GLShader.h"

#include <stdexcept>

namespace varnok_audio
{

using namespace juce::gl;

GLShaderProgram::GLShaderProgram(std::vector<const char*> vertexPieces, std::vector<GLint> vertexLengths,
                                 std::vector<const char*> fragmentPieces, std::vector<GLint> fragmentLengths)
{
    // Made one after the other: a fragment shader that fails leaves the vertex shader to its
    // destructor.
    const GLShader vertexShader(GL_VERTEX_SHADER, std::move(vertexPieces), std::move(vertexLengths));
    const GLShader fragmentShader(GL_FRAGMENT_SHADER, std::move(fragmentPieces), std::move(fragmentLengths));

    program = glCreateProgram();
    glAttachShader(program, vertexShader.shader);
    glAttachShader(program, fragmentShader.shader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Detached so that the shader objects go with their wrappers now, not with the program.
    glDetachShader(program, vertexShader.shader);
    glDetachShader(program, fragmentShader.shader);
    if (linked == GL_FALSE)
    {
        glDeleteProgram(program);
        throw std::runtime_error("OpenGL: shader program link failed");
    }
}

GLShaderProgram::~GLShaderProgram()
{
    glDeleteProgram(program);
}

void GLShaderProgram::use() const
{
    glUseProgram(program);
}

GLint GLShaderProgram::uniformLocation(const char* name) const
{
    return glGetUniformLocation(program, name);
}

GLint GLShaderProgram::attributeLocation(const char* name) const
{
    return glGetAttribLocation(program, name);
}

void setColorUniform(GLint location, juce::Colour colour)
{
    glUniform4f(location, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
}

} // namespace varnok_audio
