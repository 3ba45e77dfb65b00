/*
 * Pins the results of the integer and rounding helpers where plain C++ arithmetic would overflow,
 * trap or depend on the rounding mode. Most tests walk a table of inputs and expected values and
 * print the inputs on a mismatch. Two rounding rules must not be mixed up: MulDiv sends halves
 * away from zero, while Round and Round64 send them to the even neighbour. Out-of-range results
 * are clamped, except in MulDiv, which answers -1.
 */
#include "platform/base/numeric.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// expected is a * b / c, rounded once at the end. A result of -1 is ambiguous: it marks a failure,
// but {-1, 1, 2} also gives it, from -0.5.
struct MulDivCase {
    int32_t a, b, c, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsFailures) {
    const MulDivCase cases[] = {
        {10, 20, 5, 40},
        {0, 123, 7, 0},
        {5, 1, 2, 3},   // 2.5 -> 3
        {-5, 1, 2, -3}, // -2.5 -> -3
        {5, 1, -2, -3}, // sign from the divisor
        {-5, -1, -2, -3},
        {-5, -1, 2, 3},
        {7, 1, 2, 4}, // 3.5 -> 4, not to even
        {9, 1, 2, 5},
        {1, 1, 3, 0}, // 0.333 -> 0
        {2, 1, 3, 1}, // 0.667 -> 1
        {-2, 1, 3, -1},
        {1, 1, 2, 1}, // 0.5 -> 1
        {-1, 1, 2, -1},
        // The product needs 64 bits even though the result fits.
        {kMax, kMax, kMax, kMax},
        {kMin, kMin, kMin, kMin},
        {100000, 100000, 100000, 100000},
        {kMax, 2, 4, 1073741824}, // 1073741823.5 -> 1073741824
        {kMin, 1, 1, kMin},
        {kMin, -1, -1, kMin},
        // The most negative divisor has no 32-bit magnitude.
        {kMin, 1, kMin, 1},
        {1, 1, kMin, 0},
        {-1073741824, 1, kMin, 1}, // exactly one half
        {1073741824, 1, kMin, -1},
        {kMax, kMax, kMin, -2147483646}, // -2147483646.0000000005
        // c == 0 and results beyond 32 bits give -1.
        {1, 1, 0, -1},
        {0, 0, 0, -1},
        {kMax, 2, 1, -1},
        {kMin, -1, 1, -1}, // 2^31
        {kMin, 1, -1, -1},
        {kMin, kMin, 1, -1},
        {kMax, kMax, 1, -1},
        {kMin, kMin, -1, -1},
    };
    for (const MulDivCase& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

struct RoundCase {
    double x;
    int32_t expected;
};

TEST(Round, HalvesGoToEven) {
    // 0.49999999999999994 is the largest double below one half; adding 0.5 to it gives exactly
    // 1.0, so rounding by floor(x + 0.5) would return 1. At the upper limit, 2147483647.5 ties to
    // 2147483648 and is clamped, whereas -2147483647.5 ties to the even kMin, which still fits.
    const RoundCase cases[] = {
        {0.0, 0},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {0.5000000000000001, 1},
        {1.4, 1},
        {1.6, 2},
        {-1.4, -1},
        {-1.6, -2},
        {2147483646.5, 2147483646},
        {-2147483647.5, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {2147483647.5, kMax},
        {-2147483648.5, kMin},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(Round(c.x), c.expected) << c.x;
        // Converting a double to long double is exact, so both argument types must agree on every
        // row.
        EXPECT_EQ(Round(static_cast<long double>(c.x)), c.expected) << c.x << " as long double";
    }
}

TEST(Round, NonFiniteValuesAreClampedOrZero) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Round(inf), kMax);
    EXPECT_EQ(Round(-inf), kMin);
    EXPECT_EQ(Round(std::nan("")), 0);
    EXPECT_EQ(Round(static_cast<long double>(inf)), kMax);
    EXPECT_EQ(Round(-static_cast<long double>(inf)), kMin);
    EXPECT_EQ(Round(std::nanl("")), 0);
    EXPECT_EQ(Round64(inf), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Round64(std::nan("")), 0);
}

TEST(Round, LongDoubleKeepsPrecisionThatDoubleLoses) {
    // 2^53 + 0.5 is a tie only in long double; double cannot even hold it.
    const long double tieAbove = 9007199254740992.0L + 0.5L;
    EXPECT_EQ(Round64(tieAbove), 9007199254740992LL);
    // 2^53 + 1.5 lies between an odd and an even integer and goes up to the even one, 2^53 + 2.
    // This needs a long double with more mantissa bits than double.
    EXPECT_EQ(Round64(tieAbove + 1.0L), 9007199254740994LL);
    // Just below a half in long double precision rounds down.
    EXPECT_EQ(Round(2.5L - 1e-15L), 2);
    // This is the telling case of the two: an exact tie at 3.5 would give 4, while 2.5 gives 2
    // either way.
    EXPECT_EQ(Round(3.5L - 1e-15L), 3);
    EXPECT_EQ(Round64(4611686018427387904.5L), 4611686018427387904LL); // 2^62 + 0.5
    EXPECT_EQ(Round64(1e30L), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Round64(-1e30L), std::numeric_limits<int64_t>::min());
}

TEST(Round, IndependentOfTheFloatingPointRoundingMode) {
    // The rounding mode belongs to the thread and outlives the test, so it is saved here and put
    // back after the loop.
    const int saved = std::fegetround();
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        // A Round that followed the current mode would fail in each pass: upward turns 2.5 into 3,
        // downward turns 3.5 into 3, and toward zero turns 2.6 into 2.
        EXPECT_EQ(Round(2.5), 2);
        EXPECT_EQ(Round(3.5), 4);
        EXPECT_EQ(Round(-2.5), -2);
        EXPECT_EQ(Round(2.6), 3);
        EXPECT_EQ(Round(2.5L), 2);
    }
    std::fesetround(saved);
}

