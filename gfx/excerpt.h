// gfx/excerpt.h — a short, printable quotation of text read from a file.
//
// Messages about a settings file or a recording quote what they could not
// take. The file may hold anything: a line of megabytes, control bytes, a
// terminal's escape sequences. Quoted through Excerpt, a message stays one
// short, harmless line whatever the file holds.
//
// Depends on: nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t ExcerptLength = 40;  // characters of the text quoted at most

// The text in double quotes, its first ExcerptLength bytes only (then "..."),
// with every byte outside printable ASCII and every quote and backslash written
// as an escape (\t, \", \\, \xNN).
std::string Excerpt(std::string_view text);
