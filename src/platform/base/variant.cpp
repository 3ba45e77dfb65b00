#include "platform/base/variant.h"

#include <cmath>

#include "platform/base/numeric.h"
#include "platform/base/strings.h"

namespace orvane {

TVarType Variant::VarType() const {
    switch (value_.index()) {
    case 1: return TVarType::varNull;
    case 2: return TVarType::varString;
    case 3: return TVarType::varInteger;
    case 4: return TVarType::varDouble;
    default: return TVarType::varEmpty;
    }
}

std::string Variant::AsString() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* i = std::get_if<int32_t>(&value_)) return IntToStr(*i);
    if (const auto* d = std::get_if<double>(&value_)) return FloatToStr(*d);
    return std::string();
}

int32_t Variant::AsInteger(int32_t defaultValue) const {
    if (const auto* i = std::get_if<int32_t>(&value_)) return *i;
    if (const auto* d = std::get_if<double>(&value_)) return std::isnan(*d) ? defaultValue : Round(*d);
    if (const auto* s = std::get_if<std::string>(&value_)) {
        int32_t value = 0;
        if (TryStrToInt(*s, value)) return value;
        double d = 0;
        if (TryStrToFloat(*s, d)) return Round(d);
    }
    return defaultValue;
}

double Variant::AsDouble(double defaultValue) const {
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    if (const auto* i = std::get_if<int32_t>(&value_)) return *i;
    if (const auto* s = std::get_if<std::string>(&value_)) return StrToFloatDef(*s, defaultValue);
    return defaultValue;
}

} // namespace orvane
