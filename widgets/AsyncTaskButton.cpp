#include "AsyncTaskButton.h"

#include "ThreadUtils.h"

namespace varnok_audio
{

AsyncTaskButton::AsyncTaskButton(const juce::String& buttonText) : SurfaceTextButtonWithSpinner(buttonText) {}

AsyncTaskButton::~AsyncTaskButton() = default;

void AsyncTaskButton::runOnClick()
{
    if (taskRunning || ! onClick || weak_from_this().expired())
        return;

    setSpinnerVisible(true);
    taskRunning = true;

    // The worker runs a copy, so that the owner may touch onClick meanwhile without a race.
    const bool started = ThreadUtils::runAsync(
        weak_from_this(), [work = onClick](std::shared_ptr<AsyncTaskButton>) { work(); },
        [](std::shared_ptr<AsyncTaskButton> button)
        {
            button->setSpinnerVisible(false);
            button->taskRunning = false;
        });
    if (! started)
    {
        setSpinnerVisible(false);
        taskRunning = false;
    }
}

} // namespace varnok_audio
