/*
 * Builds and lays out a page with correction knobs, a meter, scale, range, transpose and formant
 * controls, and a scrolling keyboard along the bottom. Knobs and sliders follow their parameters
 * through attachments, but the range box is kept in step by hand. Choosing a preset moves the two
 * range edges in the options, and a change of either edge returns through valueChanged, which
 * silently selects the matching entry. Layout runs from the bottom up: the keyboard strip first,
 * then the rows above it, then the knobs in what remains.
 */
#include "AdvancedTab.h"

#include "GuiMessageServer.h"
#include "PaintRoutines.h"
#include "ParameterIds.h"
#include "TunerOptions.h"

#include <utility>

namespace
{
constexpr int rowGap = 20;
constexpr int viewportBarInset = 10;
constexpr int sideMargin = 50;
constexpr int selectionRowX = 70;
// Between the selection row and what lies above and below it.
constexpr int rowSpacing = 25;
constexpr int transposeGap = 40;
constexpr int panelCornerSize = 9;

using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

// The slider owns its attachment, so the binding to the parameter lasts as long as the slider
// does, whichever row ends up holding it.
std::shared_ptr<varnok_audio::Slider> attachedSlider(juce::AudioProcessorValueTreeState& state,
                                                     const juce::String& parameterID, const juce::String& suffix)
{
    auto slider = std::make_shared<varnok_audio::Slider>();
    slider->attachment = std::make_unique<SliderAttachment>(state, parameterID, *slider);
    slider->setTextValueSuffix(suffix);
    return slider;
}

// Wraps a control in a captioned component of the given type and puts the help key on the wrapper.
// The wrapper shares ownership of the child.
template <typename Wrapper>
std::unique_ptr<Wrapper> labeled(const juce::String& caption, std::shared_ptr<juce::Component> child,
                                 const juce::String& helpKey)
{
    auto wrapper = std::make_unique<Wrapper>(caption, std::move(child), false);
    wrapper->setTooltip(helpKey);
    return wrapper;
}
} // namespace

// The parameters are moved from first, so the later initialisers read the members instead. The
// keyboard view and the range box are shared with the components that show them, while the tab
// keeps its own pointers to reach them later.
AdvancedTab::AdvancedTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer)
    : tunerOptions(std::move(options)), guiMessageServer(std::move(messageServer)),
      keyboardView(std::make_shared<AdvancedKeyboardView>(tunerOptions, guiMessageServer)),
      keyboardViewport(keyboardView, true, false, viewportBarInset),
      rootScaleSelection(std::make_shared<varnok_audio::RootScaleSelection>()),
      rootScaleAttachment(tunerOptions, rootScaleSelection, {}),
      rangeBox(std::make_shared<PitchDetectionRangeComboBox>())
{
    // An opaque component promises JUCE to cover its whole area, which paint keeps by filling the
    // background first.
    setOpaque(true);
    auto& state = tunerOptions->parameters;

    correctionMeter.setTooltip("advanced.correction_meter");
    addAndMakeVisible(correctionMeter);

    transitionAttachment =
        std::make_unique<varnok_audio::FlippedSliderAttachment>(state, parameter_ids::transitionTime, transitionKnob);
    transitionKnob.setTextValueSuffix("ms");
    transitionKnob.setTooltip("general.transition_time");
    addAndMakeVisible(transitionKnob);

    tightnessAttachment =
        std::make_unique<varnok_audio::FlippedSliderAttachment>(state, parameter_ids::retuneSpeed, tightnessKnob);
    tightnessKnob.setTextValueSuffix("ms");
    tightnessKnob.setTooltip("general.tightness");
    addAndMakeVisible(tightnessKnob);

    correctionKnob.attachment =
        std::make_unique<SliderAttachment>(state, parameter_ids::correctionAmount, correctionKnob);
    correctionKnob.setTextValueSuffix("%");
    correctionKnob.setTooltip("general.correction_amount");
    addAndMakeVisible(correctionKnob);

    addAndMakeVisible(keyboardViewport);

    // Selects the entry for the stored range before the change handler is attached, so opening the
    // page applies no preset.
    showPresetOfRange();
    tunerOptions->detectionRangeLow.valueObject.addListener(this);
    tunerOptions->detectionRangeHigh.valueObject.addListener(this);
    // Only a user's choice applies a preset: the box's own silent re-selection also changes its
    // id value, a moment later, and would pull back an edge that is being dragged meanwhile.
    rangeBox->onChange = [this] { presetChosen(); };

    std::shared_ptr<juce::Component> rangeControl =
        labeled<varnok_audio::LabeledComponent>("Pitch range", rangeBox, "advanced.pitch_range");
    // The row gets its finished size here from its two children; resized() later reads that size
    // and only moves the row.
    selectionRow = std::make_unique<varnok_audio::ComponentRow>(
        std::vector<std::shared_ptr<juce::Component>>{rootScaleSelection, rangeControl}, rowGap);
    addAndMakeVisible(*selectionRow);

    transposeSlider = attachedSlider(state, parameter_ids::pitchTranspose, " steps");
    transposeControl =
        labeled<varnok_audio::LabeledComponent>("Transpose", transposeSlider, "advanced.scale_transpose");
    addAndMakeVisible(*transposeControl);

    std::shared_ptr<juce::Component> preservationControl = labeled<varnok_audio::LabeledComponent>(
        "Preservation", attachedSlider(state, parameter_ids::formantCorrection, "%"), "general.formant_preservation");
    shiftSlider = attachedSlider(state, parameter_ids::formantShift, "st");
    std::shared_ptr<juce::Component> shiftControl =
        labeled<varnok_audio::LabeledComponent>("Shift", shiftSlider, "general.formant_shift");
    formantsRow = std::make_unique<varnok_audio::ComponentRow>(
        std::vector<std::shared_ptr<juce::Component>>{preservationControl, shiftControl}, rowGap);
    addAndMakeVisible(*formantsRow);
}

