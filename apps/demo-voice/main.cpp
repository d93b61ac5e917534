// Writes the demo voice to a WAV file.

#include "DemoVoice.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demo-voice OUT.wav\n");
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
