#pragma once
// A tool that makes its edit at the press and has nothing to drag: the glue and split tools. Its
// icon is parsed once and copied for the toolbar.

#include "ToolImpl.h"

#include <memory>
#include <utility>

template <typename A> class OneClickTool : public ToolImpl<A>
{
public:
    OneClickTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse,
                 std::unique_ptr<juce::Drawable> iconToShow, juce::String helpKeyToShow)
        : ToolImpl<A>(std::move(graphToEdit), workspaceToUse), icon(std::move(iconToShow)),
          helpKey(std::move(helpKeyToShow))
    {
    }

    ~OneClickTool() override = default;

    std::unique_ptr<juce::Drawable> getIcon() const override { return icon != nullptr ? icon->createCopy() : nullptr; }
    juce::String getHelpKey() const override { return helpKey; }
    void mouseDrag(const juce::ModifierKeys&, float, float, float, float) override {}

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::String helpKey;
};
