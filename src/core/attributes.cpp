/*
 * Lookups walk the tag's list from the front, so the first attribute with a symbol wins, and the
 * text getters answer an empty string when there is none.
 */
#include "core/attributes.h"

#include "platform/base/strings.h"

namespace orvane {

std::string LowerAsciiLetters(std::string text) { return LowerCase(text); }

void TAttributeList::ClearAll() {
    // IdValue returns a cache that is not empty without searching, so a value left here would
    // become the next tag's ID.
    cachedId_.clear();
    ClearAndFree();
}

TAttribute* TAttributeList::FindSymbol(Symb sym) const {
    for (const auto& a : *this)
        if (a && a->Sym == sym) return a.get();
    return nullptr;
}

std::unique_ptr<TStringList> TAttributeList::ToNameValueList() const {
    auto list = std::make_unique<TStringList>();
    for (const auto& a : *this)
        if (a) list->Add(a->Name + "=" + a->Value);
    return list;
}

std::string TAttributeList::ClassValue() const {
    const TAttribute* a = FindSymbol(symClass);
    return a ? LowerAsciiLetters(a->Value) : std::string();
}

std::string TAttributeList::IdValue() {
    // An empty cache also means "not looked up yet", so a tag without an ID is searched again at
    // every call.
    if (!cachedId_.empty()) return cachedId_;
    if (const TAttribute* a = FindSymbol(symId)) cachedId_ = LowerAsciiLetters(a->Value);
    return cachedId_;
}

std::string TAttributeList::TitleValue() const {
    const TAttribute* a = FindSymbol(symTitle);
    return a ? a->Value : std::string();
}

} // namespace orvane
