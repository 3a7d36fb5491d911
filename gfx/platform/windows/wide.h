// gfx/platform/windows/wide.h — UTF-8 and the wide strings (UTF-16) of Windows'
// own functions, for the Windows pieces of the platform layer.
#pragma once

#include <string>

// The UTF-16 text of UTF-8 text; invalid sequences become U+FFFD.
std::wstring WideFromUtf8(const std::string& text);

// The UTF-8 text of UTF-16 text; unpaired surrogates become U+FFFD.
std::string Utf8FromWide(const std::wstring& text);

// The path with every '\' turned into '/', the separator the program uses.
std::string ForwardSlashes(std::string path);
