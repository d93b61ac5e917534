#pragma once
// editor-shot: opens the product's processor, restored from a state file the render host saved
// (--state-out), opens its editor in a window, lets the message loop run, and writes the editor
// as a PNG at its logical size (OpenGL views frozen into stills first, so they are in the picture).

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace editor_shot
{

constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitBadInput = 2;

struct Options
{
    std::string statePath;
    std::string outPath;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> tab;
    int settleMs = 0;
    bool help = false;
};

// False with the reason in error for an unknown option, a missing value or a number out of range.
bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

void printUsage(std::ostream& out);

// Needs the framework started with its GUI and a display prepared for its windows. Returns one
// of the exit codes; failures are reported on err.
int run(const Options& options, std::ostream& err);

} // namespace editor_shot
