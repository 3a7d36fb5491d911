// Files on POSIX systems, whose paths are the UTF-8 bytes themselves.
#include <cstdio>
#include <string>

#include "gfx/platform/files.h"

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}
