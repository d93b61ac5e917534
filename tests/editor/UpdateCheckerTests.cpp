/*
 * Tests the update check from its parts upward: version parsing and ordering, address and header
 * formatting, single HTTP requests against a loopback server, then the checker as a whole. The web
 * service address is one setting shared by the process, so a checker test sets or empties it
 * before starting a check. The check answers from a worker thread through posted messages; the
 * tests of its outcome therefore wait for the worker to end, deliver the messages and only then
 * read the result.
 */
#include "LoopbackHttpServer.h"
#include "MessageLoop.h"
#include "OwnThreadCall.h"
#include "SoftwareVersion.h"
#include "StartedThreads.h"
#include "UpdateChecker.h"
#include "WebApiRequest.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using varnok_audio::UpdateChecker;

namespace
{
// Callers pass the attributes as raw JSON pairs, so a case can give a version as a number instead
// of a string.
juce::String productReply(const juce::String& attributes)
{
    return "{\"data\": {\"attributes\": {" + attributes + "}}}";
}

// Points the web service at a server for one test and empties the setting afterwards.
struct ServiceAddress
{
    // Declare this after the server it points at and before the check starts; as a scope guard it
    // also restores the setting when an ASSERT leaves the test early.
    explicit ServiceAddress(const juce::String& address) { setWebApiBaseAddress(address); }
    ~ServiceAddress() { setWebApiBaseAddress({}); }
};

// Counts deliveries rather than sends: JUCE merges change messages still pending into one
// callback, so the count is read after the messages are delivered.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

} // namespace

TEST(SoftwareVersion, ReadsNumbersAndOrdersByThem)
{
    struct Case
    {
        const char* text;
        int major, minor, patch;
        bool newerThanCurrent;
    };
    // Each part takes its leading digits, so "13-rc1" counts as 13 and a suffix plays no part in
    // the order. A missing, empty or non-numeric part is 0: "1..13" reads as 1.0.13 and "v2.0.0"
    // as 0.0.0. A part too large for an int stops at 2147483647 instead of wrapping to a negative
    // number.
    const Case cases[] = {
        {"1.0.12", 1, 0, 12, false},    {"1.0.13", 1, 0, 13, true}, {"1.1", 1, 1, 0, true},
        {"2", 2, 0, 0, true},           {"1.0.9", 1, 0, 9, false},  {"1.0.12-beta", 1, 0, 12, false},
        {"1.0.13-rc1", 1, 0, 13, true}, {"v2.0.0", 0, 0, 0, false}, {" 2.0", 2, 0, 0, true},
        {"1..13", 1, 0, 13, true},      {"", 0, 0, 0, false},       {"1.0.99999999999", 1, 0, 2147483647, true},
    };
    for (const auto& c : cases)
    {
        const SoftwareVersion v(c.text);
        // The text is kept as given, including the leading space of " 2.0", whatever the numbers
        // parse to.
        EXPECT_EQ(v.text, juce::String(c.text));
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
        EXPECT_EQ(v.isNewerThan(currentVersion()), c.newerThanCurrent) << c.text;
    }
}

