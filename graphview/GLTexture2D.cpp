/*
 * Paints the content in ordinary memory once per scale, then uploads the images as the mip levels
 * of one texture. Painting needs no GL calls of its own; the upload and the texture's lifetime
 * need a current context.
 */
#include "GLTexture2D.h"

#include <vector>

namespace varnok_audio
{

using namespace juce::gl;

namespace
{
// Largest first, each half of the one before, as GL requires of successive mip levels: 100 x 20
// logical pixels become 400 x 80 and 200 x 40.
constexpr int levelScales[] = {4, 2};

juce::Image paintLevel(int width, int height, int scale, const GLTexture2D::Painter& painter)
{
    // Cleared to transparent, and at least 1 pixel each way even for an empty size.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, width * scale), juce::jmax(1, height * scale), true,
                      juce::SoftwareImageType());
    if (painter)
    {
        juce::Graphics g(image);
        painter(image, g, scale);
    }
    return image;
}
} // namespace

std::unique_ptr<GLTexture2D> GLTexture2D::createFromPainter(int width, int height, const Painter& painter)
{
    std::vector<juce::Image> levels;
    for (const auto scale : levelScales)
        levels.push_back(paintLevel(width, height, scale, painter));

    auto result = std::make_unique<GLTexture2D>();
    result->bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    GLint level = 0;
    for (auto& image : levels)
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        // Premultiplied ARGB words, row 0 first; rows may be padded.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // GL counts the row length in pixels, so the byte stride is divided by the bytes per
        // pixel.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.lineStride / pixels.pixelStride);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, image.getWidth(), image.getHeight(), 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data);
        ++level;
    }
    // This is context state, not texture state; left set, it would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Without this limit GL would expect smaller levels down to 1 x 1 and treat the texture as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
    return result;
}

GLTexture2D::GLTexture2D()
{
    glGenTextures(1, &texture);
}

GLTexture2D::~GLTexture2D()
{
    glDeleteTextures(1, &texture);
}

void GLTexture2D::bind() const
{
    glBindTexture(GL_TEXTURE_2D, texture);
}

} // namespace varnok_audio
