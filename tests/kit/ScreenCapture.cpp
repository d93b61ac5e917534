/*
 * Copies a rectangle of the X root window into a juce::Image and polls it until a test's condition
 * holds. captureScreen does the reading: it syncs with the server, clips the area, fetches the
 * pixels and converts each through channel. The component overloads turn a component into screen
 * pixels with screenPixelBounds and hand over to the rectangle ones. waitForScreen alternates
 * reads with turns of the message loop, so it belongs on the thread that runs that loop.
 */
#include "ScreenCapture.h"

#include "HarnessDisplay.h"
#include "MessageLoop.h"
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testkit
{

namespace
{
// A channel of an X pixel scaled to 8 bits, whatever its mask.
juce::uint8 channel(unsigned long pixel, unsigned long mask)
{
    // An empty mask has no lowest set bit, so the loop below would never find one.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const auto maximum = mask >> shift;
    const auto value = (pixel & mask) >> shift;
    // Rounded to the nearest: mask 0xf800 gives shift 11 and maximum 31, so a value of 16 becomes
    // (16 * 255 + 15) / 31 = 132, and 31 becomes 255.
    return static_cast<juce::uint8>((value * 255u + maximum / 2u) / maximum);
}
} // namespace

juce::Image captureScreen(juce::Rectangle<int> screenArea)
{
    auto* display = harnessDisplay();
    if (display == nullptr)
        return {};
    // Waits until the server has handled the requests already sent on this connection, so the read
    // does not run ahead of them.
    XSync(display, False);
    const auto screen = DefaultScreen(display);
    const juce::Rectangle<int> screenBounds(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    // XGetImage fails on a rectangle that leaves the root window. The image takes the clipped
    // size: an area from x = -10 with width 100 gives 90 columns, and column 0 is screen column 0.
    const auto area = screenArea.getIntersection(screenBounds);
    if (area.isEmpty())
        return {};

    auto* xImage = XGetImage(display, RootWindow(display, screen), area.getX(), area.getY(),
                             static_cast<unsigned int>(area.getWidth()), static_cast<unsigned int>(area.getHeight()),
                             AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return {};

    // Left uncleared because the loop writes each pixel.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel(xImage, x, y);
                pixels.setPixelColour(x, y,
                                      juce::Colour(channel(pixel, xImage->red_mask), channel(pixel, xImage->green_mask),
                                                   channel(pixel, xImage->blue_mask)));
            }
    }
    XDestroyImage(xImage);
    return image;
}

juce::Image captureOnScreen(const juce::Component& component)
{
    if (! component.isShowing())
        return {};
    return captureScreen(screenPixelBounds(component));
}

testing::AssertionResult waitForScreen(juce::Rectangle<int> screenArea,
                                       const std::function<bool(const juce::Image&)>& condition,
                                       const std::string& awaited, juce::Image& picture, int timeoutMilliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        picture = captureScreen(screenArea);
        if (picture.isValid() && condition(picture))
            return testing::AssertionSuccess();
        // Unsigned subtraction stays right when the millisecond counter wraps. Time is checked
        // after the read, so even a timeout of 0 gets one picture.
        const auto waited = juce::Time::getMillisecondCounter() - start;
        if (waited >= static_cast<juce::uint32>(timeoutMilliseconds))
            return testing::AssertionFailure()
                   << "waited " << waited << " ms for the screen to show " << awaited << ", in vain";
        // Reading the screen takes a while: the loop runs between reads, so timers and input keep up.
        runMessageLoopFor(20);
    }
}

testing::AssertionResult waitForScreen(const juce::Component& component,
                                       const std::function<bool(const juce::Image&)>& condition,
                                       const std::string& awaited, juce::Image& picture, int timeoutMilliseconds)
{
    if (! component.isShowing())
        return testing::AssertionFailure() << "the component is not on screen, so the screen cannot show " << awaited;
    // The bounds are taken once: a component that moves during the wait is not followed.
    return waitForScreen(screenPixelBounds(component), condition, awaited, picture, timeoutMilliseconds);
}

} // namespace testkit
