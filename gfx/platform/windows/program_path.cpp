// Where the running program lies on Windows, from GetModuleFileNameW: the
// source of the window's caption and of the folder the game looks for its
// data in (gfx/platform/platform.h). UTF-8 with '/' between folders.
#include <windows.h>

#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/platform.h"
#include "gfx/platform/windows/wide.h"

namespace {

// Full path of the running executable, or empty when the system cannot say.
// A path that fills the whole buffer may have been cut short: the buffer
// grows until it does not, up to the longest path Windows allows.
std::string ExecutablePath() {
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return std::string();
        if (length < size) {
            buffer.resize(length);
            return ForwardSlashes(Utf8FromWide(buffer));
        }
    }
    return std::string();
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
