// Style sheets and STYLE attributes are document text: any bytes must read
// to an end without a crash, a hang or unbounded memory, in a STYLE element,
// a linked sheet (with a local or a URL base) and an attribute alike, and the
// cascade must then match any sheet read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/css_reader.h"
#include "core/property_set.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"

namespace {

void ReadAsSheet(const std::string& text, bool fromLink, const char* base) {
    orvane::TStyleList styles;
    std::size_t pos = text.empty() ? 0 : 1;
    char ch = text.empty() ? 0 : text[0];
    const orvane::TCssCharSource source = [&]() -> char { return pos < text.size() ? text[pos++] : 0; };
    orvane::ReadStyleSheet(styles, ch, source, fromLink, base);
    // The HTML reader continues from the stop character: a STYLE element
    // stops only at the end or at a "<".
    if (!fromLink && ch != 0 && ch != '<') __builtin_trap();
    // Every stored value must be usable afterwards.
    for (int i = 0; i < styles.Count(); ++i) {
        const orvane::TProperties* entry = styles.Entry(i);
        for (const orvane::Variant& v : entry->Values) (void)v.AsString();
    }
    // The cascade reads every key the sheet made: a few nested elements,
    // a link with its states, and one element closed out of order.
    orvane::TPropStack stack;
    stack.StartWith(&styles);
    stack.PushProperties(&styles, "div", "note", "", "", "", nullptr);
    stack.PushProperties(&styles, "p", "", "top", "", "", nullptr);
    stack.PushProperties(&styles, "a", "menu", "", "link", "", nullptr);
    stack.PushProperties(&styles, "span", "", "", "", "", nullptr);
    stack.PopPropertiesFor(&styles, "p");
    for (int i = 0; i < stack.Count(); ++i)
        for (const orvane::Variant& v : stack.ItemAt(i)->Values) (void)v.AsString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadAsSheet(text, false, "");
    ReadAsSheet(text, true, "c:\\site\\");
    ReadAsSheet(text, true, "http://host/dir/");
    orvane::TProperties properties;
    orvane::ReadStyleAttribute(text, properties);
    return 0;
}
