#pragma once
// The GL driver of a test program kept loaded to the end of the program.

namespace testkit
{

// Mesa unloads its driver when the framework closes its display, before the leak checker runs at
// exit, and what the driver still held would be reported as lost by a module that no longer
// exists. Pinned, that memory stays reachable from the driver. The display test main calls it
// before the framework shuts down; a fixture that makes GL views calls it too before it destroys
// them, in case the program ends otherwise. Harmless without a driver loaded.
void keepDriverLoaded();

} // namespace testkit
