// The connection steps through the ReWire panel: which panel results connect, which fail, and the
// diagnostic lines each outcome leaves on standard output.

#include "ReWirePanel.h"
#include "VarnokReWireClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace varnok_audio::rewire;

namespace
{

// Answers each panel call with a scripted result and records the calls.
class ScriptedPanel : public ReWirePanel
{
public:
    // The arguments follow the order in which the client makes its calls, with the mixer flag next
    // to the result of its query.
    ScriptedPanel(int open, int running, char runningFlag, int load)
        : openResult(open), runningResult(running), flag(runningFlag), loadResult(load)
    {
    }

    int RWPOpen() override
    {
        // Recorded before the result is returned, so a call that fails still appears in the list.
        calls.push_back("open");
        return openResult;
    }
    // Sets the flag whatever the result is. That lets a case pair a failing query with a flag of 1
    // and show that the client does not believe the flag then. The pointer must not be null.
    int RWPIsReWireMixerAppRunning(char* running) override
    {
        calls.push_back("running");
        *running = flag;
        return runningResult;
    }
    int RWPLoadDevice(const char* name) override
    {
        // The name is part of the record, so comparing the calls also checks which device the
        // client asked for.
        calls.push_back(std::string("load ") + name);
        return loadResult;
    }

    int openResult, runningResult;
    char flag;
    int loadResult;
    std::vector<std::string> calls;
};

// The callbacks drop whatever they are given, since these tests look only at the result of
// connecting, the panel calls and the output.
class Client : public VarnokReWireClient
{
public:
    using VarnokReWireClient::VarnokReWireClient;
    void onPlayheadInfo(bool, int64_t, float) override {}
    void onPlayheadPositionRequestFulfilled(int32_t) override {}
};

// Nothing listens on port 1, and a successful connect only starts a thread that waits for it.
ReWireLinkSetup setupWith(std::shared_ptr<ReWirePanel> panel)
{
    ReWireLinkSetup setup;
    // Moves only this function's copy of the pointer; the test keeps its own and can read the
    // recorded calls after connecting.
    setup.panel = std::move(panel);
    setup.statusPort = 1;
    setup.controlPort = 1;
    return setup;
}

// Used both as a whole pattern and as the tail of one, so it must stay free of characters with a
// special meaning in regular expressions.
const std::string noMixer = "No Mixer application running\n";

} // namespace

