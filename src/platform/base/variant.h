// A small variant value: empty, null, string, 32-bit integer or double.
// Conversions never throw; what cannot be converted gives the default.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace orvane {

enum class TVarType { varEmpty, varNull, varString, varInteger, varDouble };

// Sixteen bytes: property sets hold dozens of these per element, and most
// are empty or small integers. A string is held once, immutable and shared
// by the copies of a value, so copying a value (inheritance copies every
// property of the parent) never copies its text.
class Variant {
public:
    Variant() noexcept {}
    Variant(const std::string& s) : Variant(std::string(s)) {}
    Variant(std::string&& s) : type_(TVarType::varString) { p_.String = new StringRep{std::move(s), 1}; }
    Variant(const char* s) : Variant(std::string(s ? s : "")) {}
    Variant(int32_t i) noexcept : type_(TVarType::varInteger) { p_.Int = i; }
    Variant(double d) noexcept : type_(TVarType::varDouble) { p_.Double = d; }
    Variant(const Variant& other) noexcept : p_(other.p_), type_(other.type_) {
        if (type_ == TVarType::varString) ++p_.String->Refs;
    }
    Variant(Variant&& other) noexcept : p_(other.p_), type_(other.type_) { other.type_ = TVarType::varEmpty; }
    Variant& operator=(const Variant& other) noexcept {
        Variant copy(other);
        Swap(copy);
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept {
        Variant taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~Variant() {
        if (type_ == TVarType::varString && --p_.String->Refs == 0) delete p_.String;
    }

    static Variant Null() {
        Variant v;
        v.type_ = TVarType::varNull;
        return v;
    }

    TVarType VarType() const { return type_; }
    bool IsEmpty() const { return type_ == TVarType::varEmpty; }
    bool IsNull() const { return type_ == TVarType::varNull; }
    // Holds exactly this integer (no conversion: a double or a text of the
    // same number is not it). Inline for the cascade's per-value checks.
    bool IsInteger(int32_t value) const noexcept { return type_ == TVarType::varInteger && p_.Int == value; }

    // Empty and null give "". Integers and doubles as IntToStr / FloatToStr.
    std::string AsString() const;
    // Strings as integer text, else as float text rounded half to even;
    // doubles rounded half to even and clamped; NaN, empty, null or bad
    // text give defaultValue.
    int32_t AsInteger(int32_t defaultValue = 0) const;
    // Strings as locale-independent float text; empty, null or bad text
    // give defaultValue.
    double AsDouble(double defaultValue = 0) const;

    bool operator==(const Variant& other) const;

private:
    struct StringRep {
        std::string Text;
        uint32_t Refs;
    };
    void Swap(Variant& other) noexcept {
        std::swap(p_, other.p_);
        std::swap(type_, other.type_);
    }

    union Payload {
        int32_t Int;
        double Double = 0;
        StringRep* String;
    } p_;
    TVarType type_ = TVarType::varEmpty;
};

} // namespace orvane
