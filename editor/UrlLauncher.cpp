#include "UrlLauncher.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varnok_audio
{

namespace
{
// Longer than any download page; a limit on what is handed to another program.
constexpr int longestAddress = 2048;

bool isHostCharacter(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Letters, digits and the URL characters of paths and queries: no quotes, '$', '`', ';', '|',
// '<', '>', brackets, '\\', '!', '*', whitespace or '@'. The address reaches the opener as one
// argument with no shell, so a query's '&' stays plain text.
bool isPathCharacter(juce::juce_wchar c)
{
    return isHostCharacter(c) || juce::String("_~/?#=+,%:&").containsChar(c);
}

// The opener's full path from PATH: resolved before forking, so the child only calls exec.
juce::String findOpener()
{
    const juce::String path = juce::SystemStats::getEnvironmentVariable("PATH", "/usr/local/bin:/usr/bin:/bin");
    for (const auto& folder : juce::StringArray::fromTokens(path, ":", {}))
    {
        if (! juce::File::isAbsolutePath(folder))
            continue;
        const juce::File candidate = juce::File(folder).getChildFile("xdg-open");
        if (candidate.existsAsFile() && access(candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate.getFullPathName();
    }
    return {};
}
} // namespace

bool isPlainHttpsAddress(const juce::String& address)
{
    static const juce::String scheme{"https://"};
    if (address.length() > longestAddress || ! address.startsWithIgnoreCase(scheme))
        return false;

    const juce::String rest = address.substring(scheme.length());
    const int pathStart = rest.indexOfAnyOf("/?#");
    const juce::String authority = pathStart < 0 ? rest : rest.substring(0, pathStart);
    const juce::String path = pathStart < 0 ? juce::String() : rest.substring(pathStart);

    const int colon = authority.indexOfChar(':');
    const juce::String host = colon < 0 ? authority : authority.substring(0, colon);
    if (colon >= 0)
    {
        const juce::String port = authority.substring(colon + 1);
        if (port.isEmpty() || port.length() > 5 || ! port.containsOnly("0123456789"))
            return false;
    }
    if (host.isEmpty() || host.startsWithChar('.') || host.startsWithChar('-') || host.contains(".."))
        return false;
    for (const auto c : host)
        if (! isHostCharacter(c))
            return false;
    for (const auto c : path)
        if (! isPathCharacter(c))
            return false;
    return true;
}

bool openInDesktopBrowser(const juce::String& address)
{
    if (! isPlainHttpsAddress(address))
        return false;
    const juce::String opener = findOpener();
    if (opener.isEmpty())
        return false;

    // Everything the children use is made before the fork: after it only async-signal-safe calls.
    const std::string openerPath = opener.toStdString();
    const std::string argument = address.toStdString();
    char* const arguments[] = {const_cast<char*>(openerPath.c_str()), const_cast<char*>(argument.c_str()), nullptr};

    // The exec's failure comes back through the pipe; a successful exec closes it.
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) != 0)
        return false;

    // Two forks: the opener runs as a grandchild that the system reaps, so the host is left with
    // no zombie and no thread waiting on a browser.
    const pid_t child = fork();
    if (child < 0)
    {
        close(reportPipe[0]);
        close(reportPipe[1]);
        return false;
    }
    if (child == 0)
    {
        close(reportPipe[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            execv(arguments[0], arguments);
            const int error = errno;
            [[maybe_unused]] const auto written = write(reportPipe[1], &error, sizeof(error));
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }

    close(reportPipe[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    int execError = 0;
    ssize_t got = 0;
    do
        got = read(reportPipe[0], &execError, sizeof(execError));
    while (got < 0 && errno == EINTR);
    close(reportPipe[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace varnok_audio
