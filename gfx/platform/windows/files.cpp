// Files on Windows: the UTF-8 path and the mode reach the C library as wide
// strings (_wfopen), so any folder name opens, whatever the user's code page.
#include <cstdio>
#include <string>

#include "gfx/platform/files.h"
#include "gfx/platform/windows/wide.h"

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}
