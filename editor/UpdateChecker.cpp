/*
 * Runs one web request on a worker thread and brings its answer back to the message thread.
 * checkForUpdateAsync starts the worker, check compares the service's latest version with this
 * build, and a posted callback stores the outcome if the checker still exists. Worker and checker
 * share the cancel token, which lets the request be broken off before the join.
 */
#include "UpdateChecker.h"

#include "SoftwareVersion.h"

namespace varnok_audio
{

UpdateChecker::UpdateChecker(juce::String id) : productId(std::move(id)) {}

UpdateChecker::~UpdateChecker()
{
    cancelAndWait();
}

void UpdateChecker::cancelAndWait()
{
    // Cancelling comes first so that a blocked request can end early instead of holding up the
    // join. The token is never reset, so no later check can start.
    cancel->cancel();
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}

// The checker must be owned by a shared_ptr; otherwise the weak reference is empty and the answer
// is dropped.
void UpdateChecker::checkForUpdateAsync()
{
    const juce::String base = getWebApiBaseAddress();
    // A finished worker stays joinable until joined, so a second call does nothing even after the
    // first check is done.
    if (base.isEmpty() || ! isUsableWebAddress(base) || worker.joinable() || cancel->isCancelled())
        return;

    // The worker holds no reference to the checker; the completion finds it through a weak one.
    std::weak_ptr<UpdateChecker> weakSelf = weak_from_this();
    worker = std::thread(
        [weakSelf, id = productId, token = cancel]
        {
            std::optional<juce::URL> url = check(id, token);
            if (token->isCancelled())
                return;
            juce::MessageManager::callAsync(
                [weakSelf, url = std::move(url)]() mutable
                {
                    auto self = weakSelf.lock();
                    if (self == nullptr)
                        return;
                    if (url)
                    {
                        self->updateAvailable = true;
                        // Moved, not copied: copying an empty URL trips undefined behaviour in the framework.
                        self->downloadUrl = std::move(*url);
                        self->sendChangeMessage();
                    }
                    else
                    {
                        // A failed request ends here just like an up-to-date answer, and listeners
                        // get no message.
                        self->updateAvailable = false;
                    }
                });
        });
}

std::optional<juce::URL> UpdateChecker::check(const juce::String& id, const std::shared_ptr<WebRequestCancel>& token)
{
    WebApiRequest request;
    request.method = "GET";
    request.path = "products/" + id;
    request.cancel = token;
    const WebApiResponse response = performWebApiRequest(request);
    if (response.result.failed() || response.statusCode != 200)
        return std::nullopt;

    const juce::var data = response.json.getProperty("data", {});
    if (! data.isObject() || data.isArray())
        return std::nullopt;
    const juce::var attributes = data.getProperty("attributes", {});
    if (! attributes.isObject() || attributes.isArray())
        return std::nullopt;

    // A missing version reads as empty text and so as 0.0.0, which is not newer than this build.
    const SoftwareVersion latest(attributes.getProperty("latest-version", {}).toString());
    if (! latest.isNewerThan(currentVersion()))
        return std::nullopt;

    // Only a plain https page is ever offered for opening in a browser.
    const juce::String page = attributes.getProperty("download-page", {}).toString().trim();
    const juce::URL pageUrl(page);
    if (page.isEmpty() || pageUrl.getScheme() != "https" || pageUrl.getDomain().isEmpty() ||
        page.containsAnyOf(" \t\r\n\"'<>"))
        return juce::URL();
    return pageUrl;
}

} // namespace varnok_audio
