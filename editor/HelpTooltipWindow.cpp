/*
 * Flattens a JSON catalogue into a map of dotted keys, then finds and draws the entry for the
 * component under the mouse. getTipFor packs an entry into one string, since that is all the
 * framework passes on to the look-and-feel. createHelpTooltipLayout splits that string again, once
 * for measuring and once for drawing, so the box and its text follow the same wrapping. The
 * catalogue has to be added before any key can be found.
 */
#include "HelpTooltipWindow.h"

#include "SharedResources.h"

namespace varnok_audio
{

namespace
{
constexpr int tipSeparatorCount = 2;

juce::Font tipFont(const juce::Typeface::Ptr& typeface)
{
    return juce::Font(typeface).withHeight(HelpTooltipWindow::fontHeight);
}
} // namespace

bool HelpTooltipWindow::isInForeground(juce::Component& component)
{
    if (juce::Process::isForegroundProcess())
        return true;
    // An editor embedded in a host's window: the host is in front when our window has the focus.
    auto* peer = component.getPeer();
    return peer != nullptr && peer->isFocused();
}

std::pair<juce::TextLayout, juce::TextLayout> createHelpTooltipLayout(const juce::String& tip)
{
    juce::StringArray parts;
    // Empty parts are kept, so "Save||Stores it" gives a title, no hotkey and a content. Catalogue
    // texts must not contain "|", as it would shift or cut the parts.
    parts.addTokens(tip, "|", {});
    // Pads a short or empty tip to three parts, so the fixed indexes below exist.
    while (parts.size() <= tipSeparatorCount)
        parts.add({});

    const juce::Colour white(0xffffffff);
    auto& resources = SharedResources::get();

    juce::AttributedString titleText;
    titleText.setJustification(juce::Justification::left);
    titleText.setWordWrap(juce::AttributedString::byWord);
    titleText.append(parts[0], tipFont(resources.bold), white);
    if (parts[1].isNotEmpty())
        titleText.append("  (" + parts[1] + ")", tipFont(resources.medium), white);

    juce::AttributedString contentText;
    contentText.setJustification(juce::Justification::left);
    contentText.setWordWrap(juce::AttributedString::byWord);
    contentText.append(parts[2], tipFont(resources.medium), white);

    std::pair<juce::TextLayout, juce::TextLayout> layouts;
    layouts.first.createLayout(titleText, HelpTooltipWindow::maxTipTextWidth);
    layouts.second.createLayout(contentText, HelpTooltipWindow::maxTipTextWidth);
    return layouts;
}

juce::Rectangle<int> HelpTooltipWindow::Lnf::getTooltipBounds(const juce::String& tipText,
                                                              juce::Point<int> screenPosition, juce::Rectangle<int>)
{
    const auto [title, content] = createHelpTooltipLayout(tipText);
    // Seven pixels on each side: a title 120 wide over a content 200 wide gives 214.
    const int width = static_cast<int>(juce::jmax(title.getWidth(), content.getWidth()) + 14.0f);
    // Three pixels above the title, five between the texts and five below. Heights of 18 and 36
    // give 18 + 5 + 36 + 8 = 67. These margins must match the offsets in drawTooltip.
    const int height = static_cast<int>(title.getHeight() + 5.0f + content.getHeight() + 8.0f);
    // Opens at the mouse even near the screen's edge, just clear of the pointer: a box under the
    // pointer would take the click meant for the control under it, and the pointer's entering it
    // would close it again at once.
    return {screenPosition.x + pointerClearance, screenPosition.y + pointerClearance, width, height};
}

void HelpTooltipWindow::Lnf::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto [title, content] = createHelpTooltipLayout(text);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    g.setColour(juce::Colour(0xff000000));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
    title.draw(g, {7.0f, 3.0f, w - 14.0f, h - 3.0f});
    content.draw(g, {7.0f, 3.0f + title.getHeight() + 5.0f, w - 14.0f, h - title.getHeight() - 11.0f});
}

// With no parent component the tip is a desktop window of its own, so it can reach beyond the
// editor's edges.
HelpTooltipWindow::HelpTooltipWindow() : juce::TooltipWindow(nullptr, delayMilliseconds)
{
    setLookAndFeel(&lnf);
    // The corners are rounded.
    setOpaque(false);
}

HelpTooltipWindow::~HelpTooltipWindow()
{
    // The look-and-feel is a member and is destroyed before the base class, so it has to be
    // detached here first.
    setLookAndFeel(nullptr);
}

void HelpTooltipWindow::addHelpEntries(const std::optional<juce::String>& prefix, const juce::var& node)
{
    auto* object = node.getDynamicObject();
    if (object == nullptr)
        return;

    // A node with both a title and a content is a leaf, and nothing below it is searched. Any
    // other object is only a level of the key.
    if (object->hasProperty("title") && object->hasProperty("content"))
    {
        HelpEntry entry{object->getProperty("title").toString(), {}, object->getProperty("content").toString()};
        if (object->hasProperty("hotkey"))
            entry.hotkey = object->getProperty("hotkey").toString();
        entries.emplace(prefix.value_or(juce::String()), std::move(entry));
        return;
    }

    for (const auto& property : object->getProperties())
    {
        const auto name = property.name.toString();
        // For the path global_settings, tuning, reference the prefix grows to "global_settings",
        // "global_settings.tuning" and then the full key. The missing prefix at the root avoids a
        // leading dot. Values that are not objects end the recursion at once.
        addHelpEntries(prefix.has_value() ? *prefix + "." + name : name, property.value);
    }
}

juce::String HelpTooltipWindow::getTipFor(juce::Component& component)
{
    if (! isApplicationInForeground || ! isApplicationInForeground(component))
        return {};
    // Controls behind a modal component cannot be used, so they give no tip.
    if (component.isCurrentlyBlockedByAnotherModalComponent())
        return {};

    // The nearest key wins: a control's own key hides that of the panel around it, and parts
    // without one fall through to their parents.
    for (auto* part = &component; part != nullptr; part = part->getParentComponent())
    {
        auto* client = dynamic_cast<juce::TooltipClient*>(part);
        if (client == nullptr)
            continue;
        const auto key = client->getTooltip();
        if (key.isEmpty())
            continue;
        const auto& entry = entries[key];
        return entry.title + "|" + entry.hotkey + "|" + entry.content;
    }
    return {};
}

} // namespace varnok_audio
