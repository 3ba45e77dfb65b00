// The reader with the document's own element kinds: snippets in, the
// elements of the document out (kinds, nesting, text, key properties).
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "core/property_stack.h"
#include "document/block_li.h"
#include "document/body_block.h"
#include "document/cell_list.h"
#include "document/cell_obj.h"
#include "document/form_control_obj.h"
#include "document/hr_block.h"
#include "document/html_form.h"
#include "document/html_table.h"
#include "document/image_obj.h"
#include "document/list_box_form_control_obj.h"
#include "document/page.h"
#include "document/preformatted.h"
#include "document/section.h"
#include "document/table_and_caption_block.h"
#include "document/table_block.h"
#include "document/text_area_form_control_obj.h"
#include "reader/document_element_builder.h"
#include "reader_fixture.h"

namespace orvane::test {
namespace {

// One line per element: its class, and for runs their text (placeholders
// as [control], [image], [br]) and links, for blocks their element key,
// for tables their rows and cells.
class TElementTreeDump : public TDocumentDump {
protected:
    // Options and text are tested separately, so a control that has neither is written as its
    // class name alone. Names and values are left out of this dump.
    static std::string ControlWords(TFormControlObj& control) {
        std::string words = ClassName(control);
        if (auto* list = dynamic_cast<TListBoxFormControlObj*>(&control))
            for (int i = 0; i < list->Options.Count(); ++i) {
                // The object kept with an option is taken as a TOptionObj without a check at run
                // time, so the list must hold no other kind. A null one counts as not selected.
                const auto* option = static_cast<const TOptionObj*>(list->Options.Objects(i));
                words += " " + list->Options[i] + (option && option->Selected ? "*" : "");
            }
        if (auto* area = dynamic_cast<TTextAreaFormControlObj*>(&control)) {
            std::string text;
            // Line ends are written as escapes, otherwise the content would break the rule of one
            // line for each element.
            for (char c : area->InitialText)
                text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
            words += " \"" + text + "\"";
        }
        return words;
    }
    static std::string ObjectWords(TFloatingObj& object) {
        std::string words = ClassName(object);
        // Only an image has its source added; a panel is written as its class name.
        if (auto* image = dynamic_cast<TImageObj*>(&object)) words += " " + image->Source;
        return words;
    }
    template <class T> static std::string ClassName(T& object) {
        // For a reference to a polymorphic class this names the object's own class, so a text
        // input passed as TFormControlObj shows as TEditFormControlObj.
        std::string name = typeid(object).name();
        int status = 0;
        // The buffer comes from malloc and has to go back through std::free. When the call fails,
        // the mangled name is used.
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
        if (status == 0 && demangled) name = demangled.get();
        const size_t cut = name.rfind("::");
        return cut == std::string::npos ? name : name.substr(cut + 2);
    }

