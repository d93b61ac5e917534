#pragma once
// The toolkit's text field: the framework's text editor with no box or background, only an
// underline that brightens under the mouse and turns to the accent while the field has focus.

#include "HoverAndToggleAnimation.h"

namespace varnok_audio
{

class TextInput : public HoverAndToggleAnimation<juce::TextEditor>
{
public:
    class Lnf : public juce::LookAndFeel_V4
    {
    public:
        explicit Lnf(TextInput& field);

        void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    private:
        TextInput& owner;
    };

    TextInput();
    ~TextInput() override;

    // Focused, editable and enabled: a read-only field never shows the accent.
    bool isToggleActive() override;

private:
    Lnf lnf;
};

} // namespace varnok_audio
