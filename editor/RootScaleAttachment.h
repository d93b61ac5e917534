#pragma once
// Ties a pair of root and scale boxes to the key in force: a scale chosen in the boxes becomes the
// active scale on the chosen root, and every change of the allowed notes or the scale overrides
// sets the boxes to what rules (both overrides, else the active scale, else "Custom"). The boxes
// are disabled while the overrides rule. Message thread.

#include "RootScaleSelection.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class TunerOptions;

class RootScaleAttachment : public juce::MessageListener
{
public:
    // Shows the key in force and calls onUpdate before it returns; onUpdate may be empty.
    RootScaleAttachment(std::shared_ptr<TunerOptions> options,
                        std::shared_ptr<varnok_audio::RootScaleSelection> selection, std::function<void()> onUpdate);
    ~RootScaleAttachment() override;

    RootScaleAttachment(const RootScaleAttachment&) = delete;
    RootScaleAttachment& operator=(const RootScaleAttachment&) = delete;

    void handleMessage(const juce::Message& message) override;

    // Sets the boxes, without notification, to the key in force, then calls the change callback.
    void updateSelection();

private:
    void selectionChanged(std::optional<int> scaleIndex, int rootIndex);

    const std::shared_ptr<TunerOptions> options;
    const std::shared_ptr<varnok_audio::RootScaleSelection> selection;
    const std::function<void()> changeCallback;
};
