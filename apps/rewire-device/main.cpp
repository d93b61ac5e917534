// varnok-rewire-device: runs the stand-in companion device on the loopback ports until interrupted,
// printing every request it receives.
//
//   varnok-rewire-device [--status-port N] [--control-port N] [--interval MS] [--no-confirm] [--silent]

#include "StandInReWireDevice.h"
#include "VarnokReWireClient.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

namespace
{

// Set by the signal handler and polled by the main loop; a handler may do little more than store a
// flag.
std::atomic<bool> interrupted{false};

void onSignal(int)
{
    interrupted.store(true);
}

// Returns 2, which main passes on as the exit status, apart from the 1 used when the device fails.
int usage()
{
    std::cerr << "usage: varnok-rewire-device [--status-port N] [--control-port N] [--interval MS] "
                 "[--no-confirm] [--silent]\n";
    return 2;
}

// Accepts a whole decimal number from 0 to 65535 and leaves port untouched otherwise. "80x" fails
// because parsing stops before the end, and an empty text because nothing was parsed.
bool parsePort(const char* text, int& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using varnok_audio::rewire::StandInReWireDevice;

    StandInReWireDevice::Setup setup;
    // Unlike the zeros in Setup, which pick free ports, these fixed defaults let a client find the
    // device without being told.
    setup.statusPort = varnok_audio::rewire::defaultStatusPort;
    setup.controlPort = varnok_audio::rewire::defaultControlPort;
    bool confirms = true;
    bool silent = false;

    for (int i = 1; i < argc; ++i)
    {
        // An option that needs a value but comes last matches no branch below and ends in usage.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--status-port") == 0 && hasValue)
        {
            if (! parsePort(argv[++i], setup.statusPort))
                return usage();
        }
        else if (std::strcmp(argv[i], "--control-port") == 0 && hasValue)
        {
            if (! parsePort(argv[++i], setup.controlPort))
                return usage();
        }
        else if (std::strcmp(argv[i], "--interval") == 0 && hasValue)
        {
            // Borrows the port parser, so the interval is limited to 65535 ms; 0 is refused here
            // because the parser lets it through.
            if (! parsePort(argv[++i], setup.reportIntervalMs) || setup.reportIntervalMs == 0)
                return usage();
        }
        else if (std::strcmp(argv[i], "--no-confirm") == 0)
            confirms = false;
        else if (std::strcmp(argv[i], "--silent") == 0)
            silent = true;
        else
            return usage();
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    try
    {
        // Built inside the try because the constructor throws when a port cannot be bound.
        StandInReWireDevice device(setup);
        device.setConfirmsSeeks(confirms);
        device.setSilent(silent);
        // Prints the ports the device reports and not those asked for, which may have been 0. The
        // flush shows them at once, even through a pipe.
        std::cout << "publishing status on 127.0.0.1:" << device.getStatusPort()
                  << ", taking requests on 127.0.0.1:" << device.getControlPort() << std::endl;

        // Wakes every 50 ms, so requests are printed and an interrupt noticed with at most about
        // that delay. Leaving the block destroys the device, which joins its thread.
        while (! interrupted.load())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (const auto& message : device.takeReceived())
            {
                if (message.has_setplaystate())
                    std::cout << (message.setplaystate().playing() ? "play" : "stop") << std::endl;
                else if (message.has_setplayheadposition())
                    std::cout << "seek " << message.setplayheadposition().position() << " s (request "
                              << message.setplayheadposition().requestid() << ")" << std::endl;
            }
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "varnok-rewire-device: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
