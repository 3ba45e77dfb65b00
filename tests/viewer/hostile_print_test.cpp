// Hostile documents, in small versions, printed through the library's reader
// and the document's own element kinds: each one is printed normally, with
// every marker word it holds on the sheets in the document's order, the
// reader is free again afterwards, and the next document after it prints as
// usual. (The full sizes are measured by bench/hostile.py.)
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "core/property_stack.h"
#include "print_pages_test_support.h"
#include "reader/tokenizer.h"

namespace orvane::test {
namespace {

// Reserves the whole result up front, so a case such as 30,000 copies of an 11-character name
// builds its 330,000 characters without growing the string step by step. The count must not be
// negative, since it is cast to an unsigned size.
std::string Repeat(const std::string& text, int count) {
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// The body goes in unescaped between the two marker paragraphs, so finding MarkEnd shows that
// printing carried on past the hostile part. Cases that need their own head, or an end left
// unclosed, build the document themselves.
std::string Page(const std::string& body) {
    return "<html><head><title>hostile</title></head><body><p>MarkStart</p>" + body +
           "<p>MarkEnd</p></body></html>";
}

// Holds a maker instead of the finished text, so each large document is built only when its turn
// comes in the test loop.
struct HostileCase {
    const char* name;
    std::function<std::string()> html;
    // Matched as substrings of the printed text after its spaces are removed, so an entry must not
    // contain a space.
    std::vector<std::string> words; // in the order they are printed, MarkStart and MarkEnd included
};

std::vector<HostileCase> HostileCases() {
    // Static: the cases' makers run after this function has returned.
    static const char* const inlineTags[] = {"<b>",    "<i>",        "<u>",  "<font size=+1>",
                                             "<span>", "<a href=x>", "<sub>"};
    return {
        {"nested DIVs beyond the nesting limit",
         [] { return Page(Repeat("<div>", 2000) + "MarkDeep" + Repeat("</div>", 2000)); },
         {"MarkStart", "MarkDeep", "MarkEnd"}},
        {"inline elements left open beyond the stack's cap",
         [] {
             std::string tags;
             // The 7 must equal the number of entries in inlineTags. A larger divisor would read
             // past the array.
             for (int i = 0; i < 3000; ++i) tags += inlineTags[i % 7];
             return Page("<p>MarkBefore " + tags + "MarkInner");
         },
         {"MarkStart", "MarkBefore", "MarkInner", "MarkEnd"}},
        {"a word after every tag left open",
         [] {
             std::string tags;
             // The std::string conversion is needed because two C strings cannot be joined with +.
             for (int i = 0; i < 2500; ++i) tags += std::string(inlineTags[i % 7]) + "w ";
             return Page("<p>" + tags + "MarkInner");
         },
         {"MarkStart", "MarkInner", "MarkEnd"}},
        {"12 nested tables",
         [] {
             std::string inner = "MarkCell";
             // Builds from the inside out: pass 0 wraps MarkCell beside L0, and pass 11 adds the
             // outermost table with L11.
             for (int i = 0; i < 12; ++i)
                 inner = "<table border=1 width=100%><tr><td width=30%>L" + std::to_string(i) + "</td><td>" +
                         inner + "</td></tr><tr><td colspan=2>row</td></tr></table>";
             return Page(inner);
         },
         {"MarkStart", "MarkCell", "MarkEnd"}},
        {"huge COLSPAN and ROWSPAN",
         [] {
             // Each span fits a signed 32-bit integer, but sums do not: 2,000,000,000 +
             // 1,000,000,000 is above 2,147,483,647.
             return Page(
                 "<table border=1><tr><td colspan=2000000000 rowspan=1000000000>MarkSpan</td><td>b</td>"
                 "</tr><tr><td rowspan=2000000000>c</td><td colspan=1000000000>d</td></tr></table>");
         },
         {"MarkStart", "MarkSpan", "MarkEnd"}},
        {"an image claiming 65535 x 65535",
         [] { return Page("<img src=nowhere.gif width=65535 height=65535><p>MarkAfterImage</p>"); },
         {"MarkStart", "MarkAfterImage", "MarkEnd"}},
        {"images from a FIFO and from /dev/zero",
         [] {
             // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero
             // never reaches an end, so a plain read of either could hang the print. /dev/zero is
             // tried both with and without a size in the markup.
             return Page(
                 "<img src=\"fifo.gif\"><img src=\"/dev/zero\" width=10 height=10><img src=\"/dev/zero\">"
                 "<p>MarkAfterImages</p>");
         },
         {"MarkStart", "MarkAfterImages", "MarkEnd"}},
        {"a 1 MB attribute value",
         [] { return Page("<p title=\"" + std::string(1 << 20, 't') + "\">MarkAttribute</p>"); },
         {"MarkStart", "MarkAttribute", "MarkEnd"}},
        {"a font face list of 30,000 names",
         [] {
             // The same list arrives by three routes, the style sheet, the FACE attribute and an
             // inline style, each with its own marker.
             const std::string names = Repeat("nosuchface,", 30000) + "serif";
             return "<html><head><title>hostile</title><style>div { font-family: " + names +
                    " }</style></head><body><p>MarkStart</p><p><font face=\"" + names +
                    "\">MarkFace</font></p><p style=\"font-family:" + names +
                    "\">MarkStyle</p><div>MarkSheet</div><p>MarkEnd</p></body></html>";
         },
         {"MarkStart", "MarkFace", "MarkStyle", "MarkSheet", "MarkEnd"}},
        {"a 300 KB word",
         [] { return Page("<p>" + std::string(300000, 'x') + "</p><p>MarkAfterWord</p>"); },
         {"MarkStart", "MarkAfterWord", "MarkEnd"}},
        {"one long PRE",
         [] {
             std::string pre;
             for (int i = 0; i < 1500; ++i) pre += "pre line " + std::to_string(i) + " abcdefghij\n";
             return Page("<pre>" + pre + "MarkInPre</pre>");
         },
         {"MarkStart", "line0abc", "line1499abc", "MarkInPre", "MarkEnd"}},
        {"invalid UTF-8 throughout, NUL bytes after it",
         [] {
             const std::string junk =
                 "\xff\xfe\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc\xf8\xa1\xa1\xed\xa0\x80";
             // MarkEnd comes before the NUL bytes, so the case does not require any text after
             // them to print. The NUL is built by length because a literal starting with one would
             // convert to an empty string.
             std::string body = "<meta charset=utf-8>" + Repeat("<p>text " + junk + " more</p>", 2000) +
                                "<p>MarkBeforeNul</p><p>MarkEnd</p>" +
                                Repeat(std::string(1, '\0') + "<p>x", 100);
             return "<html><head><title>hostile</title></head><body><p>MarkStart</p>" + body;
         },
         {"MarkStart", "text", "more", "MarkBeforeNul", "MarkEnd"}},
        {"a comment left open at the end",
         [] { return "<p>MarkStart</p><p>MarkEnd <b>MarkRun</b> MarkTail<!-- never closed"; },
         {"MarkStart", "MarkEnd", "MarkRun", "MarkTail"}},
    };
}

class HostilePrintTest : public PrintPagesTest {};

TEST_F(HostilePrintTest, EveryHostileDocumentPrintsItsText) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        ClearTestPrintJobs();
        // Called for the path it returns; the regular file is then removed, because mkfifo fails
        // on a path that already exists.
        const std::string fifo = WriteFile("fifo.gif", "");
        ::unlink(fifo.c_str());
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        TDocViewer& v = ViewerWithHtml(c.html());
        v.PrintPages(1, 9999);
        ::unlink(fifo.c_str());
        // An ASSERT, as index 0 is read just below; a failure here also ends the loop for the
        // remaining cases.
        ASSERT_EQ(TestPrintJobs().size(), 1u);
        // Joins the text of all sheets without spaces, so a word split between two text pieces or
        // two sheets is still found. Non-ASCII units become '?'.
        std::string printed;
        for (const TRecordedSheet& sheet : TestPrintJobs()[0].Sheets)
            for (const std::u16string& t : sheet.Texts())
                for (char16_t ch : t)
                    if (ch != u' ') printed += ch < 0x80 ? static_cast<char>(ch) : '?';
        // Each search starts after the previous match, which enforces the order: MarkStart found
        // at 0 moves the start to 9. A missing word leaves it unchanged, so later words are still
        // checked.
        size_t from = 0;
        for (const std::string& word : c.words) {
            const size_t at = printed.find(word, from);
            EXPECT_NE(at, std::string::npos) << word << " (or not after the word before it)";
            if (at != std::string::npos) from = at + word.size();
        }
        // The viewer goes first, so the two checks below see the reader's shared state after its
        // teardown. An index of -1 means that no entry is left on the property stack.
        viewer.reset();
        EXPECT_FALSE(ReaderTokenizer().Claimed());
        EXPECT_EQ(PropStackTopIndex(), -1);
    }
    // The process is sound after them: a plain document prints as usual.
    ClearTestPrintJobs();
    TDocViewer& v = ViewerWithHtml(FivePagesHtml());
    v.PrintPages(1, 9999);
    EXPECT_EQ(OnlyJob().Sheets.size(), 5u);
}

} // namespace
} // namespace orvane::test
