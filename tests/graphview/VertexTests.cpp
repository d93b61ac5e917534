/*
 * Pins down the exact bytes, attribute layouts, corner orders and shader text that the drawing
 * code depends on, with no window or GL context created here. The vertex tests serialise vertices
 * to memory and hold the declared layouts against the size and order of that output. The rectangle
 * tests then compare the positions, texture coordinates and indices that the append functions add
 * to vectors which may already hold entries. The last test checks that each prefix and the
 * graph-view body fit together as one source, while the other shaders carry their own version
 * line.
 */
#include "RectangleVertices.h"
#include "ShaderSources.h"
#include "TexturedVec2.h"
#include "Vec2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace varnok_audio;

// Taking the vertex by reference keeps its dynamic type, so a textured vertex writes its full
// record. The bytes are copied into the returned vector before the stream that owns them is
// destroyed.
std::vector<std::uint8_t> bytesWritten(const Vec2& vertex)
{
    juce::MemoryOutputStream out;
    vertex.writeVertexData(out);
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return {data, data + out.getDataSize()};
}

// Uploads go through the virtual writer, so a textured vertex held as a plain one still writes
// its texture coordinates.
TEST(Vertices, WriteLittleEndianFloatsThroughTheirVirtualWriter)
{
    const Vec2 plain(1.5f, -2.0f);
    const TexturedVec2 textured(1.5f, -2.0f, 0.25f, 1.0f);
    const Vec2& texturedAsPlain = textured;

    // 1.5f is 0x3fc00000 and -2.0f is 0xc0000000, each stored lowest byte first. The textured
    // record appends 0.25f (0x3e800000) and 1.0f (0x3f800000), making 16 bytes.
    EXPECT_EQ(bytesWritten(plain), (std::vector<std::uint8_t>{0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x00, 0xc0}));
    EXPECT_EQ(bytesWritten(texturedAsPlain),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x80, 0x3e, 0x00,
                                         0x00, 0x80, 0x3f}));
}

// The attribute layouts must describe what the writers write, or every textured quad samples the
// wrong place.
TEST(Vertices, AttributeLayoutsDescribeTheWrittenRecords)
{
    const auto& plain = Vec2::vertexAttributes();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].size, 2);
    EXPECT_EQ(plain[0].type, static_cast<GLenum>(juce::gl::GL_FLOAT));
    EXPECT_FALSE(plain[0].normalized);
    EXPECT_EQ(plain[0].stride, 0); // tightly packed: 8 bytes, as written
    EXPECT_EQ(plain[0].offset, 0u);

    const auto& textured = TexturedVec2::vertexAttributes();
    // Measured from real output rather than from sizeof, which would also count the virtual table
    // pointer. Four floats give 16 bytes, the stride both attributes must declare.
    const auto recordBytes = bytesWritten(TexturedVec2(0.0f, 0.0f, 0.0f, 0.0f)).size();
    ASSERT_EQ(textured.size(), 2u);
    for (const auto& attribute : textured)
    {
        EXPECT_EQ(attribute.size, 2);
        EXPECT_EQ(attribute.type, static_cast<GLenum>(juce::gl::GL_FLOAT));
        EXPECT_EQ(static_cast<size_t>(attribute.stride), recordBytes);
    }
    EXPECT_EQ(textured[0].offset, 0u);
    EXPECT_EQ(textured[1].offset, 2 * sizeof(float));
}

// The comparison and the printer below sit in the same namespace as this type, so
// argument-dependent lookup finds them from inside std::vector and GoogleTest.
struct Corner
{
    float x, y;
};

std::vector<Corner> cornersOf(const std::vector<Vec2>& vertices)
{
    std::vector<Corner> corners;
    for (const auto& v : vertices)
        corners.push_back({v.x, v.y});
    return corners;
}

// Exact float comparison works because the expected corners are the input edges passed through
// without arithmetic.
bool operator==(const Corner& a, const Corner& b)
{
    return a.x == b.x && a.y == b.y;
}

void PrintTo(const Corner& c, std::ostream* out)
{
    *out << "(" << c.x << ", " << c.y << ")";
}

