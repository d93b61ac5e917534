/*
 * Builds the strip's controls and keeps them in step with the GUI state and the graph's undo flags
 * through one listener, valueChanged. A clicked tool button is stored as a place of the tab's tool
 * table, and a change of the stored place, also from a digit key, comes back as the selected
 * button; buttonPlaces translates between the two numberings. A mode switch replaces the whole set
 * of tool buttons. resized adds the groups as children again in left-to-right order, and paint
 * relies on that order for its separators.
 */
#include "GraphicalToolbar.h"

#include "GraphicalTab.h"
#include "HistorySteps.h"
#include "IndexFromVar.h"
#include "LockSelection.h"
#include "RemoveGraphObjectsAction.h"
#include "ToolIcons.h"

#include <algorithm>

namespace
{
// Puts an empty drawable in place of a missing icon, so that callers can dereference the result at
// once.
std::unique_ptr<juce::Drawable> orEmpty(std::unique_ptr<juce::Drawable> icon)
{
    if (icon != nullptr)
        return icon;
    return std::make_unique<juce::DrawableComposite>();
}
} // namespace

GraphicalToolbar::GraphicalToolbar(std::shared_ptr<varnok_audio::GuiState> state,
                                   std::shared_ptr<TunerOptions> tunerOptions, std::shared_ptr<GraphData> graphToEdit,
                                   GraphicalTab& owner, juce::Value mode)
    : guiState(std::move(state)), options(std::move(tunerOptions)), graph(std::move(graphToEdit)), tab(owner)
{
    formantMode.referTo(mode);

    formantToggle =
        std::make_unique<varnok_audio::ToggleButton<varnok_audio::IconButton>>(*orEmpty(tool_icons::formantLetter()));
    guiState->insertDefault(GraphicalTab::formantEditingKey, false);
    // The toggle shares the entry behind formantMode, so a change made through it reaches
    // valueChanged and rebuilds the tool buttons without a click handler.
    formantToggle->toggleState.referTo(guiState->getValue(GraphicalTab::formantEditingKey));
    formantToggle->setTooltip(formantModeHelpKey);

    const auto arrow = orEmpty(tool_icons::undoArrow());
    auto mirrored = arrow->createCopy();
    const auto arrowBounds = arrow->getDrawableBounds();
    // Mirrors about the vertical line through the arrow's centre, so the redo icon keeps the same
    // bounds. With bounds from 10 to 30, a point at 12 moves to 28.
    mirrored->setTransform(juce::AffineTransform::scale(-1.0f, 1.0f, arrowBounds.getCentreX(), 0.0f));
    undoButton = std::make_shared<varnok_audio::IconButton>(*arrow);
    // Captures its own share of the graph instead of this, so the handler does not depend on the
    // toolbar's lifetime.
    undoButton->onClick = [history = graph] { undoStep(*history); };
    undoButton->setTooltip(undoHelpKey);
    redoButton = std::make_shared<varnok_audio::IconButton>(*mirrored);
    redoButton->onClick = [history = graph] { redoStep(*history); };
    redoButton->setTooltip(redoHelpKey);
    undoRedoRow = std::make_unique<varnok_audio::ComponentRow>(
        std::vector<std::shared_ptr<juce::Component>>{undoButton, redoButton}, arrowGap);

    graph->canUndo.addListener(this);
    graph->canRedo.addListener(this);
    // A listener hears only of later changes, so the first enabled states are set by hand; both
    // buttons must exist by now.
    valueChanged(graph->canUndo);
    valueChanged(graph->canRedo);

    clearButton = std::make_unique<varnok_audio::IconButton>(*orEmpty(tool_icons::wasteBin()));
    clearButton->onClick = [this] { clearObjects(); };
    clearButton->setTooltip(clearHelpKey);

    formantMode.addListener(this);
    guiState->insertDefault(GraphicalTab::toolIndexKey, 0);
    // Must refer to the stored entry before rebuildToolButtons reads it to choose the selected
    // button.
    toolIndex.referTo(guiState->getValue(GraphicalTab::toolIndexKey));
    toolIndex.addListener(this);

    rebuildToolButtons();
    // The tab sets the width later but reads this height back in its own layout. The call may run
    // resized, which dereferences all four groups, so they have to exist first.
    setSize(0, toolbarHeight);
}

GraphicalToolbar::~GraphicalToolbar()
{
    // The graph is shared and can outlive the toolbar; a listener left on its flags would then be
    // called after its destruction.
    graph->canUndo.removeListener(this);
    graph->canRedo.removeListener(this);
    formantMode.removeListener(this);
    toolIndex.removeListener(this);
    if (toolButtons != nullptr)
        toolButtons->selectedIndex.removeListener(this);
}

void GraphicalToolbar::rebuildToolButtons()
{
    if (toolButtons != nullptr)
    {
        removeChildComponent(toolButtons.get());
        toolButtons->selectedIndex.removeListener(this);
    }

    const bool formant = static_cast<bool>(formantMode.getValue());
    const auto tools = tab.getToolsForMode(formant);
    // Refreshed before buttonOfPlace is called below, which searches this list. Entry i is the
    // place of tools[i].
    buttonPlaces = tab.getToolPlaces();
    jassert(buttonPlaces.size() == tools.size());

    std::vector<std::unique_ptr<varnok_audio::ToggleButtonBase>> items;
    for (auto* tool : tools)
        items.push_back(std::make_unique<
                        varnok_audio::RadioButtons::RadioButton<varnok_audio::ToggleButton<varnok_audio::IconButton>>>(
            *orEmpty(tool->getIcon())));
    // The stored place's button is selected from the start, and the listener is added only
    // afterwards, so building the group does not write to the store.
    toolButtons = std::make_unique<varnok_audio::RadioButtons>(std::move(items), buttonOfPlace(toolIndex.getValue()));
    toolButtons->selectedIndex.addListener(this);

    for (std::size_t i = 0; i < tools.size() && i < toolButtons->items.size(); ++i)
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(toolButtons->items[i].get()))
            client->setTooltip(tools[i]->getHelpKey());
    // Makes the new group a child and places it, which a change of buttons alone would not do as
    // the strip keeps its size.
    resized();
}

