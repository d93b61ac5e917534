/*
 * Builds a column of text blocks, two of them filled from JSON and the rest from fixed wording.
 * Each block composes an attributed string in its constructor and passes it to setText, which lays
 * it out and fixes the block's size. The outer constructor then stacks the finished blocks, so
 * their heights must be known before it places them. Nothing is laid out again later, and painting
 * just draws the stored layouts.
 */
#include "AboutScreenContent.h"

#include "PaintRoutines.h"
#include "SharedResources.h"
#include "SoftwareVersion.h"

#include <cmath>
#include <iostream>

namespace varnok_audio
{

namespace
{
const juce::Colour white(0xffffffff);
const juce::Colour linkColour(0xff00f0ff);

juce::Font regular(float height)
{
    return juce::Font(SharedResources::get().regular).withHeight(height);
}

juce::Font bold(float height)
{
    return juce::Font(SharedResources::get().bold).withHeight(height);
}

juce::Font underlined(juce::Font font)
{
    font.setUnderline(true);
    return font;
}

// Starts a text with word wrap, so that long lines break between words at the part's width.
juce::AttributedString emptyText(juce::Justification justification = juce::Justification::left)
{
    juce::AttributedString text;
    text.setJustification(justification);
    text.setWordWrap(juce::AttributedString::byWord);
    return text;
}

void appendHeading(juce::AttributedString& text, const juce::String& heading)
{
    text.append(heading + "\n", bold(16.0f), white);
    appendSmallLineBreak(text);
}

// The parsed text, or a void var after reporting the parser's message after the given lead.
juce::var parseOrReport(const juce::String& json, const char* failureLead)
{
    juce::var parsed;
    const auto result = juce::JSON::parse(json, parsed);
    if (result.failed())
    {
        std::cout << failureLead << result.getErrorMessage() << "\n" << std::flush;
        // A void var has no array and yields the default for any property, so callers need no
        // failure branch of their own.
        return {};
    }
    return parsed;
}
} // namespace

void AboutScreenContent::TextPart::setText(const juce::AttributedString& newText)
{
    // Width is fixed and height follows from the wrapped text: a layout 40.2 high gives a
    // component 41 high, so the last line is not clipped.
    attributedText = newText;
    textLayout.createLayout(attributedText, static_cast<float>(partWidth));
    setSize(partWidth, static_cast<int>(std::ceil(textLayout.getHeight())));
}

void AboutScreenContent::TextPart::paint(juce::Graphics& g)
{
    textLayout.draw(g, getLocalBounds().toFloat());
}

AboutScreenContent::CopyrightComponent::CopyrightComponent()
{
    auto text = emptyText(juce::Justification::topLeft);
    text.append("VarnokTuner " + currentVersion().text, bold(20.0f), white);
    text.append(" (Built " + buildDate() + ")\n", regular(16.0f), white);
    appendSmallLineBreak(text);
    text.append(juce::String(juce::CharPointer_UTF8("Copyright \xc2\xa9 VarnokAudio\n")), regular(15.0f), white);
    appendSmallLineBreak(text);
    text.append("This program is free software: you can redistribute it and/or modify it under the terms of the "
                "GNU General Public License as published by the Free Software Foundation, either version 3 of the "
                "License, or (at your option) any later version. It is distributed in the hope that it will be "
                "useful, but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS "
                "FOR A PARTICULAR PURPOSE.",
                regular(15.0f), white);
    setText(text);
}

AboutScreenContent::PluginFormatsComponent::PluginFormatsComponent()
{
    auto text = emptyText();
    text.append("VarnokTuner comes as an LV2 plug-in, a VST3 plug-in and a standalone application.", regular(15.0f),
                white);
    setText(text);
}

// Counts the names as well as listing them, because the page decides by that count whether to show
// the part.
AboutScreenContent::ThankYouComponent::ThankYouComponent(const juce::String& thankYouListJson)
{
    const auto names = parseOrReport(thankYouListJson, "Parsing of thank you list failed: ");
    const auto* list = names.getArray();
    // Covers failed parsing, JSON that is not an array and an empty array alike: the count stays 0
    // and the part keeps no text and no size.
    if (list == nullptr || list->isEmpty())
        return;

    auto text = emptyText();
    appendHeading(text, "A special thank you to the following people:");
    for (const auto& name : *list)
        text.append(" - " + name.toString() + "\n", regular(15.0f), white);
    numNames = list->size();
    setText(text);
}

AboutScreenContent::CreditsComponent::CreditsComponent(const juce::String& heading, const juce::var& entries)
{
    auto text = emptyText();
    appendHeading(text, heading);
    // Entries that are missing or not an array leave the heading alone.
    if (const auto* list = entries.getArray())
        for (const auto& entry : *list)
        {
            // A missing "name" gives an empty string, so the line is then just the dash.
            text.append(" - " + entry.getProperty("name", {}).toString(), bold(15.0f), white);
            // An empty author would leave a dangling " by ".
            const auto author = entry.getProperty("author", {}).toString().trim();
            // Trimmed first, so an author of blanks counts as none. Either branch ends the line,
            // which keeps one entry per line.
            if (author.isNotEmpty())
                text.append(" by " + author + "\n", regular(15.0f), white);
            else
                text.append("\n", bold(15.0f), white);
            appendSmallLineBreak(text);
        }
    setText(text);
}

AboutScreenContent::LicenseInfoComponent::LicenseInfoComponent() : url(legalNoticesUrl)
{
    auto text = emptyText();
    text.append("The full text of the GNU General Public License comes with the software's source code; the "
                "libraries and fonts listed above come under their own licences. The licence is also available on ",
                regular(15.0f), white);
    // Only coloured and underlined to look like a link; the click is handled for the whole part in
    // mouseDown.
    text.append(url.toString(true), underlined(regular(15.0f)), linkColour);
    text.append(".", regular(15.0f), white);
    setText(text);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void AboutScreenContent::LicenseInfoComponent::mouseDown(const juce::MouseEvent&)
{
    // Whether a browser opened is nobody's concern here: there is nothing to report it to.
    if (openUrl)
        openUrl(url.toString(true));
}

// The credits are parsed once for both the library and the font part. That has to happen in the
// body, so these two parts are created here through pointers, before the loop below dereferences
// them.
AboutScreenContent::AboutScreenContent(const juce::String& thankYouListJson, const juce::String& creditsJson)
    : thankYou(thankYouListJson)
{
    const auto credits = parseOrReport(creditsJson, "Parsing of credits failed: ");
    libraryCredits = std::make_unique<CreditsComponent>("This software uses the following third-party libraries:",
                                                        credits.getProperty("libs", {}));
    fontCredits =
        std::make_unique<CreditsComponent>("This software uses the following fonts:", credits.getProperty("fonts", {}));

    // A part with nothing to say takes no room and leaves no double gap.
    int bottom = 0;
    bool first = true;
    // Each shown part starts partGap below the previous one's bottom. With heights of 100 and 40,
    // the second part starts at 125 and ends at 165; if the thank-you part is then skipped, bottom
    // stays 165 and the next part starts at 190.
    for (auto* part : std::initializer_list<Component*>{&copyright, &pluginFormats, &thankYou, libraryCredits.get(),
                                                        fontCredits.get(), &licenseInfo})
    {
        const bool shown = part != &thankYou || thankYou.getNumNames() > 0;
        // Added without being made visible, so a skipped part remains a hidden child.
        addChildComponent(*part);
        if (! shown)
            continue;
        part->setTopLeftPosition(0, first ? 0 : bottom + partGap);
        part->setVisible(true);
        bottom = part->getBottom();
        first = false;
    }
    // The height ends at the last shown part, with no gap after it.
    setSize(partWidth, bottom);
}

} // namespace varnok_audio
