// The reader with the document's own element kinds, for every kind of
// element it reads: snippets in, the document's elements out with the
// properties the reader gave them (fonts and links of the text runs,
// alignment, clearance and break permissions, list numbering, column
// specifications, cell spans and alignments, form controls and their
// contents), plus what reading leaves outside the tree (title, base, maps,
// style rules, scripts).
//
//   TBodyBlock default.
//     TBlock p.
//       TSection "a b " center fonts=0:12,2:12b,3:12
//     TBlock ol. list
//       TBlockLI li. ordered n=5 style=lower-alpha
//
// Runs show their text with placeholders ([control], [image], [br]), then
// the words that differ from a plain run, then their font runs as
// position:points with b/i/u and the link.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/map_item.h"
#include "core/property_stack.h"
#include "document/block_li.h"
#include "document/cell_list.h"
#include "document/cell_obj.h"
#include "document/col_obj.h"
#include "document/combo_form_control_obj.h"
#include "document/font_obj.h"
#include "document/form_control_obj.h"
#include "document/html_table.h"
#include "document/image_obj.h"
#include "document/list_box_form_control_obj.h"
#include "document/section.h"
#include "document/table_and_caption_block.h"
#include "document/table_block.h"
#include "document/text_area_form_control_obj.h"
#include "reader/document_element_builder.h"
#include "reader_fixture.h"

