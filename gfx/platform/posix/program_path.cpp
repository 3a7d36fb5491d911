// Where the running program lies on Linux, read from /proc/self/exe: the one
// source of both the window's caption and the folder the game looks for its
// data in (gfx/platform/program_path.cpp).
#include <unistd.h>

#include <string>

#include "gfx/platform/backend.h"

std::string ReadLinkTarget(const char* link, size_t bufferSize) {
    std::string buffer(bufferSize, '\0');
    const ssize_t length = readlink(link, buffer.data(), buffer.size());
    // A target that fills the whole buffer may have been cut short: it counts
    // as unknown rather than as the path of some other file.
    if (length <= 0 || size_t(length) >= buffer.size()) return std::string();
    buffer.resize(size_t(length));
    return buffer;
}

// Full path of the running executable, or empty when the system cannot say.
std::string ExecutablePath() {
    return ReadLinkTarget("/proc/self/exe", 4096);
}
