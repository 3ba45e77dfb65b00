// Integer arithmetic as the engine expects it: MulDiv for shares, half-to-
// even rounding, truncating division. None of these has undefined
// behaviour for any input: out-of-range results are clamped or flagged.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace orvane {

// a * b / c with a 64-bit product, rounded to nearest, halves away from
// zero. Answers -1 when c is 0 or when the result does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Half-to-even rounding ("banker's rounding"): 0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -1.5 -> -2. Results beyond the target type are clamped to its range; NaN
// gives 0.
int32_t Round(double x);
int32_t Round(long double x);
inline int32_t Round(float x) { return Round(static_cast<double>(x)); }
int64_t Round64(double x);
int64_t Round64(long double x);

// Truncating division and remainder (toward zero, as C++ does). Division by
// zero answers 0 rather than trapping, and INT_MIN / -1 is clamped to
// INT_MAX (its remainder is 0): both are faults of the caller's data, not
// reasons to stop.
int32_t Div(int32_t a, int32_t b);
int64_t Div(int64_t a, int64_t b);
int32_t Mod(int32_t a, int32_t b);
int64_t Mod(int64_t a, int64_t b);

// Saturating conversions and sums for values that come from outside.
inline int32_t ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}
// value clamped to -limit..limit: coordinates kept so far inside 32 bits
// that sums of a few of them cannot overflow.
int32_t ClampCoord(int64_t value, int32_t limit);
int32_t SafeAdd(int32_t a, int32_t b);
int32_t SafeSub(int32_t a, int32_t b);
// The sum of values taken in 64 bits, clamped to int32.
int32_t SafeSum(std::initializer_list<int32_t> values);
int32_t SafeMul(int32_t a, int32_t b);

} // namespace orvane
