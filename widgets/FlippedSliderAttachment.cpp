/*
 * Reverses only the slider's mapping between value and position, so the values passed to and from
 * the parameter need no conversion. The constructor installs the mirrored range, asks for the
 * initial update and listens to the slider last. After that, values for the slider arrive through
 * setValue and the user's moves leave through sliderValueChanged. The ignoreCallbacks flag keeps
 * the first path from feeding the second.
 */
#include "FlippedSliderAttachment.h"

#include "AttachedControlBase.h"

namespace varnok_audio
{

class FlippedSliderAttachment::Pimpl : public AttachedControlBase, private juce::Slider::Listener
{
public:
    Pimpl(juce::AudioProcessorValueTreeState& stateToUse, const juce::String& parameterID, juce::Slider& sliderToUse)
        : AttachedControlBase(stateToUse, parameterID), slider(sliderToUse)
    {
        // An unknown identifier is the owner's mistake; the slider is then left as it was.
        if (auto* parameter = getParameter())
        {
            const auto range = parameter->getNormalisableRange();
            // The default is turned into the parameter's units with the unmirrored range, because
            // the slider's value is never mirrored. A single click with alt held resets the slider
            // too.
            slider.setDoubleClickReturnValue(true,
                                             static_cast<double>(range.convertFrom0to1(parameter->getDefaultValue())),
                                             juce::ModifierKeys::altModifier);
            slider.setNormalisableRange(makeMirroredRange(range));
        }
        sendInitialUpdate();
        // Registered last, so nothing the set-up above does to the slider reaches the parameter
        // through sliderValueChanged.
        slider.addListener(this);
    }

    ~Pimpl() override { slider.removeListener(this); }

    void setValue(float newValue) override
    {
        // The synchronous notification runs sliderValueChanged inside this call, on the same
        // thread. The lock must therefore be re-entrant, and the flag is still set when the
        // callback checks it. An asynchronous notification would arrive after the flag had been
        // restored.
        const juce::ScopedLock lock(selfCallbackMutex);
        const juce::ScopedValueSetter<bool> ignoring(ignoreCallbacks, true);
        slider.setValue(static_cast<double>(newValue), juce::sendNotificationSync);
    }

private:
    // The parameter's own mapping run backwards. Each function keeps a copy of the range and takes
    // the slider's current ends, so a later change of the slider's range is followed. The snapping
    // is not mirrored: legal values are the same whichever way the slider runs.
    static juce::NormalisableRange<double> makeMirroredRange(const juce::NormalisableRange<float>& parameterRange)
    {
        // Overwrites the ends in the lambda's own copy of the range, which is why the lambdas are
        // mutable. Skew, interval and any custom mapping of the parameter stay in force.
        auto withEnds = [](juce::NormalisableRange<float>& range, double start, double end)
        {
            range.start = static_cast<float>(start);
            range.end = static_cast<float>(end);
        };
        auto fromProportion = [r = parameterRange, withEnds](double start, double end, double proportion) mutable
        {
            withEnds(r, start, end);
            return static_cast<double>(r.convertFrom0to1(1.0f - static_cast<float>(proportion)));
        };
        // Inverse of fromProportion. In a linear range from 0 to 10 the value 2 has proportion 0.2
        // and so sits at 0.8; going back, 1 - 0.8 = 0.2 gives 2 again.
        auto toProportion = [r = parameterRange, withEnds](double start, double end, double value) mutable
        {
            withEnds(r, start, end);
            return static_cast<double>(1.0f - r.convertTo0to1(static_cast<float>(value)));
        };
        auto snap = [r = parameterRange, withEnds](double start, double end, double value) mutable
        {
            withEnds(r, start, end);
            return static_cast<double>(r.snapToLegalValue(static_cast<float>(value)));
        };
        juce::NormalisableRange<double> mirrored(static_cast<double>(parameterRange.start),
                                                 static_cast<double>(parameterRange.end), std::move(fromProportion),
                                                 std::move(toProportion), std::move(snap));
        // Interval and skew are only carried along as information here: with conversion functions
        // present the range does not apply its own skew, so the curve is not applied twice.
        mirrored.interval = static_cast<double>(parameterRange.interval);
        mirrored.skew = static_cast<double>(parameterRange.skew);
        mirrored.symmetricSkew = false;
        return mirrored;
    }

    void sliderValueChanged(juce::Slider*) override
    {
        const juce::ScopedLock lock(selfCallbackMutex);
        // A right-button drag moves the slider only.
        if (ignoreCallbacks || juce::ModifierKeys::getCurrentModifiers().isRightButtonDown())
            return;
        // Already in the parameter's units, so nothing is mirrored back.
        setNewDenormalisedValue(static_cast<float>(slider.getValue()));
    }

    void sliderDragStarted(juce::Slider*) override { beginParameterChange(); }
    void sliderDragEnded(juce::Slider*) override { endParameterChange(); }

    juce::Slider& slider;
    // True only while setValue is running.
    bool ignoreCallbacks = false;
    juce::CriticalSection selfCallbackMutex;
};

FlippedSliderAttachment::FlippedSliderAttachment(juce::AudioProcessorValueTreeState& state,
                                                 const juce::String& parameterID, juce::Slider& slider)
    : pimpl(std::make_unique<Pimpl>(state, parameterID, slider))
{
}

// Defined here because deleting the Pimpl needs its complete type, which the header only declares.
FlippedSliderAttachment::~FlippedSliderAttachment() = default;

} // namespace varnok_audio
