#pragma once
// The slider branch of the property controls: a value bar over one numeric property of every
// selected note. The box shows the one value, "min - max" when the notes differ, or "---" when no
// selected note has the property. A drag adds one amount to every note's value from the press,
// as one undo step; a typed value sets every note to it, as one undo step.
//
// The bar's range starts the spread of the values below the property's start, with the thumb on
// the smallest value, so the ends of the bar bring every value to the property's bounds.
// Derived sliders may replace the drag delta, the typed-value step and the drag's transaction.

#include "IncrementPropertyAction.h"
#include "MultiGraphObjectControl.h"
#include "Slider.h"

#include <cmath>
#include <memory>
#include <optional>
#include <set>

template <typename T, typename Property, Extractor<Property> extractor>
class MultiSlider : public MultiGraphObjectControl<T, Property, extractor, varnok_audio::Slider>,
                    public juce::Slider::Listener
{
    static_assert(std::is_floating_point_v<T>, "the slider edits floats");

public:
    using Control = MultiGraphObjectControl<T, Property, extractor, varnok_audio::Slider>;
    using IncrementAction = IncrementPropertyAction<T, Property, extractor>;

    static constexpr const char* noValueText = "---";

    // decimals: the digits shown after the point, which set the bar's step (10^-decimals).
    // inverted: the largest value at the left end.
    MultiSlider(std::shared_ptr<GraphData> graph, const juce::String& suffix, int decimalPlaces, bool invertedBar)
        : Control(std::move(graph)), decimals(decimalPlaces), inverted(invertedBar)
    {
        this->addListener(this);
        this->setTextValueSuffix(suffix);
        this->setScrollWheelEnabled(false);
        hookValueBox();
        this->selectionChanged();
    }

    ~MultiSlider() override
    {
        // A gesture cut short by the page going away is kept as it stands.
        if (dragging)
            commitDragTransaction();
        this->removeListener(this);
    }

    juce::String getValueBoxText(juce::Label&) override { return valueBoxText; }

    void updateValue() override
    {
        const Property* first = nullptr;
        T smallest{};
        T largest{};
        for (const auto& member : this->watchedObjects)
        {
            if (const auto* property = Control::propertyOf(member))
            {
                const T value = Control::readValue(*property);
                if (first == nullptr)
                {
                    first = property;
                    smallest = largest = value;
                }
                smallest = juce::jmin(smallest, value);
                largest = juce::jmax(largest, value);
            }
        }

        if (first == nullptr)
        {
            valueBoxText = noValueText;
            typedValueGrid.reset();
            showBar({0.0, 1.0, 0.0, 1.0}, 0.0);
        }
        else
        {
            const T spread = largest - smallest;
            if (! dragging)
                showRange(*first, smallest, spread);
            valueBoxText = spread != T{} ? textOf(smallest) + " - " + textOf(largest) : textOf(smallest);
        }
        showValueBoxText();
        this->repaint();
    }

    // The bar's value as text, with the suffix and the bar's decimals.
    juce::String textOf(double value) { return this->getTextFromValue(value); }

    int getDecimals() const noexcept { return decimals; }
    bool isInverted() const noexcept { return inverted; }
    double getDragBase() const noexcept { return dragBase; }
    bool isDragging() const noexcept { return dragging; }

    // Keys do not move the bar: a step would set every note to the thumb's value.
    bool keyPressed(const juce::KeyPress&) override { return false; }

    void lookAndFeelChanged() override
    {
        juce::Slider::lookAndFeelChanged();
        // The framework made a new value box.
        hookValueBox();
        showValueBoxText();
    }

protected:
    void startedDragging() override
    {
        dragging = this->getThumbBeingDragged() >= 0;
        if (dragging)
            beginDragTransaction();
    }

    void stoppedDragging() override
    {
        if (dragging)
        {
            commitDragTransaction();
            dragging = false;
        }
        updateValue();
    }

    virtual void beginDragTransaction()
    {
        originals = collectOriginals<T, Property, extractor>(*this->graphData);
        dragTransaction = this->template beginEdit<IncrementAction>();
    }

    virtual void commitDragTransaction()
    {
        Control::commitEdit(dragTransaction, anyValueChangedSince<T, Property, extractor>(originals));
    }

    // Every step starts again from the values at the press: the transaction undoes the last one.
    virtual void applyDragDelta(T delta)
    {
        if (dragTransaction.isOpen())
            dragTransaction.apply(std::make_unique<IncrementAction>(originals, delta));
    }

    virtual T getDragDelta() { return static_cast<T>(this->getValue() - dragBase); }

    // A note deleted or replaced during a drag goes back to its value from the press and takes no
    // further steps; the others keep the drag's amount.
    void notesLeftGraph() override
    {
        if (! dragging || ! dropNotesOutsideGraph(originals))
            return;
        applyDragDelta(getDragDelta());
    }

    // Whether any entry was dropped.
    bool dropNotesOutsideGraph(OriginalValueMap<T>& values) const
    {
        std::set<const GraphObject*> inGraph;
        for (const auto& object : this->graphData->objects)
            inGraph.insert(object.get());
        bool dropped = false;
        for (auto it = values.begin(); it != values.end();)
        {
            const auto object = it->first.lock();
            if (object != nullptr && inGraph.count(object.get()) == 0)
            {
                it = values.erase(it);
                dropped = true;
            }
            else
            {
                ++it;
            }
        }
        return dropped;
    }

    // A typed value on the bar's step counted from the property's start: the grid the bar has
    // with one note selected. The bar's own grid starts below that by the spread, which would
    // turn a typed 20 into 20.5 for notes at 10.5 and 20. Out-of-range values reach the bounds.
    virtual T snapTypedValue(double typed) { return static_cast<T>(typedValueGrid->snapToLegalValue(typed)); }

    void sliderValueChanged(juce::Slider*) override
    {
        if (dragging)
            applyDragDelta(getDragDelta());
        else
            this->setSelectionValue(static_cast<T>(this->getValue()));
    }

    // Every entry sets the notes, also one equal to the value the thumb shows, which the
    // framework would not report as a change.
    void valueBoxTextEdited(const juce::String& text)
    {
        const double typed = this->getValueFromText(text);
        if (typedValueGrid.has_value() && std::isfinite(typed))
            this->setSelectionValue(snapTypedValue(typed));
        updateValue();
    }

    const int decimals;
    const bool inverted;
    juce::String valueBoxText;
    OriginalValueMap<T> originals;
    // Where the thumb stood at the last refresh outside a drag: drag deltas count from there.
    double dragBase = 0.0;
    bool dragging = false;
    TransactionHandle<GraphData, IncrementAction> dragTransaction;

private:
    struct BarRange
    {
        double lower, upper, step, skew;
        bool operator==(const BarRange& other) const
        {
            return lower == other.lower && upper == other.upper && step == other.step && skew == other.skew;
        }
    };

    void showRange(const Property& first, T smallest, T spread)
    {
        const auto& propertyRange = first.getRange();
        const double start = static_cast<double>(propertyRange.start);
        const double upper = juce::jmax(static_cast<double>(propertyRange.end), start);
        double step = 1.0;
        for (int i = 0; i < decimals; ++i)
            step /= 10.0;
        const double lower = static_cast<double>(static_cast<T>(start) - spread);
        typedValueGrid.emplace(start, upper, step);
        showBar({lower, upper, step, static_cast<double>(propertyRange.skew)}, static_cast<double>(smallest));
    }

    // Setting a range rewrites the box's text, which would close an editor the click that ended
    // a gesture has just opened: an unchanged range is left as it is.
    void showBar(const BarRange& range, double thumb)
    {
        if (! (shownBar.has_value() && *shownBar == range))
        {
            shownBar = range;
            this->setNormalisableRange(inverted ? backwardRange(range) : forwardRange(range));
        }
        this->setValue(thumb, juce::dontSendNotification);
        dragBase = this->getValue();
    }

    static juce::NormalisableRange<double> forwardRange(const BarRange& range)
    {
        if (range.step == 0.0)
            return {range.lower, range.upper};
        return {range.lower, range.upper, range.step, range.skew};
    }

    // The skew and the step work inside the mapping, on a range whose bounds the framework hands
    // in.
    static juce::NormalisableRange<double> backwardRange(const BarRange& range)
    {
        const auto forward = forwardRange(range);
        const auto withBounds = [forward](double rangeStart, double rangeEnd)
        {
            auto copy = forward;
            copy.start = rangeStart;
            copy.end = rangeEnd;
            return copy;
        };
        juce::NormalisableRange<double> backward(
            range.lower, range.upper,
            [withBounds](double s, double e, double proportion)
            { return withBounds(s, e).convertFrom0to1(1.0 - proportion); },
            [withBounds](double s, double e, double value)
            { return 1.0 - withBounds(s, e).convertTo0to1(juce::jlimit(s, e, value)); },
            [withBounds](double s, double e, double value) { return withBounds(s, e).snapToLegalValue(value); });
        backward.interval = range.step;
        return backward;
    }

    // The framework writes the thumb's value into the box; an entry must differ from what the
    // box holds to be reported, so it holds the shown text, "min - max" included. Setting a
    // label's text closes its editor: a refresh while the user types leaves the box alone.
    void showValueBoxText()
    {
        auto* box = valueBox();
        if (box != nullptr && ! box->isBeingEdited() && box->getText() != valueBoxText)
            box->setText(valueBoxText, juce::dontSendNotification);
    }

    juce::Label* valueBox()
    {
        for (auto* child : this->getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label;
        return nullptr;
    }

    void hookValueBox()
    {
        if (auto* box = valueBox())
            box->onTextChange = [this, box] { valueBoxTextEdited(box->getText()); };
    }

    // Start and end of the property, the bar's step.
    std::optional<juce::NormalisableRange<double>> typedValueGrid;
    std::optional<BarRange> shownBar;
};
