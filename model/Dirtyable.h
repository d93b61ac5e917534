#pragma once
// Marks a model object as changed until its consumer (the note graph) has dealt with the change.

namespace varnok_audio
{

class Dirtyable
{
public:
    // Set by every change notification of the object and of its direct children; read and
    // cleared only by the consumer, on the message thread.
    bool dirty = false;
};

} // namespace varnok_audio
