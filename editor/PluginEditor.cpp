/*
 * Assembles the product's editor: it hands texts, content and size limits to the base, adds the
 * navigation bar and then shows a waiting alert.
 */
#include "PluginEditor.h"

#include "PluginEditorComponent.h"
#include "VarnokEditorResources.h"
#include "VarnokTunerAudioProcessor.h"

namespace
{
juce::String embeddedText(const char* data, int size)
{
    return juce::String::fromUTF8(data, size);
}
} // namespace

PluginEditor::PluginEditor(VarnokTunerAudioProcessor& tunerProcessor)
    : VarnokAudioProcessorEditor(
          tunerProcessor, embeddedText(VarnokEditorResources::thankyou_json, VarnokEditorResources::thankyou_jsonSize),
          embeddedText(VarnokEditorResources::credits_json, VarnokEditorResources::credits_jsonSize),
          std::make_shared<PluginEditorComponent>(tunerProcessor), tunerProcessor.guiState, minimumEditorSize,
          maximumEditorSize, true)
{
    auto& editorContent = dynamic_cast<PluginEditorComponent&>(*getContent());
    // The bar gets the content's own tabs, so both work on one page index.
    setNavbar(std::make_unique<varnok_tuner::Navbar>(tunerProcessor.getUpdateChecker(), editorContent.tabs,
                                                     tunerProcessor.tunerOptions));

    if (auto alert = std::move(tunerProcessor.pendingAlert))
    {
        tunerProcessor.pendingAlert.reset();
        // The alert is both content and broadcaster, so its own change message closes it.
        getAlertModalHost().show(alert, alert, true);
    }
}
