#pragma once
// Notification base of the properties and of a note's parts: a change marks the object dirty,
// is broadcast asynchronously to its listeners and climbs to the parent one level per message
// delivery, coalescing on the way.

#include "Dirtyable.h"

#include <juce_events/juce_events.h>

namespace varnok_audio
{

class ChangeForwarder : public juce::AsyncUpdater, public juce::ChangeBroadcaster, public Dirtyable
{
public:
    // The parent is the enclosing model object (or null); children are members of their
    // parent, so it outlives them.
    explicit ChangeForwarder(ChangeForwarder* parentForwarder) noexcept : parent(parentForwarder) {}
    ~ChangeForwarder() override = default;

    ChangeForwarder(const ChangeForwarder&) = delete;
    ChangeForwarder& operator=(const ChangeForwarder&) = delete;

    // An update triggered by a child: this object reports in turn.
    void handleAsyncUpdate() override;

    // Broadcasts (only when someone listens), marks this object dirty and triggers the parent,
    // which is marked dirty at once. Model objects call it after changing themselves in bulk.
    void forwardChange();

    ChangeForwarder* const parent;
};

} // namespace varnok_audio
