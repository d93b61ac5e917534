/*
 * Builds two labelled drop-downs in one row and fills them with note and scale names. A change in
 * either box goes through one method, which reports both selections together.
 */
#include "RootScaleSelection.h"

#include "ScaleDefinition.h"

namespace varnok_audio
{

// Members are initialised in declaration order, so the boxes exist before the labels that take
// them, and the labels before the row.
RootScaleSelection::RootScaleSelection()
    : rootBox(std::make_shared<ComboBox>()), scaleBox(std::make_shared<ComboBox>()),
      rootLabel(std::make_shared<LabeledComponent>("Root", rootBox, false)),
      scaleLabel(std::make_shared<LabeledComponent>("Scale", scaleBox, false)), row({rootLabel, scaleLabel}, 20)
{
    // Ids start at 1 because a combo box uses id 0 for no selection.
    rootBox->addItemList(noteNames, 1);
    rootBox->setSize(60, 30);
    rootBox->setSelectedId(1, juce::dontSendNotification);
    rootBox->onChange = [this] { notifySelectionChanged(); };

    int scaleId = 1;
    for (const auto& scale : scaleDefinitions)
        scaleBox->addItem(scale.name, scaleId++);
    scaleBox->setTextWhenNothingSelected(customScaleText);
    scaleBox->setSize(120, 30);
    scaleBox->setSelectedId(1, juce::dontSendNotification);
    scaleBox->onChange = [this] { notifySelectionChanged(); };

    addAndMakeVisible(row);
    setSize(row.getWidth(), row.getHeight());

    rootLabel->setTooltip("general.keyboard.root");
    scaleLabel->setTooltip("general.keyboard.scale");
}

RootScaleSelection::~RootScaleSelection()
{
    // The boxes are shared and may outlive this component; their callbacks must not.
    rootBox->onChange = nullptr;
    scaleBox->onChange = nullptr;
}

void RootScaleSelection::notifySelectionChanged()
{
    // Calling an empty std::function would throw, so changes are dropped until an owner sets the
    // callback.
    if (! onSelectionChanged)
        return;
    // The index is -1 with nothing selected, which becomes nullopt below; id 3 gives index 2.
    const int scaleIndex = scaleBox->getSelectedItemIndex();
    onSelectionChanged(scaleIndex < 0 ? std::nullopt : std::optional<int>(scaleIndex), rootBox->getSelectedItemIndex());
}

} // namespace varnok_audio
