#pragma once
// What an edit reads of a note shown in the graph view: the segment it shows. The view's note
// objects derive from it, so the edit builders take a shown note without knowing the view.

#include <memory>

class GraphObject;

class NoteObjectBase
{
public:
    explicit NoteObjectBase(std::shared_ptr<GraphObject> shown) : object(std::move(shown)) {}
    virtual ~NoteObjectBase() = default;

    // Never null while the note is shown.
    std::shared_ptr<GraphObject> object;
};
