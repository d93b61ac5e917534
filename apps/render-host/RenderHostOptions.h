#pragma once
// Command line of the render host.

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct RenderHostOptions
{
    std::string inputPath;
    std::string outputPath;
    int blockSize = 512;
    // Empty keeps the live flag of the loaded state (or the default).
    std::optional<bool> live;
    bool graphical = false;
    bool play = false;
    double bpm = 120.0;
    std::string midiPath;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string scaleName;
    std::string rootName;
    std::string stateIn;
    std::string stateOut;
    // A file render takes the tuner's latency out, so the output lines up with the input.
    bool compensateLatency = true;
    // Real-time factor the render is held to while the note graph records; 0 renders unpaced.
    double pace = 4.0;
    bool showHelp = false;
};

// False with a reason on a malformed command line, and on one whose outputs would overwrite one
// of its inputs or each other, however the paths are spelled.
bool parseRenderHostOptions(int argc, char* argv[], RenderHostOptions& options, std::string& error);

// The --help text: the options, the parameters, scales and roots, the formats read and written.
std::string renderHostUsage();