struct DivCase {
    int32_t a, b, quotient, remainder;
};

TEST(Div, TruncatesTowardZeroAndNeverTraps) {
    // In the ordinary rows quotient * b + remainder == a, and the remainder takes the sign of a:
    // -7 = -3 * 2 - 1. Two rows break this on purpose: division by zero gives 0 and 0, and kMin /
    // -1, which would be 2^31, gives kMax and 0.
    const DivCase cases[] = {
        {7, 2, 3, 1},        {-7, 2, -3, -1},    {7, -2, -3, 1},       {-7, -2, 3, -1},
        {1, 2, 0, 1},        {-1, 2, 0, -1},     {0, 5, 0, 0},         {5, 0, 0, 0},
        {kMin, -1, kMax, 0}, {kMin, 1, kMin, 0}, {kMax, -1, -kMax, 0},
    };
    for (const DivCase& c : cases) {
        EXPECT_EQ(Div(c.a, c.b), c.quotient) << c.a << " div " << c.b;
        EXPECT_EQ(Mod(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
    }
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(Div(kMin64, int64_t(-1)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Mod(kMin64, int64_t(-1)), 0);
    EXPECT_EQ(Div(int64_t(-9), int64_t(4)), -2);
    EXPECT_EQ(Div(int64_t(9), int64_t(0)), 0);
}

TEST(SaturatingArithmetic, ClampsInsteadOfOverflowing) {
    EXPECT_EQ(SafeAdd(kMax, 1), kMax);
    EXPECT_EQ(SafeAdd(kMin, -1), kMin);
    EXPECT_EQ(SafeAdd(2, 3), 5);
    EXPECT_EQ(SafeSub(kMin, 1), kMin);
    // 0 - kMin is 2^31, one more than kMax.
    EXPECT_EQ(SafeSub(0, kMin), kMax);
    // A sum clamps only at the end: what passes the limit on the way counts.
    EXPECT_EQ(SafeSum({kMax, kMax, kMin, kMin, 5}), 3);
    EXPECT_EQ(SafeSum({kMax, 1}), kMax);
    EXPECT_EQ(SafeSum({kMin, -1}), kMin);
    EXPECT_EQ(SafeSum({}), 0);
    // The product is 2^32, whose low 32 bits are all zero; a wrapped multiplication would return 0
    // here.
    EXPECT_EQ(SafeMul(65536, 65536), kMax);
    EXPECT_EQ(SafeMul(-65536, 65536), kMin);
    EXPECT_EQ(SafeMul(-3, 4), -12);
    EXPECT_EQ(ClampToInt32(int64_t(1) << 40), kMax);
    EXPECT_EQ(ClampToInt32(-(int64_t(1) << 40)), kMin);
    EXPECT_EQ(ClampToInt32(-7), -7);
    EXPECT_EQ(ClampCoord(int64_t(1) << 40, 1 << 24), 1 << 24);
    EXPECT_EQ(ClampCoord(-(int64_t(1) << 40), 1 << 24), -(1 << 24));
    EXPECT_EQ(ClampCoord(int64_t{kMax} + kMax, kMax), kMax);
    // The range is symmetric around zero, so with a limit of kMax the lower end is -kMax, one
    // above kMin.
    EXPECT_EQ(ClampCoord(int64_t{kMin} + kMin, kMax), -kMax);
    EXPECT_EQ(ClampCoord(-5, 4), -4);
    EXPECT_EQ(ClampCoord(3, 4), 3);
}

} // namespace
} // namespace orvane