    // words starts with the class and each branch adds to it, so an element that fits none of
    // them, such as THorzLine or TPage, still gets its line at the end. Each branch returns after
    // writing, or the element would be written twice.
    void DumpElement(const TSectionBase& element, int depth) override {
        std::string words = KindOf(element);
        if (const auto* run = dynamic_cast<const TSection*>(&element)) {
            std::string text;
            for (char16_t c : run->Text)
                text += c == FormControlChar ? "[control]"
                        : c == ImageChar     ? "[image]"
                        : c == BreakChar     ? "[br]"
                                             : Utf8Of(c);
            words += " \"" + text + "\"";
            // One link word for each font entry that carries an address, so a link whose font
            // changes halfway shows more than once.
            for (const auto& font : run->Fonts)
                if (font && !font->GetLink().Url.empty()) words += " link=" + font->GetLink().Url;
            Line(depth, words);
            for (int i = 0; i < run->FormControls.Count(); ++i)
                Line(depth + 1, ControlWords(*run->FormControls.Items(i)));
            for (const auto& object : run->Images)
                if (object) Line(depth + 1, ObjectWords(*object));
            return;
        }
        if (const auto* table = dynamic_cast<const ThtmlTable*>(&element)) {
            // The number counts columns after SPAN is applied: a COL and a COL with SPAN=2 give
            // cols=3. A list that is there but empty shows as 0, while a table without a list has
            // no cols word.
            if (table->ColSpecs) words += " cols=" + std::to_string(table->ColSpecs->size());
            Line(depth, words);
            for (const auto& row : table->Rows) {
                Line(depth + 1, "row");
                if (!row) continue;
                for (const auto& cell : *row) {
                    if (!cell) continue;
                    // Spans are written even for a plain cell, as 1x1, with rows before columns.
                    Line(depth + 2, "cell span=" + std::to_string(cell->RowSpan) + "x" +
                                        std::to_string(cell->ColSpan) +
                                        " valign=" + std::to_string(cell->VAlign));
                    if (cell->Content) DumpCell(*cell->Content, depth + 3);
                }
            }
            return;
        }
        if (const auto* block = dynamic_cast<const TBlock*>(&element)) {
            words += " " + block->ElemKey;
            if (block->IsListBlock) words += " list";
            // The alignment stays a number here: 2 for a table in centred text, 0 for one that
            // takes nothing from the text around it.
            if (const auto* t = dynamic_cast<const TTableBlock*>(block))
                words += " justify=" + std::to_string(t->Justify);
            if (const auto* w = dynamic_cast<const TTableAndCaptionBlock*>(block))
                words += w->CaptionOnTop ? " caption-top" : " caption-bottom";
            Line(depth, words);
            DumpBlockContent(*block, depth + 1);
            return;
        }
        Line(depth, words);
    }
};

class DocumentTreeTest : public ReaderTest {
protected:
    // Fresh comes first because the builder works on the new document. That document stays in the
    // fixture, so a test can look at its forms after the call.
    std::string ReadReal(const std::string& html) {
        Fresh();
        TDocumentElementBuilder real(*document);
        ReadHtmlDocument(html, *document, real);
        TElementTreeDump dump;
        return dump.Dump(*document);
    }
};

struct Case {
    const char* name;
    const char* html;
    const char* tree;
};

TEST_F(DocumentTreeTest, TextBlocksAndLists) {
    // The items have no end tags: the next item or the end of the list closes the open one. HR
    // becomes a block with a rule inside, PAGE an element without a block, and each splits the
    // text of the DIV into separate runs.
    const Case cases[] = {
        {"body, heading, paragraph, a link and a break",
         "<body bgcolor=red marginwidth=3><h1 align=center>T</h1><p>a <b>b</b> <a href=u>l</a><br>c",
         "TBodyBlock body.\n  TBlock h1.\n    TSection \"T \"\n  TBlock p.\n    TSection \"a b l \" link=u\n"
         "    TSection \"c \"\n"},
        {"lists and list items", "<ul><li>a<li>b<ol start=3><li>c</ol></ul><dl><dt>t<dd>d</dl>",
         "TBodyBlock default.\n  TBlock ul. list\n    TBlockLI li.\n      TSection \"a \"\n    TBlockLI li.\n"
         "      TSection \"b \"\n      TBlock ol. list\n        TBlockLI li.\n          TSection \"c \"\n"
         "  TBlock dl.\n    TBlockLI dt.\n      TSection \"t \"\n    TBlockLI dd.\n      TSection \"d \"\n"},
        {"rules and page breaks in a DIV", "<div>x<hr width=50%>y<page>z</div>",
         "TBodyBlock default.\n  TBlock div.\n    TSection \"x \"\n    THRBlock hr.\n      THorzLine\n"
         "    TSection \"y \"\n    TPage\n    TSection \"z \"\n"},
        {"PRE lines", "<pre>a  b\nc</pre>",
         "TBodyBlock default.\n  TBlock pre.\n    TPreFormated \"a  b \"\n"
         "    TPreFormated \"c \"\n"},
        {"images and panels", "<img src=a.gif alt=x><panel>",
         "TBodyBlock default.\n  TSection \"[image][image] \"\n    TImageObj a.gif\n    TPanelObj\n"},
    };
    // A mismatch lets the other cases run, and the trace names the one that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadReal(c.html), c.tree);
    }
}

TEST_F(DocumentTreeTest, Tables) {
    // The caption is read before the rows but stands after the table in the tree, as ALIGN=bottom
    // asks. COLSPAN=5 comes out as 3, the number of column specifications; ROWSPAN=2 stays 2
    // although no further row follows.
    const Case cases[] = {
        {"caption below, column specifications, spans",
         "<table border=1 id=t><caption align=bottom>cap</caption><col align=right><col span=2 width=20%>"
         "<tr><td colspan=5>a<th>b<tr><td rowspan=2>c</table>",
         "TBodyBlock default.\n  TTableAndCaptionBlock TableAndCaption. caption-bottom\n"
         "    TTableBlock table. justify=0\n      ThtmlTable cols=3\n        row\n          cell span=1x3 "
         "valign=2\n"
         "            TSection \"a \"\n          cell span=1x1 valign=2\n            TSection \"b \"\n       "
         " row\n"
         "          cell span=2x1 valign=2\n            TSection \"c \"\n    TBlock caption.\n"
         "      TSection \"cap \"\n"},
        {"a table in centred text is centred, one aligned by itself is not",
         "<center><table><tr><td>x</table></center><table align=right><tr><td>y</table>",
         "TBodyBlock default.\n  TTableBlock table. justify=2\n    ThtmlTable\n      row\n"
         "        cell span=1x1 valign=2\n          TSection \"x \"\n  TTableBlock table. justify=0\n    "
         "ThtmlTable\n"
         "      row\n        cell span=1x1 valign=2\n          TSection \"y \"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadReal(c.html), c.tree);
    }
}

TEST_F(DocumentTreeTest, FormsAndTheirControls) {
    // The four controls share one run, since nothing between them starts a block or breaks the
    // line. The line feed in the text area comes out as CR LF.
    EXPECT_EQ(ReadReal("<form action=a><input type=text name=n value=v><select name=s><option selected>one"
                       "<option>two</select><textarea>t\nu</textarea><input type=checkbox></form>"),
              "TBodyBlock default.\n  TBlock form.\n    TSection \"[control][control][control][control] \"\n"
              "      TEditFormControlObj\n      TComboFormControlObj one* two\n"
              "      TTextAreaFormControlObj \"t\\r\\nu\"\n      TCheckBoxFormControlObj\n");
    // The dump does not show the form's own data, so it is read from the document. The test stops
    // here on a wrong count, as the next lines use the first form.
    ASSERT_EQ(document->Forms.Count(), 1);
    EXPECT_EQ(document->Forms.Items(0)->FormAction, "a");
    // Text input, SELECT, TEXTAREA and checkbox: each of them joined the form that was open around
    // it, besides taking its place in the run.
    EXPECT_EQ(document->Forms.Items(0)->Controls.Count(), 4);
}

TEST_F(DocumentTreeTest, BrokenInputWithTheRealKinds) {
    // Every piece of the broken-input test glued together once, with the
    // document's own kinds.
    const std::string html =
        "<table><tr><td><ul><li><ol><li>b<td>z<caption>c<col span=9><select><option>o<td><pre>p<b>q"
        "<form><textarea>t<table><tr><td><h1><div>d<td>e</table><map name=m><area></area>"
        "<script><!-- s</script><style></style><font size=+9>f<a href=x>l<br clear=all>\x01 end";
    // What matters is that both the reading and the walk over the finished tree come to an end.
    const std::string tree = ReadReal(html);
    // The exact nesting is not compared; the check asks only that at least one of the tables in
    // the markup became a table in the document.
    EXPECT_NE(tree.find("ThtmlTable"), std::string::npos);
}

} // namespace
} // namespace orvane::test
