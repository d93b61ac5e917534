/*
 * Answers the mixer query for the two stock panels, chooses between those panels from the
 * environment, and turns panel result codes into names and printed lines. The absent panel fails
 * and the loopback panel succeeds, with no state behind either, so their calls may come in any
 * order. Callers judge a panel's answer by its result code, which checkReWireResult reduces to
 * success or failure.
 */
#include "ReWirePanel.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace varnok_audio::rewire
{

// The flag is written although the call fails, so a caller that looks at it before the result
// still reads a defined 0.
int AbsentReWirePanel::RWPIsReWireMixerAppRunning(char* running)
{
    *running = 0;
    return ReWireResult::reWireNotOpen;
}

int LoopbackReWirePanel::RWPIsReWireMixerAppRunning(char* running)
{
    *running = 1;
    return ReWireResult::noError;
}

std::shared_ptr<ReWirePanel> makeDefaultReWirePanel()
{
    const char* choice = std::getenv("VARNOK_REWIRE_PANEL");
    // getenv returns null for an unset variable and strcmp must not be given null, so that test
    // comes first. The match is exact: "Loopback" selects the absent panel.
    if (choice != nullptr && std::strcmp(choice, "loopback") == 0)
        return std::make_shared<LoopbackReWirePanel>();
    return std::make_shared<AbsentReWirePanel>();
}

std::string reWireErrorName(int code)
{
    switch (code)
    {
    case 2:
        return "kReWireError_NotEnoughMemoryForDLL";
    case 3:
        return "kReWireImplError_InvalidParameter";
    case 4:
        return "kReWireImplError_DeviceAlreadyOpen";
    case 5:
        return "kReWireError_UnableToOpenDevice";
    case 6:
        return "kReWireImplError_ReWireAlreadyOpen";
    case 7:
        return "kReWireError_ReWireOpenByOtherApplication";
    case 8:
        return "kReWireError_OutOfMemory";
    case 9:
        return "kReWireError_UnableToLoadDLL";
    case 100:
        return "kReWireError_DLLNotFound";
    case 101:
        return "kReWireError_DLLTooOld";
    case 105:
        return "kReWireError_AlreadyExists";
    case 106:
        return "kReWireError_NotFound";
    case 107:
        return "kReWireError_Busy";
    case 108:
        return "kReWireError_BufferFull";
    case 109:
        return "kReWireError_OSVersionNotSupported";
    case 110:
        return "kReWireError_PortNotConnected";
    case 111:
        return "kReWireError_PortConnected";
    case 112:
        return "kReWireError_PortStale";
    case 113:
        return "kReWireError_ReadError";
    case 114:
        return "kReWireError_NoMoreMessages";
    case 115:
        return "kReWireError_AccessDenied";
    case 200:
        return "kReWireImplError_ReWireNotOpen";
    case 202:
        return "kReWireImplError_DeviceNotOpen";
    case 204:
        return "kReWireImplError_AudioInfoInvalid";
    case 206:
        return "kReWireImplError_InvalidSignature";
    default:
        return "UNKNOWN";
    }
}

bool checkReWireResult(const char* sourcePath, int line, int result, bool print)
{
    // reWireAlreadyOpen, 6, counts as a failure here, although connect accepts it from RWPOpen.
    if (result != ReWireResult::noError && print)
        std::cout << sourcePath << ":" << line << " " << reWireErrorName(result) << std::endl;
    return result == ReWireResult::noError;
}

} // namespace varnok_audio::rewire
