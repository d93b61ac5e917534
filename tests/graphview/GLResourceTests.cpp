/*
 * Checks the buffer, vertex array and texture wrappers against what OpenGL itself reports about
 * them. Each test shows a TestView, does its GL work inside the view's frames, where a context is
 * current, and copies the results into local variables. The expectations are checked after that,
 * outside the frame. The vertex helpers serve the buffer test, which reads the store back; the
 * other two tests read pixels or texels back instead.
 */
#include "GLIndexedVertexArrayObject.h"
#include "GLTestView.h"
#include "GLTexture2D.h"
#include "GLVertexArrayObject.h"
#include "GraphViewShaderProgram.h"
#include "PixelProbe.h"
#include "RectangleVertices.h"
#include "ScreenCapture.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace varnok_audio;
using namespace graphview_test;
using namespace juce::gl;

const juce::Colour viewBackground(0xff15242a);

// Vertex i is (first + i, -first - i), so numberedVertices(4, 100) runs from (100, -100) to (103,
// -103). Whole numbers this small are exact in a float, which lets sameVertices compare without a
// tolerance.
std::vector<Vec2> numberedVertices(int count, float first)
{
    std::vector<Vec2> vertices;
    for (int i = 0; i < count; ++i)
        vertices.emplace_back(first + static_cast<float>(i), -first - static_cast<float>(i));
    return vertices;
}

// What the bound array buffer holds, as vertices.
std::vector<Vec2> storedVertices(int count)
{
    // Two floats per vertex, matching a Vec2 stored as a plain pair. The store must hold at least
    // count vertices: reading past its end is a GL error and leaves these zeros in place.
    std::vector<float> floats(static_cast<size_t>(count) * 2);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats.size() * sizeof(float)), floats.data());
    std::vector<Vec2> vertices;
    for (size_t i = 0; i < floats.size(); i += 2)
        vertices.emplace_back(floats[i], floats[i + 1]);
    return vertices;
}

