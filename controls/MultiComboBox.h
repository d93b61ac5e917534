#pragma once
// The chooser branch of the property controls: the vibrato shape of every selected note. It shows
// the shape that all selected notes with a vibrato share, or "---" when they differ or none has
// one; a choice sets the shape of all of them as one undo step.

#include "ComboBox.h"
#include "MultiGraphObjectControl.h"
#include "VibratoShapeItems.h"

template <Extractor<varnok_audio::Property<int>> extractor>
class MultiComboBox
    : public MultiGraphObjectControl<int, varnok_audio::Property<int>, extractor, varnok_audio::ComboBox>,
      public juce::ComboBox::Listener
{
public:
    using Control = MultiGraphObjectControl<int, varnok_audio::Property<int>, extractor, varnok_audio::ComboBox>;

    static constexpr const char* noValueText = "---";

    // The control owns its items, so a chooser is complete wherever it is built.
    explicit MultiComboBox(std::shared_ptr<GraphData> graph) : Control(std::move(graph))
    {
        this->setTextWhenNothingSelected(noValueText);
        this->addListener(this);
        for (const auto& item : vibratoShapeItems())
            this->addItemWithIcon(item.text, item.id, makeVibratoShapeIcon(item));
        this->selectionChanged();
    }

    ~MultiComboBox() override { this->removeListener(this); }

    // Silently, so that a refresh never comes back as a choice; an id that is no item shows
    // "---".
    void updateValue() override { this->setSelectedId(sharedShape(), juce::dontSendNotification); }

    void comboBoxChanged(juce::ComboBox*) override
    {
        // Nothing chosen is no shape: notes never get 0.
        const int chosen = this->getSelectedId();
        if (chosen != 0)
            this->setSelectionValue(chosen);
        // A choice that changed no note must not stay on show.
        updateValue();
    }

    // The shape every watched note with the property holds, else 0.
    int sharedShape() const
    {
        const auto shared = this->sharedValueOfWatched();
        return shared.differs ? 0 : shared.value.value_or(0);
    }
};
