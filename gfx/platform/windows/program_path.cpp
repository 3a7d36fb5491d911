// Where the running program lies on Windows, from GetModuleFileNameW: the
// source of the window's caption and of the folder the game looks for its
// data in (gfx/platform/program_path.cpp). UTF-8 with '/' between folders.
#include <windows.h>

#include <string>

#include "gfx/platform/backend.h"
#include "gfx/platform/windows/wide.h"

// Full path of the running executable, or empty when the system cannot say.
// A path that fills the whole buffer may have been cut short: the buffer
// grows until it does not, up to the longest path Windows allows.
std::string ExecutablePath() {
    for (DWORD size = MAX_PATH; size < 65536; size *= 2) {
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
