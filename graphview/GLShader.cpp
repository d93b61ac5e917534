#include "GLShader.h"

#include <stdexcept>

namespace varnok_audio
{

using namespace juce::gl;

GLShader::GLShader(GLenum type, std::vector<const char*> pieces, std::vector<GLint> lengths)
{
    // Piece and length lists of different sizes would have GL read past one of them.
    lengths.resize(pieces.size(), -1);
    shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(pieces.size()), pieces.data(), lengths.data());
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_FALSE)
    {
        glDeleteShader(shader);
        throw std::runtime_error("OpenGL: shader compilation failed");
    }
}

GLShader::~GLShader()
{
    glDeleteShader(shader);
}

} // namespace varnok_audio
