/*
 * Carries the key both ways between the options and a pair of boxes. A choice in the boxes goes to
 * setActiveScale, and a scale-change message from the options leads to updateSelection, which
 * reads the state afresh and sets the boxes silently. The owner's callback runs at the end of each
 * such update.
 */
#include "RootScaleAttachment.h"

#include "TunerOptions.h"

RootScaleAttachment::RootScaleAttachment(std::shared_ptr<TunerOptions> optionsToShow,
                                         std::shared_ptr<varnok_audio::RootScaleSelection> boxes,
                                         std::function<void()> onUpdate)
    : options(std::move(optionsToShow)), selection(std::move(boxes)), changeCallback(std::move(onUpdate))
{
    selection->onSelectionChanged = [this](std::optional<int> scaleIndex, int rootIndex)
    { selectionChanged(scaleIndex, rootIndex); };
    // Registered before the first update, so a change made in between still brings a message.
    options->addScaleChangeListener(this);
    updateSelection();
}

RootScaleAttachment::~RootScaleAttachment()
{
    options->removeScaleChangeListener(this);
    // The boxes are shared and may outlive this attachment.
    selection->onSelectionChanged = nullptr;
}

void RootScaleAttachment::handleMessage(const juce::Message& message)
{
    if (dynamic_cast<const TunerOptions::ScaleChangeMessage*>(&message) != nullptr)
        updateSelection();
}

void RootScaleAttachment::selectionChanged(std::optional<int> scaleIndex, int rootIndex)
{
    // A root chosen while "Custom" shows names no scale to apply.
    if (! scaleIndex.has_value())
        return;
    options->setActiveScale(*scaleIndex, rootIndex);
}

void RootScaleAttachment::updateSelection()
{
    const int forcedRoot = options->getForcedScaleRoot();
    const int forcedScale = options->getForcedScaleIndex();
    // An override counts only when both parts are set; -1 marks an unset part, and a root alone
    // changes nothing here.
    const bool forced = forcedRoot != -1 && forcedScale != -1;

    std::optional<int> scaleIndex;
    int root = 0;
    if (forced)
    {
        scaleIndex = forcedScale;
        root = forcedRoot;
    }
    else if (options->activeScale.active.load())
    {
        scaleIndex = options->activeScale.scaleIndex.load();
        root = options->activeScale.root.load();
    }

    // Item ids are index + 1; an index without an item selects nothing.
    if (scaleIndex.has_value())
    {
        // Without dontSendNotification, showing a key would look like a user's choice and go back
        // into setActiveScale. Scale index 0 selects id 1.
        selection->scaleBox->setSelectedId(*scaleIndex + 1, juce::dontSendNotification);
        selection->rootBox->setSelectedId(root + 1, juce::dontSendNotification);
    }
    else
    {
        // "Custom"; the root box keeps what it shows.
        selection->scaleBox->setSelectedId(0, juce::dontSendNotification);
    }

    selection->rootBox->setEnabled(! forced);
    selection->scaleBox->setEnabled(! forced);

    // Runs even if the boxes did not change, because the allowed notes may have; SimpleTab
    // recolours its keys here.
    if (changeCallback)
        changeCallback();
}
