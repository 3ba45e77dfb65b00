#include "platform/base/clock.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Leaves the real clock on whatever a test did.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { SetVirtualClock(false); }
};

TEST_F(ClockTest, RealClockMovesForward) {
    ASSERT_FALSE(VirtualClockOn());
    const uint32_t before = GetTickCount();
    Sleep(20);
    const uint32_t elapsed = GetTickCount() - before; // unsigned: correct across a wrap
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 60000u);
    const uint32_t t = timeGetTime();
    EXPECT_LT(GetTickCount() - t, 60000u);
}

TEST_F(ClockTest, VirtualClockStartsAtTheRealTimeAndOnlyMovesWhenDriven) {
    const uint32_t real = GetTickCount();
    SetVirtualClock(true);
    EXPECT_TRUE(VirtualClockOn());
    const uint32_t start = GetTickCount();
    EXPECT_LT(start - real, 60000u); // no jump when switching on
    Sleep(5000);                     // advances instead of sleeping
    EXPECT_EQ(GetTickCount(), start + 5000u);
    AdvanceVirtualClock(40);
    EXPECT_EQ(GetTickCount(), start + 5040u);
    EXPECT_EQ(timeGetTime(), GetTickCount());
    SetVirtualClock(true); // already on: time is kept
    EXPECT_EQ(GetTickCount(), start + 5040u);
}

TEST_F(ClockTest, VirtualClockWrapsAt32Bits) {
    SetVirtualClock(true);
    struct Case {
        uint32_t start;
        uint32_t advance;
        uint32_t expected;
    };
    const Case cases[] = {
        {0u, 0u, 0u},
        {0xFFFFFFF0u, 0x10u, 0u},
        {0xFFFFFFFFu, 2u, 1u},
        {0x80000000u, 0x80000000u, 0u},
        {123u, 0xFFFFFFFFu, 122u},
    };
    for (const Case& c : cases) {
        SetVirtualClockTime(c.start);
        AdvanceVirtualClock(c.advance);
        EXPECT_EQ(GetTickCount(), c.expected) << c.start << " + " << c.advance;
        // Differences of wrapped ticks still give the elapsed time.
        EXPECT_EQ(GetTickCount() - c.start, c.advance);
    }
}

TEST_F(ClockTest, SwitchingOffReturnsToTheRealClock) {
    SetVirtualClock(true);
    SetVirtualClockTime(7);
    SetVirtualClock(false);
    EXPECT_FALSE(VirtualClockOn());
    const uint32_t before = GetTickCount();
    Sleep(2);
    EXPECT_GE(GetTickCount() - before, 1u);
}

} // namespace
} // namespace orvane
