#pragma once
// A private X server for one test program: Xvfb on a free display number, with a 1920x1080 screen
// at 24 bits, kept alive until the program ends. It never resets, so atoms interned once stay.

#include <string>

namespace testkit
{

class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server and waits until it accepts clients; false with the reason in error.
    bool start(std::string& error);
    void stop();

    // ":N", for DISPLAY; empty before start.
    const std::string& displayName() const { return name; }

private:
    int pid = -1;
    std::string name;
};

} // namespace testkit
