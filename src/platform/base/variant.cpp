/*
 * Reads a Variant as text, integer or double by switching on its type tag, which decides the union
 * member that may be read. Text goes through the string parsers and falls back to the caller's
 * default.
 */
#include "platform/base/variant.h"

#include <cmath>

#include "platform/base/numeric.h"
#include "platform/base/strings.h"

namespace orvane {

std::string Variant::AsString() const {
    switch (type_) {
    case TVarType::varString: return p_.String->Text;
    case TVarType::varInteger: return IntToStr(p_.Int);
    case TVarType::varDouble: return FloatToStr(p_.Double);
    default: return std::string();
    }
}

int32_t Variant::AsInteger(int32_t defaultValue) const {
    switch (type_) {
    case TVarType::varInteger: return p_.Int;
    case TVarType::varDouble: return std::isnan(p_.Double) ? defaultValue : Round(p_.Double);
    case TVarType::varString: {
        int32_t value = 0;
        // Text such as "2.5" fails here, parses as a double below and rounds to 2.
        if (TryStrToInt(p_.String->Text, value)) return value;
        double d = 0;
        if (TryStrToFloat(p_.String->Text, d)) return Round(d);
        return defaultValue;
    }
    default: return defaultValue;
    }
}

double Variant::AsDouble(double defaultValue) const {
    switch (type_) {
    case TVarType::varDouble: return p_.Double;
    case TVarType::varInteger: return p_.Int;
    case TVarType::varString: return StrToFloatDef(p_.String->Text, defaultValue);
    default: return defaultValue;
    }
}

bool Variant::operator==(const Variant& other) const {
    // Nothing is converted for a comparison: integer 1 and double 1.0 are unequal.
    if (type_ != other.type_) return false;
    switch (type_) {
    // Copies share one StringRep, so equal pointers spare the text comparison; strings made
    // separately still compare by text.
    case TVarType::varString: return p_.String == other.p_.String || p_.String->Text == other.p_.String->Text;
    case TVarType::varInteger: return p_.Int == other.p_.Int;
    case TVarType::varDouble: return p_.Double == other.p_.Double;
    default: return true;
    }
}

} // namespace orvane
