// Quoting text read from files in messages.
#include "gfx/excerpt.h"

// Quotes byte by byte; the limit counts input bytes, so escapes can make the result longer.
std::string Excerpt(std::string_view text) {
    static const char Digits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text.substr(0, ExcerptLength)) {
        // Plain char may be signed; as unsigned, 0xE9 exceeds 0x7E and its halves, 14 and 9, index
        // Digits to give \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte > 0x7E) {
            quoted += "\\x";
            quoted += Digits[byte >> 4];
            quoted += Digits[byte & 15];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    if (text.size() > ExcerptLength) quoted += "...";
    return quoted;
}
