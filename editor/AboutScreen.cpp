#include "AboutScreen.h"

#include "PaintRoutines.h"
#include "SharedResources.h"
#include "SoftwareVersion.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace varnok_audio
{

namespace
{
constexpr int margin = 20;
const juce::Colour white(0xffffffff);

juce::Font regular(float height)
{
    return juce::Font(SharedResources::get().regular).withHeight(height);
}

juce::Font bold(float height)
{
    return juce::Font(SharedResources::get().bold).withHeight(height);
}

// The parsed text, or a void var after reporting the parser's message under the given heading.
juce::var parseOrReport(const juce::String& text, const char* failureHeading)
{
    juce::var parsed;
    const auto result = juce::JSON::parse(text, parsed);
    if (result.failed())
    {
        std::cout << failureHeading << result.getErrorMessage() << "\n" << std::flush;
        return {};
    }
    return parsed;
}

void appendCredits(juce::AttributedString& text, const juce::String& heading, const juce::var& entries)
{
    text.append("\n" + heading + "\n", bold(16.0f), white);
    appendSmallLineBreak(text);
    if (const auto* list = entries.getArray())
        for (const auto& entry : *list)
        {
            text.append(" - " + entry.getProperty("name", {}).toString(), bold(15.0f), white);
            if (entry.hasProperty("author"))
                text.append(" by " + entry.getProperty("author", {}).toString() + "\n", regular(15.0f), white);
            else
                text.append("\n", bold(15.0f), white);
            appendSmallLineBreak(text);
        }
}
} // namespace

AboutScreen::Content::Content(const juce::String& thankYouListJson, const juce::String& creditsJson)
{
    juce::AttributedString text;
    text.setJustification(juce::Justification::topLeft);
    text.setWordWrap(juce::AttributedString::byWord);

    text.append("VarnokTuner " + currentVersion().text, bold(20.0f), white);
    text.append(" (Built " + buildDate() + ")\n", regular(16.0f), white);
    appendSmallLineBreak(text);
    text.append(juce::String(juce::CharPointer_UTF8("\xc2\xa9")) +
                    " VarnokAudio. Free software under the GNU GPL, version 3 or later.\n",
                regular(15.0f), white);

    text.append("\nA special thank you to the following people:\n", bold(16.0f), white);
    appendSmallLineBreak(text);
    const auto names = parseOrReport(thankYouListJson, "Parsing of thank you list failed: ");
    if (const auto* list = names.getArray())
        for (const auto& name : *list)
            text.append(" - " + name.toString() + "\n", regular(15.0f), white);

    const auto credits = parseOrReport(creditsJson, "Parsing of credits failed: ");
    appendCredits(text, "This software uses the following third-party libraries:", credits.getProperty("libs", {}));
    appendCredits(text, "This software uses the following fonts:", credits.getProperty("fonts", {}));

    textLayout.createLayout(text, static_cast<float>(textWidth));
    setSize(textWidth, static_cast<int>(std::ceil(textLayout.getHeight())));
}

void AboutScreen::Content::paint(juce::Graphics& g)
{
    textLayout.draw(g, getLocalBounds().toFloat());
}

AboutScreen::AboutScreen(const juce::String& thankYouListJson, const juce::String& creditsJson)
    : content(std::make_shared<Content>(thankYouListJson, creditsJson)), viewport(content, false, true, 0)
{
    setSize(screenWidth, screenHeight);
    auto area = getLocalBounds().reduced(margin);
    closeButton.setBounds(area.removeFromBottom(std::min(closeButton.getHeight(), area.getHeight())));
    area.removeFromBottom(std::min(margin, area.getHeight()));
    viewport.setBounds(area);
    closeButton.onClick = [this] { requestClose(); };
    addAndMakeVisible(viewport);
    addAndMakeVisible(closeButton);
}

AboutScreen::~AboutScreen()
{
    closeButton.onClick = nullptr;
}

void AboutScreen::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff23363e));
}

void AboutScreen::requestClose()
{
    sendChangeMessage();
}

} // namespace varnok_audio
