/*
 * Puts a test view on the desktop and drives its frames from the message loop. drawFrames and
 * runInFrame keep asking for repaints until the frame count, or a flag set by the queued job,
 * reaches what they wait for, and return a failure with a message when the time runs out.
 * readWindow has to be called inside a frame, as it needs the current context.
 */
#include "GLTestView.h"

#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "OpenGLDriver.h"

#include <vector>

namespace graphview_test
{

using namespace juce::gl;

void clearWith(juce::Colour colour)
{
    glClearColor(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
    glClear(GL_COLOR_BUFFER_BIT);
}

void ClearLayer::renderOpenGL()
{
    clearWith(colour);
    ++frames;
}

TestView::TestView(juce::Colour backgroundToUse, int width, int height) : background(backgroundToUse)
{
    setSize(width, height);
}

TestView::~TestView()
{
    varnok_audio::keepOpenGLDriverLoaded();
    // Done in the destructor's body, while background, draw and frames, which openGLRender uses,
    // still exist.
    shutdownOpenGL();
}

void TestView::openGLRender()
{
    clearWith(background);
    if (draw)
        draw();
    // Counted last, so a frame that drawFrames has seen is one whose draw has returned.
    ++frames;
}

testing::AssertionResult showView(TestView& view, juce::Point<int> topLeft)
{
    if (auto shown = testkit::showOnDesktop(view, topLeft); ! shown)
        return shown;
    return drawFrames(view, 2);
}

testing::AssertionResult drawFrames(TestView& view, int count, int timeoutMilliseconds)
{
    const auto target = view.frames + count;
    // One request per frame: the context folds requests that come before the frame they ask for.
    const auto drawn = testkit::runMessageLoopUntil(
        [&]
        {
            if (view.frames < target)
                view.repaintOpenGL();
            return view.frames >= target;
        },
        timeoutMilliseconds);
    if (drawn)
        return testing::AssertionSuccess();
    // The first number is the frames drawn since the call: with 7 before it, 2 wanted and 8 now, 8
    // - 9 + 2 gives 1.
    return testing::AssertionFailure() << "the view drew " << (view.frames - target + count) << " of " << count
                                       << " frames within " << timeoutMilliseconds << " ms";
}

testing::AssertionResult runInFrame(varnok_audio::OpenGLComponent& view, std::function<void()> job,
                                    int timeoutMilliseconds)
{
    bool done = false;
    view.queueOpenGLTask(
        [&done, job = std::move(job)]
        {
            // Marked first: a job that throws has still run.
            done = true;
            job();
        });
    const auto ran = testkit::runMessageLoopUntil(
        [&]
        {
            if (! done)
                view.repaintOpenGL();
            return done;
        },
        timeoutMilliseconds);
    if (ran)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no frame ran the job within " << timeoutMilliseconds << " ms";
}

juce::Image readWindow(int width, int height)
{
    std::vector<juce::uint32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Reads the window's own back buffer, whatever framebuffer was bound for reading; its content
    // is defined only until the buffers are swapped.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // GL's first row is the bottom one: in an image 100 pixels high, row 0 comes from row
            // 99.
            const auto word =
                pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // Alpha is forced to opaque, so comparisons depend only on the colour and not on what
            // blending left in the window's alpha.
            data.setPixelColour(x, y, juce::Colour(word).withAlpha(static_cast<juce::uint8>(0xff)));
        }
    return image;
}

} // namespace graphview_test
