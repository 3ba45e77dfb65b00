// A small variant value: empty, null, string, 32-bit integer or double.
// Conversions never throw; what cannot be converted gives the default.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace orvane {

enum class TVarType { varEmpty, varNull, varString, varInteger, varDouble };

class Variant {
public:
    Variant() = default;
    Variant(const std::string& s) : value_(s) {}
    Variant(std::string&& s) : value_(std::move(s)) {}
    Variant(const char* s) : value_(std::string(s ? s : "")) {}
    Variant(int32_t i) : value_(i) {}
    Variant(double d) : value_(d) {}

    static Variant Null() {
        Variant v;
        v.value_ = NullValue{};
        return v;
    }

    TVarType VarType() const;
    bool IsEmpty() const { return VarType() == TVarType::varEmpty; }
    bool IsNull() const { return VarType() == TVarType::varNull; }

    // Empty and null give "". Integers and doubles as IntToStr / FloatToStr.
    std::string AsString() const;
    // Strings as integer text, else as float text rounded half to even;
    // doubles rounded half to even and clamped; NaN, empty, null or bad
    // text give defaultValue.
    int32_t AsInteger(int32_t defaultValue = 0) const;
    // Strings as locale-independent float text; empty, null or bad text
    // give defaultValue.
    double AsDouble(double defaultValue = 0) const;

    bool operator==(const Variant& other) const { return value_ == other.value_; }

private:
    struct NullValue {
        bool operator==(const NullValue&) const { return true; }
    };
    std::variant<std::monostate, NullValue, std::string, int32_t, double> value_;
};

} // namespace orvane
