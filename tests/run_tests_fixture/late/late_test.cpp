/*
 * A single test that passes, by comparing 2 with itself.
 */
#include <gtest/gtest.h>
TEST(Late, Passes) { EXPECT_EQ(2, 2); }
