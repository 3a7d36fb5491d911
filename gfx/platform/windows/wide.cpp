// Conversions between UTF-8 and Windows' wide strings, by the system's own
// converter.
#include "gfx/platform/windows/wide.h"

#include <windows.h>

#include <algorithm>

// Measures first, then converts: the call without a buffer returns the length in UTF-16 units, so
// the two bytes of "é" give 1.
std::wstring WideFromUtf8(const std::string& text) {
    // The converter rejects a length of zero, so empty text is answered here.
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(length, 0)), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty()) return std::string();
    // The explicit size means no terminator is counted or written.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(size_t(std::max(length, 0)), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr,
                            nullptr);
    return utf8;
}

// Replacing single bytes suits UTF-8, where no multi-byte character contains the backslash's byte.
std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
