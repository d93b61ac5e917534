#pragma once
// How many of this process's file descriptors are open on a file: shows from outside that a
// thread has opened it and is still using it (a write pass waiting for a lock, say).

#include <string>

namespace testkit
{

int openDescriptorsOn(const std::string& path);

} // namespace testkit
