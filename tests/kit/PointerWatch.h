#pragma once
// Watches the pointer events that reach a component and everything inside it, so that a test that
// drives the real pointer waits until the program has seen a move, a press or a release, instead
// of sleeping for a time a loaded machine may outlast. Message thread; make it once the component
// is on screen (one made before a graph view was shown was seen to hear none of its events).

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testkit
{

class PointerWatch : private juce::MouseListener
{
public:
    explicit PointerWatch(juce::Component& watched);
    ~PointerWatch() override;

    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    // Until an event at that point of the component (the watched one or one inside it, in its own
    // pixels) has arrived: a move, or a drag while a button is held, also outside the component.
    testing::AssertionResult waitForPointerAt(const juce::Component& component, juce::Point<int> localPosition);

    // Until one more press, or release, has arrived than had been awaited before.
    testing::AssertionResult waitForPress();
    testing::AssertionResult waitForRelease();

    // Until the condition on what the program has seen holds (a second button's press, which reaches
    // no component, shows in the framework's modifier keys). Nudges the pointer now and then, for
    // the events the framework holds unseen.
    testing::AssertionResult waitFor(const std::function<bool()>& seen, const std::string& awaited);

    int presses = 0;
    int releases = 0;

    // How long a wait goes without what it awaits before it nudges the pointer.
    static constexpr juce::uint32 nudgeIntervalMilliseconds = 250;

private:
    void note(const juce::MouseEvent& event);
    void mouseMove(const juce::MouseEvent& event) override { note(event); }
    void mouseEnter(const juce::MouseEvent& event) override { note(event); }
    void mouseDrag(const juce::MouseEvent& event) override { note(event); }
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    juce::Component& watched;
    // Where the last event was, in the watched component's pixels.
    juce::Point<float> lastPosition{-1.0e6f, -1.0e6f};
    int awaitedPresses = 0;
    int awaitedReleases = 0;
};

} // namespace testkit
