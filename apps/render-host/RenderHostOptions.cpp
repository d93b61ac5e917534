#include "RenderHostOptions.h"

#include <cstdlib>

namespace
{
bool parseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return ! text.empty() && end != nullptr && *end == '\0';
}
} // namespace

std::string renderHostUsage()
{
    return "usage: render-host --in FILE --out FILE.wav [options]\n"
           "  --block N           samples per block (1 to 65536, default 512)\n"
           "  --live | --graph    tune with the live tuner or the lookahead (graph) tuner\n"
           "  --graphical         graphical mode: record notes into the note graph and follow them\n"
           "  --play              give the processor a playing transport with positions\n"
           "  --bpm N             tempo of the transport (default 120)\n"
           "  --midi FILE         a standard MIDI file whose notes override the target notes\n"
           "  --param ID=VALUE    set a parameter, in its own units (repeatable)\n"
           "  --scale NAME        force a scale by name (with --root)\n"
           "  --root NOTE         key root: C, C#, D ... B\n"
           "  --state-in FILE     load a saved state before rendering\n"
           "  --state-out FILE    save the state after rendering\n"
           "  --compensate        remove the reported latency from the output\n"
           "  --pace X            real-time factor while recording in graphical mode (default 4, 0 = none)\n";
}

bool parseRenderHostOptions(int argc, char* argv[], RenderHostOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        auto value = [&](std::string& out)
        {
            if (i + 1 >= argc)
            {
                error = "missing value after " + arg;
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;

        if (arg == "--help" || arg == "-h")
            options.showHelp = true;
        else if (arg == "--in")
        {
            if (! value(options.inputPath))
                return false;
        }
        else if (arg == "--out")
        {
            if (! value(options.outputPath))
                return false;
        }
        else if (arg == "--block")
        {
            double n = 0;
            if (! value(text))
                return false;
            if (! parseNumber(text, n) || n < 1 || n > 65536 || n != static_cast<int>(n))
            {
                error = "--block takes a whole number from 1 to 65536, not \"" + text + "\"";
                return false;
            }
            options.blockSize = static_cast<int>(n);
        }
        else if (arg == "--live")
            options.live = true;
        else if (arg == "--graph")
            options.live = false;
        else if (arg == "--graphical")
            options.graphical = true;
        else if (arg == "--play")
            options.play = true;
        else if (arg == "--compensate")
            options.compensateLatency = true;
        else if (arg == "--bpm" || arg == "--pace")
        {
            double n = 0;
            if (! value(text))
                return false;
            const bool isBpm = arg == "--bpm";
            if (! parseNumber(text, n) || (isBpm ? (n <= 0 || n > 999) : (n < 0 || n > 1000)))
            {
                error = arg + " out of range: \"" + text + "\"";
                return false;
            }
            (isBpm ? options.bpm : options.pace) = n;
        }
        else if (arg == "--midi")
        {
            if (! value(options.midiPath))
                return false;
        }
        else if (arg == "--param")
        {
            if (! value(text))
                return false;
            const auto eq = text.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
            {
                error = "--param takes ID=VALUE, not \"" + text + "\"";
                return false;
            }
            options.parameters.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        }
        else if (arg == "--scale")
        {
            if (! value(options.scaleName))
                return false;
        }
        else if (arg == "--root")
        {
            if (! value(options.rootName))
                return false;
        }
        else if (arg == "--state-in")
        {
            if (! value(options.stateIn))
                return false;
        }
        else if (arg == "--state-out")
        {
            if (! value(options.stateOut))
                return false;
        }
        else
        {
            error = "unknown option " + arg;
            return false;
        }
    }

    if (options.showHelp)
        return true;
    if (options.inputPath.empty() || options.outputPath.empty())
    {
        error = "--in and --out are required";
        return false;
    }
    if (options.scaleName.empty() != options.rootName.empty())
    {
        error = "--scale and --root go together";
        return false;
    }
    return true;
}
