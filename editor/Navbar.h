#pragma once
// The 70-pixel bar across the top of the editor. varnok_audio::Navbar is the maker's bar: logo,
// version, update notice and the help toggle. varnok_tuner::Navbar adds the tab buttons
// and the Live/Mixing switch, and keeps live off while the Graphical page is shown.

#include "HelpToggle.h"
#include "MappingValueLink.h"
#include "PlainTextButton.h"
#include "RadioButtons.h"
#include "Tabs.h"
#include "TitleBar.h"
#include "UpdateChecker.h"
#include "UrlLauncher.h"

#include <functional>
#include <memory>

class TunerOptions;

namespace varnok_audio
{

class Navbar : public TitleBar, public juce::ChangeListener
{
public:
    static constexpr int updateButtonX = 18;
    static constexpr int updateButtonY = 40;

    // A press with any mouse button runs the bar's logo-click action.
    class ClickableSoftwareLogo : public SoftwareLogo
    {
    public:
        explicit ClickableSoftwareLogo(Navbar& owner) : navbar(owner) {}
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        Navbar& navbar;
    };

    Navbar(const std::shared_ptr<UpdateChecker>& checker, const juce::String& helpCatalogueText);
    ~Navbar() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Opens the download page of a newer version; refuses an address that is not plain https.
    // False when nothing was opened.
    bool openDownloadPage();

    // Set by the editor to show the about page; a press while empty does nothing.
    std::function<void()> onLogoClick;
    HelpToggle helpToggle;
    std::shared_ptr<UpdateChecker> updateChecker;
    juce::TextLayout versionLabel;
    PlainTextButton updateButton{"New version available", 15.0f};
    // Replaced by tests, so that no browser opens.
    UrlLauncher openUrl = openInDesktopBrowser;
};

} // namespace varnok_audio

namespace varnok_tuner
{

class Navbar : public varnok_audio::Navbar, public juce::Value::Listener
{
public:
    static constexpr int graphicalTabIndex = 2;

    Navbar(const std::shared_ptr<varnok_audio::UpdateChecker>& checker, std::shared_ptr<varnok_audio::Tabs> tabsToShow,
           std::shared_ptr<TunerOptions> tunerOptions);
    ~Navbar() override;

    void resized() override;
    void valueChanged(juce::Value& value) override;

    // Switch index 0 is live on, 1 live off; the mapping is the same both ways.
    static double invertToggleValue(double value);

    std::shared_ptr<varnok_audio::Tabs> tabs;
    std::shared_ptr<TunerOptions> options;
    varnok_audio::RadioButtons tabButtons;
    varnok_audio::RadioButtons liveSwitch;
    std::unique_ptr<varnok_audio::MappingValueLink> liveLink;
    // The live setting in force when the Graphical page was entered, still to be restored.
    bool liveBeforeGraphical = false;

private:
    void setLive(bool on);
};

} // namespace varnok_tuner
