/*
 * Keeps two edge positions in pixels, computed from the detection range and the keyboard's layout,
 * and uses them for painting, hit testing and dragging. A drag writes a note to the options rather
 * than moving an edge; the range values then call valueChanged, which recomputes both edges and
 * repaints. The edges are cached, so a new layout of the keyboard or overlay shows only after
 * updateEdgePositions.
 */
#include "VerticalNoteDetectionRangeOverlay.h"

#include "TunerOptions.h"

#include <cmath>
#include <cstdlib>
#include <limits>

VerticalNoteDetectionRangeOverlay::VerticalNoteDetectionRangeOverlay(std::shared_ptr<TunerOptions> optionsToShow,
                                                                     varnok_audio::VerticalKeyboard& keys)
    : options(std::move(optionsToShow)), keyboard(&keys)
{
    options->detectionRangeLow.valueObject.addListener(this);
    options->detectionRangeHigh.valueObject.addListener(this);
    lowEdgeX = keyCentreX(static_cast<int>(options->getLowestDetectableNote()));
    highEdgeX = keyCentreX(static_cast<int>(options->getHighestDetectableNote()));
}

VerticalNoteDetectionRangeOverlay::~VerticalNoteDetectionRangeOverlay()
{
    options->detectionRangeHigh.valueObject.removeListener(this);
    options->detectionRangeLow.valueObject.removeListener(this);
}

int VerticalNoteDetectionRangeOverlay::keyCentreX(int note) const
{
    const auto& keys = keyboard->keys;
    if (keys.empty())
        return 0;
    // The options keep the range on the keyboard's notes; anything else is read as the nearest key.
    const int lowest = keys.front()->note;
    // Relies on the keys being in ascending note order: front and back give the limits of the
    // clamp.
    const int highest = keys.back()->note;
    const auto& key = *keyboard->getKeyForNote(juce::jlimit(lowest, highest, note));
    // Converts from the keyboard's coordinates through the shared parent's: keyboard at 20,
    // overlay at 10, key at 30 and 15 wide gives 20 - 10 + 30 + 7 = 47.
    return keyboard->getX() - getX() + key.getX() + key.getWidth() / 2;
}

void VerticalNoteDetectionRangeOverlay::updateEdgePositions()
{
    lowEdgeX = keyCentreX(static_cast<int>(options->getLowestDetectableNote()));
    highEdgeX = keyCentreX(static_cast<int>(options->getHighestDetectableNote()));
    repaint();
}

void VerticalNoteDetectionRangeOverlay::valueChanged(juce::Value&)
{
    updateEdgePositions();
}

bool VerticalNoteDetectionRangeOverlay::hitTest(int x, int)
{
    const auto at = static_cast<float>(x);
    // With edges at 100 and 300 the overlay takes x up to 108 and from 292; between them the mouse
    // goes to what lies below.
    return at <= static_cast<float>(lowEdgeX + grabDistance) || at >= static_cast<float>(highEdgeX - grabDistance);
}

void VerticalNoteDetectionRangeOverlay::mouseMove(const juce::MouseEvent& event)
{
    const bool nearEdge = std::abs(event.x - lowEdgeX) <= grabDistance || std::abs(event.x - highEdgeX) <= grabDistance;
    setMouseCursor(nearEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void VerticalNoteDetectionRangeOverlay::mouseDown(const juce::MouseEvent& event)
{
    // The low edge wins when both are within reach.
    if (std::abs(event.x - lowEdgeX) <= grabDistance)
    {
        draggingLow = true;
        dragging = true;
    }
    else if (std::abs(event.x - highEdgeX) <= grabDistance)
    {
        draggingLow = false;
        dragging = true;
    }
    else
    {
        // A press deep in the shade passes hitTest and lands here; it must not continue an earlier
        // drag.
        dragging = false;
    }
}

void VerticalNoteDetectionRangeOverlay::mouseDrag(const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    // The key whose centre is nearest, black keys with their own centres; the lower on a tie.
    int nearestNote = 0;
    int nearestDistance = std::numeric_limits<int>::max();
    for (const auto& key : keyboard->keys)
    {
        const int distance = std::abs(event.x - keyCentreX(key->note));
        // Strictly less, so the first key keeps a tie: with centres 40 and 50 and the mouse at 45,
        // the key at 40 stays.
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearestNote = key->note;
        }
    }
    if (nearestDistance == std::numeric_limits<int>::max())
        return;

    // The edges move when the range values report the change; the setters keep them apart.
    if (draggingLow)
        options->setDetectionRangeLow(nearestNote);
    else
        options->setDetectionRangeHigh(nearestNote);
}

void VerticalNoteDetectionRangeOverlay::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(juce::Colour(shadeColour));
    g.fillRect(0, 0, lowEdgeX, height);
    g.fillRect(highEdgeX, 0, width - highEdgeX, height);
}
