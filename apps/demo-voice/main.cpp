// Writes the demo voice to a WAV file.

#include "DemoVoice.h"

#include <cstdio>
#include <string>

namespace
{
void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: demo-voice OUT.wav\n"
                      "Writes the demo voice, a short sung melody off the notes of C major, as a 16-bit mono WAV.\n"
                      "  -h, --help  print this and exit\n");
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2)
    {
        const std::string argument = argv[1];
        if (argument == "--help" || argument == "-h")
        {
            printUsage(stdout);
            return 0;
        }
        // An option we don't know is a mistake, not a file name; "./-name" writes such a file.
        if (argument.size() > 1 && argument[0] == '-')
        {
            std::fprintf(stderr, "demo-voice: unknown option %s\n", argument.c_str());
            printUsage(stderr);
            return 2;
        }
    }
    if (argc != 2)
    {
        printUsage(stderr);
        return 2;
    }
    std::string error;
    if (! demo_voice::writeWav(argv[1], demo_voice::sing(), error))
    {
        std::fprintf(stderr, "demo-voice: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
