/*
 * Builds a real processor and editor for a requested size and measures where the controls lie. The
 * size goes into the processor's GUI state first, because the editor takes it from there when it
 * is created. Each component's bounds are then converted to the editor's coordinates, and the
 * editor is torn down before the result is returned.
 */
#include "EditorLayout.h"

#include "AboutScreen.h"
#include "Navbar.h"
#include "PluginEditor.h"
#include "PluginEditorComponent.h"

#include <memory>
#include <stdexcept>

namespace plugin_host_tests
{

int physical(int logical)
{
    return juce::roundToInt(static_cast<float>(logical) * editorScale);
}

void setEditorSize(VarnokTunerAudioProcessor& processor, juce::int32 width, juce::int32 height)
{
    // The 8 equals the bytes of the two 32-bit integers after it; a field added here has to raise
    // it.
    juce::MemoryOutputStream record;
    record.writeInt(0);
    record.writeInt(8);
    record.writeInt(width);
    record.writeInt(height);
    processor.guiState->getValue(juce::Identifier("guiSize")).setValue(juce::var(record.getMemoryBlock()));
}

EditorLayout layoutOf(juce::int32 width, juce::int32 height)
{
    VarnokTunerAudioProcessor processor;
    setEditorSize(processor, width, height);
    std::unique_ptr<juce::AudioProcessorEditor> created(processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<PluginEditor*>(created.get());
    auto* bar = editor != nullptr ? dynamic_cast<varnok_tuner::Navbar*>(editor->getNavbar()) : nullptr;
    if (bar == nullptr)
        throw std::runtime_error("the editor has no navigation bar with tabs");
    auto within = [editor](const juce::Component& c) { return editor->getLocalArea(&c, c.getLocalBounds()); };
    EditorLayout layout;
    for (size_t i = 0; i < 3; ++i)
        layout.tabButtons[i] = within(*bar->tabButtons.items[i]);
    layout.logo = within(bar->getLogo());
    layout.pages = within(*dynamic_cast<PluginEditorComponent&>(*editor->getContent()).tabs);
    // The about screen has to be shown before it and its close button are measured.
    editor->showAboutScreen();
    layout.about = within(*editor->getAboutScreen());
    layout.close = within(editor->getAboutScreen()->closeButton);
    // The processor has to let go of its active editor before the editor is destroyed.
    processor.editorBeingDeleted(created.get());
    // The editor set the process's desktop scale; this process draws nothing at it.
    created.reset();
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    return layout;
}

} // namespace plugin_host_tests
