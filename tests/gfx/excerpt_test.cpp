// Quotations of file text in messages: short, and printable whatever the text holds.
#include "gfx/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Excerpt, IsShortAndPrintable) {
    EXPECT_EQ(Excerpt("wide"), "\"wide\"");
    EXPECT_EQ(Excerpt("a\"b\\c\td\x1b\x7f\xc3\xa9"), "\"a\\\"b\\\\c\\td\\x1b\\x7f\\xc3\\xa9\"");
    const std::string quoted = Excerpt(std::string(1'000'000, 'w'));
    EXPECT_EQ(quoted, "\"" + std::string(ExcerptLength, 'w') + "\"...");
}

}  // namespace
