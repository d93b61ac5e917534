#include "VarnokAudioProcessorEditor.h"

#include "ChildRemoval.h"

#include <algorithm>
#include <cstdlib>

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

// Whether a window could give back got for a wanted size: converting a logical size to whole
// pixels and back rounds twice, by up to half a pixel each time.
bool withinPixelRounding(int wanted, int got, double pixelsPerUnit)
{
    return std::abs(got - wanted) <= 0.5 / pixelsPerUnit + 0.5;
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
    // The content may hold a shown OpenGL view, which must let go of the window while still on it.
    if (content != nullptr)
        hideAndRemoveFromParent(*content);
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

    const Size current{width, height};
    if (! isPixelRoundingOfStoredSize(current))
        storedSize = current;
    save();
}

bool VarnokAudioProcessorEditor::isPixelRoundingOfStoredSize(Size size) const
{
    const auto* peer = getPeer();
    if (peer == nullptr)
        return false;
    // At or above one pixel per unit a size survives the conversion to pixels and back.
    const double pixelsPerUnit = static_cast<double>(getDesktopScaleFactor()) * peer->getPlatformScaleFactor();
    if (pixelsPerUnit >= 1.0)
        return false;
    return withinPixelRounding(storedSize.width, size.width, pixelsPerUnit) &&
           withinPixelRounding(storedSize.height, size.height, pixelsPerUnit);
}

bool VarnokAudioProcessorEditor::serializeBody(juce::OutputStream& output)
{
    bool written = output.writeInt(storedSize.width);
    if (written)
        written = output.writeInt(storedSize.height);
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
    // A restored size is taken as it stands, also where the window can only come close to it.
    storedSize = {w, h};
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