TEST(WebApiRequest, JoinsBaseAndPathWithExactlyOneSlash)
{
    struct Case
    {
        const char *base, *path, *joined;
    };
    // At most one slash is dropped from the path: "api/" with "//products" keeps the second slash
    // and gives "api//products".
    const Case cases[] = {
        {"https://a.example/api/", "products/x", "https://a.example/api/products/x"},
        {"https://a.example/api", "products/x", "https://a.example/api/products/x"},
        {"https://a.example/api/", "/products/x", "https://a.example/api/products/x"},
        {"https://a.example/api/", "//products", "https://a.example/api//products"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinWebApiAddress(c.base, c.path), juce::String(c.joined));
}

TEST(WebApiRequest, FormatsHeadersOneLineEach)
{
    juce::StringPairArray headers(true);
    // No headers give an empty string; otherwise every line ends in a newline, the last one too.
    EXPECT_EQ(formatHttpHeaders(headers), juce::String());
    headers.set("Accept", "application/json");
    headers.set("X-Trace", "7");
    EXPECT_EQ(formatHttpHeaders(headers), juce::String("Accept: application/json\nX-Trace: 7\n"));
}

TEST(WebApiRequest, OnlyHttpsOrLoopbackAddressesAreUsable)
{
    // Plain http passes for the loopback address but not for a named host.
    EXPECT_TRUE(isUsableWebAddress("https://api.example.org/"));
    EXPECT_TRUE(isUsableWebAddress("http://127.0.0.1:8080/api/"));
    EXPECT_FALSE(isUsableWebAddress("http://api.example.org/"));
    EXPECT_FALSE(isUsableWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(isUsableWebAddress(""));
}

TEST(WebApiRequest, SendsGetAndReadsStatusBodyAndJson)
{
    LoopbackHttpServer server({200, "{\"a\": 1}"});
    WebApiRequest request;
    request.baseUrl = juce::URL(server.baseAddress());
    request.method = "GET";
    request.path = "/products/varnok-tuner";
    request.headers.set("X-One", "1");
    const auto response = performWebApiRequest(request);
    EXPECT_TRUE(response.result.wasOk()) << response.result.getErrorMessage();
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(static_cast<int>(response.json.getProperty("a", {})), 1);
    // The server's base address ends in an api folder, and a path with a leading slash must be
    // appended to it rather than replace it.
    EXPECT_TRUE(server.lastRequest().startsWith("GET /api/products/varnok-tuner HTTP/1.1"));
    EXPECT_TRUE(server.lastRequest().contains("X-One: 1"));
}

TEST(WebApiRequest, ErrorStatusIsReadAndAnHtmlBodyFailsToParse)
{
    LoopbackHttpServer server({404, "<html>not here</html>", "text/html"});
    WebApiRequest request;
    request.baseUrl = juce::URL(server.baseAddress());
    request.method = "GET";
    request.path = "products/none";
    const auto response = performWebApiRequest(request);
    // Status and body are filled in even though the result is a failure, so a caller can tell an
    // error reply from a connection that never answered, where the status is 0.
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.body, juce::String("<html>not here</html>"));
    EXPECT_TRUE(response.result.failed());
}

TEST(WebApiRequest, RefusedConnectionFailsWithTheTransportMessage)
{
    // A port bound but never listened on refuses connections, and stays ours for the test: a
    // port merely freed could be taken meanwhile by a server of a test running in parallel.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    // The port was left at 0 for the bind, which lets the system pick a free one; this call reads
    // back which one it chose.
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);

    WebApiRequest request;
    request.baseUrl = juce::URL("http://127.0.0.1:" + juce::String(port) + "/");
    request.path = "products/x";
    const auto response = performWebApiRequest(request);
    EXPECT_EQ(response.result.getErrorMessage(), juce::String("HTTP request failed, check your internet connection"));
    // Without a reply the other fields keep their empty values, so the error message is the only
    // sign of what happened.
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_TRUE(response.json.isVoid());
    ::close(holder);
}

TEST(UpdateChecker, ServerRepliesGiveTheExpectedOutcome)
{
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply reply;
        bool update;
        const char* url;
    };
    // A version given as the number 2 is read like the text "2" and so is newer. A missing or
    // non-https page does not hide the update, it only leaves the URL empty. The 404 case carries
    // version 9.0 in a well-formed body to show that the status alone rules it out.
    const Case cases[] = {
        {"newer",
         {200, productReply("\"latest-version\": \"1.0.13\", \"download-page\": \"https://dl.example/v\"")},
         true,
         "https://dl.example/v"},
        {"equal",
         {200, productReply("\"latest-version\": \"1.0.12\", \"download-page\": \"https://dl.example/v\"")},
         false,
         ""},
        {"older", {200, productReply("\"latest-version\": \"1.0.9\"")}, false, ""},
        {"number", {200, productReply("\"latest-version\": 2")}, true, ""},
        {"no page", {200, productReply("\"latest-version\": \"3.0\"")}, true, ""},
        {"page not https",
         {200, productReply("\"latest-version\": \"3.0\", \"download-page\": \"javascript:x\"")},
         true,
         ""},
        {"data is an array", {200, "{\"data\": [1, 2]}"}, false, ""},
        {"attributes missing", {200, "{\"data\": {}}"}, false, ""},
        {"malformed", {200, "{\"data\": "}, false, ""},
        {"404", {404, productReply("\"latest-version\": \"9.0\"")}, false, ""},
    };
    for (const auto& c : cases)
    {
        // A new server for each case starts the request count at zero and ties the last request to
        // this case.
        LoopbackHttpServer server(c.reply);
        ServiceAddress address(server.baseAddress());
        auto checker = std::make_shared<UpdateChecker>("varnok-tuner");
        ChangeCounter counter;
        checker->addChangeListener(&counter);
        const testkit::StartedThreads worker([&] { checker->checkForUpdateAsync(); });
        // The worker posts its answer before it ends; a change message follows the answer.
        ASSERT_TRUE(worker.ended("the check")) << c.name;
        ASSERT_TRUE(testkit::deliverChangeMessages()) << c.name;
        EXPECT_EQ(checker->updateAvailable, c.update) << c.name;
        // Listeners hear only of an update; an equal version, a malformed reply and an error
        // status all pass in silence.
        EXPECT_EQ(counter.changes, c.update ? 1 : 0) << c.name;
        EXPECT_EQ(checker->downloadUrl.toString(false), juce::String(c.url)) << c.name;
        EXPECT_EQ(server.requests(), 1) << c.name;
        EXPECT_TRUE(server.lastRequest().startsWith("GET /api/products/varnok-tuner ")) << c.name;
        // The counter is declared after the checker and is destroyed first, so it has to leave the
        // listener list before the scope ends.
        checker->removeChangeListener(&counter);
    }
}

