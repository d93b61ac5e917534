#pragma once
// The strip along the bottom of the editor, whatever page is shown: the reference frequency and
// the detune ("Global Tuning"), and the time and pitch tolerances ("Note Tolerance"), each a slider
// bound to its plug-in parameter.

#include "ComponentRow.h"
#include "LabeledComponent.h"
#include "MeshBackground.h"
#include "Slider.h"

#include <memory>

class TunerOptions;

class GlobalSettings : public varnok_audio::MeshBackground<juce::Component>
{
public:
    static constexpr int stripHeight = 120;

    explicit GlobalSettings(TunerOptions& options);
    ~GlobalSettings() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The strip tiles from its own corner rather than from the editor's.
    juce::Point<int> getTextureOffset() const override;

    const std::shared_ptr<varnok_audio::Slider> referenceSlider;
    const std::shared_ptr<varnok_audio::Slider> detuneSlider;
    const std::shared_ptr<varnok_audio::LabeledComponent> referenceControl;
    const std::shared_ptr<varnok_audio::LabeledComponent> detuneControl;
    varnok_audio::ComponentRow tuningRow;
    const std::shared_ptr<varnok_audio::Slider> timeSlider;
    const std::shared_ptr<varnok_audio::Slider> pitchSlider;
    const std::shared_ptr<varnok_audio::LabeledComponent> timeControl;
    const std::shared_ptr<varnok_audio::LabeledComponent> pitchControl;
    varnok_audio::ComponentRow toleranceRow;
};