int GraphicalToolbar::buttonOfPlace(const juce::var& place) const
{
    const int index = varnok_audio::indexFromVar(place);
    // A negative index becomes a huge number in the cast and is caught below. With places 0, 1 and
    // 3, place 3 gives button 2, while place 2 has no button and gives 0.
    const auto found = std::find(buttonPlaces.begin(), buttonPlaces.end(), static_cast<std::size_t>(index));
    if (index < 0 || found == buttonPlaces.end())
        return 0;
    return static_cast<int>(found - buttonPlaces.begin());
}

void GraphicalToolbar::showStoredTool()
{
    if (toolButtons != nullptr)
        toolButtons->selectedIndex = buttonOfPlace(toolIndex.getValue());
}

void GraphicalToolbar::storeClickedTool()
{
    // A stored place without a button is kept: a stored 9 shows button 0, and the echo for button
    // 0 equals what is shown, so 9 is not overwritten.
    const int button = varnok_audio::indexFromVar(toolButtons->selectedIndex.getValue());
    // Only a button other than the one the stored place shows is news; the echo of showing the
    // stored place must not rewrite the store.
    if (button < 0 || static_cast<std::size_t>(button) >= buttonPlaces.size() ||
        button == buttonOfPlace(toolIndex.getValue()))
        return;
    // Stores the place, not the button's position: with places 0, 1 and 3, button 2 stores 3.
    toolIndex = static_cast<int>(buttonPlaces[static_cast<std::size_t>(button)]);
}

void GraphicalToolbar::clearObjects()
{
    auto doomed = lockSelection(graph->getSelectedObjects(graph->objects.begin(), graph->objects.end()));
    // The list is copied, so the action has its own while the removal changes the graph's.
    if (doomed.empty())
        doomed = graph->objects;
    auto transaction = graph->beginTransaction<RemoveGraphObjectsAction>();
    transaction.apply(std::make_unique<RemoveGraphObjectsAction>(std::move(doomed)));
    transaction.commit();
}

void GraphicalToolbar::undo()
{
    undoStep(*graph);
}

void GraphicalToolbar::redo()
{
    redoStep(*graph);
}

void GraphicalToolbar::resized()
{
    // Adding the groups afresh keeps the child order equal to the order on screen even after the
    // tool buttons have been replaced.
    removeAllChildren();
    std::vector<juce::Component*> groups{formantToggle.get(), toolButtons.get(), undoRedoRow.get(), clearButton.get()};
    int total = 0;
    int tallest = 0;
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignContent = juce::FlexBox::AlignContent::center;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    row.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    for (auto* group : groups)
    {
        addAndMakeVisible(*group);
        // Gaps go between groups only. Widths of 40, 200, 70 and 40 make 350 plus three gaps of
        // 50, so 500; in a strip of 900 the row starts at 200.
        if (total > 0)
            total += groupGap;
        total += group->getWidth();
        tallest = juce::jmax(tallest, group->getHeight());
        const auto width = static_cast<float>(group->getWidth());
        const auto height = static_cast<float>(group->getHeight());
        // The minimum sizes keep the flex box from shrinking a group. As the row is exactly total
        // wide, spaceBetween leaves exactly groupGap between neighbours.
        row.items.add(juce::FlexItem(width, height, *group).withMinWidth(width).withMinHeight(height));
    }
    // Laid out in a band of the groups' own height across the middle: stretched over the whole
    // strip, the undo/redo row keeps its buttons at its top while the single buttons centre their
    // icons, and the arrows sat higher than every other icon.
    row.performLayout(juce::Rectangle<int>((getWidth() - total) / 2, (getHeight() - tallest) / 2, total, tallest));
}

void GraphicalToolbar::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(separatorColour));
    // Centres the 17 px separators: in a height of 66 they run from 24.5 to 41.5.
    const float y = static_cast<float>(getHeight() / 2) - 8.5f;
    for (int i = 0; i + 1 < getNumChildComponents(); ++i)
    {
        const auto* left = getChildComponent(i);
        const auto* right = getChildComponent(i + 1);
        const int gap = right->getX() - left->getRight();
        // Centres the 2 px bar in the gap: between a group ending at 100 and one starting at 150
        // it covers 124 to 126.
        const float x = static_cast<float>(left->getRight() + gap / 2 - 1);
        g.fillRoundedRectangle(x, y, 2.0f, 17.0f, 2.0f);
    }
}

void GraphicalToolbar::valueChanged(juce::Value& value)
{
    // JUCE passes the listener a copy of the Value, so the sender is recognised by its shared
    // source, not by its address.
    if (value.refersToSameSourceAs(graph->canUndo))
        undoButton->setEnabled(static_cast<bool>(value.getValue()));
    else if (value.refersToSameSourceAs(graph->canRedo))
        redoButton->setEnabled(static_cast<bool>(value.getValue()));
    else if (value.refersToSameSourceAs(formantMode))
        rebuildToolButtons();
    else if (value.refersToSameSourceAs(toolIndex))
        showStoredTool();
    else if (toolButtons != nullptr && value.refersToSameSourceAs(toolButtons->selectedIndex))
        storeClickedTool();
}