TEST(UpdateChecker, MakesNoRequestWithoutAnAddress)
{
    // This server is never made the service address; its tempting 9.0 reply and its request count
    // would show a check that went ahead.
    LoopbackHttpServer server({200, productReply("\"latest-version\": \"9.0\"")});
    setWebApiBaseAddress({});
    auto checker = std::make_shared<UpdateChecker>("varnok-tuner");
    // A check that went ahead anyway would have asked by the time its worker ends.
    const testkit::StartedThreads worker([&] { checker->checkForUpdateAsync(); });
    ASSERT_TRUE(worker.ended("the check"));
    // Delivering the messages first means that an answer posted by the worker would already have
    // been applied when the flag is read.
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(checker->updateAvailable);
}

// The server holds its answer back for longer than any wait here, so a checker that waited for
// the answer would never return. Its request's own time limit would end that wait too; a reference
// request with the same limit, started earlier, shows the destruction beat it. How long a
// destruction takes is the update checker benchmark's figure.
TEST(UpdateChecker, DestroyingMidRequestReturnsPromptly)
{
    constexpr int stallMs = 10 * testkit::patientCallMilliseconds;
    const LoopbackHttpServer::Reply stalling{200, productReply("\"latest-version\": \"9.0\""), "application/json",
                                             stallMs};
    LoopbackHttpServer referenceServer(stalling);
    // Lets the test end the stalled reference request itself once the comparison is done.
    auto referenceCancel = std::make_shared<WebRequestCancel>();
    auto referenceEnded = std::make_shared<std::atomic<bool>>(false);
    std::thread reference(
        [address = referenceServer.baseAddress(), referenceCancel, referenceEnded]
        {
            WebApiRequest request;
            request.baseUrl = juce::URL(address);
            request.method = "GET";
            request.path = "products/varnok-tuner";
            request.cancel = referenceCancel;
            performWebApiRequest(request);
            referenceEnded->store(true);
        });
    // The reference must be under way before the checker asks, so that its time limit runs out
    // first.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return referenceServer.requests() > 0; }, "the reference request"));

    LoopbackHttpServer server(stalling);
    ServiceAddress address(server.baseAddress());
    auto checker = std::make_shared<UpdateChecker>("varnok-tuner");
    checker->checkForUpdateAsync();
    // Destruction has to meet a request the server has already received; destroyed earlier, the
    // checker might have nothing to interrupt.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return server.requests() > 0; }, "the request"));
    auto referenceEndedFirst = std::make_shared<std::atomic<bool>>(false);
    // The checker is moved into the lambda, so the test keeps no owner of its own and reset() can
    // run the destructor on that thread.
    EXPECT_TRUE(testkit::returnsOnItsOwnThread(
        [doomed = std::move(checker), referenceEnded, referenceEndedFirst]() mutable
        {
            doomed.reset();
            // Read directly after the reset: false means the destructor returned while the older
            // request was still waiting.
            referenceEndedFirst->store(referenceEnded->load());
        },
        "the checker's destruction"));
    EXPECT_FALSE(referenceEndedFirst->load()) << "the destruction waited for the request's time limit";

    // Without the cancel, the join would wait until the stalled request ended by itself.
    referenceCancel->cancel();
    reference.join();
    // A completion posted before the worker was joined finds no checker.
    EXPECT_TRUE(testkit::deliverPostedMessages());
}
