/*
 * Parses the render host's command line and builds its help text. Parsing walks the arguments
 * once, checks each number as it is read, and leaves rules that span several options until the
 * end, when all of them are known. The last of these compares the output paths with the input
 * paths, so that no file is touched before the command line is accepted. Scale, root and parameter
 * names are not checked here; the session does that once it has a processor.
 */
#include "RenderHostOptions.h"

#include "ProductBridge.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
// The whole text must be a number: strtod leaves end at the first character it could not use, so
// "12x" fails at the x. Empty text needs its own test, because there end already sits on the
// terminator. The value is written even on failure, so callers look at the result first.
bool parseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return ! text.empty() && end != nullptr && *end == '\0';
}

// Whether two paths name one file however they are spelled: through links, "..", or as one
// file that does not exist yet.
bool sameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Settles the case where both files exist, links included. It reports an error when a file is
    // missing, which is normal for an output, so the error is not acted on and the spelled paths
    // are compared next.
    if (fs::equivalent(a, b, error))
        return true;
    // Made absolute first: a relative path none of whose parts exists stays relative otherwise.
    const auto canonicalA = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error)
        return false;
    const auto canonicalB = fs::weakly_canonical(fs::absolute(b, error), error);
    // A path that cannot be resolved counts as a different file.
    return ! error && canonicalA == canonicalB;
}

// A render that wrote over a file it reads would destroy the user's recording.
bool outputsLeaveInputsAlone(const RenderHostOptions& options, std::string& error)
{
    // The path stays a reference so that its address tells which option it came from. Comparing
    // the texts could not do that, since two options may hold equal strings.
    struct Named
    {
        const char* option;
        const std::string& path;
    };
    const Named outputs[] = {{"--out", options.outputPath}, {"--state-out", options.stateOut}};
    const Named inputs[] = {{"--in", options.inputPath}, {"--midi", options.midiPath}, {"--state-in", options.stateIn}};
    for (const auto& output : outputs)
    {
        // An option that was not given has an empty path and names no file.
        if (output.path.empty())
            continue;
        for (const auto& input : inputs)
        {
            // Saving the state back over the state it started from is an update, not a loss.
            const bool stateUpdate = &output.path == &options.stateOut && &input.path == &options.stateIn;
            // With --state-in a --state-out a the pair is let through, but --in a --state-out a is
            // refused, because only the state pair is exempt.
            if (! input.path.empty() && ! stateUpdate && sameFile(output.path, input.path))
            {
                error = std::string(output.option) + " \"" + output.path + "\" is the file given to " + input.option +
                        " (\"" + input.path + "\"); writing it would overwrite that input: choose another file";
                return false;
            }
        }
    }
    // The two outputs would replace each other. The output path needs no test for emptiness,
    // because the parser has already required it.
    if (! options.stateOut.empty() && sameFile(options.outputPath, options.stateOut))
    {
        error = "--out and --state-out name the same file \"" + options.outputPath + "\"";
        return false;
    }
    return true;
}

