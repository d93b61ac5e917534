#pragma once
// The Advanced page's six-octave keyboard of allowed notes, 24 to 95, with the detection range
// over it. A click switches a note between allowed and excluded in every octave, or in its own
// octave only with shift or ctrl held; the keys show the stored states and light under the
// corrected output's pitch. Wider than the page: it sits in a scrolling viewport.

#include "AnimationBase.h"
#include "VerticalKeyboard.h"
#include "VerticalNoteDetectionRangeOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GuiMessageServer;
class TunerOptions;

class AdvancedKeyboardView : public varnok_audio::AnimationBase<juce::Component>, public juce::MessageListener
{
public:
    // Room above the keys, and the whole view's extra height over the keyboard.
    static constexpr int keysTop = 10;
    static constexpr int extraHeight = 55;

    AdvancedKeyboardView(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer);
    ~AdvancedKeyboardView() override;

    // Lights the (at most two) keys around the latest output pitch; never asks for a page repaint.
    bool advanceFrame() override;
    void handleMessage(const juce::Message& message) override;

    const std::shared_ptr<TunerOptions> tunerOptions;
    const std::shared_ptr<GuiMessageServer> guiMessageServer;
    varnok_audio::VerticalKeyboard keyboard{6, 1};
    VerticalNoteDetectionRangeOverlay overlay;

private:
    void toggleNote(const juce::MouseEvent& event, int note);
    void showNoteStates();
};
