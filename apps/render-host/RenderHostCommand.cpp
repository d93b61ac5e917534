/*
 * Turns the command line into one render: a parse error or a help request ends it here, otherwise
 * a session runs and its status becomes the command's.
 */
#include "RenderHostCommand.h"

#include "RenderHostOptions.h"
#include "RenderSession.h"

int runRenderHost(int argc, char* argv[], std::ostream& out, std::ostream& err)
{
    RenderHostOptions options;
    std::string error;
    if (! parseRenderHostOptions(argc, argv, options, error))
    {
        err << "render-host: " << error << "\n(render-host --help lists the options)\n";
        return 2;
    }
    if (options.showHelp)
    {
        out << renderHostUsage();
        return 0;
    }
    RenderSession session(options, out, err);
    return session.run();
}
