#pragma once
// The name of the note under the mouse: a small dark badge over the bottom of the note area. The
// names of every note it can show are painted into textures once per context, so a frame only
// binds one of them and draws one quad.

#include "GLTexture2D.h"
#include "GLVertexArrayObject.h"
#include "OpenGLChildComponent.h"
#include "OpenGLHandle.h"
#include "TexturedVec2.h"

#include <memory>
#include <optional>
#include <vector>

class GraphView;

class HoveredNoteLabel : public varnok_audio::OpenGLChildComponent
{
public:
    static constexpr int width = 50;
    static constexpr int height = 20;
    // The notes that have a badge; others show nothing.
    static constexpr int lowestNote = 24;
    static constexpr int highestNote = 94;

    struct OpenGLState
    {
        explicit OpenGLState(GraphView& view);
        ~OpenGLState();

        // Note n at index n - lowestNote.
        std::vector<std::unique_ptr<varnok_audio::GLTexture2D>> noteTextures;
        std::unique_ptr<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>> quadArray;
    };

    // Transparent to the mouse: a press on the badge reaches the layer below.
    explicit HoveredNoteLabel(GraphView& view);
    ~HoveredNoteLabel() override;

    void renderOpenGL() override;

    // Paints the badge of the note into an image of the badge's size times the scale.
    static void paintBadge(juce::Graphics& g, const juce::Image& image, int scale, int note);

    GraphView& view;
    // Written by the view on the message thread, read inside its frames.
    std::optional<int> hoveredNote;

private:
    varnok_audio::OpenGLHandle<OpenGLState> glState;
};
