#pragma once
// A widget that owns the one attachment binding it to a plug-in parameter. The attachment listens
// to the widget, so it goes first, while the widget part still exists.

#include <memory>

template <typename W, typename A> class Attachable : public virtual W
{
public:
    ~Attachable() override { attachment.reset(); }

    // Assigning a new attachment destroys the previous one after the new one exists.
    std::unique_ptr<A> attachment;
};
