#pragma once
// The slider over the start of a slope on every selected note. Whatever it changes on a start it
// changes by the same amount on that slope's end, so each slope keeps its shape and moves up or
// down as a whole; only the range's ends, which clamp start and end each on its own, bend it.
// It shows and watches the starts alone.

#include "ChainedAction.h"
#include "NotePropertyMultiSlider.h"

#include <cmath>
#include <memory>

template <Extractor<Slope::NoteProperty> startExtractor, Extractor<Slope::NoteProperty> endExtractor>
class SlopeStartMultiSlider : public NotePropertyMultiSlider<startExtractor>
{
public:
    using Base = NotePropertyMultiSlider<startExtractor>;
    using StartIncrement = IncrementPropertyAction<float, Slope::NoteProperty, startExtractor>;
    using EndIncrement = IncrementPropertyAction<float, Slope::NoteProperty, endExtractor>;
    // Start first; undone end first.
    using SlopeIncrement = ChainedAction<GraphData, StartIncrement, EndIncrement>;

    SlopeStartMultiSlider(const std::shared_ptr<GraphData>& graph, bool showNoteNames) : Base(graph, showNoteNames) {}

    ~SlopeStartMultiSlider() override
    {
        // The base's destructor would reach only its own, unused drag.
        if (this->dragging)
        {
            commitDragTransaction();
            this->dragging = false;
        }
    }

    // Each slope moves by its own amount, so each is committed on its own; the steps just made are
    // then folded into one. Steps that recorded nothing (a slope already there, or held at the
    // range's end) are not counted, so no older entry is ever folded in.
    void setSelectionValue(float value) override
    {
        auto& graph = *this->graphData;
        if (graph.hasOpenTransaction())
            return;
        const auto starts = collectOriginals<float, Slope::NoteProperty, startExtractor>(graph);
        const std::size_t stepsBefore = graph.getUndoStack().size();
        for (const auto& [key, start] : starts)
        {
            const auto note = key.lock();
            const Slope::NoteProperty* end = note != nullptr ? endExtractor(note) : nullptr;
            if (end == nullptr)
                continue;
            const float delta = value - start;
            const OriginalValueMap<float> oneStart{{key, start}};
            const OriginalValueMap<float> oneEnd{{key, end->getValue()}};
            auto action = makeIncrement(oneStart, oneEnd, delta);
            if (! action->hasEffect())
                continue;
            auto transaction = this->template beginEdit<SlopeIncrement>();
            transaction.apply(std::move(action));
            this->commitEdit(transaction, anyChangedSince(oneStart, oneEnd));
        }
        const std::size_t stepsAdded = graph.getUndoStack().size() - stepsBefore;
        for (std::size_t i = 1; i < stepsAdded; ++i)
            graph.mergeLastActions();
    }

protected:
    // A typed start may reach below the range as far as the bar does (the spread of the starts
    // below it): each slope then moves by its own full amount, its start held at the range's start
    // and its end moved as far as the range allows. On the bar's step, counted from the range's
    // start.
    float snapTypedValue(double typed) override
    {
        for (const auto& member : this->watchedObjects)
        {
            if (const auto* start = Base::Control::propertyOf(member))
            {
                const double origin = static_cast<double>(start->getRange().start);
                const double step = this->getInterval();
                const double onStep = origin + step * std::floor((typed - origin) / step + 0.5);
                return static_cast<float>(juce::jlimit(this->getMinimum(), this->getMaximum(), onStep));
            }
        }
        return Base::snapTypedValue(typed);
    }

    void beginDragTransaction() override
    {
        startOriginals = collectOriginals<float, Slope::NoteProperty, startExtractor>(*this->graphData);
        endOriginals = collectOriginals<float, Slope::NoteProperty, endExtractor>(*this->graphData);
        slopeDragTransaction = this->template beginEdit<SlopeIncrement>();
    }

    void commitDragTransaction() override
    {
        this->commitEdit(slopeDragTransaction, anyChangedSince(startOriginals, endOriginals));
    }

    // As for one property: a note gone from the graph mid-drag gets back both its values from the
    // press and takes no further steps.
    void notesLeftGraph() override
    {
        if (! this->dragging)
            return;
        const bool startsDropped = this->dropNotesOutsideGraph(startOriginals);
        const bool endsDropped = this->dropNotesOutsideGraph(endOriginals);
        if (startsDropped || endsDropped)
            applyDragDelta(this->getDragDelta());
    }

    // From the values at the press every time: the transaction undoes the step before.
    void applyDragDelta(float delta) override
    {
        if (slopeDragTransaction.isOpen())
            slopeDragTransaction.apply(makeIncrement(startOriginals, endOriginals, delta));
    }

private:
    static std::unique_ptr<SlopeIncrement> makeIncrement(const OriginalValueMap<float>& starts,
                                                         const OriginalValueMap<float>& ends, float delta)
    {
        return std::make_unique<SlopeIncrement>(std::make_unique<StartIncrement>(starts, delta),
                                                std::make_unique<EndIncrement>(ends, delta));
    }

    static bool anyChangedSince(const OriginalValueMap<float>& starts, const OriginalValueMap<float>& ends)
    {
        return anyValueChangedSince<float, Slope::NoteProperty, startExtractor>(starts) ||
               anyValueChangedSince<float, Slope::NoteProperty, endExtractor>(ends);
    }

    OriginalValueMap<float> startOriginals;
    OriginalValueMap<float> endOriginals;
    TransactionHandle<GraphData, SlopeIncrement> slopeDragTransaction;
};
