// fuzz/input_parts.h — helpers shared by the fuzz targets that take several
// inputs at once: the input split into parts at a separator line, a scratch
// directory for the files the engine reads, and the headless engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "sprite/engine.h"

// Separates the parts of one input; seeds are files joined with it.
constexpr std::string_view PartSeparator = "\n--8<--\n";

// The input cut at each separator into at most maxParts parts (the last part
// keeps any further separators); missing parts are empty.
inline std::vector<std::string_view> SplitInput(const uint8_t* data, size_t size, size_t maxParts) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        const size_t at = rest.find(PartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + PartSeparator.size());
    }
    parts.push_back(rest);
    parts.resize(maxParts);
    return parts;
}

// Reads a little-endian number of `bytes` bytes from the front of part and
// removes them; missing bytes read as 0.
inline uint32_t TakeNumber(std::string_view& part, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes && i < part.size(); ++i)
        value |= uint32_t(uint8_t(part[i])) << (8 * i);
    part.remove_prefix(std::min(bytes, part.size()));
    return value;
}

namespace fuzz_detail {
inline std::filesystem::path& ScratchPath() {
    static std::filesystem::path path;
    return path;
}
inline void RemoveScratch() {
    std::error_code error;
    std::filesystem::remove_all(ScratchPath(), error);
}
}  // namespace fuzz_detail

// A private directory under the temporary folder, made on first use and
// removed at exit; returned with its trailing '/', as the engine takes it.
inline const std::string& ScratchDirectory() {
    static const std::string prefix = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "isoblocks-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        fuzz_detail::ScratchPath() = pattern;
        std::atexit(fuzz_detail::RemoveScratch);
        return pattern + "/";
    }();
    return prefix;
}

// Writes bytes as the file `name` of the scratch directory (replacing it).
inline void WriteScratchFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(ScratchDirectory() + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Opens the headless 640 x 480 screen and the DepthBuffer once per process.
inline void OpenFuzzEngine() {
    static const bool opened = [] {
        InitDepthEngine(640, 480);
        return true;
    }();
    (void)opened;
}

// Stops the run with a report when an expectation of the target fails.
#define FUZZ_EXPECT(condition)                                                          \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "%s:%d: expectation failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                                   \
            std::abort();                                                               \
        }                                                                               \
    } while (0)
