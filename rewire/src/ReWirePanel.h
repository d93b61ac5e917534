#pragma once
// The three calls of the ReWire panel library that start the companion device, behind an
// interface: the library does not exist on Linux, so the default panel reports it absent, and
// tests or a developer pick another panel explicitly.

#include <memory>
#include <string>

namespace varnok_audio::rewire
{

// Result codes of the panel calls (the full list of names is in reWireErrorName).
namespace ReWireResult
{
constexpr int noError = 1;
constexpr int deviceAlreadyOpen = 4;
constexpr int reWireAlreadyOpen = 6;
constexpr int dllNotFound = 100;
constexpr int reWireNotOpen = 200;
} // namespace ReWireResult

class ReWirePanel
{
public:
    virtual ~ReWirePanel() = default;

    virtual int RWPOpen() = 0;
    // Stores 1 in *running when a mixer application runs, else 0.
    virtual int RWPIsReWireMixerAppRunning(char* running) = 0;
    virtual int RWPLoadDevice(const char* deviceName) = 0;
};

// What Linux has: no panel library. Every call fails, RWPOpen with "library not found".
class AbsentReWirePanel : public ReWirePanel
{
public:
    int RWPOpen() override { return ReWireResult::dllNotFound; }
    int RWPIsReWireMixerAppRunning(char* running) override;
    int RWPLoadDevice(const char*) override { return ReWireResult::reWireNotOpen; }
};

// Reports a running mixer that loaded the device, so the client talks straight to a stand-in
// device on the loopback ports.
class LoopbackReWirePanel : public ReWirePanel
{
public:
    int RWPOpen() override { return ReWireResult::noError; }
    int RWPIsReWireMixerAppRunning(char* running) override;
    int RWPLoadDevice(const char*) override { return ReWireResult::noError; }
};

// The absent panel, unless the environment variable VARNOK_REWIRE_PANEL is "loopback".
std::shared_ptr<ReWirePanel> makeDefaultReWirePanel();

// The name of a panel result code, "UNKNOWN" for codes the library does not define.
std::string reWireErrorName(int code);

// True when result is the success code. Otherwise, with print, writes one line to standard
// output: the source path, ":", the line, a blank and the result's name.
bool checkReWireResult(const char* sourcePath, int line, int result, bool print);

} // namespace varnok_audio::rewire
