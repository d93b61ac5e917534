#pragma once
// The graphical tab over fresh models, as the editor builds it, in a window of the test's X
// server: three notes in view, and ways to reach the workspace, turn graph positions into pixels,
// drive the real mouse and read the screen back.

#include "GraphViewFixture.h"
#include "GraphicalTab.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace toolstest
{

class TabTest : public ::testing::Test
{
protected:
    // Pixels of the tab's window.
    static constexpr int tabWidth = 1000;
    static constexpr int tabHeight = 600;
    // The view shown: 150 px per second from 0.5 s, 20 px per semitone from note 52 upwards.
    static constexpr float timeZoom = 150.0f;
    static constexpr float firstTime = 0.5f;
    static constexpr float noteZoom = 20.0f;
    static constexpr float lowestNote = 52.0f;

    void SetUp() override;
    void TearDown() override;

    // A voiced note from start for length seconds, its target (and detected pitch) at target.
    std::shared_ptr<GraphObject> addNote(float startSeconds, float lengthSeconds, float target,
                                         float formantShift = 0.0f);

    Workspace& workspace() const;
    // The workspace's pixel of a graph position.
    juce::Point<int> pixelOf(float time, float note) const;
    // Sets the view shown to the one described above.
    void showDefaultWindow();

    std::vector<std::shared_ptr<GraphObject>> selectedObjects() const;
    void select(const std::vector<std::shared_ptr<GraphObject>>& objects);
    std::size_t undoSteps() const;
    std::size_t redoSteps() const;

    // Real pointer events on the workspace, each awaited until the page has read it.
    testing::AssertionResult moveTo(float time, float note);
    testing::AssertionResult press(unsigned int button = 1);
    testing::AssertionResult release(unsigned int button = 1);
    // Moves there in a few steps, as a hand does.
    testing::AssertionResult dragTo(float time, float note, int steps = 4);

    // A gesture as the workspace's dispatcher runs it, without the pointer: the press at a graph
    // position (a pressed note that is not selected is selected first), drag steps to offsets
    // from the press, and the release.
    void pressAt(float time, float note);
    void dragGestureBy(float seconds, float semitones);
    void releaseGesture(bool wasDragged = true);

    // The tab as the X server shows it.
    juce::Image captureTab() const;
    // The workspace's pixel of a graph position, in the captured tab picture.
    juce::Point<int> tabPixelOf(float time, float note) const;

    graphview_test::GraphViewModels models;
    std::unique_ptr<GraphicalTab> tab;
    // Three notes: A 1-2 s at 60, B 2.5-3.5 s at 64, C 4-5 s at 67 with its formants 5 semitones
    // higher (72).
    std::shared_ptr<GraphObject> noteA;
    std::shared_ptr<GraphObject> noteB;
    std::shared_ptr<GraphObject> noteC;

private:
    float pressTime = 0.0f;
    float pressNote = 0.0f;
};

} // namespace toolstest
