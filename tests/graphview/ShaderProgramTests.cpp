/*
 * Exercises the OpenGL shader programs on a real window and judges them by what the driver reports
 * and by the pixels that come out. GL calls are valid only while a frame is being drawn, so they
 * run in a callback handed to the test view. Exceptions are caught inside that callback, and
 * results leave it through locals that the test asserts on afterwards. The three tests cover input
 * lookup, geometry placement with colours, and clean-up after a failed build.
 */
#include "GLTestView.h"
#include "GLTexture2D.h"
#include "GLVertexArrayObject.h"
#include "GraphViewShaderProgram.h"
#include "PixelProbe.h"
#include "RectangleVertices.h"
#include "ScreenCapture.h"
#include "ScreenSpaceShaderProgram.h"
#include "Screenshots.h"
#include "WaveformShaderProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace varnok_audio;
using namespace graphview_test;
using namespace juce::gl;

// Probes just outside a shape expect this colour, so it has to stay clearly apart from the two
// drawing colours below, or a misplaced shape would go unnoticed.
const juce::Colour viewBackground(0xff15242a);
const juce::Colour fill(0xfff0c020);
const juce::Colour highlight(0xff00f0ff);

TEST(ShaderPrograms, AllCompileAndLinkWithEveryInputTheirClassesLookUp)
{
    // No frame is drawn without a visible view, hence the ASSERT before any GL work.
    TestView view(viewBackground);
    ASSERT_TRUE(showView(view));
    std::string failure;
    std::vector<std::pair<std::string, GLint>> locations;
    bool allPrograms = false;
    ASSERT_TRUE(runInFrame(view,
                           [&]
                           {
                               try
                               {
                                   // The four programs live until the end of the try block and are
                                   // built in the frame because their constructors need the
                                   // current GL context.
                                   const PlainColorGraphViewShaderProgram plain;
                                   const TextureGraphViewShaderProgram texture;
                                   const ScreenSpaceShaderProgram screenSpace;
                                   const WaveformShaderProgram waveform;
                                   // The locations are copied out with a label, as the programs
                                   // are gone by the time they are checked. GL reports -1 for a
                                   // name that is missing from the linked program or was optimised
                                   // away.
                                   locations = {{"plain timeRange", plain.timeRange},
                                                {"plain noteRange", plain.noteRange},
                                                {"plain timeRangeEnabled", plain.timeRangeEnabled},
                                                {"plain noteRangeEnabled", plain.noteRangeEnabled},
                                                {"plain posIn", plain.posIn},
                                                {"plain color", plain.color},
                                                {"texture timeRange", texture.timeRange},
                                                {"texture noteRange", texture.noteRange},
                                                {"texture posIn", texture.posIn},
                                                {"texture texCoordIn", texture.texCoordIn},
                                                {"screen-space posIn", screenSpace.posIn},
                                                {"screen-space color", screenSpace.color},
                                                {"screen-space screenWidth", screenSpace.screenWidth},
                                                {"screen-space screenHeight", screenSpace.screenHeight},
                                                {"waveform posIn", waveform.posIn},
                                                {"waveform color", waveform.color},
                                                {"waveform highlightColor", waveform.highlightColor},
                                                {"waveform highlightRange", waveform.highlightRange},
                                                {"waveform screenWidth", waveform.screenWidth},
                                                {"waveform screenHeight", waveform.screenHeight}};
                                   // Has to be asked here, while the four objects still exist and
                                   // the context is current.
                                   allPrograms = glIsProgram(plain.program) && glIsProgram(texture.program) &&
                                                 glIsProgram(screenSpace.program) && glIsProgram(waveform.program);
                               }
                               catch (const std::exception& e)
                               {
                                   failure = e.what();
                               }
                           }));
    // Comes first because a thrown exception leaves the list of locations empty, and the loop
    // below would then pass without checking anything.
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(allPrograms);
    for (const auto& [name, location] : locations)
        EXPECT_GE(location, 0) << name;
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

// One drawing per program, read back from the frame it was drawn in.
struct Drawing
{
    const char* what;
    // Runs inside a frame. The size is that of the window in pixels, which the programs working in
    // pixels need as uniforms.
    std::function<void(int width, int height)> draw;
    // Spots in window pixels, counted from the top left, with the colour expected at each.
    std::vector<std::pair<juce::Point<int>, juce::Colour>> probes;
    // The one area that shows this colour, pixel for pixel; not checked when empty.
    juce::Rectangle<int> exactArea;
    // Used together with exactArea; the waveform case replaces it to measure the highlight instead
    // of the fill.
    juce::Colour exactColour = fill;
};

// The program must already be in use with its uniforms set, and location must be that program's
// position input. The vertex array exists just for this call, which is enough because GL carries
// out the draw as if it were complete before the later deletion.
void drawStrip(const std::vector<Vec2>& corners, GLint location)
{
    auto quad = makeStaticVertexArray(corners, {location});
    glDrawArrays(GL_TRIANGLE_STRIP, 0, quad->getDrawCount());
}

// The coordinates are in whatever unit the program expects: seconds and notes, proportions of the
// box, or pixels. The corners come in the order a triangle strip needs.
std::vector<Vec2> rectangle(float x1, float y1, float x2, float y2)
{
    std::vector<Vec2> corners;
    appendRectangle(corners, x1, y1, x2, y2);
    return corners;
}

// Gives each table entry a frame of its own, reads the picture back and compares it with spots
// and, where the edges fall on whole pixels, with an exact area.
TEST(ShaderPrograms, DrawWhereTheirUniformsPutTheGeometry)
{
    // The expected pixels in the table are worked out for this size, so changing it means
    // recalculating them.
    constexpr int width = 400, height = 200;
    TestView view(viewBackground, width, height);
    ASSERT_TRUE(showView(view));

    const Drawing drawings[] = {
        {"axis units: seconds 12 to 15 of 10..20, notes 64 to 66 of 60..72 (higher notes higher)",
         [](int, int)
         {
             const PlainColorGraphViewShaderProgram program;
             program.use();
             glUniform2f(program.timeRange, 10.0f, 20.0f);
             // The note at the top edge goes first. With 72 at the top and 60 at the bottom, note
             // 66 lies at (72 - 66) / 12 * 200 = 100 and note 64 at 133.3. That is not a whole
             // pixel, so this case has probes around the shape but no exact area.
             glUniform2f(program.noteRange, 72.0f, 60.0f);
             glUniform1i(program.timeRangeEnabled, 1);
             glUniform1i(program.noteRangeEnabled, 1);
             setColorUniform(program.color, fill);
             drawStrip(rectangle(12.0f, 66.0f, 15.0f, 64.0f), program.posIn);
         },
         // x 80..200, y 100..133.
         {{{140, 115}, fill},
          {{140, 90}, viewBackground},
          {{140, 140}, viewBackground},
          {{70, 115}, viewBackground},
          {{210, 115}, viewBackground}},
         {}},
        {"proportions of the box where the axes are off",
         [](int, int)
         {
             // With both switches at 0 the positions are fractions of the window: x 0.25 to 0.75
             // of 400 is 100 to 300, and y 0.25 to 0.5 of 200 is 50 to 100, measured from the top.
             const PlainColorGraphViewShaderProgram program;
             program.use();
             glUniform1i(program.timeRangeEnabled, 0);
             glUniform1i(program.noteRangeEnabled, 0);
             setColorUniform(program.color, fill);
             drawStrip(rectangle(0.25f, 0.25f, 0.75f, 0.5f), program.posIn);
         },
         {{{200, 75}, fill}},
         {100, 50, 200, 50}},
        {"a texture sampled upright: its top half red, its bottom half blue",
         [](int, int)
         {
             const TextureGraphViewShaderProgram program;
             // The painter works on an image that may be larger than 10 by 10, by the factor
             // scale. Painting 5 * scale rows therefore covers the top half at any scale.
             const auto texture = GLTexture2D::createFromPainter(10, 10,
                                                                 [](juce::Image& image, juce::Graphics& g, int scale)
                                                                 {
                                                                     g.fillAll(juce::Colours::blue);
                                                                     g.setColour(juce::Colours::red);
                                                                     g.fillRect(0, 0, image.getWidth(), 5 * scale);
                                                                 });
             program.use();
             glUniform1i(program.timeRangeEnabled, 0);
             glUniform1i(program.noteRangeEnabled, 0);
             // A GL sampler reads texture unit 0 unless told otherwise, so the texture is bound to
             // that unit.
             glActiveTexture(GL_TEXTURE0);
             texture->bind();
             std::vector<TexturedVec2> corners;
             appendTexturedRectangle(corners, 0.0f, 0.0f, 1.0f, 1.0f);
             // Built by hand because drawStrip takes plain positions, while these vertices also
             // carry texture coordinates. The two locations are listed in the order position, then
             // texture coordinate.
             GLVertexArrayObject<TexturedVec2> quad(std::make_unique<GLBuffer>(GL_ARRAY_BUFFER, GL_STATIC_DRAW),
                                                    {program.posIn, program.texCoordIn});
             quad.buffer->upload(corners);
             glDrawArrays(GL_TRIANGLE_STRIP, 0, quad.getDrawCount());
         },
         {{{200, 20}, juce::Colours::red}, {{200, 180}, juce::Colours::blue}},
         {}},
        {"pixels of the box, y downwards",
         [](int w, int h)
         {
             const ScreenSpaceShaderProgram program;
             program.use();
             glUniform1f(program.screenWidth, static_cast<float>(w));
             glUniform1f(program.screenHeight, static_cast<float>(h));
             setColorUniform(program.color, fill);
             drawStrip(rectangle(10.0f, 20.0f, 110.0f, 70.0f), program.posIn);
         },
         {{{60, 45}, fill}},
         {10, 20, 100, 50}},
        {"highlight between window x 100 and 149, ends included (pixel centres 100.5 to 148.5)",
         [](int w, int h)
         {
             // A pixel is coloured by its centre: pixel 99 has 99.5 and stays outside, 100 has
             // 100.5 and is in, 148 has 148.5 and is in, 149 has 149.5 and is out. That makes 49
             // highlighted columns over the full height.
             const WaveformShaderProgram program;
             program.use();
             glUniform1f(program.screenWidth, static_cast<float>(w));
             glUniform1f(program.screenHeight, static_cast<float>(h));
             setColorUniform(program.color, fill);
             setColorUniform(program.highlightColor, highlight);
             glUniform2f(program.highlightRange, 100.0f, 149.0f);
             drawStrip(rectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), program.posIn);
         },
         {{{99, 100}, fill}, {{100, 100}, highlight}, {{148, 100}, highlight}, {{149, 100}, fill}},
         {100, 0, 49, 200},
         highlight},
    };

    // Every drawing, one above the other, in one picture.
    juce::Image sheet(juce::Image::RGB, width, height * static_cast<int>(std::size(drawings)), true);
    int row = 0;
    for (const auto& drawing : drawings)
    {
        SCOPED_TRACE(drawing.what);
        juce::Image picture;
        std::string failure;
        // The view may draw more than one frame, so the first picture is kept and later calls
        // return at once.
        view.draw = [&]
        {
            if (picture.isValid())
                return;
            try
            {
                drawing.draw(width, height);
            }
            catch (const std::exception& e)
            {
                failure = e.what();
            }
            // Read in the same frame, straight after drawing, before the window's contents can be
            // replaced.
            picture = readWindow(width, height);
        };
        ASSERT_TRUE(drawFrames(view));
        // The callback refers to locals of this pass through the loop, so it must be gone before
        // they are.
        view.draw = nullptr;
        ASSERT_EQ(failure, "");
        ASSERT_TRUE(picture.isValid());
        for (const auto& [spot, colour] : drawing.probes)
            EXPECT_TRUE(testkit::pixelNear(picture, spot.x, spot.y, colour));
        if (! drawing.exactArea.isEmpty())
        {
            // The bounds alone would accept a shape with holes, and the count alone a shape in the
            // wrong place. Together they prove a solid rectangle, such as 200 * 50 = 10000 pixels
            // for the proportions case.
            EXPECT_EQ(testkit::boundsOfPixels(picture, testkit::near(drawing.exactColour)), drawing.exactArea);
            EXPECT_EQ(testkit::countPixels(picture, picture.getBounds(), testkit::near(drawing.exactColour)),
                      drawing.exactArea.getWidth() * drawing.exactArea.getHeight());
        }
        juce::Graphics(sheet).drawImageAt(picture, 0, height * row++);
    }
    testkit::saveScreenshot(sheet);
}

