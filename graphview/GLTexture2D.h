#pragma once
// A 2-D texture painted with the framework's Graphics at four and two times its logical size and
// sampled through those two mip levels, so text and icons stay sharp at any rendering scale.

#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <memory>

namespace varnok_audio
{

class GLTexture2D
{
public:
    // Draws the content into the image at the given scale (4 for level 0, 2 for level 1).
    using Painter = std::function<void(juce::Image&, juce::Graphics&, int scale)>;

    // Both levels of width x height logical pixels; the texture is left bound to GL_TEXTURE_2D.
    static std::unique_ptr<GLTexture2D> createFromPainter(int width, int height, const Painter& painter);

    GLTexture2D();
    virtual ~GLTexture2D();
    GLTexture2D(const GLTexture2D&) = delete;
    GLTexture2D& operator=(const GLTexture2D&) = delete;

    void bind() const;

    GLuint texture = 0;
};

} // namespace varnok_audio