// The options are shared and may outlive the page, so its listeners have to go. The box is shared
// too, and its handler captures this page.
AdvancedTab::~AdvancedTab()
{
    tunerOptions->detectionRangeLow.valueObject.removeListener(this);
    tunerOptions->detectionRangeHigh.valueObject.removeListener(this);
    rangeBox->onChange = nullptr;
}

bool AdvancedTab::advanceFrame()
{
    const auto& latest = guiMessageServer->getLatestMessage();
    // All three notes are needed: the meter shows a target, and the correction is a difference of
    // the other two.
    correctionMeter.hasReading =
        latest.inputNote.has_value() && latest.outputNote.has_value() && latest.targetNote.has_value();
    if (correctionMeter.hasReading)
    {
        correctionMeter.targetNote = *latest.targetNote;
        // Signed, in semitones: an input of 59.7 corrected to 60.0 gives +0.3, and a note pulled
        // down gives a negative value.
        correctionMeter.correction = *latest.outputNote - *latest.inputNote;
    }
    // Repainted without a reading too, so the meter reflects that the notes are gone.
    correctionMeter.repaint();
    return false;
}

// Looks up the entry for the current edges, with fractions of a note cut off.
void AdvancedTab::showPresetOfRange()
{
    const int id = PitchDetectionRangeComboBox::idOfRange(static_cast<int>(tunerOptions->getLowestDetectableNote()),
                                                          static_cast<int>(tunerOptions->getHighestDetectableNote()));
    // Silent, or selecting an entry here would run presetChosen and write the range back to the
    // options.
    rangeBox->setSelectedId(id, juce::dontSendNotification);
}

// Moves both range edges to the preset with the given id. Ids count from 1 while the array counts
// from 0, so id 1 is entry 0.
void AdvancedTab::applyPreset(int id)
{
    // JUCE reports id 0 when nothing is selected; that and any id past the table leave the range
    // as it is.
    if (id < 1 || id > static_cast<int>(detectionRangePresets.size()))
        return;
    const auto& preset = detectionRangePresets[static_cast<size_t>(id - 1)];
    // The edges never meet: a preset above the current range moves its high edge first, or the
    // low one would stop below the old high edge.
    if (preset.lowNote >= static_cast<int>(tunerOptions->getHighestDetectableNote()))
    {
        // With a current range of 40 to 52 and a preset of 60 to 80, the high edge goes to 80
        // first, which makes room for the low edge at 60.
        tunerOptions->setDetectionRangeHigh(preset.highNote);
        tunerOptions->setDetectionRangeLow(preset.lowNote);
    }
    else
    {
        // Here the preset's low note lies below the current high edge, so the low edge can go
        // first. That also serves a preset below the range: from 60 to 80 down to 40 to 52, the
        // low edge reaches 40 before the high one comes down to 52.
        tunerOptions->setDetectionRangeLow(preset.lowNote);
        tunerOptions->setDetectionRangeHigh(preset.highNote);
    }
}

// The Value passed in is compared by its source, since a Value is a handle and two handles can
// refer to the same data.
void AdvancedTab::valueChanged(juce::Value& value)
{
    if (value.refersToSameSourceAs(tunerOptions->detectionRangeLow.valueObject) ||
        value.refersToSameSourceAs(tunerOptions->detectionRangeHigh.valueObject))
        showPresetOfRange();
}

// Applies the chosen preset and scrolls the keyboard to it. Comparing the range before and after
// means that choosing the preset already in force leaves the user's scroll position alone.
void AdvancedTab::presetChosen()
{
    const auto range = [this]
    {
        return std::pair<int, int>(static_cast<int>(tunerOptions->getLowestDetectableNote()),
                                   static_cast<int>(tunerOptions->getHighestDetectableNote()));
    };
    const auto before = range();
    applyPreset(rangeBox->getSelectedId());
    // The user sees the range just chosen.
    if (range() != before)
        scrollToDetectionRange();
}