// The order is (x1, y2), (x2, y2), (x1, y1), (x2, y1), whichever edge is larger.
TEST(RectangleVertices, QuadsKeepTheirCornersInStripOrderMirroredOrNot)
{
    struct Case
    {
        float x1, y1, x2, y2;
        std::vector<Corner> expected;
    };
    const Case cases[] = {
        {1.0f, 2.0f, 3.0f, 5.0f, {{1.0f, 5.0f}, {3.0f, 5.0f}, {1.0f, 2.0f}, {3.0f, 2.0f}}},
        // Not normalised: a reversed edge mirrors the quad.
        {3.0f, 2.0f, 1.0f, 5.0f, {{3.0f, 5.0f}, {1.0f, 5.0f}, {3.0f, 2.0f}, {1.0f, 2.0f}}},
        {1.0f, 5.0f, 3.0f, 2.0f, {{1.0f, 2.0f}, {3.0f, 2.0f}, {1.0f, 5.0f}, {3.0f, 5.0f}}},
    };
    for (const auto& c : cases)
    {
        // The vertex at (9, 9) must survive in front, which shows that the call appends instead of
        // replacing.
        std::vector<Vec2> vertices{Vec2(9.0f, 9.0f)};
        appendRectangle(vertices, c.x1, c.y1, c.x2, c.y2);
        auto expected = c.expected;
        expected.insert(expected.begin(), Corner{9.0f, 9.0f});
        EXPECT_EQ(cornersOf(vertices), expected)
            << "rectangle " << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2;
    }
}

// The v coordinate is 0 at y1 = 20 and 1 at y2 = 40, while u runs from 0 at x1 to 1 at x2.
TEST(RectangleVertices, TexturedQuadsPutTextureRowZeroAtTheirFirstEdge)
{
    std::vector<TexturedVec2> vertices;
    appendTexturedRectangle(vertices, 10.0f, 20.0f, 30.0f, 40.0f);
    ASSERT_EQ(vertices.size(), 4u);
    const float expected[4][4] = {{10, 40, 0, 1}, {30, 40, 1, 1}, {10, 20, 0, 0}, {30, 20, 1, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vertices[i].x, expected[i][0]) << "corner " << i;
        EXPECT_EQ(vertices[i].y, expected[i][1]) << "corner " << i;
        EXPECT_EQ(vertices[i].u, expected[i][2]) << "corner " << i;
        EXPECT_EQ(vertices[i].v, expected[i][3]) << "corner " << i;
    }
}

// With base b, the vertex count before the call, the six indices are b, b+1, b+2, b+1, b+3, b+2.
// Eight existing vertices give bases 8 and then 12; the index 7 already present stays and does not
// affect the numbering.
TEST(RectangleVertices, IndexedRectanglesNumberFromTheVerticesAlreadyThere)
{
    std::vector<Vec2> vertices(8);
    std::vector<std::uint32_t> indices{7};
    appendIndexedRectangle(vertices, indices, 0.0f, 0.0f, 1.0f, 1.0f);
    appendIndexedRectangle(vertices, indices, 2.0f, 2.0f, 3.0f, 3.0f);

    EXPECT_EQ(vertices.size(), 16u);
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{7, 8, 9, 10, 9, 11, 10, 12, 13, 14, 13, 15, 14}));
    // The two triangles of each rectangle cover its four corners in strip order.
    EXPECT_EQ(cornersOf({vertices.begin() + 12, vertices.end()}),
              (std::vector<Corner>{{2.0f, 3.0f}, {3.0f, 3.0f}, {2.0f, 2.0f}, {3.0f, 2.0f}}));
}

// The graph-view body has no version line of its own; each prefix gives it one and sets the
// switch that its texture pass-through tests.
TEST(ShaderSources, PrefixesGiveTheBodyItsVersionAndTextureSwitch)
{
    const std::string body(ShaderSources::graphViewVertexBody().text,
                           static_cast<size_t>(ShaderSources::graphViewVertexBody().length));
    EXPECT_EQ(body.find("#version"), std::string::npos);
    EXPECT_NE(body.find("#if TEXTURE_SHADER"), std::string::npos);

    EXPECT_EQ(textureShaderPrefixes[0], "#version 150\n#define TEXTURE_SHADER 0\n");
    EXPECT_EQ(textureShaderPrefixes[1], "#version 150\n#define TEXTURE_SHADER 1\n");
    EXPECT_EQ(textureShaderPrefixes[0].size(), 38u);

    for (const auto& source : {ShaderSources::plainColorFragment(), ShaderSources::textureFragment(),
                               ShaderSources::screenSpaceVertex(), ShaderSources::waveformFragment()})
    {
        const std::string text(source.text, static_cast<size_t>(source.length));
        // Searching backwards from position 0 can match only at the very start, where GLSL needs
        // the version directive to precede other code.
        EXPECT_EQ(text.rfind("#version 150\n", 0), 0u) << text;
        // The whole file: it ends with the closing brace of main.
        EXPECT_EQ(text[text.find_last_not_of('\n')], '}') << text;
    }
}

} // namespace
