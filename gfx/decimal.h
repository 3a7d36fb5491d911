// gfx/decimal.h — whole numbers as the player and the game write them.
//
// The command line, the settings file and recordings all take numbers as
// plain decimal digits: no sign, no blank, no base prefix (010 is ten). This
// is the one reader of that form.
//
// Depends on: nothing.
#pragma once

#include <cstdint>
#include <string_view>

// The digits of text as a number in low..high (low at least 0); false, with
// *value untouched, for an empty text, any other character, or a number
// outside the range or too large to read.
bool ReadDecimal(std::string_view text, int64_t low, int64_t high, int64_t* value);