TEST(ReWirePanel, PanelResultsGiveTheirConnectionOutcomesAndDiagnostics)
{
    struct Case
    {
        const char* what;
        int open, running;
        char flag;
        int load;
        bool connects;
        // Shows where the sequence stops as well as its order: a failed open must leave just
        // "open", with no later call.
        std::vector<std::string> calls;
        std::string outputPattern; // a regular expression for the whole of standard output
    };
    const std::string load = std::string("load ") + VarnokReWireDevice::name;
    // In the pattern for the failed query, the dot does not match a line break, so .* covers just
    // the path in front of the file name. The digits are left open so that edits to the client do
    // not break the test.
    const std::vector<Case> cases = {
        {"all succeed", 1, 1, 1, 1, true, {"open", "running", load}, ""},
        {"library already open still proceeds", 6, 1, 1, 1, true, {"open", "running", load}, ""},
        {"device already open counts as success", 1, 1, 1, 4, true, {"open", "running", load}, ""},
        {"library not found fails silently", 100, 1, 1, 1, false, {"open"}, ""},
        {"library open elsewhere fails silently", 7, 1, 1, 1, false, {"open"}, ""},
        {"no mixer running", 1, 1, 0, 1, false, {"open", "running"}, noMixer},
        {"mixer query fails: location, name, then no mixer",
         1,
         113,
         1,
         1,
         false,
         {"open", "running"},
         ".*VarnokReWireClient\\.cpp:[0-9]+ kReWireError_ReadError\n" + noMixer},
        {"device cannot be loaded fails silently", 1, 1, 1, 5, false, {"open", "running", load}, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto panel = std::make_shared<ScriptedPanel>(c.open, c.running, c.flag, c.load);
        Client client(setupWith(panel));

        // Each capture must be ended by GetCapturedStdout before another starts, as GoogleTest
        // aborts on a second one.
        testing::internal::CaptureStdout();
        const bool connected = client.connect();
        const std::string output = testing::internal::GetCapturedStdout();

        EXPECT_EQ(connected, c.connects);
        EXPECT_EQ(panel->calls, c.calls);
        // regex_match has to consume the whole output, so an empty pattern accepts only silence.
        EXPECT_TRUE(std::regex_match(output, std::regex(c.outputPattern))) << "output: " << output;
        // Holds for the successful cases too: connect returning true means the link was started,
        // not that the other side has answered.
        EXPECT_FALSE(client.isConnected()) << "no status has arrived";
    }
}

TEST(ReWirePanel, DefaultPanelOnLinuxReportsTheLibraryAbsent)
{
    // Removes a value inherited from the shell, which could otherwise select the loopback panel.
    unsetenv("VARNOK_REWIRE_PANEL");
    auto panel = makeDefaultReWirePanel();
    EXPECT_EQ(panel->RWPOpen(), ReWireResult::dllNotFound);

    Client client(setupWith(panel));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(client.connect());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ReWirePanel, LoopbackPanelIsChosenOnlyOnRequest)
{
    // The variable is read when the panel is made. Both panels are created before any check, and
    // the first still behaves as loopback after the variable has changed and gone.
    setenv("VARNOK_REWIRE_PANEL", "loopback", 1);
    auto chosen = makeDefaultReWirePanel();
    setenv("VARNOK_REWIRE_PANEL", "yes", 1);
    auto otherValue = makeDefaultReWirePanel();
    unsetenv("VARNOK_REWIRE_PANEL");

    // Starts at 0 so that the 1 checked below can only come from the panel.
    char running = 0;
    EXPECT_EQ(chosen->RWPOpen(), ReWireResult::noError);
    EXPECT_EQ(chosen->RWPIsReWireMixerAppRunning(&running), ReWireResult::noError);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(chosen->RWPLoadDevice(VarnokReWireDevice::name), ReWireResult::noError);
    EXPECT_EQ(otherValue->RWPOpen(), ReWireResult::dllNotFound);
}

TEST(ReWirePanel, ResultCodesHaveTheLibrarysNames)
{
    // The UNKNOWN rows cover the success value 1, values below the listed codes, and gaps right
    // beside them: 10 follows 9, 102 follows 101, and 201 lies between 200 and 202.
    const std::vector<std::pair<int, std::string>> names = {
        {2, "kReWireError_NotEnoughMemoryForDLL"},
        {3, "kReWireImplError_InvalidParameter"},
        {4, "kReWireImplError_DeviceAlreadyOpen"},
        {5, "kReWireError_UnableToOpenDevice"},
        {6, "kReWireImplError_ReWireAlreadyOpen"},
        {7, "kReWireError_ReWireOpenByOtherApplication"},
        {8, "kReWireError_OutOfMemory"},
        {9, "kReWireError_UnableToLoadDLL"},
        {100, "kReWireError_DLLNotFound"},
        {101, "kReWireError_DLLTooOld"},
        {105, "kReWireError_AlreadyExists"},
        {106, "kReWireError_NotFound"},
        {107, "kReWireError_Busy"},
        {108, "kReWireError_BufferFull"},
        {109, "kReWireError_OSVersionNotSupported"},
        {110, "kReWireError_PortNotConnected"},
        {111, "kReWireError_PortConnected"},
        {112, "kReWireError_PortStale"},
        {113, "kReWireError_ReadError"},
        {114, "kReWireError_NoMoreMessages"},
        {115, "kReWireError_AccessDenied"},
        {200, "kReWireImplError_ReWireNotOpen"},
        {202, "kReWireImplError_DeviceNotOpen"},
        {204, "kReWireImplError_AudioInfoInvalid"},
        {206, "kReWireImplError_InvalidSignature"},
        {1, "UNKNOWN"},
        {0, "UNKNOWN"},
        {-1, "UNKNOWN"},
        {10, "UNKNOWN"},
        {102, "UNKNOWN"},
        {201, "UNKNOWN"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(reWireErrorName(code), name) << "code " << code;
}

TEST(ReWirePanel, ResultCheckPrintsOneLineForAFailureOnly)
{
    // One capture spans all three calls, so the exact comparison at the end also proves that the
    // success and the quiet failure printed nothing. The quiet call uses 43 so that a stray line
    // from it could be recognised.
    testing::internal::CaptureStdout();
    const bool success = checkReWireResult("panel.cpp", 42, 1, true);
    const bool failure = checkReWireResult("panel.cpp", 42, 5, true);
    const bool quietFailure = checkReWireResult("panel.cpp", 43, 5, false);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(success);
    EXPECT_FALSE(failure);
    EXPECT_FALSE(quietFailure);
    EXPECT_EQ(output, "panel.cpp:42 kReWireError_UnableToOpenDevice\n");
}
