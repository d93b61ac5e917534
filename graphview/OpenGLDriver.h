#pragma once
// The loaded OpenGL driver kept in the process to its end.

namespace varnok_audio
{

// Mesa unloads its driver when the framework closes its display, before a sanitizer build's leak
// checker looks at memory at exit, and what the driver still held would be reported as lost by a
// module that no longer exists. Pinned, that memory stays reachable from the driver. Loads
// nothing itself; harmless without a driver in the process.
void keepOpenGLDriverLoaded();

} // namespace varnok_audio
