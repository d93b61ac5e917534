/*
 * Points descriptor 2 at an unnamed temporary file until finish puts the saved descriptor back and
 * reads the text.
 */
#include "StderrCapture.h"

#include <cstdio>
#include <unistd.h>

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    file = std::tmpfile();
    if (file == nullptr)
        return;
    savedStderr = dup(STDERR_FILENO);
    dup2(fileno(file), STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    finish();
}

std::string StderrCapture::finish()
{
    // Taken when construction got no file, or by the destructor after an earlier finish.
    if (savedStderr < 0)
        return captured;
    // Buffered text must land in the file before the descriptor changes back.
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    savedStderr = -1;

    std::rewind(file);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        captured.append(chunk, n);
    std::fclose(file);
    file = nullptr;
    // Shown as well, so a failing run still tells what was logged.
    std::fputs(captured.c_str(), stderr);
    return captured;
}