namespace orvane::test {
namespace {

// Gives an empty string for a value without a word, as for a plain run, and callers test its first
// character to leave the word out of the dump.
const char* JustifyWord(uint8_t justify) {
    switch (justify) {
    case 2: return "center";
    case 3: return "right";
    case 4: return "justify";
    default: return "";
    }
}

// The words stand in the numeric order of the style values, 0 to 9, so a new style must go in at
// its own number. The test against 10 keeps a larger value from reading past the end of the array;
// it shows as a question mark.
const char* ListStyleWord(uint8_t style) {
    static const char* const words[] = {"blank",       "circle", "decimal", "disc",        "lower-alpha",
                                        "lower-roman", "none",   "square",  "upper-alpha", "upper-roman"};
    return style < 10 ? words[style] : "?";
}

// The default covers 0 and whatever else is not one of the three list kinds; the tests expect it
// for an LI that stands in no list.
const char* ListTypeWord(uint8_t type) {
    switch (type) {
    case 1: return "ordered";
    case 2: return "unordered";
    case 3: return "definition";
    default: return "outside";
    }
}

// The class name of any object, without its namespaces.
template <class T> std::string ClassNameOf(const T& object) {
    // typeid of a reference to a polymorphic object gives the class the object really has, not T,
    // which is what lets a control or image passed as its base show its own class.
    std::string name = typeid(object).name();
    int status = 0;
    // The demangler returns a buffer from malloc, so the pointer frees it with std::free and not
    // with delete. If the call fails, name keeps the mangled form and the dump goes on.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) name = demangled.get();
    // Cuts after the last scope mark: a::b::T becomes T, and a name without one stays whole.
    const size_t cut = name.rfind("::");
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

// Only carriage return and line feed are written out, so that a text area's content stays on one
// line of the dump and a CR LF pair can be told from a lone LF.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

// Chooses what to write by the element's real class. Runs and tables have methods of their own;
// blocks are written in DumpElement and hand their children to DumpBlockContent, table cells go to
// DumpCell, and the elements found there are dumped one level deeper.
class TKindsDump : public TDocumentDump {
protected:
    // Each entry is the position where a font begins and its size, then b, i and u in that order,
    // then the link and its target. A bold link at position 4 thus reads 4:12bu>u@f. A target is
    // shown only along with a link address.
    static std::string FontWords(const TSection& run) {
        std::string words;
        for (const auto& font : run.Fonts) {
            if (!font || !font->Font) continue;
            // words is empty until the first entry that is shown, so the heading goes there even
            // when entries before it were skipped, and a run with no usable font gets no fonts
            // word.
            words += words.empty() ? " fonts=" : ",";
            words += std::to_string(font->Pos) + ":" + std::to_string(font->Font->Size());
            const TFontStyles style = font->Font->Style();
            if (style.Contains(fsBold)) words += "b";
            if (style.Contains(fsItalic)) words += "i";
            if (style.Contains(fsUnderline)) words += "u";
            if (!font->GetLink().Url.empty()) {
                words += ">" + font->GetLink().Url;
                if (!font->GetLink().Target.empty()) words += "@" + font->GetLink().Target;
            }
        }
        return words;
    }

    static std::string ControlWords(TFormControlObj& control) {
        std::string words = ClassNameOf(control);
        if (!control.Name.empty()) words += " name=" + control.Name;
        // A drop-down list is a list box too, so this branch takes both; the inner cast leaves out
        // the row count for the drop-down one.
        if (auto* list = dynamic_cast<TListBoxFormControlObj*>(&control)) {
            if (!dynamic_cast<TComboFormControlObj*>(&control))
                words += " rows=" + std::to_string(list->Rows);
            for (int i = 0; i < list->Options.Count(); ++i) {
                words += " " + list->Options[i];
                // The value is written only where it differs from the caption: VALUE=1 with the
                // caption one gives one=1, while an option without VALUE gives its caption alone.
                // A star marks a selected option.
                if (list->Options.GetValue(i) != list->Options[i]) words += "=" + list->Options.GetValue(i);
                if (list->Options.GetSelected(i)) words += "*";
            }
        } else if (auto* area = dynamic_cast<TTextAreaFormControlObj*>(&control)) {
            // The wrap mode is the stored number; the tests expect 2 for WRAP=hard and 1 without
            // the attribute.
            words += " rows=" + std::to_string(area->Rows) + " cols=" + std::to_string(area->Cols) +
                     " wrap=" + std::to_string(area->WrapMode) + " \"" + Escaped(area->InitialText) + "\"";
        } else if (!control.Value.empty()) {
            words += " value=" + control.Value;
        }
        return words;
    }

    // The run's own line comes first, then one line for each control and each image. Break flags
    // are one letter for each character; they are written for the whole run as soon as one of them
    // is n, cut to the length of the text.
    void DumpRun(const TSection& run, int depth) {
        std::string text;
        // A control, image or break takes one character in the run's text, so the placeholder
        // shows its place among the words.
        for (char16_t c : run.Text)
            text += c == FormControlChar ? "[control]"
                    : c == ImageChar     ? "[image]"
                    : c == BreakChar     ? "[br]"
                                         : Utf8Of(c);
        std::string words = KindOf(run) + " \"" + text + "\"";
        if (const char* justify = JustifyWord(run.Justify); *justify) words += std::string(" ") + justify;
        // The tests expect 1 for CLEAR=left and 3 for CLEAR=all; 0 is a run without clearance and
        // is not written.
        if (run.ClearSide) words += " clear=" + std::to_string(run.ClearSide);
        if (run.HasAnchor) words += " anchor";
        // Break permissions, where a plain run would have them differ.
        if (!run.IsPreformatted() && run.BreakFlags.find('n') != std::string::npos)
            words += " breaks=" + run.BreakFlags.substr(0, run.Text.size());
        words += FontWords(run);
        Line(depth, words);
        for (int i = 0; i < run.FormControls.Count(); ++i)
            Line(depth + 1, ControlWords(*run.FormControls.Items(i)));
        for (const auto& object : run.Images) {
            if (!object) continue;
            std::string objectWords = ClassNameOf(*object);
            // Only an image has a source to show; another object, such as a panel, gets its class
            // name alone.
            if (auto* image = dynamic_cast<TImageObj*>(object.get())) {
                objectWords += " " + image->Source;
                if (image->UseMap) objectWords += " map=" + image->MapName;
            }
            Line(depth + 1, objectWords);
        }
    }

    // Column specifications go on the table's own line, then the rows and cells follow in order. A
    // table without specifications gets no cols word, so the dump tells it from one whose columns
    // were given.
    void DumpTable(const ThtmlTable& table, int depth) {
        std::string words = KindOf(table);
        if (table.ColSpecs && !table.ColSpecs->empty()) {
            words += " cols=";
            bool first = true;
            for (const TColObj& col : *table.ColSpecs) {
                if (!first) words += ",";
                first = false;
                // Width, horizontal and vertical alignment of one column. A percentage is expected
                // ten times as large as written, so WIDTH=50% reads 500%. A 0 means that nothing
                // was given: 100/center/0 is a centred column of 100 pixels without a vertical
                // alignment of its own.
                words += std::to_string(col.ColumnWidth) + (col.ColumnWidthIsPercent ? "%" : "") + "/" +
                         col.ColumnAlign + "/" + std::to_string(col.ColumnVAlign);
            }
        }
        Line(depth, words);
        for (const auto& row : table.Rows) {
            // Written before the null test, so that a missing row still has its line in the tree.
            Line(depth + 1, "row");
            if (!row) continue;
            for (const auto& cell : *row) {
                // An empty place in the row prints nothing, so the position of a cell in the dump
                // is not its column number.
                if (!cell) continue;
                std::string cellWords = "cell valign=" + std::to_string(cell->VAlign);
                // Rows come before columns: a cell over three columns reads 1x3, one over two rows
                // 2x1. A cell of one row and one column has no span word.
                if (cell->RowSpan != 1 || cell->ColSpan != 1)
                    cellWords +=
                        " span=" + std::to_string(cell->RowSpan) + "x" + std::to_string(cell->ColSpan);
                Line(depth + 2, cellWords);
                if (cell->Content) DumpCell(*cell->Content, depth + 3);
            }
        }
    }

    // Runs of every kind, the lines of a PRE as well, are taken by the first cast. What is neither
    // run, table nor block, such as a rule, reaches the last line and shows its class name alone.
    void DumpElement(const TSectionBase& element, int depth) override {
        if (const auto* run = dynamic_cast<const TSection*>(&element)) {
            DumpRun(*run, depth);
            return;
        }
        if (const auto* table = dynamic_cast<const ThtmlTable*>(&element)) {
            DumpTable(*table, depth);
            return;
        }
        if (const auto* block = dynamic_cast<const TBlock*>(&element)) {
            std::string words = KindOf(*block) + " " + block->ElemKey;
            if (block->IsListBlock) words += " list";
            if (const auto* li = dynamic_cast<const TBlockLI*>(block)) {
                words += std::string(" ") + ListTypeWord(li->ListType);
                // Only an ordered item shows its number; for the other kinds it is left out, so a
                // difference there does not fail a test.
                if (li->ListType == 1) words += " n=" + std::to_string(li->ItemNumber);
                // Items of a definition list draw no marker whatever their style.
                if (li->ListType != 3) words += std::string(" style=") + ListStyleWord(li->ListStyle);
            }
            // This is the alignment of the table as a whole; that of the text in its cells is on
            // the runs. For a table in centred text the first is center and the second stays
            // empty.
            if (const auto* t = dynamic_cast<const TTableBlock*>(block))
                if (const char* justify = JustifyWord(t->Justify); *justify)
                    words += std::string(" ") + justify;
            if (const auto* w = dynamic_cast<const TTableAndCaptionBlock*>(block))
                words += w->CaptionOnTop ? " caption-top" : " caption-bottom";
            Line(depth, words);
            DumpBlockContent(*block, depth + 1);
            return;
        }
        Line(depth, KindOf(element));
    }
};

class DocumentKindsTest : public ReaderTest {
protected:
    // The document stays in the fixture after the dump, so a test can look at its maps or names
    // until the next call replaces it. The script handler goes on the new document before reading,
    // since one set afterwards would come too late for scripts met in the text.
    std::string ReadKinds(const std::string& html, const TReaderEvents& events = {}) {
        Fresh();
        if (onScript) document->OnScript = onScript;
        TDocumentElementBuilder real(*document);
        ReadHtmlDocument(html, *document, real, events);
        TKindsDump dump;
        return dump.Dump(*document);
    }

    struct Case {
        const char* name;
        const char* html;
        const char* tree;
    };
    // A mismatch does not stop the loop, so one run of the test shows every case that differs,
    // each under its name. The tree is compared as one string, indentation and trailing spaces
    // included.
    void Expect(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(ReadKinds(c.html), c.tree);
        }
    }

    // Empty by default, and then the document gets no handler. Once a test sets it, each later
    // ReadKinds of that test uses it.
    TScriptEvent onScript;
};

// A run of words ends in a space that the markup does not have: the T of H1 is expected as T and a
// space, and so it is in the tests below. After the end tag of H6 has closed the H3, y is back at
// 12 points and outside the heading's block.
TEST_F(DocumentKindsTest, ParagraphsHeadingsAndBreaks) {
    // Of the two BRs in a row, the first ends the run of d; the second has nothing to end and
    // becomes a run of its own that holds only the break. Two P tags in a row make one block with
    // the attributes of the second, and no empty paragraph.
    Expect({
        {"headings: their level's font, ALIGN, a CENTER right after the tag, any level's end tag",
         "<h1 align=center>T</h1><h2><center>C</center></h2><h3>x</h6>y",
         "TBodyBlock default.\n"
         "  TBlock h1.\n    TSection \"T \" center fonts=0:24b\n"
         "  TBlock h2.\n    TSection \"C \" center fonts=0:18b\n"
         "  TBlock h3.\n    TSection \"x \" fonts=0:14b\n"
         "  TSection \"y \" fonts=0:12\n"},
        {"paragraphs take the last P's attributes and end at a block-level tag",
         "<p>a<p class=c align=right>b</p>c<p><p align=center>d<hr>e",
         "TBodyBlock default.\n"
         "  TBlock p.\n    TSection \"a \" fonts=0:12\n"
         "  TBlock p.c\n    TSection \"b \" right fonts=0:12\n"
         "  TSection \"c \" fonts=0:12\n"
         "  TBlock p.\n    TSection \"d \" center fonts=0:12\n"
         "  THRBlock hr.\n    THorzLine\n"
         "  TSection \"e \" fonts=0:12\n"},
        {"BR ends the run; BR CLEAR adds no break and makes the next run clear floats",
         "a<br>b<br clear=left>c<br clear=all>d<br><br>e",
         "TBodyBlock default.\n"
         "  TSection \"a \" fonts=0:12\n"
         "  TSection \"b \" fonts=0:12\n"
         "  TSection \"c \" clear=1 fonts=0:12\n"
         "  TSection \"d \" clear=3 fonts=0:12\n"
         "  TSection \"[br]\" fonts=0:12\n"
         "  TSection \"e \" fonts=0:12\n"},
        {"a lone space between blocks makes no run", "<p>a</p> <p>b</p>",
         "TBodyBlock default.\n  TBlock p.\n    TSection \"a \" fonts=0:12\n"
         "  TBlock p.\n    TSection \"b \" fonts=0:12\n"},
        {"BODY drops the text before it", "x<body bgcolor=red>y",
         "TBodyBlock body.\n  TSection \"y \" fonts=0:12\n"},
    });
}

// Size 3 is the starting size, 12 points. SIZE=+2 gives size 5, 18 points. BASEFONT then makes 5
// the base, so SIZE=-1 gives size 4, 14 points, and SIZE=9 is held at 7, 36 points. The space that
// ends the run, at position 3, is back at the base, 18 points. In PRE the base is size 3 of its
// own table, 10 points, in spite of the BASEFONT before it, and SIZE=1 gives 7.
TEST_F(DocumentKindsTest, FontsLinksAndNoBreaks) {
    // In the run with the named anchor, the entry at 1 repeats size and style where the anchor
    // ends; the link covers positions 2 to 4 and has a second entry at 4, where B begins. In the
    // NOBR case the WBR inside shows as a space at position 5 whose flag is y between two n; the
    // WBR outside leaves ef in one piece.
    Expect({
        // The default sizes: 8 10 12 14 18 24 36 points; PRE's 7 8 10 12 14 18 24.
        {"FONT SIZE relative to BASEFONT, clamped, and inside PRE",
         "<font size=+2>a</font><basefont size=5><font size=-1>b</font><font size=9>c</font>"
         "<pre><font size=1>p</font>q</pre>",
         "TBodyBlock default.\n"
         "  TSection \"abc \" fonts=0:18,1:14,2:36,3:18\n"
         "  TBlock pre.\n    TPreFormated \"pq \" fonts=0:7,1:10\n"},
        {"B, I and U", "a<b>b<i>c</i></b><u>d</u>",
         "TBodyBlock default.\n  TSection \"abcd \" fonts=0:12,1:12b,2:12bi,3:12u,4:12\n"},
        {"a named anchor and a link with its target", "<a name=top>t</a> <a href=u target=f>l <b>m</b></a> n",
         "TBodyBlock default.\n"
         "  TSection \"t l m n \" anchor fonts=0:12,1:12,2:12u>u@f,4:12bu>u@f,5:12\n"},
        {"a link opened while one is open closes it", "<a href=1>a<a href=2>b</a>c",
         "TBodyBlock default.\n  TSection \"abc \" fonts=0:12u>1,1:12u>2,2:12\n"},
        {"NOBR forbids breaks; WBR inside it allows one, outside it does nothing",
         "a <nobr>b c<wbr>d</nobr> e<wbr>f",
         "TBodyBlock default.\n  TSection \"a b c d ef \" breaks=yynnnynyyyy fonts=0:12\n"},
    });
    ASSERT_NE(document->IDMap, nullptr);
    // The dump is dropped; what counts is the name table of the document that this read leaves in
    // the fixture.
    ReadKinds("<a name=\"#Top\">t</a>");
    EXPECT_NE(document->IDMap->Lookup("TOP"), nullptr) << "NAME upper-cased, without its '#'";
}

// START=5 numbers the first item 5, VALUE=10 sets the second to 10, and VALUE=0 does not count as
// a number, so the third goes on with 11. The next OL has no START and begins at 1 again. Each
// inner UL sits inside the item that was open when it began, which is why the tree grows two
// levels deeper for each list.
TEST_F(DocumentKindsTest, ListsAndBlocks) {
    // An ALIGN on DIV reaches the text of the BLOCKQUOTE and ADDRESS within it, while CENTER
    // changes the run and adds no level to the tree. In PRE an empty line is still a run, with no
    // text but with its font. In the line cd the bold entry covers position 1 only, and the ending
    // space at 2 is plain again.
    Expect({
        {"OL START and TYPE, LI VALUE (0 keeps the running number)",
         "<ol start=5 type=a><li>a<li value=10>b<li value=0>c</ol><ol type=I><li>d</ol>",
         "TBodyBlock default.\n"
         "  TBlock ol. list\n"
         "    TBlockLI li. ordered n=5 style=lower-alpha\n      TSection \"a \" fonts=0:12\n"
         "    TBlockLI li. ordered n=10 style=lower-alpha\n      TSection \"b \" fonts=0:12\n"
         "    TBlockLI li. ordered n=11 style=lower-alpha\n      TSection \"c \" fonts=0:12\n"
         "  TBlock ol. list\n"
         "    TBlockLI li. ordered n=1 style=upper-roman\n      TSection \"d \" fonts=0:12\n"},
        {"nested UL: disc, circle, square by level; PLAIN and TYPE=none are plain",
         "<ul><li>a<ul><li>b<ul><li>c</ul></ul></ul><ul plain><li>d</ul><ul type=none><li>e</ul>",
         "TBodyBlock default.\n"
         "  TBlock ul. list\n    TBlockLI li. unordered style=disc\n      TSection \"a \" fonts=0:12\n"
         "      TBlock ul. list\n        TBlockLI li. unordered style=circle\n"
         "          TSection \"b \" fonts=0:12\n"
         "          TBlock ul. list\n            TBlockLI li. unordered style=square\n"
         "              TSection \"c \" fonts=0:12\n"
         "  TBlock ul. list\n    TBlockLI li. unordered style=none\n      TSection \"d \" fonts=0:12\n"
         "  TBlock ul. list\n    TBlockLI li. unordered style=none\n      TSection \"e \" fonts=0:12\n"},
        {"DL items, and LI, DD outside any list", "<dl><dt>t<dd>d</dl><li>x<p>y<dd>z",
         "TBodyBlock default.\n"
         "  TBlock dl.\n    TBlockLI dt. definition\n      TSection \"t \" fonts=0:12\n"
         "    TBlockLI dd. definition\n      TSection \"d \" fonts=0:12\n"
         "  TBlockLI li. outside style=disc\n    TSection \"x \" fonts=0:12\n"
         "  TBlock p.\n    TSection \"y \" fonts=0:12\n"
         "  TBlockLI dd. definition\n    TSection \"z \" fonts=0:12\n"},
        {"DIV ALIGN, BLOCKQUOTE with ADDRESS, CENTER (no block), FORM",
         "<div align=right>a<blockquote>b<address>c</address></blockquote></div><center>d</center>"
         "<form><input name=q></form>e",
         "TBodyBlock default.\n"
         "  TBlock div.\n    TSection \"a \" right fonts=0:12\n"
         "    TBlock blockquote.\n      TSection \"b \" right fonts=0:12\n"
         "      TBlock address.\n        TSection \"c \" right fonts=0:12i\n"
         "  TSection \"d \" center fonts=0:12\n"
         "  TBlock form.\n    TSection \"[control] \" fonts=0:12\n      TEditFormControlObj name=q\n"
         "  TSection \"e \" fonts=0:12\n"},
        {"PRE keeps spaces and makes one run per line", "<pre>a  b\nc<b>d</b>\n\ne</pre>f",
         "TBodyBlock default.\n"
         "  TBlock pre.\n"
         "    TPreFormated \"a  b \" fonts=0:10\n"
         "    TPreFormated \"cd \" fonts=0:10,1:10b,2:10\n"
         "    TPreFormated \"\" fonts=0:10\n"
         "    TPreFormated \"e \" fonts=0:10\n"
         "  TSection \"f \" fonts=0:12\n"},
    });
}

TEST_F(DocumentKindsTest, HeadElementsAndScripts) {
    // The dump is not needed: title, base address and base target are kept outside the document.
    // They are checked at once, before another read can change them.
    ReadKinds("<title>My &amp; <!-- c -->Title</title><base href=http://h/d/ target=t>x");
    // The entity is decoded and the comment dropped, but the space in front of the comment stays,
    // so the sign and the word after it do not run together.
    EXPECT_EQ(ReaderTitle, "My & Title");
    EXPECT_EQ(ReaderBase, "http://h/d/");
    EXPECT_EQ(ReaderBaseTarget, "t");

    // 0xE9 is U+00E9 before the META and the Cyrillic letter U+0439 after it.
    EXPECT_EQ(ReadKinds("\xE9<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\xE9"),
              "TBodyBlock default.\n  TSection \"\xC3\xA9\xD0\xB9 \" fonts=0:12\n");

    // A linked sheet from the host's stream styles the real runs.
    viewer.streams["s.css"] = "p { font-size: 20pt; font-weight: bold }";
    // The stream was filled under the name in HREF before this read, as the sheet must be there
    // when the P is styled: its 20 points and bold replace the default plain 12.
    EXPECT_EQ(ReadKinds("<link rel=stylesheet href=s.css><p>x"),
              "TBodyBlock default.\n  TBlock p.\n    TSection \"x \" fonts=0:20b\n");

    std::vector<std::string> scripts;
    // Set only here, after the reads above, so the list holds the scripts of the next read alone.
    // Name, language and text are joined with bars, so that one comparison checks all three and
    // the number of scripts too.
    onScript = [&](TObject*, const std::string& name, const std::string& language, const std::string& text) {
        scripts.push_back(name + "|" + language + "|" + text);
    };
    // The script leaves nothing in the text: a and b join in one run. Its end tag is found
    // although it is written in capitals and the start tag is not.
    EXPECT_EQ(ReadKinds("a<script language=js name=n>one\n<!-- two</SCRIPT>b"),
              "TBodyBlock default.\n  TSection \"ab \" fonts=0:12\n");
    // The line feed comes out as CR LF, and the comment opener inside the script is plain text;
    // taken as a comment it would have hidden the end tag and the b after it.
    EXPECT_EQ(scripts, std::vector<std::string>{"n|js|one\r\n<!-- two"});
}

TEST_F(DocumentKindsTest, MapsAndFormContents) {
    // The map's name and the image's reference to it are both expected as a capital M, the
    // reference without its number sign, so the two can be matched by plain comparison.
    EXPECT_EQ(ReadKinds("<map name=m><area shape=rect coords=0,0,5,5 href=a></area>"
                        "<area shape=circle coords=1,1,1 href=b></map><img src=i.gif usemap=#m>"),
              "TBodyBlock default.\n  TSection \"[image] \" fonts=0:12\n    TImageObj i.gif map=M\n");
    // Stops the test when the count is wrong, since the next lines read the first map.
    ASSERT_EQ(document->MapList.Count(), 1);
    EXPECT_EQ(document->MapList.Items(0)->MapName, "M");
    EXPECT_EQ(document->MapList.Items(0)->AreaCount(), 2);
    ReadKinds("<map name=open><area shape=rect coords=0,0,5,5>x");
    EXPECT_EQ(document->MapList.Count(), 0) << "a map without its end tag";

    // A SELECT without MULTIPLE or SIZE is a drop-down list; MULTIPLE without SIZE gives a row
    // count of -1, and SIZE=3 gives 3. The three controls stand in one run, so their lines follow
    // it in the order of the placeholders. In a TEXTAREA tags stay text but entities are still
    // decoded, so the one for the ampersand becomes a single character.
    Expect({
        {"SELECT: a drop-down list, a multiple list box, SIZE above 1; OPTION values, trimmed captions",
         "<select name=s><option value=1>one<option selected> two </select>"
         "<select name=m multiple><option>a<option selected>b</select><select size=3><option>x</select>",
         "TBodyBlock default.\n  TSection \"[control][control][control] \" fonts=0:12\n"
         "    TComboFormControlObj name=s one=1 two*\n"
         "    TListBoxFormControlObj name=m rows=-1 a b*\n"
         "    TListBoxFormControlObj rows=3 x\n"},
        {"options end at the next INPUT, which is read", "<select name=s><option>a<input name=i>",
         "TBodyBlock default.\n  TSection \"[control][control] \" fonts=0:12\n"
         "    TComboFormControlObj name=s a\n    TEditFormControlObj name=i\n"},
        {"TEXTAREA: ROWS, COLS, WRAP and the content with its tags as text",
         "<textarea name=t rows=3 cols=10 wrap=hard>a\n<b>x</b>&amp;</textarea>z",
         "TBodyBlock default.\n  TSection \"[control]z \" fonts=0:12\n"
         "    TTextAreaFormControlObj name=t rows=3 cols=10 wrap=2 \"a\\r\\n<b>x</b>&\"\n"},
        {"a text area's defaults", "<textarea>u</textarea>",
         "TBodyBlock default.\n  TSection \"[control] \" fonts=0:12\n"
         "    TTextAreaFormControlObj rows=5 cols=30 wrap=1 \"u\"\n"},
    });
}

// In the COLGROUP case the COL with SPAN=2 stands for two columns, so there are three
// specifications, and COLSPAN=5 is expected as 3. The cell b then lies past the specified columns
// and is not centred. Vertical alignment is 1 for top, 2 for middle and 4 for bottom: a and b take
// the row's top, d takes its column's bottom, e overrides that with its own VALIGN, and c, with
// nothing given, gets 2.
TEST_F(DocumentKindsTest, Tables) {
    // In the row span case the first column is aligned right and a holds it in both rows. So c
    // must land in the second column, where nothing aligns it; if the span were lost, c would come
    // out right-aligned. In the NOWRAP case the flags nnny forbid breaks through the words a b and
    // allow one at the space that ends the run.
    Expect({
        {"a caption on top; TH centred and bold, TD left; cell ALIGN and VALIGN",
         "<table><caption>top</caption><tr><th>h<td>d<td align=right valign=top>r</table>",
         "TBodyBlock default.\n  TTableAndCaptionBlock TableAndCaption. caption-top\n"
         "    TBlock caption.\n      TSection \"top \" center fonts=0:12\n"
         "    TTableBlock table.\n      ThtmlTable\n        row\n"
         "          cell valign=2\n            TSection \"h \" center fonts=0:12b\n"
         "          cell valign=2\n            TSection \"d \" fonts=0:12\n"
         "          cell valign=1\n            TSection \"r \" right fonts=0:12\n"},
        {"a caption below; a cell before any TR makes an implicit row",
         "<table><caption align=bottom>bottom</caption><td>implicit row</table>",
         "TBodyBlock default.\n  TTableAndCaptionBlock TableAndCaption. caption-bottom\n"
         "    TTableBlock table.\n      ThtmlTable\n        row\n"
         "          cell valign=2\n            TSection \"implicit row \" fonts=0:12\n"
         "    TBlock caption.\n      TSection \"bottom \" center fonts=0:12\n"},
        {"COLGROUP defaults, COL widths (a pixel width wins over the group's percentage), spans",
         "<table><colgroup width=50% align=center><col width=100><col span=2 valign=bottom></colgroup>"
         "<tr valign=top><td colspan=5>a<td>b<tr><td>c<td>d<td valign=middle>e</table>",
         "TBodyBlock default.\n  TTableBlock table.\n"
         "    ThtmlTable cols=100/center/0,500%/center/4,500%/center/4\n"
         "      row\n        cell valign=1 span=1x3\n          TSection \"a \" center fonts=0:12\n"
         "        cell valign=1\n          TSection \"b \" fonts=0:12\n"
         "      row\n        cell valign=2\n          TSection \"c \" center fonts=0:12\n"
         "        cell valign=4\n          TSection \"d \" center fonts=0:12\n"
         "        cell valign=2\n          TSection \"e \" center fonts=0:12\n"},
        {"a row span takes its column in the next row",
         "<table><col align=right><tr><td rowspan=2>a<td>b<tr><td>c</table>",
         "TBodyBlock default.\n  TTableBlock table.\n    ThtmlTable cols=0/right/0\n"
         "      row\n        cell valign=2 span=2x1\n          TSection \"a \" right fonts=0:12\n"
         "        cell valign=2\n          TSection \"b \" fonts=0:12\n"
         "      row\n        cell valign=2\n          TSection \"c \" fonts=0:12\n"},
        {"huge spans are capped", "<table><tr><td colspan=99999 rowspan=99999>a</table>",
         "TBodyBlock default.\n  TTableBlock table.\n    ThtmlTable\n"
         "      row\n        cell valign=2 span=65534x1000\n          TSection \"a \" fonts=0:12\n"},
        {"NOWRAP, unless the cell's width is in pixels",
         "<table><tr><td nowrap>a b<td nowrap width=100>c d<td nowrap width=50%>e f</table>",
         "TBodyBlock default.\n  TTableBlock table.\n    ThtmlTable\n      row\n"
         "        cell valign=2\n          TSection \"a b \" breaks=nnny fonts=0:12\n"
         "        cell valign=2\n          TSection \"c d \" fonts=0:12\n"
         "        cell valign=2\n          TSection \"e f \" breaks=nnny fonts=0:12\n"},
        {"content between rows goes in front of the table",
         "<table>between<tr><td>a</td></tr>rows<tr><td>b</table>",
         "TBodyBlock default.\n  TSection \"between \" fonts=0:12\n  TSection \"rows \" fonts=0:12\n"
         "  TTableBlock table.\n    ThtmlTable\n"
         "      row\n        cell valign=2\n          TSection \"a \" fonts=0:12\n"
         "      row\n        cell valign=2\n          TSection \"b \" fonts=0:12\n"},
        {"a table takes the alignment of the text around it",
         "<center><table><tr><td>x</table></center><div align=right><table><tr><td>y</table></div>",
         "TBodyBlock default.\n  TTableBlock table. center\n    ThtmlTable\n"
         "      row\n        cell valign=2\n          TSection \"x \" fonts=0:12\n"
         "  TBlock div.\n    TTableBlock table. right\n      ThtmlTable\n"
         "        row\n          cell valign=2\n            TSection \"y \" fonts=0:12\n"},
        {"a table in a heading's DIV keeps its cells", "<h1><div>d<table><tr><td>a<td>b</table></div></h1>",
         "TBodyBlock default.\n  TBlock h1.\n    TBlock div.\n      TSection \"d \" fonts=0:24b\n"
         "      TTableBlock table.\n        ThtmlTable\n          row\n"
         "            cell valign=2\n              TSection \"a \" fonts=0:24b\n"
         "            cell valign=2\n              TSection \"b \" fonts=0:24b\n"},
    });
}

// Twelve tables, one in the cell of the other: ten are read as tables, the
// eleventh and twelfth give their content to the tenth's cell; a table after
// the nest is read normally.
TEST_F(DocumentKindsTest, TablesNestTenDeepInTwelve) {
    std::string html;
    // No cell or row is closed, so each table opens inside the cell before it. The space after the
    // number keeps c10, c11 and c12 apart once they share a run.
    for (int level = 1; level <= 12; ++level) html += "<table><tr><td>c" + std::to_string(level) + " ";
    for (int level = 1; level <= 12; ++level) html += "</table>";
    // Expected directly under the body, so it also checks that the twelve end tags leave no table
    // open, those of the two levels that became plain text included.
    html += "<table><tr><td>after</table>";
    std::string tree = "TBodyBlock default.\n";
    std::string indent = "  ";
    for (int level = 1; level <= 10; ++level) {
        tree += indent + "TTableBlock table.\n" + indent + "  ThtmlTable\n" + indent + "    row\n" + indent +
                "      cell valign=2\n";
        // Table block, table, row and cell are four levels of two spaces, so the content of the
        // cell, its run and the next table alike, starts eight spaces further in.
        indent += "        ";
        tree += indent + "TSection \"c" + std::to_string(level) + (level < 10 ? " " : " c11 c12 ") +
                "\" fonts=0:12\n";
    }
    tree += "  TTableBlock table.\n    ThtmlTable\n      row\n        cell valign=2\n"
            "          TSection \"after \" fonts=0:12\n";
    EXPECT_EQ(ReadKinds(html), tree);
}

} // namespace
} // namespace orvane::test
