/*
 * A single test that passes, by comparing 1 with itself.
 */
#include <gtest/gtest.h>
TEST(Pass, Passes) { EXPECT_EQ(1, 1); }
