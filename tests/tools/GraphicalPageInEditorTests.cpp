// The Graphical page of the product's editor is the note editor: opened on it, the editor shows
// the graph view with the processor's notes at the editor's scale, and a band dragged with the
// real mouse selects the note under it in the processor's graph.

#include "DesktopWindows.h"
#include "GraphDataFixture.h"
#include "GraphView.h"
#include "GraphicalTab.h"
#include "MessageLoop.h"
#include "OpenGLDriver.h"
#include "PixelProbe.h"
#include "PluginEditor.h"
#include "PluginEditorComponent.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "VarnokTunerAudioProcessor.h"
#include "Workspace.h"

#include <gtest/gtest.h>

namespace toolstest
{
namespace
{

class GraphicalPageInEditor : public ::testing::Test
{
protected:
    void TearDown() override
    {
        varnok_audio::keepOpenGLDriverLoaded();
        editor.reset();
        // The playhead's connection attempt hands the content back through the message loop.
        testkit::runMessageLoopFor(100);
        processor.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    }

    std::unique_ptr<VarnokTunerAudioProcessor> processor = std::make_unique<VarnokTunerAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F(GraphicalPageInEditor, ShowsTheProcessorsNotesAndSelectsThemWithTheMouse)
{
    graphtest::NoteSettings settings;
    settings.targetNote = 64.0f;
    const auto note = graphtest::makeNote(1000, 500, 64.0f, settings);
    processor->graphData->addObject(note);
    processor->guiState->getValue(PluginEditorComponent::tabIndexKey).setValue(2);

    editor.reset(processor->createEditorIfNeeded());
    auto* product = dynamic_cast<PluginEditor*>(editor.get());
    ASSERT_NE(product, nullptr);
    auto* content = dynamic_cast<PluginEditorComponent*>(product->getContent().get());
    ASSERT_NE(content, nullptr);
    auto* page = dynamic_cast<GraphicalTab*>(content->tabs->pages[2].get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testkit::showOnDesktop(*editor, {0, 0}));
    ASSERT_TRUE(page->isShowing());

    // The note, from 2 to 3 s at E4, in the middle of the view.
    auto& view = page->getGraphView();
    view.timeRange->setZoom(200.0f, 0.0f);
    view.timeRange->setVisibleStart(1.0f);
    view.noteRange->setVisibleStart(56.0f);
    testkit::runMessageLoopFor(100);
    auto& workspace = *view.workspace;
    const auto pixelOf = [&](float time, float noteNumber)
    {
        return juce::Point<int>(juce::roundToInt(view.timeRange->valueToPixel(time)),
                                juce::roundToInt(view.noteRange->valueToPixel(noteNumber)));
    };

    ASSERT_TRUE(testkit::moveMouseTo(workspace, pixelOf(1.5f, 62.0f)));
    testkit::runMessageLoopFor(30);
    ASSERT_TRUE(testkit::pressMouseButton());
    testkit::runMessageLoopFor(50);
    for (const float time : {1.8f, 2.2f, 2.6f})
    {
        ASSERT_TRUE(testkit::moveMouseTo(workspace, pixelOf(time, 65.5f)));
        testkit::runMessageLoopFor(30);
    }
    EXPECT_TRUE(note->selected.getValue());

    // The band and the note on screen, drawn at the editor's 0.85.
    const auto noteInEditor = editor->getLocalPoint(&workspace, pixelOf(2.8f, 64.0f));
    const auto capture = [&] { return testkit::captureOnScreen(*editor); };
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            view.repaintOpenGL();
            const auto picture = capture();
            const auto at = (noteInEditor.toFloat() * 0.85f).roundToInt();
            return picture.isValid() && ! testkit::colourNear(picture.getPixelAt(at.x, at.y),
                                                              juce::Colour(GraphicalTab::backgroundColour), 8);
        },
        3000));
    testkit::saveScreenshot(capture());

    ASSERT_TRUE(testkit::releaseMouseButton());
    testkit::runMessageLoopFor(50);
    EXPECT_TRUE(note->selected.getValue());
    EXPECT_EQ(processor->graphData->getUndoStack().size(), 1u);
}

} // namespace
} // namespace toolstest
