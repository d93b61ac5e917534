/*
 * Draws the editor's top bar and keeps its controls in step with the state behind them. The base
 * bar listens to the update checker: a message shows or hides the download button and shifts the
 * logo, and the version text follows the logo when painted. The derived bar shares the page index
 * with the tab buttons and ties the switch to the live option through a mapping link. Both values
 * report to valueChanged, which remembers live on entering the Graphical page, holds it off there
 * and restores it on leaving.
 */
#include "Navbar.h"

#include "IndexFromVar.h"
#include "SharedResources.h"
#include "SoftwareVersion.h"
#include "TunerOptions.h"
#include "VarnokEditorResources.h"

#include <cmath>

namespace varnok_audio
{

namespace
{
constexpr float versionFontHeight = 12.0f;
constexpr float versionLabelMaxWidth = 500.0f;
} // namespace

void Navbar::ClickableSoftwareLogo::mouseDown(const juce::MouseEvent&)
{
    if (navbar.onLogoClick)
        navbar.onLogoClick();
}

Navbar::Navbar(const std::shared_ptr<UpdateChecker>& checker, const juce::String& helpCatalogueText)
    : TitleBar(std::make_unique<ClickableSoftwareLogo>(*this)), helpToggle(helpCatalogueText), updateChecker(checker)
{
    logo->setMouseCursor(juce::MouseCursor::PointingHandCursor);

    addAndMakeVisible(helpToggle);

    updateButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    updateButton.setBounds(updateButtonX, updateButtonY, updateButton.minWidth - 20, updateButton.minHeight - 10);
    updateButton.onClick = [this] { openDownloadPage(); };
    // Added hidden; changeListenerCallback alone decides when the button shows.
    addChildComponent(updateButton);

    if (updateChecker != nullptr)
        updateChecker->addChangeListener(this);
    // Called by hand to set the first state, because the checker may already know of a newer
    // version and send no further message. The callback ignores its source, so a null checker is
    // fine here and leaves the button hidden.
    changeListenerCallback(updateChecker.get());

    juce::AttributedString version;
    version.append("v" + currentVersion().text,
                   juce::Font(SharedResources::get().regular).withHeight(versionFontHeight), juce::Colour(0xffffffff));
    version.setJustification(juce::Justification::bottomLeft);
    versionLabel.createLayout(version, versionLabelMaxWidth);
}

Navbar::~Navbar()
{
    // The checker is shared and may outlive the bar, so it must not keep a pointer to it.
    if (updateChecker != nullptr)
        updateChecker->removeChangeListener(this);
}

void Navbar::paint(juce::Graphics& g)
{
    TitleBar::paint(g);
    auto area = getLocalBounds();
    // The text starts 10 pixels inside the logo's right edge and sits on the logo's bottom line.
    // Taking both from the logo makes the version move with it when the update button appears.
    area.setLeft(logo->getRight() - 10);
    area.setBottom(logo->getBottom());
    versionLabel.draw(g, area.toFloat());
}

void Navbar::resized()
{
    helpToggle.setTopLeftPosition(getWidth() - helpToggle.getWidth() - 10, (getHeight() - helpToggle.getHeight()) / 2);
}

void Navbar::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const bool available = updateChecker != nullptr && updateChecker->updateAvailable;
    updateButton.setVisible(available);
    // Measured from the centred place, so a repeated message cannot walk the logo off the bar.
    const int centredY = (barHeight - logo->getHeight()) / 2;
    // The logo rises 10 pixels to make room for the button below it: on a 70-pixel bar, a logo 40
    // high sits at 15, or at 5 while an update is available.
    logo->setTopLeftPosition(logo->getX(), available ? centredY - 10 : centredY);
    repaint();
}

bool Navbar::openDownloadPage()
{
    if (updateChecker == nullptr || ! updateChecker->updateAvailable || ! openUrl)
        return false;
    // The argument true keeps the query parameters in the address, so the check below sees the
    // same full text that is opened.
    const juce::String address = updateChecker->downloadUrl.toString(true);
    if (! isPlainHttpsAddress(address))
        return false;
    return openUrl(address);
}

} // namespace varnok_audio

