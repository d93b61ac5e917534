#pragma once
// The vertical piano keyboard at the note editor's left edge, one key per semitone from C1 to B6,
// aligned with the note grid's rows through the shared note axis. Excluded notes are greyed and
// crossed, the keys around the tuner's output note light up in the accent colour, C keys carry
// their names; a click toggles a note between allowed and excluded, in every octave unless Shift
// is held.

#include "AnimationBase.h"
#include "GLTexture2D.h"
#include "GLVertexArrayObject.h"
#include "GuiMessageServer.h"
#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "TunerOptions.h"

#include <memory>
#include <vector>

class GraphView;

class GraphicalKeyboard : public varnok_audio::AnimationBase<varnok_audio::OpenGLChildComponent>,
                          public juce::MessageListener
{
public:
    struct Key
    {
        int note;
        // x and width are proportions of the keyboard's width; y (the lower edge) and height are
        // in semitones.
        float x;
        float y;
        float width;
        float height;
        // 0 to 1: how far the key's colour is taken towards the accent.
        float highlight;
    };

    // Made on the render thread from the keyboard itself; also refills the keyboard's key lists,
    // which is why clicks hit no key before the first frame.
    struct OpenGLState
    {
        explicit OpenGLState(GraphicalKeyboard& keyboard);

        std::vector<varnok_audio::Vec2> whiteKeyVertices;
        std::vector<varnok_audio::Vec2> blackKeyVertices;
        std::vector<varnok_audio::Vec2> separatorVertices;
        // One per C key, ascending.
        std::vector<std::unique_ptr<varnok_audio::GLTexture2D>> labelTextures;
        std::unique_ptr<varnok_audio::GLTexture2D> darkCrossTexture;
        std::unique_ptr<varnok_audio::GLTexture2D> lightCrossTexture;
        // One quad, refilled for every label and cross.
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>> texturedQuadArray;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> whiteKeyArray;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> blackKeyArray;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>> separatorArray;
        std::vector<varnok_audio::TexturedVec2> quadVertices;
    };

    static constexpr int lowestNote = 24;
    static constexpr int highestNote = 95;
    static constexpr float blackKeyWidth = 0.66f;

    static constexpr juce::uint32 backgroundColour = 0xffffffff;
    static constexpr juce::uint32 allowedWhiteKeyColour = 0xffffffff;
    static constexpr juce::uint32 excludedWhiteKeyColour = 0xffbfbfbf;
    static constexpr juce::uint32 allowedBlackKeyColour = 0xff0c2122;
    static constexpr juce::uint32 excludedBlackKeyColour = 0xff4c4c4c;
    static constexpr juce::uint32 separatorColour = 0xff0c2122;
    static constexpr juce::uint32 labelColour = 0xff141414;
    static constexpr juce::uint32 accentColour = 0xff00f0ff;

    // Logical pixels.
    static constexpr int labelWidth = 20;
    static constexpr int labelHeight = 15;
    static constexpr int crossSize = 17;
    static constexpr float crossLeft = 8.0f;
    // Of the keyboard's width, from its right edge.
    static constexpr float labelRightMargin = 0.025f;
    // Semitones above a C key's lower edge.
    static constexpr float labelLift = 0.1f;
    // The cross never grows beyond this share of a semitone.
    static constexpr float crossSemitones = 0.6f;

    GraphicalKeyboard(GraphView& view, std::shared_ptr<TunerOptions> options,
                      std::shared_ptr<GuiMessageServer> messages, std::shared_ptr<NoteRange> noteRange);
    ~GraphicalKeyboard() override;

    bool advanceFrame() override;
    void renderOpenGL() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void handleMessage(const juce::Message& message) override;

    // The key's extent for a note, its highlight 0.
    static Key makeKey(int note);
    // How far the latest output note lights the note's key: 1 on it, 0 a semitone or more away.
    float outputNoteHighlight(int note) const;

    GraphView& graphView;
    std::shared_ptr<TunerOptions> options;
    std::shared_ptr<GuiMessageServer> guiMessageServer;
    std::shared_ptr<NoteRange> noteRange;
    std::vector<Key> whiteKeys;
    std::vector<Key> blackKeys;

private:
    void drawCross(OpenGLState& state, const Key& key, bool onWhiteKey);
    void drawTexturedQuad(OpenGLState& state, float x1, float y1, float x2, float y2);

    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
