/*
 * A single test that fails, by comparing 1 with 2.
 */
#include <gtest/gtest.h>
TEST(Fail, Fails) { EXPECT_EQ(1, 2); }
