// gfx/platform/files.h — files named by UTF-8 paths, on every system.
//
// Paths in the program are UTF-8 strings. POSIX systems take those bytes as
// they are; Windows takes file names as wide strings, and a narrow string
// there would be read in the user's code page, which cannot name every
// folder (a folder named in Chinese under a Western code page). So every
// path reaches the system through these two: FilePath for std::filesystem
// and the file streams, OpenFile where a FILE* is read or written.
// OpenFile is the operating system's piece (gfx/platform/posix/files.cpp,
// gfx/platform/windows/files.cpp).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// The path of a UTF-8 string, for std::filesystem and the file streams.
inline std::filesystem::path FilePath(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// The path as a UTF-8 string, for messages and for joining with other paths.
inline std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// std::fopen of the file at a UTF-8 path; mode as std::fopen's.
std::FILE* OpenFile(const std::string& path, const char* mode);
