#include "VarnokAudioProcessorEditor.h"

#include <algorithm>

namespace varnok_audio
{

const juce::Identifier VarnokAudioProcessorEditor::sizeKey("guiSize");

namespace
{
// A missing content would leave the editor without its one guaranteed child; an empty
// component keeps getContent non-null.
std::shared_ptr<juce::Component> orEmpty(std::shared_ptr<juce::Component> content)
{
    jassert(content != nullptr);
    return content != nullptr ? std::move(content) : std::make_shared<juce::Component>();
}
} // namespace

VarnokAudioProcessorEditor::VarnokAudioProcessorEditor(VarnokAudioPluginProcessor& processorToEdit,
                                                       const juce::String& thankYouListJson,
                                                       const juce::String& creditsJson,
                                                       std::shared_ptr<juce::Component> contentToShow,
                                                       std::shared_ptr<GuiState> store, Size minimum, Size maximum,
                                                       bool isResizable)
    : juce::AudioProcessorEditor(processorToEdit), processor(processorToEdit), guiState(std::move(store)),
      content(orEmpty(std::move(contentToShow))), minimumSize(minimum), maximumSize(maximum), resizable(isResizable),
      aboutScreen(std::make_shared<AboutScreen>(thankYouListJson, creditsJson))
{
    // Global to the process: every window of it is drawn at this scale from now on.
    juce::Desktop::getInstance().setGlobalScaleFactor(globalScaleFactor);

    if (resizable)
    {
        setResizable(true, true);
        // Constrains the current bounds at once: a fresh editor takes the minimum size.
        setResizeLimits(minimumSize.width, minimumSize.height, maximumSize.width, maximumSize.height);
    }
    else
        setSize(content->getWidth(), content->getHeight());

    addAndMakeVisible(*content);
    addChildComponent(modalHost);
    addChildComponent(alertModalHost);

    if (resizable)
        attach(guiState, sizeKey);
}

VarnokAudioProcessorEditor::~VarnokAudioProcessorEditor()
{
    aboutScreen.reset();
    if (navbar != nullptr)
    {
        removeChildComponent(navbar.get());
        navbar.reset();
    }
    removeChildComponent(content.get());
    content.reset();
}

void VarnokAudioProcessorEditor::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    int barHeight = 0;
    if (navbar != nullptr)
    {
        barHeight = std::min(navbar->getHeight(), height);
        navbar->setBounds(0, 0, width, barHeight);
    }
    content->setBounds(0, barHeight, width, height - barHeight);
    save();
}

bool VarnokAudioProcessorEditor::serializeBody(juce::OutputStream& output)
{
    bool written = output.writeInt(getWidth());
    if (written)
        written = output.writeInt(getHeight());
    return written;
}

int VarnokAudioProcessorEditor::deserializeBody(juce::InputStream& input)
{
    // A stream that cannot tell its length reports a negative remainder: too short.
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    const int width = input.readInt();
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    const int height = input.readInt();

    const int w = std::max(minimumSize.width, std::min(maximumSize.width, width));
    const int h = std::max(minimumSize.height, std::min(maximumSize.height, height));
    setBounds(getX(), getY(), w, h);
    return success;
}

void VarnokAudioProcessorEditor::setNavbar(std::unique_ptr<Navbar> bar)
{
    if (navbar != nullptr)
    {
        removeChildComponent(navbar.get());
        navbar.reset();
    }
    navbar = std::move(bar);
    if (navbar == nullptr)
    {
        resized();
        return;
    }

    navbar->onLogoClick = [this] { showAboutScreen(); };
    addAndMakeVisible(*navbar, 0);

    if (resizable)
        resized();
    else
        setSize(content->getWidth(), content->getHeight() + navbar->getHeight());
}

void VarnokAudioProcessorEditor::showAboutScreen()
{
    modalHost.show(aboutScreen, aboutScreen, true);
}

} // namespace varnok_audio
