// The random generator against values computed independently from its definition.
#include <gtest/gtest.h>

#include "gfx/random.h"

namespace {

TEST(Random, CheckValuesAfterSeeding) {
    SeedRandom(12345.0);
    const double expected[] = {0.049932151567190886, 0.39109153882600367, 0.41127274860627949,
                               0.69046816485933959, 0.36941631021909416};
    for (double value : expected) EXPECT_DOUBLE_EQ(NextRandom(), value);
    // The seed is truncated and only its low 32 bits count.
    SeedRandom(10000000000.9);
    EXPECT_DOUBLE_EQ(NextRandom(), 0.85048433416523039);
}

TEST(Random, SameSeedSameSequenceAndNeverOne) {
    SeedRandom(777.5);
    std::vector<double> first;
    for (int i = 0; i < 2000; ++i) first.push_back(NextRandom());
    SeedRandom(777.0);
    for (int i = 0; i < 2000; ++i) {
        const double value = NextRandom();
        ASSERT_EQ(value, first[size_t(i)]);
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

}  // namespace
