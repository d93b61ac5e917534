#pragma once
// Makes the X display named by $DISPLAY ready for the framework's windows: a server without a
// window manager lacks atoms the framework only looks up, and its windows then fail. The
// connection that interned them stays open until the program ends, so a server that resets when
// its last client leaves cannot forget them while the program runs.

#include <string>

namespace editor_shot
{

// False with the reason when there is no display to open.
bool prepareDisplay(std::string& error);

} // namespace editor_shot
