#pragma once
// The base of the sidebar's property controls: a widget that shows one property of every selected
// note at once and sets it on all of them as one undoable edit. It follows the graph's selection,
// listens to the property of each selected note, and refreshes when either changes.
//
// A new control derives from MultiGraphObjectControl<T, Property, &extractor, Widget>, where
// Widget is the toolkit widget it is (a slider, combo box or check box) and T the value type the
// widget edits (Property's value is read as a T). It passes the widget's own constructor
// arguments after the graph, implements updateValue (show watchedObjects' values on the widget;
// it must never write a note), calls selectionChanged once at the end of its constructor, and
// turns a user's choice into setSelectionValue. A control that edits by dragging opens its own
// transaction with beginEdit and ends it with commitEdit, which record nothing when no note
// really changed. Message thread only.

#include "GraphData.h"
#include "OriginalValues.h"
#include "SetPropertyAction.h"
#include "TransactionHandle.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <typename T, typename Property, Extractor<Property> extractor, typename Widget>
class MultiGraphObjectControl : public Widget,
                                public GraphData::SelectionListener,
                                public juce::ChangeListener,
                                private GraphData::Listener
{
public:
    using ValueType = T;
    using PropertyType = Property;
    using SetAction = SetPropertyAction<T, Property, extractor>;

    template <typename... WidgetArguments>
    explicit MultiGraphObjectControl(std::shared_ptr<GraphData> graph, WidgetArguments&&... widgetArguments)
        : Widget(std::forward<WidgetArguments>(widgetArguments)...), graphData(std::move(graph)), valueRefresh(*this)
    {
        jassert(graphData != nullptr);
        graphData->addSelectionListener(this);
        graphData->addListener(this);
    }

    ~MultiGraphObjectControl() override
    {
        graphData->removeSelectionListener(this);
        graphData->removeListener(this);
        stopWatching();
        GraphData::SelectionListener::cancelPendingUpdate();
    }

    MultiGraphObjectControl(const MultiGraphObjectControl&) = delete;
    MultiGraphObjectControl& operator=(const MultiGraphObjectControl&) = delete;

    // Shows the watched notes' values on the widget.
    virtual void updateValue() = 0;

    // Sets the property of every selected note that has it, as one undo step; nothing is recorded
    // when no note ends up with another value, or while another edit is open.
    virtual void setSelectionValue(T value)
    {
        const auto originals = collectOriginals<T, Property, extractor>(*graphData);
        auto transaction = beginEdit<SetAction>();
        transaction.apply(std::make_unique<SetAction>(originals, value));
        commitEdit(transaction, anyValueChangedSince<T, Property, extractor>(originals));
    }

    // A watched property changed. Many notes changing at once give one refresh.
    void changeListenerCallback(juce::ChangeBroadcaster*) override { valueRefresh.triggerAsyncUpdate(); }

    // Watches the selected notes of the whole graph and refreshes.
    void selectionChanged() override
    {
        stopWatching();
        watchedObjects = graphData->getSelectedObjects(graphData->objects.begin(), graphData->objects.end());
        for (const auto& member : watchedObjects)
            if (auto* property = propertyOf(member))
                property->addChangeListener(this);
        this->setEnabled(! watchedObjects.empty());
        updateValue();
    }

    static T readValue(const Property& property) { return static_cast<T>(property.getValue()); }

    // The value the watched notes with the property share: empty when none has it, and `differs`
    // when two of them disagree (then `value` is the first one's).
    struct SharedValue
    {
        std::optional<T> value;
        bool differs = false;
    };

    SharedValue sharedValueOfWatched() const
    {
        SharedValue shared;
        for (const auto& member : watchedObjects)
        {
            if (const auto* property = propertyOf(member))
            {
                const T value = readValue(*property);
                if (! shared.value.has_value())
                {
                    shared.value = value;
                }
                else if (! (value == *shared.value))
                {
                    shared.differs = true;
                    break;
                }
            }
        }
        return shared;
    }

    // The property of a watched note, or null when the note is gone or has none.
    static Property* propertyOf(const std::weak_ptr<GraphObject>& member)
    {
        const auto object = member.lock();
        return object != nullptr ? extractor(object) : nullptr;
    }

protected:
    // Notes have left the graph; called after they stopped being watched. A control that holds
    // values of its own for an edit under way drops theirs here.
    virtual void notesLeftGraph() {}

    // Opens a transaction for actions of type A. While another edit is open (a tool's drag, say)
    // nothing is opened, and the empty handle makes every later step do nothing.
    template <typename A> TransactionHandle<GraphData, A> beginEdit()
    {
        if (graphData->hasOpenTransaction())
            return {};
        return graphData->template beginTransaction<A>();
    }

    // Ends the edit: one undo step when something changed, else none, and the redo history stays.
    // Either way no transaction is left open. A transaction that was replaced meanwhile is not
    // touched.
    template <typename A> static void commitEdit(TransactionHandle<GraphData, A>& transaction, bool changed)
    {
        if (transaction.isOpen() && ! changed)
            transaction.apply(nullptr);
        transaction.commit();
    }

    const std::shared_ptr<GraphData> graphData;
    // The notes selected at the last selectionChanged, in time order; also those without the
    // property, which count for the enabled state only.
    std::vector<std::weak_ptr<GraphObject>> watchedObjects;

private:
    class ValueRefresh : public juce::AsyncUpdater
    {
    public:
        explicit ValueRefresh(MultiGraphObjectControl& owner) : control(owner) {}
        ~ValueRefresh() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { control.updateValue(); }

    private:
        MultiGraphObjectControl& control;
    };

    void stopWatching()
    {
        for (const auto& member : watchedObjects)
            if (auto* property = propertyOf(member))
                property->removeChangeListener(this);
    }

    // A note leaving the graph does not change its selected flag, so the graph's selection
    // listeners would go on showing it (undo keeps it alive). It is dropped at once, and the
    // refresh that follows shows the notes that remain.
    void objectRemoved(const std::shared_ptr<GraphObject>& object) override
    {
        for (auto it = watchedObjects.begin(); it != watchedObjects.end();)
        {
            if (it->lock() == object)
            {
                if (auto* property = propertyOf(*it))
                    property->removeChangeListener(this);
                it = watchedObjects.erase(it);
            }
            else
            {
                ++it;
            }
        }
        notesLeftGraph();
        GraphData::SelectionListener::triggerAsyncUpdate();
    }

    void objectsCleared() override
    {
        stopWatching();
        watchedObjects.clear();
        notesLeftGraph();
        GraphData::SelectionListener::triggerAsyncUpdate();
    }

    // A note coming back selected (an undone delete, a loaded take) is watched again.
    void objectAdded(const std::shared_ptr<GraphObject>& object) override
    {
        if (object->selected.getValue())
            GraphData::SelectionListener::triggerAsyncUpdate();
    }

    void objectChanged(const std::shared_ptr<GraphObject>&) override {}

    ValueRefresh valueRefresh;
};
