/*
 * Does integer and rounding arithmetic that stays defined at the edges of the types. The 32-bit
 * sums and products are computed in 64 bits and narrowed only after a range check. Floating-point
 * input goes through RoundClamped, which rounds with RoundHalfEven and then limits the result to
 * the target type. Division and remainder test the operands that C++ leaves undefined before they
 * use the operator.
 */
#include "platform/base/numeric.h"

#include <cmath>
#include <limits>

namespace orvane {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    // |a * b| <= 2^62, so the product and the quotient fit 64 bits.
    const int64_t product = static_cast<int64_t>(a) * b;
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    const int64_t absRemainder = remainder < 0 ? -remainder : remainder;
    const int64_t absDivisor = c < 0 ? -static_cast<int64_t>(c) : c;
    // The sign comes from the operands because the truncated quotient may be 0: -1 * 1 / 2 has
    // quotient 0 and remainder -1, and gives -1.
    if (2 * absRemainder >= absDivisor) quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient < std::numeric_limits<int32_t>::min() || quotient > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(quotient);
}

namespace {

// Rounds half to even without depending on the floating-point rounding mode
// someone else may have set. x - floor(x) is exact for every finite x.
template <typename F> F RoundHalfEven(F x) {
    const F lower = std::floor(x);
    const F fraction = x - lower;
    if (fraction > F(0.5)) return lower + 1;
    if (fraction < F(0.5)) return lower;
    // A tie takes the even neighbour: 2.5 has lower 2 and stays 2, -1.5 has lower -2 and gives -2.
    // Infinities also arrive here, as their fraction is NaN, and come out unchanged.
    return std::fmod(lower, F(2)) == 0 ? lower : lower + 1;
}

template <typename I, typename F> I RoundClamped(F x) {
    if (std::isnan(x)) return 0;
    const F r = RoundHalfEven(x);
    // Compare against powers of two, which convert exactly.
    constexpr F upper = -static_cast<F>(std::numeric_limits<I>::min()); // 2^(bits-1)
    // The limits are tested before the cast, which is undefined out of range. -upper itself fits,
    // hence the strict comparison below.
    if (r >= upper) return std::numeric_limits<I>::max();
    if (r < -upper) return std::numeric_limits<I>::min();
    return static_cast<I>(r);
}

} // namespace

int32_t Round(double x) { return RoundClamped<int32_t>(x); }
int32_t Round(long double x) { return RoundClamped<int32_t>(x); }
int64_t Round64(double x) { return RoundClamped<int64_t>(x); }
int64_t Round64(long double x) { return RoundClamped<int64_t>(x); }

int32_t Div(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1 && a == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return a / b;
}

int64_t Div(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (b == -1 && a == std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::max();
    return a / b;
}

int32_t Mod(int32_t a, int32_t b) {
    // Any remainder by -1 is 0, and answering early avoids the undefined INT32_MIN % -1.
    if (b == 0 || b == -1) return 0;
    return a % b;
}

int64_t Mod(int64_t a, int64_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// The limit must not be negative, or the range is empty.
int32_t ClampCoord(int64_t value, int32_t limit) {
    if (value > limit) return limit;
    if (value < -static_cast<int64_t>(limit)) return -limit;
    return static_cast<int32_t>(value);
}

int32_t SafeAdd(int32_t a, int32_t b) { return ClampToInt32(static_cast<int64_t>(a) + b); }
int32_t SafeSub(int32_t a, int32_t b) { return ClampToInt32(static_cast<int64_t>(a) - b); }

int32_t SafeSum(std::initializer_list<int32_t> values) {
    int64_t total = 0;
    for (int32_t v : values) total += v; // at most 2^31 values of 2^31: no overflow in 64 bits
    // Clamping only the total lets large terms cancel: INT32_MAX, 1, -1 gives INT32_MAX, while
    // chained SafeAdd calls give one less.
    return ClampToInt32(total);
}
int32_t SafeMul(int32_t a, int32_t b) { return ClampToInt32(static_cast<int64_t>(a) * b); }

} // namespace orvane
