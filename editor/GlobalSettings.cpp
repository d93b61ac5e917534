/*
 * Builds two rows of labelled sliders and ties each slider to a parameter in the processor's state
 * tree. The constructor wraps the sliders in captioned controls, groups those in rows and then
 * binds them one by one. After that the attachments carry the values both ways, and the code here
 * only places the rows and paints the background and captions.
 */
#include "GlobalSettings.h"

#include "PaintRoutines.h"
#include "ParameterIds.h"
#include "TunerOptions.h"

namespace
{
constexpr int rowGap = 20;
constexpr int sideMargin = 50;
constexpr int rowsTop = 40;

std::shared_ptr<varnok_audio::LabeledComponent> labeled(const juce::String& caption,
                                                        const std::shared_ptr<varnok_audio::Slider>& slider)
{
    return std::make_shared<varnok_audio::LabeledComponent>(caption, slider, false);
}

// The attachment is stored in the slider it serves, so the slider's owner also keeps the parameter
// connection alive. The tooltip is a help key, not text to display: HelpTooltipWindow climbs from
// the component under the mouse to the first non-empty tooltip, so a key on the control also
// covers the parts inside it.
void bind(varnok_audio::Slider& slider, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
          const juce::String& suffix, varnok_audio::LabeledComponent& control, const juce::String& helpKey)
{
    slider.attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(state, parameterID, slider);
    slider.setTextValueSuffix(suffix);
    control.setTooltip(helpKey);
}
} // namespace

// Members are initialised in the order the header declares them, whatever the order written here.
// Sliders must stay declared before the controls that wrap them, and controls before their row, or
// null pointers would be passed on.
GlobalSettings::GlobalSettings(TunerOptions& options)
    : varnok_audio::MeshBackground<juce::Component>(juce::Colour(0xff15242a)),
      referenceSlider(std::make_shared<varnok_audio::Slider>()), detuneSlider(std::make_shared<varnok_audio::Slider>()),
      referenceControl(labeled("Reference (A4)", referenceSlider)), detuneControl(labeled("Detune", detuneSlider)),
      tuningRow({referenceControl, detuneControl}, rowGap), timeSlider(std::make_shared<varnok_audio::Slider>()),
      pitchSlider(std::make_shared<varnok_audio::Slider>()), timeControl(labeled("Time", timeSlider)),
      pitchControl(labeled("Pitch", pitchSlider)), toleranceRow({timeControl, pitchControl}, rowGap)
{
    auto& state = options.parameters;
    bind(*referenceSlider, state, parameter_ids::a4frequency, "hz", *referenceControl,
         "global_settings.tuning.reference");
    bind(*detuneSlider, state, parameter_ids::pitchShift, "ct", *detuneControl, "global_settings.tuning.detune");
    bind(*timeSlider, state, parameter_ids::timeTolerance, "ms", *timeControl, "global_settings.tolerance.time");
    bind(*pitchSlider, state, parameter_ids::pitchTolerance, "ct", *pitchControl, "global_settings.tolerance.pitch");

    addAndMakeVisible(tuningRow);
    addAndMakeVisible(toleranceRow);
    // Comes last because a size change runs resized, which reads both rows. A width of 100 is just
    // the two side margins, so the rows get no space until a wider size is set.
    setSize(100, stripHeight);
}

GlobalSettings::~GlobalSettings() = default;

void GlobalSettings::paint(juce::Graphics& g)
{
    varnok_audio::drawTiledImage(g, texture, getTextureOffset());
    varnok_audio::drawCaptionAbove(g, tuningRow, "Global Tuning");
    varnok_audio::drawCaptionAbove(g, toleranceRow, "Note Tolerance");
}

void GlobalSettings::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // A strip 800 wide and 120 high leaves an area 700 by 80. The limits keep a strip smaller than
    // its margins from giving a negative size.
    const juce::Rectangle<float> area(static_cast<float>(sideMargin), static_cast<float>(rowsTop),
                                      static_cast<float>(juce::jmax(width - 2 * sideMargin, 0)),
                                      static_cast<float>(height > rowsTop ? height - rowsTop : 0));

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    // Each row's current width is also its minimum, so the shrink factor cannot squeeze it, and
    // with no growth the spare width all goes between the two rows. Vertically they stretch to the
    // area.
    for (auto* row : {&tuningRow, &toleranceRow})
    {
        const auto rowWidth = static_cast<float>(row->getWidth());
        const auto rowHeight = static_cast<float>(row->getHeight());
        box.items.add(juce::FlexItem(rowWidth, rowHeight, *row)
                          .withMinWidth(rowWidth)
                          .withMinHeight(rowHeight)
                          .withFlex(0.0f, 1.0f)
                          .withAlignSelf(juce::FlexItem::AlignSelf::stretch));
    }
    box.performLayout(area);
}

juce::Point<int> GlobalSettings::getTextureOffset() const
{
    return {};
}
