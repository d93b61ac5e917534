/*
 * Runs one background thread that accepts connections in turn, records each request and answers
 * with the same Reply every time. The test's thread reads the port, the last request and the count
 * meanwhile, the text under a mutex and the count as an atomic. Destruction sets the stop flag,
 * closes the listener to end the wait for a connection, and then joins the thread.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 with a scripted reply, for web request tests.

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <thread>

class LoopbackHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        juce::String body;
        juce::String contentType = "application/json";
        // Milliseconds to wait after the headers before the body; a slow server.
        int stallMs = 0;
    };

    explicit LoopbackHttpServer(Reply replyToSend) : reply(std::move(replyToSend))
    {
        // Port 0 lets the system pick a free one, which getPort() reports, so servers running side
        // by side do not collide.
        listener.createListener(0, "127.0.0.1");
        thread = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        stopping = true;
        listener.close();
        if (thread.joinable())
            thread.join();
    }

    int getPort() const { return listener.getBoundPort(); }
    juce::String baseAddress() const { return "http://127.0.0.1:" + juce::String(getPort()) + "/api/"; }

    // The request line and headers of the last request seen.
    juce::String lastRequest()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return lastRequestText;
    }
    int requests() const { return requestCount.load(); }

private:
    void serve()
    {
        while (! stopping)
        {
            std::unique_ptr<juce::StreamingSocket> client(listener.waitForNextConnection());
            if (client == nullptr)
                return;
            juce::MemoryOutputStream request;
            char buffer[2048];
            // Ends at the blank line after the headers, after 2 seconds without data or when the
            // client closes. A request body is not waited for.
            while (! request.toString().contains("\r\n\r\n"))
            {
                if (client->waitUntilReady(true, 2000) != 1)
                    break;
                const int got = client->read(buffer, sizeof(buffer), false);
                if (got <= 0)
                    break;
                request.write(buffer, static_cast<size_t>(got));
            }
            {
                const std::lock_guard<std::mutex> guard(lock);
                lastRequestText = request.toString();
            }
            ++requestCount;

            const juce::String head =
                "HTTP/1.1 " + juce::String(reply.status) + " Status\r\nContent-Type: " + reply.contentType +
                "\r\nContent-Length: " + juce::String(reply.body.getNumBytesAsUTF8()) + "\r\nConnection: close\r\n\r\n";
            client->write(head.toRawUTF8(), static_cast<int>(head.getNumBytesAsUTF8()));
            // Sleeps in steps of 10 ms so that the destructor need not wait out a long stall. A
            // stall of 25 ms takes three steps, so 30 ms.
            for (int waited = 0; waited < reply.stallMs && ! stopping; waited += 10)
                juce::Thread::sleep(10);
            client->write(reply.body.toRawUTF8(), static_cast<int>(reply.body.getNumBytesAsUTF8()));
            client->close();
        }
    }

    Reply reply;
    juce::StreamingSocket listener;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<int> requestCount{0};
    std::mutex lock;
    juce::String lastRequestText;
};
