#pragma once
// The check-box branch of the property controls: one on/off flag of every selected note. Checked
// when every selected note that has the flag holds it on, empty when every one holds it off or
// none has it, mixed when they differ. A click sets the flag of all of them as one undo step.

#include "Checkbox.h"
#include "MultiGraphObjectControl.h"
#include "SerializableProperty.h"

template <Extractor<varnok_audio::SerializableProperty<bool>> extractor>
class MultiCheckbox
    : public MultiGraphObjectControl<bool, varnok_audio::SerializableProperty<bool>, extractor, varnok_audio::Checkbox>
{
public:
    using Control =
        MultiGraphObjectControl<bool, varnok_audio::SerializableProperty<bool>, extractor, varnok_audio::Checkbox>;
    using State = varnok_audio::Checkbox::State;

    MultiCheckbox(std::shared_ptr<GraphData> graph, juce::String text) : Control(std::move(graph), std::move(text))
    {
        this->selectionChanged();
        this->addChangeListener(this);
    }

    ~MultiCheckbox() override { this->removeChangeListener(this); }

    // The state the watched notes call for; repaints only when it differs from the one shown.
    void updateValue() override { this->setState(stateOfSelection(), false); }

    // The box's own broadcaster reports a click; every other sender is a watched flag.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override
    {
        if (source != static_cast<juce::ChangeBroadcaster*>(this))
        {
            Control::changeListenerCallback(source);
            return;
        }
        this->setSelectionValue(this->state == State::checked);
        // A click that changed no note (none has the flag, or another edit is open) must not
        // leave the box showing a state the notes do not hold.
        updateValue();
    }

    State stateOfSelection() const
    {
        const auto shared = this->sharedValueOfWatched();
        if (shared.differs)
            return State::mixed;
        return shared.value.value_or(false) ? State::checked : State::unchecked;
    }
};
