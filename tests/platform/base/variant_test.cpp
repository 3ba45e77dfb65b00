/*
 * Checks a value type that holds nothing, null, text, an integer or a double. Equality and
 * IsInteger look at the kind as well as the value, so an integer 1 and a double 1.0 differ. The
 * conversions cross kinds instead, and answer with the caller's default when no number can be had.
 * One table sends each value through AsString, AsInteger and AsDouble, which shows the three
 * answers side by side.
 */
#include "platform/base/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

TEST(Variant, KindsAreKept) {
    EXPECT_EQ(Variant().VarType(), TVarType::varEmpty);
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_EQ(Variant::Null().VarType(), TVarType::varNull);
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_FALSE(Variant::Null().IsEmpty());
    EXPECT_EQ(Variant("x").VarType(), TVarType::varString);
    EXPECT_EQ(Variant(std::string("x")).VarType(), TVarType::varString);
    EXPECT_EQ(Variant(int32_t(3)).VarType(), TVarType::varInteger);
    EXPECT_EQ(Variant(3.0).VarType(), TVarType::varDouble);
    // A null C string is accepted and reads as empty text; the cast gives nullptr that pointer
    // type.
    EXPECT_EQ(Variant(static_cast<const char*>(nullptr)).AsString(), "");
}

TEST(Variant, EqualityNeedsTheSameKind) {
    EXPECT_EQ(Variant(int32_t(1)), Variant(int32_t(1)));
    EXPECT_FALSE(Variant(int32_t(1)) == Variant(1.0));
    EXPECT_FALSE(Variant("1") == Variant(int32_t(1)));
    EXPECT_EQ(Variant::Null(), Variant::Null());
    EXPECT_FALSE(Variant::Null() == Variant());
}

// A row holding exactly the two defaults stands for a value that has no number.
struct ConversionCase {
    Variant value;
    std::string asString;
    int32_t asInteger; // with default -1
    double asDouble;   // with default -1.5
};

TEST(Variant, IsIntegerNeedsAnIntegerOfThatValue) {
    struct Case {
        const char* Name;
        Variant Value;
        bool IsFive;
    };
    const Case cases[] = {
        {"integer 5", Variant(int32_t{5}), true},
        {"integer 6", Variant(int32_t{6}), false},
        {"double 5", Variant(5.0), false},
        {"text 5", Variant("5"), false},
        {"empty", Variant(), false},
        {"null", Variant::Null(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Value.IsInteger(5), c.IsFive) << c.Name;
    // The smallest int32_t is written as a difference because the literal 2147483648 does not fit
    // an int, and a minus sign applies only after the literal has its type.
    EXPECT_TRUE(Variant(int32_t{-2147483647 - 1}).IsInteger(-2147483647 - 1));
}

TEST(Variant, ConversionsNeverThrowAndFallBackToTheDefault) {
    const double inf = std::numeric_limits<double>::infinity();
    // Text follows the same rounding as doubles: "7.5" gives 8 and " 2.5 " gives 2, the even
    // neighbour. "$10" is 16 as an integer but has no double value, since only the integer
    // conversion knows hex. "99999999999" is clamped as an integer, while "1e999" fits no double
    // and gives both defaults.
    const ConversionCase cases[] = {
        {Variant(), "", -1, -1.5},
        {Variant::Null(), "", -1, -1.5},
        {Variant(int32_t(42)), "42", 42, 42.0},
        {Variant(int32_t(-2147483647 - 1)), "-2147483648", -2147483647 - 1, -2147483648.0},
        {Variant(2.5), "2.5", 2, 2.5}, // rounded half to even
        {Variant(3.5), "3.5", 4, 3.5},
        {Variant(-0.5), "-0.5", 0, -0.5},
        {Variant(1e100), "1E100", 2147483647, 1e100}, // clamped
        {Variant(-inf), "-INF", -2147483647 - 1, -inf},
        {Variant("17"), "17", 17, 17.0},
        {Variant("$10"), "$10", 16, -1.5},
        {Variant(" 2.5 "), " 2.5 ", 2, 2.5},
        {Variant("7.5"), "7.5", 8, 7.5},
        {Variant("abc"), "abc", -1, -1.5},
        {Variant(""), "", -1, -1.5},
        {Variant("nan"), "nan", -1, -1.5},
        {Variant("1e999"), "1e999", -1, -1.5},
        {Variant("99999999999"), "99999999999", 2147483647, 99999999999.0},
    };
    for (const ConversionCase& c : cases) {
        // The block counts as one statement, so an exception fails this row and the loop goes on.
        EXPECT_NO_THROW({
            EXPECT_EQ(c.value.AsString(), c.asString);
            EXPECT_EQ(c.value.AsInteger(-1), c.asInteger) << c.asString;
            EXPECT_EQ(c.value.AsDouble(-1.5), c.asDouble) << c.asString;
        });
    }
    // NaN has no integer.
    const Variant nan(std::nan(""));
    EXPECT_EQ(nan.AsInteger(-1), -1);
    // NaN is unequal to itself, so the table's EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(nan.AsDouble(0)));
    EXPECT_EQ(nan.AsString(), "NAN");
}

} // namespace
} // namespace orvane
