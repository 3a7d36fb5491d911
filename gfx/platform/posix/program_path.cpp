// Where the running program lies, read from /proc/self/exe: the one source of
// both the window's caption and the folder the game looks for its data in.
// Linked by the desktop backends; a backend without such a file system
// supplies ProgramDirectory and ProgramName itself.
#include <unistd.h>

#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"

std::string ReadLinkTarget(const char* link, size_t bufferSize) {
    std::string buffer(bufferSize, '\0');
    const ssize_t length = readlink(link, buffer.data(), buffer.size());
    // A target that fills the whole buffer may have been cut short: it counts
    // as unknown rather than as the path of some other file.
    if (length <= 0 || size_t(length) >= buffer.size()) return std::string();
    buffer.resize(size_t(length));
    return buffer;
}

namespace {

// Full path of the running executable, or empty when the system cannot say.
std::string ExecutablePath() {
    return ReadLinkTarget("/proc/self/exe", 4096);
}

}  // namespace

std::string ProgramDirectory() {
    const std::string path = ExecutablePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string ProgramName() {
    std::string name = ExecutablePath();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? std::string("isoblocks") : name;
}
