#pragma once
// A surface button whose click runs the owner's onClick on a worker thread, shows the spinner
// meanwhile and ignores further clicks until the work is over. The owner holds the button in a
// std::shared_ptr and sets onClick before the button can be clicked; onClick posts its own
// messages for whatever it changes in the GUI.

#include "SurfaceTextButtonWithSpinner.h"

#include <memory>

namespace varnok_audio
{

class AsyncTaskButton : public std::enable_shared_from_this<AsyncTaskButton>, public SurfaceTextButtonWithSpinner
{
public:
    explicit AsyncTaskButton(const juce::String& buttonText);
    ~AsyncTaskButton() override;

    // A button without work, or not held by a std::shared_ptr, does nothing on a click: its work
    // could never be handed back, and it would stay busy.
    void runOnClick() override;

    bool taskRunning = false;
};

} // namespace varnok_audio
