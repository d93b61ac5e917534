/*
 * Runs an Xvfb process for a test program and keeps its pid and display name. start forks, has the
 * child run Xvfb and reads the display number back through a pipe; stop ends the process, waits
 * for it and clears both members, and also serves start's failure path and the destructor. Linux
 * ties the child's death signal to the thread that forked, so start belongs on a thread that lives
 * as long as the server is needed.
 */
#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testkit
{

namespace
{
// Applies to each poll in start, so to the wait for each byte rather than to the whole start.
constexpr int startTimeoutMilliseconds = 20000;
constexpr int stopTimeoutMilliseconds = 5000;

// Reads from the beginning of the file, up to 4095 bytes; a file that cannot be opened gives an
// empty string.
std::string lastLines(const std::string& path)
{
    std::string text;
    if (auto* file = std::fopen(path.c_str(), "r"))
    {
        char buffer[4096];
        const auto length = std::fread(buffer, 1, sizeof(buffer) - 1, file);
        std::fclose(file);
        text.assign(buffer, length);
    }
    return text;
}
} // namespace

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start(std::string& error)
{
    int ready[2];
    if (pipe(ready) != 0)
    {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    char logPath[] = "/tmp/varnok-xvfb-XXXXXX";
    const int log = mkstemp(logPath);

    const auto child = fork();
    if (child < 0)
    {
        error = std::string("fork: ") + std::strerror(errno);
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (child == 0)
    {
        // A test program that crashes takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        if (log >= 0)
        {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        const auto fd = std::to_string(ready[1]);
        // -displayfd: the server picks a free display and writes its number once it listens, so
        // test programs running in parallel never race for one.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "1920x1080x24",
               static_cast<char*>(nullptr));
        // Reached only when execlp fails. stderr is the log by now, if there is one, so the parent
        // can quote this line in its error.
        std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
        // _exit skips the exit handlers and the buffered output inherited from the parent.
        _exit(127);
    }

    pid = child;
    // With the parent's write end closed, a child that dies makes read return 0, which ends the
    // loop at once instead of after the timeout.
    close(ready[1]);
    std::string number;
    bool complete = false;
    pollfd waiting{ready[0], POLLIN, 0};
    while (! complete && poll(&waiting, 1, startTimeoutMilliseconds) > 0)
    {
        char c = 0;
        if (read(ready[0], &c, 1) != 1)
            break;
        // Only the newline shows that the number is whole; without it the digits could be cut
        // short.
        if (c == '\n')
            complete = ! number.empty();
        else
            number += c;
    }
    close(ready[0]);
    if (log >= 0)
        close(log);

    if (! complete)
    {
        error = "Xvfb did not start (is the xvfb package installed?): " + lastLines(logPath);
        stop();
        unlink(logPath);
        return false;
    }
    unlink(logPath);
    name = ":" + number;
    return true;
}

void XvfbServer::stop()
{
    // After a stop pid is -1, and kill with -1 would signal every process it may reach.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // A server that ignores the request is not waited for longer than a few seconds.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10)
    {
        if (waited >= stopTimeoutMilliseconds)
        {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait may block; it collects the child so that no
            // zombie stays.
            waitpid(pid, &status, 0);
            break;
        }
        usleep(10000);
    }
    pid = -1;
    name.clear();
}

} // namespace testkit
