#pragma once
// The two drop-downs that pick the tuner's key: a root note and a scale of the scale table. It
// only shows and reports choices; its owner binds them to the tuner and writes the tuner's key
// back into the boxes silently.

#include "ComboBox.h"
#include "ComponentRow.h"
#include "LabeledComponent.h"

#include <functional>
#include <memory>
#include <optional>

namespace varnok_audio
{

class RootScaleSelection : public juce::Component
{
public:
    // Shown while the scale box has nothing selected.
    static constexpr const char* customScaleText = "Custom";

    RootScaleSelection();
    ~RootScaleSelection() override;

    // Passes the boxes' selections on: the scale index (none while "Custom" shows) and the root
    // pitch class (-1 while nothing is selected).
    void notifySelectionChanged();

    std::function<void(std::optional<int> scaleIndex, int rootIndex)> onSelectionChanged;
    // Item id = index + 1: the root's pitch class, the scale's place in the scale table.
    const std::shared_ptr<ComboBox> rootBox;
    const std::shared_ptr<ComboBox> scaleBox;
    const std::shared_ptr<LabeledComponent> rootLabel;
    const std::shared_ptr<LabeledComponent> scaleLabel;
    ComponentRow row;
};

} // namespace varnok_audio
