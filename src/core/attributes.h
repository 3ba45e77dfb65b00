// The attributes of the tag the reader has just read, with the lookups that
// element constructors use to pick theirs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/free_list.h"
#include "core/symbols.h"
#include "platform/base/string_list.h"

namespace orvane {

class TProperties;

// One attribute: its symbol, the number the reader computed from its value,
// its name as read and its value text (empty when it had no value).
class TAttribute {
public:
    TAttribute(Symb sym, int32_t number, std::string name, std::string value)
        : Sym(sym), Number(number), Name(std::move(name)), Value(std::move(value)) {}

    Symb Sym;
    int32_t Number;
    std::string Name;
    std::string Value;
};

// The attributes of one tag, in tag order. The reader keeps one list for a
// whole document and refills it at every tag.
class TAttributeList : public TFreeList<TAttribute> {
public:
    // Empties the cached ID, then frees every attribute.
    void ClearAll();

    // The first attribute with the symbol, or null.
    TAttribute* FindSymbol(Symb sym) const;
    bool FindSymbol(Symb sym, TAttribute*& attribute) const {
        attribute = FindSymbol(sym);
        return attribute != nullptr;
    }

    // One "name=value" line per attribute, in list order; owned by the caller.
    std::unique_ptr<TStringList> ToNameValueList() const;

    // The first CLASS value with A-Z lowered (other bytes unchanged).
    std::string ClassValue() const;
    // The first ID value lowered the same way; remembered until ClearAll.
    std::string IdValue();
    // The first TITLE value as written.
    std::string TitleValue() const;

    // The property set of the first STYLE attribute, read fresh at every
    // call; null without one. Shared: property-stack entries go on using an
    // element's inline style after the next tag has replaced the list's
    // own, so the list never frees it under them. (attribute_style.cpp)
    std::shared_ptr<TProperties> StyleProperties();

private:
    std::string cachedId_;
    std::shared_ptr<TProperties> styleProperties_;
};

// Lowers the letters A to Z only, byte for byte.
std::string LowerAsciiLetters(std::string text);

} // namespace orvane