// Uses the stream's default format, which drops trailing zeros: 440.0f prints as 440 and 0.5f as
// 0.5.
std::string formatNumber(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

// Formats, roots, scales and parameters are read from the tables in use, so the help follows them
// when they change. Only the option descriptions are fixed text and must be kept in step with the
// parser by hand.
std::string renderHostUsage()
{
    std::ostringstream usage;
    usage << "usage: render-host --in FILE --out FILE.wav [options]\n"
             "\n"
             "Tunes the voice in FILE through the plug-in's processor, as a host plays a track, and writes\n"
             "the result as a 32-bit float WAV with the input's sample rate, length and channels (up to two).\n"
             "The output lines up with the input sample for sample: the tuner's latency is taken out.\n"
             "Reads:";
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        const auto* format = formats.getKnownFormat(i);
        usage << (i > 0 ? "," : "") << " " << format->getFormatName() << " ("
              << format->getFileExtensions().joinIntoString(" ") << ")";
    }
    usage << ".\n"
             "\n"
             "Tuner:\n"
             "  --graph             the default: the graph tuner, which tunes offline with a lookahead; it\n"
             "                      reads each note before it moves it, at the cost of a latency\n"
             "  --live              the live tuner instead: no lookahead and no latency, as for a singer on\n"
             "                      stage; it hears each note only as it comes\n"
             "                      (with neither, a loaded state's choice holds)\n"
             "  --keep-latency      keep the tuner's latency: the output starts that much late and the end\n"
             "                      of the voice is cut off, as in a host without delay compensation\n"
             "  --compensate        take the latency out of the output (the default)\n"
             "  --graphical         graphical mode: record notes into the note graph and follow them\n"
             "  --pace X            real-time factor while recording in graphical mode (default 4, 0 = none)\n"
             "\n"
             "Host:\n"
             "  --block N           samples per block (1 to 65536, default 512)\n"
             "  --play              give the processor a playing transport with positions\n"
             "  --bpm N             tempo of the transport (default 120)\n"
             "  --midi FILE         a standard MIDI file whose notes override the target notes\n"
             "  --state-in FILE     load a saved state before rendering\n"
             "  --state-out FILE    save the state after rendering\n"
             "\n"
             "Key:\n"
             "  --scale NAME        force a scale by name (with --root; quote names with spaces)\n"
             "  --root NOTE         key root:";
    for (const auto& root : product_bridge::rootNames())
        usage << " " << root;
    usage << " (or flats: Db Eb Gb Ab Bb)\n"
             "  scales:";
    int column = 10;
    for (const auto& name : product_bridge::scaleNames())
    {
        const std::string quoted = " \"" + name + "\"";
        // Wraps the scale names near column 96. At column 90 an entry of 8 characters would reach
        // 98, so it starts a new row after nine spaces and column becomes 9 + 8 = 17. Names are
        // quoted because those with spaces must be quoted on the command line too.
        if (column + static_cast<int>(quoted.size()) > 96)
        {
            usage << "\n         ";
            column = 9;
        }
        usage << quoted;
        column += static_cast<int>(quoted.size());
    }
    usage << "\n"
             "\n"
             "Parameters (--param ID=VALUE, in the parameter's own units; repeatable):\n";
    for (const auto& p : product_bridge::parameters())
    {
        std::string id = "  " + p.id;
        // Pads to a column of 22, but keeps at least one space after a long ID: a 4-letter ID with
        // its indent takes 6 characters and is padded to 22, while a 30-letter one takes 32 and
        // becomes 33.
        id.resize(std::max<std::size_t>(id.size() + 1, 22), ' ');
        usage << id << p.name << ", " << formatNumber(p.minimum) << " to " << formatNumber(p.maximum) << " " << p.unit
              << " (default " << formatNumber(p.defaultValue) << ")\n";
    }
    usage << "\n"
             "An output that is a device or a pipe (/dev/null, a FIFO) is written in place, never replaced;\n"
             "a state file must be a regular file no larger than any state the plug-in saves.\n"
             "\n"
             "Exit status: 0 written; 1 the render failed (a file unreadable or unwritable, a bad value);\n"
             "2 a bad command line, one whose output would overwrite an input, or an unreadable state file.\n";
    return usage.str();
}

// A repeated option overwrites its earlier value, except --param, which collects. On failure the
// options are left partly filled and should not be used.
bool parseRenderHostOptions(int argc, char* argv[], RenderHostOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option. The argument is accepted whatever it looks like, which lets a file
        // name begin with a dash.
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
            // The range tests stand before the cast, so a value such as 1e12 is turned away before
            // it is converted to int. A fraction fails the last test: 2.5 becomes 2, which
            // differs.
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
        else if (arg == "--keep-latency")
            options.compensateLatency = false;
        else if (arg == "--bpm" || arg == "--pace")
        {
            double n = 0;
            if (! value(text))
                return false;
            const bool isBpm = arg == "--bpm";
            // The lower ends differ: a tempo of 0 is refused, while a pace of 0 is valid and means
            // unpaced. The upper ends are 999 and 1000.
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
            // Splits at the first equals sign, so "a=b=c" gives the ID "a" and the value "b=c".
            // "=3" and "a=" are refused because one side is empty. The value stays text, since its
            // range is known only once the processor's parameters can be asked.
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

    // Help needs no files, so it leaves before the required options are checked. The loop has
    // still read every argument by then, so an unknown option next to --help remains an error.
    if (options.showHelp)
        return true;
    if (options.inputPath.empty() || options.outputPath.empty())
    {
        error = "--in and --out are required";
        return false;
    }
    // True when exactly one of the two is given; both or neither pass.
    if (options.scaleName.empty() != options.rootName.empty())
    {
        error = "--scale and --root go together";
        return false;
    }
    // Comes last because it asks the file system and relies on the required paths being present.
    return outputsLeaveInputsAlone(options, error);
}
