#pragma once
// The framework's own connection to the X display, as a test sees it from outside: whether the
// server has written to it what the framework has not read yet, and a call that reads it outside
// the framework's event callback, as many of the framework's own calls (and the OpenGL driver's on
// the render thread) do.

#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace testkit
{

// Waits, without running the message loop, until bytes wait unread on the framework's connection.
testing::AssertionResult awaitUnreadBytesOnFrameworkConnection(int timeoutMilliseconds = patientWaitMilliseconds);

// Asks the server where the pointer is, on the framework's connection and through the framework.
// The round trip reads every event that waits on the connection into Xlib's queue, so the
// connection's descriptor has nothing more to signal. Safe on any thread.
void queryPointerOnFrameworkConnection();

} // namespace testkit
