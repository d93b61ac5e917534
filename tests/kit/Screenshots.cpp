/*
 * Paints components into images and writes images as PNG files named after the running gtest test.
 * Both saveScreenshot forms end in the one with a part, which builds the name, makes the folder
 * and writes the picture. Problems are reported through ADD_FAILURE, which fails the test but lets
 * it go on, so a returned file need not exist.
 */
#include "Screenshots.h"

#include <gtest/gtest.h>

namespace testkit
{

juce::File screenshotFolder()
{
    return juce::File(VARNOK_SCREENSHOT_DIR);
}

juce::File saveScreenshot(const juce::Image& image)
{
    return saveScreenshot(image, {});
}

juce::File saveScreenshot(const juce::Image& image, const juce::String& part)
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
    {
        ADD_FAILURE() << "a screenshot is named after its test, and none is running";
        return {};
    }
    // Parameterised tests carry slashes in their names.
    const auto name = (juce::String(test->test_suite_name()) + "." + test->name()).replaceCharacter('/', '_');
    // Suite A/B with test C/0 and part "left" becomes A_B.C_0.left.png.
    const auto file = screenshotFolder().getChildFile(name + (part.isEmpty() ? "" : "." + part) + ".png");

    if (! image.isValid())
    {
        ADD_FAILURE() << "no picture to save as " << file.getFullPathName();
        return file;
    }
    if (const auto created = file.getParentDirectory().createDirectory(); created.failed())
    {
        ADD_FAILURE() << "cannot create " << file.getParentDirectory().getFullPathName() << ": "
                      << created.getErrorMessage();
        return file;
    }
    // Written beside the target and moved over it, so an interrupted run leaves no half picture.
    const auto partial = file.getSiblingFile(file.getFileName() + ".partial");
    bool written = false;
    {
        // FileOutputStream opens an existing file at its end, so truncate drops what an
        // interrupted run left there. The block closes the stream before the move.
        juce::FileOutputStream out(partial);
        juce::PNGImageFormat png;
        written = out.openedOk() && out.truncate().wasOk() && png.writeImageToStream(image, out);
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    if (! written || ! partial.moveFileTo(file))
    {
        partial.deleteFile();
        ADD_FAILURE() << "cannot write the screenshot " << file.getFullPathName();
    }
    return file;
}

juce::Image snapshotOn(juce::Component& component, juce::Colour background)
{
    // A component without a size still gets a 1 x 1 image, as a juce::Image needs positive
    // dimensions.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()),
                      true);
    juce::Graphics g(image);
    g.fillAll(background);
    component.paintEntireComponent(g, false);
    return image;
}

} // namespace testkit
