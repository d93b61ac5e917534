#pragma once
// Collects what the process writes to standard error while it lives: the framework logs its
// assertion failures there (in debug builds), and a plug-in's are logged in the host's process.

#include <cstdio>
#include <string>

class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error and returns everything written since construction.
    std::string finish();

private:
    int savedStderr = -1;
    std::FILE* file = nullptr;
    std::string captured;
};
