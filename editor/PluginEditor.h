#pragma once
// The product's editor: the editor base with the product's about texts, content, size limits and
// navigation bar, showing a state-load alert that was raised while no editor was open.

#include "VarnokAudioProcessorEditor.h"

class VarnokTunerAudioProcessor;

class PluginEditor : public varnok_audio::VarnokAudioProcessorEditor
{
public:
    static constexpr Size minimumEditorSize{970, 710};
    static constexpr Size maximumEditorSize{2200, 1800};

    // Message thread; only the processor's createEditor builds one.
    explicit PluginEditor(VarnokTunerAudioProcessor& processor);
};