namespace varnok_tuner
{

namespace
{
juce::String helpTextJson()
{
    return juce::String::fromUTF8(VarnokEditorResources::helpText_json, VarnokEditorResources::helpText_jsonSize);
}

const juce::Identifier liveSwitchTooltip{"navbar.live_setting"};
} // namespace

Navbar::Navbar(const std::shared_ptr<varnok_audio::UpdateChecker>& checker,
               std::shared_ptr<varnok_audio::Tabs> tabsToShow, std::shared_ptr<TunerOptions> tunerOptions)
    : varnok_audio::Navbar(checker, helpTextJson()), tabs(std::move(tabsToShow)), options(std::move(tunerOptions)),
      tabButtons(std::vector<juce::String>{"Simple", "Advanced", "Graphical"}, 0),
      liveSwitch(std::vector<juce::String>{"Live", "Mixing"},
                 options != nullptr && options->live.property.getValue() ? 0 : 1)
{
    jassert(tabs != nullptr && options != nullptr);

    if (tabs != nullptr)
    {
        // The buttons refer to the container's own page value, so a click turns the page and a
        // page change from elsewhere moves the buttons.
        tabButtons.selectedIndex.referTo(tabs->pageIndex);
        tabs->pageIndex.addListener(this);
        // Adding a listener does not report the present value. This call applies the rules at once
        // when the editor opens on the Graphical page.
        valueChanged(tabs->pageIndex);
    }

    tabButtons.setSize(260, 40);
    addAndMakeVisible(tabButtons);
    const char* const tabTooltips[] = {"navbar.tabs.simple", "navbar.tabs.advanced", "navbar.tabs.graphical"};
    for (size_t i = 0; i < tabButtons.items.size() && i < std::size(tabTooltips); ++i)
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(tabButtons.items[i].get()))
            client->setTooltip(tabTooltips[i]);

    if (options != nullptr)
    {
        // Both directions invert: live 1 gives index 0, "Live", and index 1, "Mixing", gives live
        // 0.
        liveLink = std::make_unique<varnok_audio::MappingValueLink>(liveSwitch.selectedIndex, options->live.valueObject,
                                                                    invertToggleValue, invertToggleValue);
        options->live.valueObject.addListener(this);
        valueChanged(options->live.valueObject);
    }

    liveSwitch.setSize(110, 40);
    addAndMakeVisible(liveSwitch);
    liveSwitch.setTooltip(liveSwitchTooltip.toString());
}

Navbar::~Navbar()
{
    if (options != nullptr)
        options->live.valueObject.removeListener(this);
    if (tabs != nullptr)
        tabs->pageIndex.removeListener(this);
    liveLink.reset();
}

double Navbar::invertToggleValue(double value)
{
    return value == 0.0 ? 1.0 : 0.0;
}

void Navbar::resized()
{
    // The base must run first, because the switch is centred between the tab buttons and the help
    // toggle's new position. At width 1000 the buttons span 370 to 630; with the toggle at 900 the
    // centre is 765 and the 110-wide switch starts at 710.
    varnok_audio::Navbar::resized();
    const int width = getWidth();
    const int height = getHeight();
    tabButtons.setTopLeftPosition(width / 2 - tabButtons.getWidth() / 2, height / 2 - tabButtons.getHeight() / 2);
    const int right = tabButtons.getRight();
    const int centreX = right + (helpToggle.getX() - right) / 2;
    liveSwitch.setTopLeftPosition(centreX - liveSwitch.getWidth() / 2, height / 2 - liveSwitch.getHeight() / 2);
}

void Navbar::valueChanged(juce::Value& value)
{
    if (options == nullptr || tabs == nullptr)
        return;

    // One callback serves two values, told apart by their source, since the object passed in need
    // not be the one the listener was added to.
    if (value.refersToSameSourceAs(options->live.valueObject))
    {
        // Live turned on during the Graphical page, for instance by automation, is turned off
        // again. The remembered setting stays as it was on entry.
        if (varnok_audio::indexFromVar(tabs->pageIndex.getValue()) != graphicalTabIndex)
            return;
        // The options listen on this same value object and were registered first, so the atomic
        // already holds what the value says.
        if (options->live.property.getValue())
            setLive(false);
        return;
    }

    if (! value.refersToSameSourceAs(tabs->pageIndex))
        return;

    const int tab = varnok_audio::indexFromVar(value.getValue());
    const bool graphical = tab == graphicalTabIndex;
    // Read before live is turned off below, or the memory would always be false. With live on,
    // entering stores true and turns it off; leaving turns it on and clears the memory, so moving
    // between the other pages leaves live alone.
    if (graphical)
        liveBeforeGraphical = options->live.property.getValue();
    else if (liveBeforeGraphical)
    {
        setLive(true);
        liveBeforeGraphical = false;
    }
    if (graphical)
        setLive(false);
    liveSwitch.setEnabled(! graphical);
    options->graphicalMode.store(graphical);
}

void Navbar::setLive(bool on)
{
    // The atomic changes at once; the value, and through the link the switch, follow at the
    // property's next broadcast.
    options->live.property.setValue(on);
}

} // namespace varnok_tuner
