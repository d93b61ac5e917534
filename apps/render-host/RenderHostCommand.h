#pragma once
// The render host's command: the command line in, the render, the exit status out.

#include <ostream>

// 0 when the output was written (or help shown), 1 when the render failed, 2 on a bad command
// line; messages go to err, the summary and help to out. JUCE must be initialised.
int runRenderHost(int argc, char* argv[], std::ostream& out, std::ostream& err);
