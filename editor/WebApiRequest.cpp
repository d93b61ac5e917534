/*
 * Sends one HTTP request and reads its JSON answer, blocking the calling thread throughout.
 * performWebApiRequest builds the address and optional body, registers its stream with the
 * request's cancel token, then reads in pieces so that a cancel or the total time limit can end
 * it. Another thread may cancel meanwhile; the token's lock keeps the stream from being detached
 * in the middle of that. The base address setting has its own lock.
 */
#include "WebApiRequest.h"

#include <cstdlib>
#include <mutex>

namespace
{
struct BaseAddressSetting
{
    std::mutex lock;
    juce::String address = juce::String::fromUTF8(
        std::getenv("VARNOK_WEB_API_BASE_ADDRESS") != nullptr ? std::getenv("VARNOK_WEB_API_BASE_ADDRESS") : "");
};

BaseAddressSetting& baseAddressSetting()
{
    static BaseAddressSetting setting;
    return setting;
}

const juce::String transportFailure = "HTTP request failed, check your internet connection";
} // namespace

juce::String getWebApiBaseAddress()
{
    auto& setting = baseAddressSetting();
    const std::lock_guard<std::mutex> guard(setting.lock);
    return setting.address;
}

void setWebApiBaseAddress(const juce::String& address)
{
    auto& setting = baseAddressSetting();
    const std::lock_guard<std::mutex> guard(setting.lock);
    setting.address = address;
}

bool isUsableWebAddress(const juce::String& address)
{
    const juce::URL url(address);
    const juce::String scheme = url.getScheme().toLowerCase();
    if (scheme == "https")
        return url.getDomain().isNotEmpty();
    // Unencrypted http passes only for this machine, on any port: "localhost:8080" is cut to
    // "localhost" before the comparison.
    if (scheme == "http")
    {
        const juce::String host = url.getDomain().upToFirstOccurrenceOf(":", false, false);
        return host == "127.0.0.1" || host == "localhost";
    }
    return false;
}

juce::String formatHttpHeaders(const juce::StringPairArray& headers)
{
    juce::String text;
    for (const auto& key : headers.getAllKeys())
        text << key << ": " << headers[key] << "\n";
    return text;
}

juce::String joinWebApiAddress(const juce::String& base, const juce::String& path)
{
    juce::String address = base;
    if (! address.endsWith("/"))
        address << "/";
    // Drops the path's leading slash, since the base now ends in one: "api" and "/products/7" give
    // "api/products/7".
    address << (path.startsWith("/") ? path.substring(1) : path);
    return address;
}

void WebRequestCancel::cancel()
{
    const std::lock_guard<std::mutex> guard(lock);
    cancelled = true;
    if (current != nullptr)
        current->cancel();
}

bool WebRequestCancel::attach(juce::WebInputStream* stream)
{
    const std::lock_guard<std::mutex> guard(lock);
    // Catches a cancel that came before the stream was registered; without this test the request
    // would still connect.
    if (cancelled)
        return false;
    current = stream;
    return true;
}

void WebRequestCancel::detach()
{
    const std::lock_guard<std::mutex> guard(lock);
    current = nullptr;
}

WebApiResponse performWebApiRequest(WebApiRequest& request)
{
    auto& response = request.response;
    juce::URL url(joinWebApiAddress(request.baseUrl.toString(true), request.path));

    const bool hasBody = request.parameters.getProperties().size() > 0;
    if (hasBody)
    {
        juce::MemoryOutputStream json(256);
        request.parameters.writeAsJSON(json, 0, false, 20);
        url = url.withPOSTData(json.toString());
    }

    juce::WebInputStream stream(url, hasBody);
    stream.withExtraHeaders(formatHttpHeaders(request.headers))
        .withConnectionTimeout(request.connectionTimeoutMs)
        .withNumRedirectsToFollow(5);
    if (request.method.isNotEmpty())
        stream.withCustomRequestCommand(request.method);

    // Declared after the stream and so destroyed before it on every return: the token never keeps
    // a pointer to a dead stream.
    struct Detach
    {
        std::shared_ptr<WebRequestCancel> cancel;
        ~Detach()
        {
            if (cancel)
                cancel->detach();
        }
    } detachOnExit{request.cancel};

    const auto started = juce::Time::getMillisecondCounter();
    // Unsigned subtraction survives the counter's wrap: from 4294967000 to 200 gives 496 ms. The
    // limit is tested between reads, so a blocked read can overrun it.
    auto timedOut = [&request, started]
    { return juce::Time::getMillisecondCounter() - started > static_cast<juce::uint32>(request.totalTimeoutMs); };
    auto fail = [&response]() -> WebApiResponse
    {
        response.result = juce::Result::fail(transportFailure);
        return response;
    };

    if (request.cancel && ! request.cancel->attach(&stream))
        return fail();
    const bool connected = stream.connect(nullptr);
    response.statusCode = stream.getStatusCode();
    response.headers = stream.getResponseHeaders();
    if (! connected || stream.isError() || (request.cancel && request.cancel->isCancelled()))
        return fail();

    juce::MemoryOutputStream body;
    char buffer[4096];
    while (! stream.isExhausted())
    {
        if (timedOut() || (request.cancel && request.cancel->isCancelled()))
            return fail();
        const int got = stream.read(buffer, sizeof(buffer));
        if (got <= 0)
            break;
        body.write(buffer, static_cast<size_t>(got));
    }
    // A failed or cancelled read can also end the loop, so this keeps a partial body from being
    // parsed.
    if (stream.isError() || (request.cancel && request.cancel->isCancelled()))
        return fail();
    response.body = body.toUTF8();
    // Text that is not valid JSON makes the result a failure. The status code is not judged here;
    // callers have to test it, as UpdateChecker::check does.
    response.result = juce::JSON::parse(response.body, response.json);
    return response;
}