// Centres the view on the midpoint of the two edge keys. With edges at 300 and 700 and a viewport
// 400 wide, the middle is 500 and the visible part starts at 300.
void AdvancedTab::scrollToDetectionRange()
{
    auto& overlay = keyboardView->overlay;
    const int low = overlay.keyCentreX(static_cast<int>(tunerOptions->getLowestDetectableNote()));
    const int high = overlay.keyCentreX(static_cast<int>(tunerOptions->getHighestDetectableNote()));
    // From the options, so a range just set counts before the overlay hears of it.
    const int middle = (low + high) / 2;
    if (keyboardViewport.horizontalRange != nullptr)
        keyboardViewport.horizontalRange->setVisibleStart(middle - keyboardViewport.getWidth() / 2);
}

void AdvancedTab::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    const int keyboardHeight = keyboardView->getHeight();
    // Placed first because the rows are positioned from the strip's top edge, and because
    // scrolling below needs the viewport's width.
    keyboardViewport.setBounds(0, height - keyboardHeight, width, keyboardHeight);
    // Happens once, at the first layout with a real width; later resizes keep the position the
    // user scrolled to.
    if (! scrolledToRange && width > 0)
    {
        scrolledToRange = true;
        scrollToDetectionRange();
    }

    // The row sits rowSpacing above the strip. The transpose control and the formants row share
    // its top edge, the former to its right and the latter against the right margin.
    selectionRow->setTopLeftPosition(selectionRowX, keyboardViewport.getY() - selectionRow->getHeight() - rowSpacing);
    transposeControl->setTopLeftPosition(selectionRow->getRight() + transposeGap, selectionRow->getY());
    formantsRow->setTopLeftPosition(width - formantsRow->getWidth() - sideMargin, selectionRow->getY());

    // The height left above the selection row. At 200 the knob area spans 0 to 200; at -30, in a
    // very low window, it starts at -30 with height 0, so the rectangle never gets a negative
    // height.
    const int r = selectionRow->getY() - rowSpacing;
    const juce::Rectangle<int> knobArea(sideMargin, juce::jmin(r, 0),
                                        juce::jmax(juce::jmin(width, knobAreaMaxWidth) - 2 * sideMargin, 0),
                                        juce::jmax(r, 0));

    // Knobs do not grow, and their minimum width keeps them from shrinking; spaceBetween puts the
    // spare width between them, with the outer two at the area's ends.
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::center;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    // One line of the knobs at their own sizes, centred in the area's height: the framework's
    // single line spans the whole area, so the items are centred in it rather than stretched.
    for (auto* knob : {&transitionKnob, &tightnessKnob, &correctionKnob})
        box.items.add(juce::FlexItem(*knob)
                          .withMinWidth(static_cast<float>(knob->getWidth()))
                          .withMinHeight(static_cast<float>(knob->getHeight()))
                          .withMaxHeight(static_cast<float>(knob->getHeight()))
                          .withFlex(0.0f, 1.0f)
                          .withAlignSelf(juce::FlexItem::AlignSelf::center));
    box.performLayout(knobArea);

    // Centred on the same height as the knobs but placed from the page's right edge, so it stays
    // there when the knob area has reached its maximum width.
    correctionMeter.setTopLeftPosition(width - correctionMeter.getWidth() - sideMargin,
                                       static_cast<int>(static_cast<float>(knobArea.getY()) +
                                                        static_cast<float>(knobArea.getHeight()) / 2.0f -
                                                        static_cast<float>(correctionMeter.getHeight() / 2)));
}

void AdvancedTab::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.fillAll(juce::Colour(backgroundColour));

    g.setColour(juce::Colour(panelColour));
    const int stripTop = keyboardViewport.getY();
    // The height is clamped, so a strip that starts below the page draws nothing.
    g.fillRect(0, stripTop, width, juce::jmax(height - stripTop, 0));
    // A tab-shaped panel that rises from the strip behind the selection row.
    const int panelTop = selectionRow->getY() - 15;
    // Reaches 20 pixels past the row on either side and down to the page's bottom. Its lower
    // corners fall on the strip, which has the same colour, so just the upper rounding shows.
    g.fillRoundedRectangle(static_cast<float>(selectionRow->getX() - 20), static_cast<float>(panelTop),
                           static_cast<float>(selectionRow->getWidth() + 40), static_cast<float>(height - panelTop),
                           static_cast<float>(panelCornerSize));

    // Drawn by the page, outside the row's bounds, since a component's own painting is clipped to
    // its area.
    varnok_audio::drawCaptionAbove(g, *formantsRow, "Formants");
}
