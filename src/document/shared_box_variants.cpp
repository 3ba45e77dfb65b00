/*
 * Keeps one array for each distinct set of box values, in a hash set that compares contents
 * instead of pointers. Share passes an array through Hash and Same and returns the one already
 * held, or the new one. As the set hashes contents, a pooled array must not change while it is
 * held.
 */
#include "document/shared_box_variants.h"

#include <cstring>
#include <functional>
#include <string>

namespace orvane {

namespace {

uint64_t DoubleBits(double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Comparing a double's bits keeps 0.0 and -0.0 apart and lets a NaN equal itself, in step with the
// hash.
bool SameValue(const Variant& a, const Variant& b) {
    if (a.VarType() != b.VarType()) return false;
    if (a.VarType() == TVarType::varDouble) return DoubleBits(a.AsDouble()) == DoubleBits(b.AsDouble());
    return a == b;
}

} // namespace

size_t TBoxVariantsPool::Hash::operator()(const std::shared_ptr<TVMarginArray>& values) const {
    size_t h = 0;
    for (const Variant& v : *values) {
        size_t part = static_cast<size_t>(v.VarType());
        switch (v.VarType()) {
        case TVarType::varString: part ^= std::hash<std::string>()(v.AsString()); break;
        case TVarType::varInteger: part ^= std::hash<int32_t>()(v.AsInteger()) << 3; break;
        case TVarType::varDouble: part ^= std::hash<uint64_t>()(DoubleBits(v.AsDouble())) << 3; break;
        // Other types add only their type to the hash; Same tells their values apart.
        default: break;
        }
        h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

bool TBoxVariantsPool::Same::operator()(const std::shared_ptr<TVMarginArray>& a,
                                        const std::shared_ptr<TVMarginArray>& b) const {
    if (a == b) return true;
    for (size_t i = 0; i < a->size(); ++i)
        if (!SameValue((*a)[i], (*b)[i])) return false;
    return true;
}

std::shared_ptr<TVMarginArray> TBoxVariantsPool::Share(std::shared_ptr<TVMarginArray> values) {
    if (!values) return values;
    return *values_.insert(std::move(values)).first;
}

} // namespace orvane
