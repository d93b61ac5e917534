#pragma once
// The scrolled part of the about page: the product with its copyright and licence, the plug-in
// formats of this build, the people thanked, the credits of the libraries and fonts the build uses,
// and the licence notice with its link. Each part lays out its text once at partWidth; the parts
// stack top to bottom with partGap between them.

#include "UrlLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace varnok_audio
{

class AboutScreenContent : public juce::Component
{
public:
    static constexpr int partWidth = 347;
    static constexpr int partGap = 25;

    // One block of text, as tall as its layout rounded up to a whole pixel.
    class TextPart : public juce::Component
    {
    public:
        const juce::AttributedString& getText() const noexcept { return attributedText; }
        const juce::TextLayout& getTextLayout() const noexcept { return textLayout; }
        void paint(juce::Graphics& g) override;

    protected:
        void setText(const juce::AttributedString& newText);

    private:
        juce::AttributedString attributedText;
        juce::TextLayout textLayout;
    };

    // The product, its version and build date, the copyright and the licence it is under.
    class CopyrightComponent : public TextPart
    {
    public:
        CopyrightComponent();
    };

    // The formats this build ships as, in words: no format logo is shipped with the sources.
    class PluginFormatsComponent : public TextPart
    {
    public:
        PluginFormatsComponent();
    };

    // A JSON array of names. Without any name the part has nothing to say and is not shown.
    class ThankYouComponent : public TextPart
    {
    public:
        explicit ThankYouComponent(const juce::String& thankYouListJson);
        int getNumNames() const noexcept { return numNames; }

    private:
        int numNames = 0;
    };

    // A heading, then one line per entry object: its "name", and " by " its "author" when it has one.
    class CreditsComponent : public TextPart
    {
    public:
        CreditsComponent(const juce::String& heading, const juce::var& entries);
    };

    // A press anywhere on the notice opens the licence's page through openUrl.
    class LicenseInfoComponent : public TextPart
    {
    public:
        static constexpr const char* legalNoticesUrl = "https://www.gnu.org/licenses/gpl-3.0.html";

        LicenseInfoComponent();
        void mouseDown(const juce::MouseEvent& event) override;

        const juce::URL url;
        // Injectable so tests open nothing.
        UrlLauncher openUrl = openInDesktopBrowser;
    };

    // Malformed texts are reported on standard output; their parts then show their headings alone.
    AboutScreenContent(const juce::String& thankYouListJson, const juce::String& creditsJson);

    CopyrightComponent copyright;
    PluginFormatsComponent pluginFormats;
    ThankYouComponent thankYou;
    std::unique_ptr<CreditsComponent> libraryCredits;
    std::unique_ptr<CreditsComponent> fontCredits;
    LicenseInfoComponent licenseInfo;
};

} // namespace varnok_audio
