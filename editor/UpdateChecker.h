#pragma once
// Asks the product's web service once whether a newer version exists. The answer arrives on the
// message thread as a change message. The worker is owned: it is cancelled and joined when the
// checker goes, so nothing of the plug-in outlives it.

#include "WebApiRequest.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <thread>

namespace varnok_audio
{

class UpdateChecker : public juce::ChangeBroadcaster, public std::enable_shared_from_this<UpdateChecker>
{
public:
    explicit UpdateChecker(juce::String productId);
    ~UpdateChecker() override;

    // Starts the check in the background; makes no request at all while the web service's
    // address is empty (or not one that may be used).
    void checkForUpdateAsync();

    // Stops a running check and waits for its worker; safe to call more than once.
    void cancelAndWait();

    // The check itself, run on the worker: the download page of a newer version, an empty URL
    // when a newer version names no usable page, nothing when there is no newer version.
    static std::optional<juce::URL> check(const juce::String& productId,
                                          const std::shared_ptr<WebRequestCancel>& cancel);

    const juce::String productId;
    bool updateAvailable = false;
    juce::URL downloadUrl;

private:
    std::thread worker;
    std::shared_ptr<WebRequestCancel> cancel = std::make_shared<WebRequestCancel>();
};

} // namespace varnok_audio