// Asks GL about names 1 to 511 and counts those that are objects of the wanted kind; 0 is not an
// object name. A shader that is marked for deletion but still attached to a program also counts,
// so such a leftover shows up too.
int liveObjects(GLboolean (*isObject)(GLuint))
{
    int live = 0;
    for (GLuint name = 1; name < 512; ++name)
        live += isObject(name) == GL_TRUE ? 1 : 0;
    return live;
}

// A failure leaves no shader or program object behind: the vertex shader already compiled when
// the fragment shader fails is deleted, and so is a program that does not link.
TEST(ShaderPrograms, FailuresThrowTheirTextAndLeaveNoGLObjectBehind)
{
    // Each case breaks one stage and keeps the others valid, so the error can come from that stage
    // alone. The last one compiles, since a function of another name is legal, and fails at
    // linking because there is no main.
    struct Case
    {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* thrown;
    };
    const char* const vertex = "#version 150\nin vec2 posIn;\nvoid main() { gl_Position = vec4(posIn, 0.0, 1.0); }\n";
    const char* const fragment = "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
    const Case cases[] = {
        {"vertex shader does not compile", "#version 150\nvoid main() { gl_Position = nothing; }\n", fragment,
         "OpenGL: shader compilation failed"},
        {"fragment shader does not compile", vertex, "#version 150\nvoid main() { broken(; }\n",
         "OpenGL: shader compilation failed"},
        {"program does not link", vertex,
         "#version 150\nout vec4 fragColor;\nvoid notMain() { fragColor = vec4(1.0); }\n",
         "OpenGL: shader program link failed"},
    };
    TestView view(viewBackground);
    ASSERT_TRUE(showView(view));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string thrown;
        // The before and after values start out different, so the comparison fails if the callback
        // does not get as far as counting.
        int shadersBefore = -1, shadersAfter = -2, programsBefore = -1, programsAfter = -2;
        ASSERT_TRUE(runInFrame(view,
                               [&]
                               {
                                   shadersBefore = liveObjects(glIsShader);
                                   programsBefore = liveObjects(glIsProgram);
                                   try
                                   {
                                       // A length of -1 is GL's way of saying that the source text
                                       // ends at its null character. If construction succeeded by
                                       // mistake, thrown would stay empty and fail the check
                                       // below.
                                       const GLShaderProgram program({c.vertex}, {-1}, {c.fragment}, {-1});
                                   }
                                   catch (const std::runtime_error& e)
                                   {
                                       thrown = e.what();
                                   }
                                   shadersAfter = liveObjects(glIsShader);
                                   programsAfter = liveObjects(glIsProgram);
                               }));
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(shadersAfter, shadersBefore);
        EXPECT_EQ(programsAfter, programsBefore);
    }
    testkit::saveScreenshot(testkit::captureOnScreen(view));
}

} // namespace
