#pragma once
// The maker's editor base: a navigation bar above one content component, two modal layers over
// both (pages such as the about screen, and above them alerts), the process's UI scale, and, when
// resizable, a size kept within limits and stored in the GUI state under "guiSize" so that the
// next editor of the same plug-in, and the project reopened later, come back at that size.

#include "AboutScreen.h"
#include "GuiState.h"
#include "ModalHost.h"
#include "Navbar.h"
#include "Persistable.h"
#include "VarnokAudioPluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace varnok_audio
{

class VarnokAudioProcessorEditor : public juce::AudioProcessorEditor, public Persistable
{
public:
    // Logical pixels.
    struct Size
    {
        int width = 0;
        int height = 0;
    };

    static constexpr float globalScaleFactor = 0.85f;
    static const juce::Identifier sizeKey;

    // content must not be null. The two texts go unchanged to the about page.
    VarnokAudioProcessorEditor(VarnokAudioPluginProcessor& processor, const juce::String& thankYouListJson,
                               const juce::String& creditsJson, std::shared_ptr<juce::Component> content,
                               std::shared_ptr<GuiState> guiState, Size minimumSize, Size maximumSize, bool resizable);
    ~VarnokAudioProcessorEditor() override;

    void resized() override;

    // The size record: version 0, body int32 width and int32 height. Reached only through the
    // Persistable part and the record envelope.
    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // For the subclass: takes the bar, makes its logo open the about page and puts it behind
    // the content and the modal layers.
    void setNavbar(std::unique_ptr<Navbar> bar);
    void showAboutScreen();

    const std::shared_ptr<juce::Component>& getContent() const noexcept { return content; }
    ModalHost& getAlertModalHost() noexcept { return alertModalHost; }
    ModalHost& getModalHost() noexcept { return modalHost; }
    Navbar* getNavbar() const noexcept { return navbar.get(); }
    const std::shared_ptr<AboutScreen>& getAboutScreen() const noexcept { return aboutScreen; }
    Size getMinimumSize() const noexcept { return minimumSize; }
    Size getMaximumSize() const noexcept { return maximumSize; }
    bool isUserResizable() const noexcept { return resizable; }

    VarnokAudioPluginProcessor& processor;

private:
    std::shared_ptr<GuiState> guiState;
    ModalHost modalHost;
    ModalHost alertModalHost;
    std::shared_ptr<juce::Component> content;
    std::unique_ptr<Navbar> navbar;
    Size minimumSize;
    Size maximumSize;
    bool resizable;
    std::shared_ptr<AboutScreen> aboutScreen;
    // The size the record holds: the editor's, except where the window's whole pixels round it
    // (at the 0.85 scale, 970 logical units are 824.5 pixels and come back as 969).
    Size storedSize;

    bool isPixelRoundingOfStoredSize(Size size) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnokAudioProcessorEditor)
};

} // namespace varnok_audio
