#pragma once
// Notes with given slopes for the slope sliders, and mouse gestures on a slider with keys held.

#include "ControlFixture.h"
#include "MouseEvents.h"
#include "PropertyExtractors.h"
#include "SlopeSliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace controlstest
{

struct SlopeValues
{
    float start;
    float end;

    bool operator==(const SlopeValues& other) const { return start == other.start && end == other.end; }
};

inline void PrintTo(const SlopeValues& values, std::ostream* out)
{
    *out << values.start << "->" << values.end;
}

// A gesture in the slider's own pixels along its middle, with the buttons and keys of every event.
class SliderGesture
{
public:
    SliderGesture(juce::Slider& target, int pressX, juce::ModifierKeys keys = {})
        : slider(target), from(pressX, 15), mods(keys.withFlags(juce::ModifierKeys::leftButtonModifier))
    {
        slider.mouseDown(widgets_test::mouseEventAt(slider, from, mods, from));
    }

    void dragTo(int x, juce::ModifierKeys keys)
    {
        mods = keys.withFlags(juce::ModifierKeys::leftButtonModifier);
        dragTo(x);
    }

    void dragTo(int x)
    {
        last = {x, 15};
        slider.mouseDrag(widgets_test::mouseEventAt(slider, last, mods, from, 1, true));
    }

    void release() { slider.mouseUp(widgets_test::mouseEventAt(slider, last, mods, from, 1, last != from)); }

private:
    juce::Slider& slider;
    juce::Point<int> from;
    juce::Point<int> last = from;
    juce::ModifierKeys mods;
};

class SlopeFixture : public ControlFixture
{
protected:
    // Notes at 0, 100, 200 … with the slope's start and end set.
    std::vector<std::shared_ptr<GraphObject>> addSlopes(Extractor<Slope> slope, const std::vector<SlopeValues>& values)
    {
        std::vector<std::shared_ptr<GraphObject>> notes;
        for (const auto& value : values)
        {
            auto note = addNote(static_cast<int32_t>(notes.size()) * 100);
            slope(note)->start.setValue(value.start);
            slope(note)->end.setValue(value.end);
            notes.push_back(note);
        }
        return notes;
    }

    std::vector<std::shared_ptr<GraphObject>> selectSlopes(Extractor<Slope> slope,
                                                           const std::vector<SlopeValues>& values)
    {
        auto notes = addSlopes(slope, values);
        select(notes);
        return notes;
    }

    static std::vector<SlopeValues> slopesOf(Extractor<Slope> slope,
                                             const std::vector<std::shared_ptr<GraphObject>>& notes)
    {
        std::vector<SlopeValues> values;
        for (const auto& note : notes)
            values.push_back({slope(note)->start.getValue(), slope(note)->end.getValue()});
        return values;
    }

    static Extractor<Slope> slopeOf(bool formant) { return formant ? &extractFormantShift : &extractTargetNote; }

    // A slider of the kind over the formant-shift slope in semitones, or over the target-note slope
    // with note names, as the pages build them.
    template <template <Extractor<Slope>> class Kind> std::unique_ptr<varnok_audio::Slider> sliderOver(bool formant)
    {
        if (formant)
            return std::make_unique<Kind<&extractFormantShift>>(graph, false);
        return std::make_unique<Kind<&extractTargetNote>>(graph, true);
    }

    // The x of a value on a slider, in its pixels.
    static int xOf(juce::Slider& slider, double value)
    {
        return juce::roundToInt(slider.valueToProportionOfLength(value) * slider.getWidth());
    }

    // A fine drag's amount: not a whole number of semitones.
    static ::testing::AssertionResult isFractionOfSemitones(float moved)
    {
        if (std::abs(moved - std::round(moved)) > 0.05f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "moved by " << moved << ", whole semitones";
    }

    static juce::String shownText(varnok_audio::Slider& slider) { return slider.getValueBoxText(*valueBoxOf(slider)); }

    static inline const juce::ModifierKeys noKeys{};
    static inline const juce::ModifierKeys shift{juce::ModifierKeys::shiftModifier};
};

} // namespace controlstest