bool sameVertices(const std::vector<Vec2>& a, const std::vector<Vec2>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

struct UploadStep
{
    int vertices;
    int storeElements, count;
};

// Both flags start false and are set only by an upload smaller than the one before it, so a run
// without such an upload fails the checks on them.
struct UploadRecord
{
    std::vector<UploadStep> seen;
    int capacity = 0;
    bool startRewritten = false;
    bool tailKept = false;
};

// Inside a frame: uploads of the given sizes to one buffer, each upload's values distinct.
UploadRecord uploadInTurn(const std::vector<int>& sizes)
{
    UploadRecord record;
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    {
        GLBuffer buffer(GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW);
        std::vector<Vec2> previous;
        float first = 0.0f;
        for (const auto size : sizes)
        {
            const auto vertices = numberedVertices(size, first);
            buffer.upload(vertices);
            GLint bytes = 0;
            // This asks about whatever is bound to GL_ARRAY_BUFFER, so it counts on upload leaving
            // its buffer bound, as does the read-back below.
            glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
            record.seen.push_back({size, bytes / 8, buffer.count});
            if (size < static_cast<int>(previous.size()))
            {
                // With sizes 10, 4, 12 this runs once, after the 4. It reads back 10 vertices: the
                // first 4 must be numbered 100 to 103, the other 6 must still be 4 to 9 of the
                // first upload.
                const auto stored = storedVertices(static_cast<int>(previous.size()));
                record.startRewritten = sameVertices({stored.begin(), stored.begin() + size}, vertices);
                record.tailKept =
                    sameVertices({stored.begin() + size, stored.end()}, {previous.begin() + size, previous.end()});
            }
            previous = vertices;
            // Keeps the values of the uploads apart while none has more than 100 vertices: 0 to 9,
            // then 100 to 103, then 200 to 211.
            first += 100.0f;
        }
        record.capacity = buffer.capacity;
    }
    glDeleteVertexArrays(1, &vao);
    return record;
}

// The store grows to the largest upload and never shrinks; a smaller upload rewrites its start in
// place and leaves the rest of the earlier one there.
TEST(GLBuffer, StoreOnlyGrowsAndSmallerUploadsRewriteItsStart)
{
    TestView view(viewBackground);
    ASSERT_TRUE(showView(view));
    const UploadStep expected[] = {{10, 10, 10}, {4, 10, 4}, {12, 12, 12}};
    UploadRecord record;
    ASSERT_TRUE(runInFrame(view, [&] { record = uploadInTurn({10, 4, 12}); }));
    ASSERT_EQ(record.seen.size(), 3u);
    for (size_t i = 0; i < record.seen.size(); ++i)
    {
        EXPECT_EQ(record.seen[i].storeElements, expected[i].storeElements)
            << "after uploading " << expected[i].vertices;
        EXPECT_EQ(record.seen[i].count, expected[i].count) << "after uploading " << expected[i].vertices;
    }
    EXPECT_EQ(record.capacity, 12);
    EXPECT_TRUE(record.startRewritten);
    EXPECT_TRUE(record.tailKept) << "the smaller upload reallocated the store";
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

// The element buffer is made while its own vertex array is bound, so it attaches to that array
// and leaves the one bound before untouched; two rectangles drawn through it land where they
// should.
TEST(GLIndexedVertexArrayObject, DrawsItsRectanglesThroughItsOwnElementBuffer)
{
    TestView view(viewBackground, 200, 100);
    ASSERT_TRUE(showView(view));
    const juce::Colour fill(0xfff0c020);
    bool ownElements = false, othersUntouched = false;
    int indexCount = 0, indexStoreBytes = 0;
    juce::Image drawn;
    view.draw = [&]
    {
        // draw is called in every frame, but one measurement is enough; a valid image marks it as
        // done.
        if (drawn.isValid())
            return;
        // Plays the array that was bound before. It never gets an element buffer of its own, so
        // its binding must read 0 later.
        GLuint previous = 0;
        glGenVertexArrays(1, &previous);
        glBindVertexArray(previous);
        PlainColorGraphViewShaderProgram program;
        GLIndexedVertexArrayObject<Vec2> rectangles(GL_STATIC_DRAW, {program.posIn});
        std::vector<Vec2> vertices;
        std::vector<std::uint32_t> indices;
        // Proportions of the box: the left quarter and the bottom-right quarter.
        appendIndexedRectangle(vertices, indices, 0.0f, 0.0f, 0.25f, 1.0f);
        appendIndexedRectangle(vertices, indices, 0.5f, 0.5f, 1.0f, 1.0f);
        rectangles.upload(vertices, indices);
        indexCount = rectangles.getDrawCount();
        GLint bytes = 0;
        // The element buffer binding is part of the bound vertex array, so this query and the next
        // one see the array that upload left bound.
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        indexStoreBytes = bytes;

        GLint bound = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
        ownElements = static_cast<GLuint>(bound) == rectangles.elementBuffer->name;
        // Rebinding the first array brings its own element buffer binding back; anything but 0
        // would mean that the rectangles' buffer had been attached to it.
        glBindVertexArray(previous);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
        othersUntouched = bound == 0;

        program.use();
        glUniform1i(program.timeRangeEnabled, 0);
        glUniform1i(program.noteRangeEnabled, 0);
        setColorUniform(program.color, fill);
        // The other vertex array is still bound here, so draw has to bind its own to find the
        // indices.
        rectangles.draw();
        drawn = readWindow(view.getWidth(), view.getHeight());
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &previous);
    };
    ASSERT_TRUE(drawFrames(view));
    EXPECT_TRUE(ownElements);
    EXPECT_TRUE(othersUntouched);
    EXPECT_EQ(indexCount, 12);
    EXPECT_EQ(indexStoreBytes, 12 * 4);
    ASSERT_TRUE(drawn.isValid());
    testkit::saveScreenshot(drawn);
    // In a 200 by 100 view the left quarter is 50 by 100 pixels and the bottom-right quarter 100
    // by 50, 10000 in all. The points below then tell where they lie: with y upside down, (150,
    // 25) would be filled instead of (150, 75).
    EXPECT_EQ(testkit::countPixels(drawn, drawn.getBounds(), testkit::near(fill)), 50 * 100 + 100 * 50);
    EXPECT_TRUE(testkit::pixelNear(drawn, 25, 50, fill));
    EXPECT_TRUE(testkit::pixelNear(drawn, 150, 75, fill));
    EXPECT_TRUE(testkit::pixelNear(drawn, 150, 25, viewBackground));
}

// Painted at four and two times the logical size; image row 0 is texture row 0.
TEST(GLTexture2D, LevelsArePaintedAtFourAndTwoTimesTheLogicalSize)
{
    TestView view(viewBackground);
    ASSERT_TRUE(showView(view));
    std::vector<int> scalesPainted;
    GLint sizes[2][2] = {};
    GLint maxLevel = -1, minFilter = 0, bound = 0;
    std::vector<juce::uint32> level0;
    ASSERT_TRUE(runInFrame(view,
                           [&]
                           {
                               auto texture = GLTexture2D::createFromPainter(
                                   50, 20,
                                   [&](juce::Image& image, juce::Graphics& g, int scale)
                                   {
                                       scalesPainted.push_back(scale);
                                       g.setColour(juce::Colours::red);
                                       // Red above blue, split at half the height for either
                                       // scale, so that a texture stored upside down shows in its
                                       // first and last texel.
                                       g.fillRect(0, 0, image.getWidth(), 10 * scale);
                                       g.setColour(juce::Colours::blue);
                                       g.fillRect(0, 10 * scale, image.getWidth(), 10 * scale);
                                   });
                               glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
                               // Turned from a name into a yes or no while the texture object
                               // still exists. The queries below also read the bound texture, so
                               // they mean nothing if this is 0.
                               bound = static_cast<GLuint>(bound) == texture->texture ? 1 : 0;
                               for (GLint level = 0; level < 2; ++level)
                               {
                                   glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &sizes[level][0]);
                                   glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &sizes[level][1]);
                               }
                               glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
                               glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
                               // glGetTexImage is not told the size of its target, so there must
                               // be room beforehand for one 32-bit word per texel of the 200 by 80
                               // level.
                               level0.resize(200 * 80);
                               glPixelStorei(GL_PACK_ALIGNMENT, 4);
                               // This format and type give 0xAARRGGBB words whatever the byte
                               // order, so opaque red reads as 0xffff0000.
                               glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, level0.data());
                           }));
    EXPECT_EQ(scalesPainted, (std::vector<int>{4, 2}));
    EXPECT_EQ(sizes[0][0], 200);
    EXPECT_EQ(sizes[0][1], 80);
    EXPECT_EQ(sizes[1][0], 100);
    EXPECT_EQ(sizes[1][1], 40);
    // With a higher limit the mipmap filter would need further levels below 100 by 40, and a
    // texture with only two would be incomplete.
    EXPECT_EQ(maxLevel, 1);
    EXPECT_EQ(minFilter, static_cast<GLint>(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(bound, 1) << "the new texture is left bound";
    ASSERT_EQ(level0.size(), 200u * 80u);
    EXPECT_EQ(level0.front(), 0xffff0000u) << "texture row 0 is the image's top row";
    EXPECT_EQ(level0.back(), 0xff0000ffu);
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

} // namespace
