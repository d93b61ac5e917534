#pragma once
// The test harness's own connection to the X display the tests run on, beside JUCE's: it interns
// the window-manager atoms a bare server lacks, moves the real pointer and reads the screen back.
// Xlib stays inside the harness's sources, away from JUCE's names.

#include <string>

struct _XDisplay;

namespace testkit
{

// Opens the connection and interns the atoms that JUCE only looks up (it fails with BadAtom on a
// server where no window manager created them). Call before JUCE opens its first window.
bool openHarnessDisplay(const std::string& displayName, std::string& error);
void closeHarnessDisplay();

// Null unless a display test program's main opened it.
_XDisplay* harnessDisplay();

// Sends the window an event that its program ignores. Now and then the framework leaves events it
// has already read from its connection unhandled until another arrives: this is that other one.
void wakeEventReading(unsigned long window);

} // namespace testkit
