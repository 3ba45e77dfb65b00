// TITLE, BASE, META, LINK, BGSOUND, SCRIPT, MAP with its AREAs, the OPTIONs
// of a SELECT and the content of a TEXTAREA.
#include <exception>
#include <memory>

#include "core/css_reader.h"
#include "core/map_item.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "document/form_control_obj.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/base/code_page.h"
#include "platform/base/paths.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "reader/element_builder.h"
#include "reader/html_reader.h"
#include "reader/tokenizer.h"

namespace orvane {

namespace {

std::string Lower(std::string text) { return LowerAsciiLetters(std::move(text)); }

// An absent attribute and one with an empty value both give an empty string, so callers that must
// tell them apart use FindSymbol itself.
std::string AttributeValue(const TAttributeList& attributes, Symb sym) {
    const TAttribute* a = attributes.FindSymbol(sym);
    return a ? a->Value : std::string();
}

// Takes in every control character as well as the space; a no-break space (U+00A0) lies above the
// limit and is kept.
bool IsSpaceOrBelow(char16_t c) { return c <= u' '; }

// Narrows a half-open range from both ends: " Red " gives first 1 and last 4, hence "Red". Blank
// text ends with first equal to last and yields an empty string.
std::u16string TrimOption(const std::u16string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsSpaceOrBelow(text[first])) ++first;
    while (last > first && IsSpaceOrBelow(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The symbols that end the options of a SELECT.
const SymbSet& OptionListEnds() {
    // symEof belongs here, or an unclosed SELECT would keep the option loop running at the end of
    // the input.
    static const SymbSet set = {symP,          symEof,   symEndTable,  symTd,    symEndTd,
                                symTr,         symEndTr, symTh,        symEndTh, symCaption,
                                symEndCaption, symInput, symEndSelect, symCol,   symColgroup};
    return set;
}

} // namespace

// Joins successive text tokens and stops at the first other symbol, which stays current for the
// caller. Clearing first means that an empty TITLE leaves no earlier title behind.
void THtmlReader::ReadTitle() {
    ReaderTitle.clear();
    Next();
    std::u16string title;
    while (t_.CurrentSymbol == symText) {
        title += t_.SharedToken.AsWideString();
        Next();
    }
    ReaderTitle = WideToMultiByte(CP_ACP, title);
}

// Only the attributes present overwrite their field, so a BASE with just a target keeps the
// earlier ReaderBase. ReadLinkedStyleSheet uses ReaderBase as it stands when the LINK is met.
void THtmlReader::ReadBase() {
    for (const auto& a : t_.TagAttributes) {
        if (a->Sym == symHref)
            ReaderBase = a->Value;
        else if (a->Sym == symTarget)
            ReaderBaseTarget = a->Value;
    }
    Next();
}

void THtmlReader::ReadMeta() {
    const std::string httpEquiv = AttributeValue(t_.TagAttributes, symHttpequiv);
    const std::string name = AttributeValue(t_.TagAttributes, symName);
    const std::string content = AttributeValue(t_.TagAttributes, symContent);
    // <meta charset=...> names the set as the CONTENT of a Content-Type
    // META does; most documents of today say it only so.
    const std::string charsetAttribute = AttributeValue(t_.TagAttributes, symCharset);
    const bool contentType = Lower(httpEquiv) == "content-type";
    if (contentType || !charsetAttribute.empty()) {
        // When a tag carries both forms, the Content-Type content wins and the charset attribute
        // is ignored.
        const std::string& named = contentType ? content : charsetAttribute;
        uint8_t charset = 0;
        // UTF-8 is tried only after the lookup fails, and by substring, because the content may be
        // a longer text such as "text/html; charset=utf-8". A name that fits neither leaves the
        // current setting alone.
        if (t_.CharsetFromName(named, charset))
            Top().SetCharsetAndCodePage(charset);
        else if (Lower(named).find("utf-8") != std::string::npos)
            Top().SetUtf8();
    }
    if (events_.OnMeta) events_.OnMeta(httpEquiv, name, content);
    Next();
}

void THtmlReader::ReadLinkedStyleSheet() {
    std::string href, rel, rev;
    bool isSheet = false;
    for (const auto& a : t_.TagAttributes) {
        if (a->Sym == symHref) {
            href = a->Value;
        } else if (a->Sym == symRev) {
            rev = a->Value;
        } else if (a->Sym == symRel) {
            rel = a->Value;
            // The whole value must match, in any letter case: "StyleSheet" counts, a list of
            // several words does not.
            if (Lower(a->Value) == "stylesheet") isSheet = true;
        }
    }
    if (isSheet && !href.empty() && Styles()) {
        try {
            std::string content;
            std::string basePath;
            // The viewer is asked first; a file is read only if there is no viewer or it declines.
            // A sheet from the viewer keeps an empty basePath.
            if (!doc_.Viewer || !doc_.Viewer->RequestLinkedSheet(href, content)) {
                // A local file, named against this document's BASE; regular
                // files only (ReadFileToString refuses FIFOs and devices),
                // and none larger than the cap.
                href = doc_.Viewer ? doc_.Viewer->ExpandLinkFileNameWithBase(href, ReaderBase) : href;
                basePath = ExtractFilePath(href);
                content = ReadFileToString(href, MaxLinkedSheetBytes);
            }
            if (!content.empty()) {
                // Every line break reaches the CSS reader as one CR, a TAB as a space.
                std::size_t pos = 0;
                // A 0 tells the CSS reader that the sheet has ended, so NUL bytes in the content
                // are skipped rather than passed on. The bytes "a", CR, LF, TAB, "b" come out as
                // "a", CR, space, "b", then 0 on every further call.
                auto next = [&]() -> char {
                    for (;;) {
                        if (pos >= content.size()) return 0;
                        const char c = content[pos++];
                        if (c == '\r') {
                            if (pos < content.size() && content[pos] == '\n') ++pos;
                            return '\r';
                        }
                        if (c == '\n') return '\r';
                        if (c == '\t') return ' ';
                        if (c == 0) continue;
                        return c;
                    }
                };
                char ch = next();
                ReadStyleSheet(*Styles(), ch, next, true, basePath);
            }
        } catch (const std::exception&) {
            // A sheet that cannot be had is skipped.
        }
    }
    // Fires for every LINK, sheet or not, loaded or not. If the file branch expanded the name,
    // href holds the expanded one by now.
    if (events_.OnLink) events_.OnLink(rel, rev, href);
    Next();
}

void THtmlReader::ReadBgSound() {
    const TAttribute* src = t_.TagAttributes.FindSymbol(symSrc);
    if (events_.OnSound && src) {
        const TAttribute* loop = t_.TagAttributes.FindSymbol(symLoop);
        // Without a LOOP attribute the sound is reported with a count of 1. Both pointers refer to
        // the current tag's attributes, so the event comes before Next().
        events_.OnSound(src->Value, loop ? loop->Number : 1, false);
    }
    Next();
}

// ---- SCRIPT

void THtmlReader::ReadScript() {
    // Works on characters, not tokens, so that markup inside the script is kept as text. It ends
    // with symEndScript or symEof as the current symbol and does not call Next(); ReadMap and
    // ReadSelectOptions do that themselves afterwards.
    const TScriptEvent& handler = doc_.OnScript;
    const std::string language = AttributeValue(t_.TagAttributes, symLanguage);
    const std::string name = AttributeValue(t_.TagAttributes, symName);
    // Comment openers are script text, with a handler or without: a "<!--"
    // that is never closed must not swallow the rest of the document.
    t_.NoCommentMode = true;
    std::string script;
    Symb sym = symText;
    try {
        t_.ReadChar(); // past the ">" of the tag
        for (;;) {
            std::string text;
            const char c = t_.InputChar();
            if (c == 0) {
                sym = symEof;
            } else if (c == '\r') {
                sym = symEndOfLine;
                t_.ReadChar();
            } else if (c == '<') {
                text = "<";
                t_.ReadChar();
                if (t_.InputChar() == '/' || IsLetter(t_.InputChar())) {
                    sym = symUnknownTag;
                    // Gathers slashes and letters only, so "</SCRIPT >" stops at the space with
                    // text "</SCRIPT", which matches once lowered. The loop below then steps over
                    // the space to reach the ">".
                    while (t_.InputChar() == '/' || IsLetter(t_.InputChar())) {
                        text += t_.InputChar();
                        t_.ReadChar();
                    }
                    if (Lower(text) == "</script") sym = symEndScript;
                    for (int i = 0; i < 6 && t_.InputChar() != '>' && t_.InputChar() != 0; ++i) {
                        text += t_.InputChar() == '\r' ? ' ' : t_.InputChar();
                        t_.ReadChar();
                    }
                    if (t_.InputChar() == '>') {
                        text += '>';
                        // After the end tag comments are comments again.
                        if (sym == symEndScript) t_.NoCommentMode = false;
                        t_.ReadChar();
                    }
                } else {
                    // A "<" before anything but a letter or slash, as in "a < b", is script text
                    // by itself; the rest follows in the next round.
                    sym = symText;
                }
            } else {
                sym = symText;
                while (t_.InputChar() != 0 && t_.InputChar() != '\r' && t_.InputChar() != '<') {
                    text += t_.InputChar();
                    t_.ReadChar();
                }
            }
            // Leaving before the append keeps the end tag out of the text given to the handler.
            if (sym == symEof || sym == symEndScript) break;
            if (handler) script += sym == symEndOfLine ? std::string("\r\n") : text;
        }
    } catch (...) {
        // The flag lives in the shared tokenizer, so it must be reset on a throw too, or later
        // comments would be read as text.
        t_.NoCommentMode = false;
        throw;
    }
    t_.NoCommentMode = false;
    t_.CurrentSymbol = sym;
    if (handler) handler(doc_.Viewer ? doc_.Viewer->EventSender() : nullptr, name, language, script);
}

// ---- MAP

void THtmlReader::ReadMap(bool readNext) {
    // The map stays owned here until the end tag is seen; both early returns destroy it with the
    // areas read so far.
    auto map = std::make_unique<TMapItem>();
    if (const TAttribute* name = t_.TagAttributes.FindSymbol(symName)) {
        std::string upper = name->Value;
        // Only ASCII letters are raised, so "Nav" and "NAV" are stored alike and other bytes stay
        // unchanged.
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        map->MapName = upper;
    }
    Next();
    // Counts STYLE and SCRIPT as well: the first two other tags are consumed here, the third is
    // not, whatever it is.
    int others = 0;
    while (t_.CurrentSymbol != symEndMap && t_.CurrentSymbol != symEof) {
        const Symb sym = t_.CurrentSymbol;
        if (sym == symArea) {
            map->AddAreaFromAttributes(t_.TagAttributes);
        } else if (sym == symText || sym == symUnknownTag) {
            // Text, and tags the reader does not know (</area> among them),
            // are passed over.
        } else if (++others >= 3) {
            // The third other tag ends the map and is left to the caller, so
            // nothing after a broken map is lost.
            return;
        } else if (sym == symStyle) {
            ReadStyleElement();
        } else if (sym == symScript) {
            ReadScript();
        }
        Next();
    }
    if (t_.CurrentSymbol != symEndMap) return;
    doc_.MapList.Add(std::move(map));
    // With readNext false, symEndMap stays the current symbol.
    if (readNext) Next();
}

// ---- SELECT and TEXTAREA content

void THtmlReader::ReadSelectOptions(TFormControlObj* control) {
    const bool savedNoBreak = NoBreakMode;
    NoBreakMode = false;
    // Fixed at the start, so every option of this SELECT is added with the same code page.
    const int32_t codePage = Top().CodePage;
    std::u16string text;
    bool open = false;
    bool selected = false;
    std::unique_ptr<TStringList> lines;
    // Closes the pending option, if any, and clears its state, so a repeated call adds nothing.
    // For "<option>A<option selected>B</select>" the second OPTION adds "A" unselected, and the
    // call after the loop adds "B" selected. With a null control the content is still consumed.
    auto addOpen = [&] {
        if (open && control)
            build_.AddOption(*control, TrimOption(text), selected, codePage, std::move(lines));
        open = false;
        lines.reset();
        text.clear();
    };
    try {
        Next();
        while (!OptionListEnds().Contains(t_.CurrentSymbol)) {
            const Symb sym = t_.CurrentSymbol;
            if (sym == symText) {
                // Text before the first OPTION or after an end tag belongs to no option and is
                // dropped.
                if (open) text += t_.SharedToken.AsWideString();
            } else if (sym == symOption || sym == symEndOption) {
                addOpen();
                if (sym == symOption) {
                    open = true;
                    // Presence alone selects; the attribute's value is not looked at.
                    selected = t_.TagAttributes.FindSymbol(symSelected) != nullptr;
                    lines = t_.TagAttributes.ToNameValueList();
                }
            } else if (sym == symStyle) {
                ReadStyleElement();
            } else if (sym == symScript) {
                ReadScript();
            }
            Next();
        }
        addOpen();
        // Runs once all options are in, the last one included.
        if (control) control->ResetToInitial();
    } catch (...) {
        NoBreakMode = savedNoBreak;
        throw;
    }
    NoBreakMode = savedNoBreak;
}

// Reads characters directly and hands text over line by line: "one", CR, "two</textarea>" gives
// "one" with CR LF, then "two" without. It does not call Next(), so fetching the following token
// is left to the caller.
void THtmlReader::ReadTextAreaContent(TFormControlObj* control) {
    const int32_t codePage = Top().CodePage;
    std::string line;
    for (;;) {
        const char c = t_.InputChar();
        if (c == 0) break;
        if (c == '\r') {
            t_.ReadChar();
            line += "\r\n";
            if (control) build_.AppendTextAreaText(*control, line);
            line.clear();
        } else if (c == '<') {
            std::string text = "<";
            t_.ReadChar();
            while (t_.InputChar() != 0 && t_.InputChar() != ' ' && t_.InputChar() != '\r' &&
                   t_.InputChar() != '>') {
                text += t_.InputChar();
                t_.ReadChar();
            }
            // The character that ended the name is still unread. For the end tag the skip after
            // the loop deals with it; for "<b>" the ">" is picked up as plain text in the next
            // round.
            if (Lower(text) == "</textarea") break;
            // Tags inside the content stay as written.
            line += text;
        } else if (c == '&') {
            std::string s;
            t_.DecodeEntityToString(codePage, s);
            line += s;
        } else {
            // Takes up to 100 characters a round, and the outer loop carries on from there: a run
            // of 250 goes in as 100, 100 and 50. The first character is already known to be none
            // of the stop characters, so each round advances.
            for (int n = 0; n < 100 && t_.InputChar() != 0 && t_.InputChar() != '\r' &&
                            t_.InputChar() != '&' && t_.InputChar() != '<';
                 ++n) {
                line += t_.InputChar();
                t_.ReadChar();
            }
        }
    }
    while (t_.InputChar() != '>' && t_.InputChar() != 0) t_.ReadChar();
    // Leaves the input just past the end tag; at the end of the input there is nothing to step
    // over.
    if (t_.InputChar() == '>') t_.ReadChar();
    if (!line.empty() && control) build_.AppendTextAreaText(*control, line);
    if (control) control->ResetToInitial();
}

} // namespace orvane
