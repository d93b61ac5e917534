// GoogleTest first: Xlib's headers, which the framework's come with here, define Bool and Status.
#include "FrameworkConnection.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <poll.h>

namespace testkit
{

testing::AssertionResult awaitUnreadBytesOnFrameworkConnection(int timeoutMilliseconds)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return testing::AssertionFailure() << "the framework has no connection to a display";

    // Polling reads nothing: the bytes stay for whoever reads the connection next.
    pollfd connection{juce::X11Symbols::getInstance()->xConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, timeoutMilliseconds) == 1 && (connection.revents & POLLIN) != 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << timeoutMilliseconds
                                       << " ms for the server to write to the framework's connection, in vain";
}

void queryPointerOnFrameworkConnection()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        windowSystem->getCurrentMousePosition();
}

} // namespace testkit
