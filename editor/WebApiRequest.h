#pragma once
// A small blocking client for the product's JSON web service. Runs on worker threads only.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>

// The base address of the web service, absolute and ending in "/". Empty (the default) means
// no request is ever made. Set from the environment variable VARNOK_WEB_API_BASE_ADDRESS when
// the process starts, or by setWebApiBaseAddress.
juce::String getWebApiBaseAddress();
void setWebApiBaseAddress(const juce::String& address);

// Only https addresses, and plain http to this machine's loopback address, are used.
bool isUsableWebAddress(const juce::String& address);

// Lets another thread stop a running exchange at once, even inside a blocked read.
class WebRequestCancel
{
public:
    void cancel();
    bool isCancelled() const noexcept { return cancelled.load(); }

private:
public:
    // Used by the exchange: registers the open stream; false when already cancelled.
    bool attach(juce::WebInputStream* stream);
    void detach();

private:
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    juce::WebInputStream* current = nullptr;
};

struct WebApiResponse
{
    juce::Result result = juce::Result::ok();
    juce::StringPairArray headers{true};
    juce::var json;
    juce::String body;
    int statusCode = 0;
};

struct WebApiRequest
{
    WebApiResponse response;
    juce::URL baseUrl{getWebApiBaseAddress()};
    juce::StringPairArray headers{true};
    juce::String method;
    juce::String path;
    juce::DynamicObject parameters;
    // Bounds on the exchange, so a worker never waits on the network for good.
    int connectionTimeoutMs = 5000;
    int totalTimeoutMs = 10000;
    // When set, cancelling it stops the exchange, which then fails.
    std::shared_ptr<WebRequestCancel> cancel;
};

WebApiResponse performWebApiRequest(WebApiRequest& request);

juce::String formatHttpHeaders(const juce::StringPairArray& headers);

// The address a request goes to: base, exactly one "/", then the path.
juce::String joinWebApiAddress(const juce::String& base, const juce::String& path);
