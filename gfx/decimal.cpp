// The one reader of plain decimal numbers.
#include "gfx/decimal.h"

#include <charconv>

bool ReadDecimal(std::string_view text, int64_t low, int64_t high, int64_t* value) {
    // from_chars alone would take a leading '-'.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    int64_t number = 0;
    const auto [stop, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (status != std::errc() || stop != text.data() + text.size() || number < low || number > high)
        return false;
    *value = number;
    return true;
}
