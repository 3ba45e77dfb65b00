/*
 * Feeds sheet text, STYLE attribute text and single declarations to the CSS reader and compares
 * the name and value pairs it stores, in order. Sheet text enters one character at a time through
 * a source function and comes out as calls on a target, which also hands out the sequence numbers
 * for descendant selector keys. Attributes and shorthands go to a plain store that has no keys.
 * The helper functions for splitting, unquoting, key making and URL resolving are then tested
 * alone. The last tests read into a real style list and property set, where the stored text
 * becomes typed values.
 */
#include "core/css_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/property_set.h"
#include "core/style_sheet.h"
#include "platform/base/strings.h"
#include "platform/base/variant.h"

namespace orvane {
namespace {

// Records every declaration as "key|name|value" (or "name|value" from a
// plain store), in the order they arrive.
class RecordingTarget final : public TCssSheetTarget {
public:
    // Returns the number as it was before the increment, so the first descendant key gets 10 and
    // the counter afterwards tells how many were handed out.
    std::string NextSequenceText() override { return IntToStr(counter++); }
    void StoreDeclaration(const std::string& key, std::string_view name, const std::string& value) override {
        records.push_back(key + "|" + std::string(name) + "|" + value);
    }
    // Starts at 10, which makes a key such as "a 210p div " readable as two ancestors followed by
    // number 10.
    int64_t counter = 10;
    std::vector<std::string> records;
};

// Stands in where no selector exists: for STYLE attributes and for declarations expanded by
// StoreCssDeclaration. Repeated names are kept as separate records, so the tests see each store
// call and its order rather than just the final value.
class RecordingStore final : public TCssStore {
public:
    void Store(std::string_view name, const std::string& value) override {
        records.push_back(std::string(name) + "|" + value);
    }
    std::vector<std::string> records;
};

using Records = std::vector<std::string>;

// A sheet read the way the HTML reader hands it over: the first character
// in ch, the rest from the source. Also tells where reading stopped.
struct SheetRun {
    // Holds just what this run added, even when the target already had records from an earlier
    // one.
    Records records;
    char ch = 0;
    std::string unread; // what the source still had
    // The target's next free sequence number after reading, not the count used: three descendant
    // keys from a new target leave 13.
    int64_t counter = 0;
};

// Plays the part of the HTML reader for one sheet. Without a shared target each call starts with
// an empty one, so its numbering begins at 10 again; with one, numbers and records carry on from
// the previous call, and the caller must keep the target alive for the call.
SheetRun ReadSheet(const std::string& text, bool fromLink = false, const std::string& base = "",
                   RecordingTarget* shared = nullptr) {
    RecordingTarget local;
    RecordingTarget& target = shared ? *shared : local;
    const std::size_t before = target.records.size();
    // The first character is already in ch, so the source has to start at the second one or the
    // reader would see the first twice.
    std::size_t pos = text.empty() ? 0 : 1;
    char ch = text.empty() ? 0 : text[0];
    // Gives 0 once the text is used up and on every later call, so the reader may ask again after
    // the end. A zero byte inside the text looks the same as the end to the reader.
    TCssCharSource source = [&]() -> char { return pos < text.size() ? text[pos++] : 0; };
    ReadStyleSheet(target, ch, source, fromLink, base);
    SheetRun run;
    run.records.assign(target.records.begin() + static_cast<std::ptrdiff_t>(before), target.records.end());
    run.ch = ch;
    // At the end pos equals the size, for which substr gives an empty string; a larger position
    // would throw. A character already in ch does not count as unread, so "<b>" stopped at its "<"
    // leaves "b>".
    run.unread = text.substr(std::min(pos, text.size()));
    run.counter = target.counter;
    return run;
}

// Runs one declaration through shorthand expansion and URL resolving without any sheet around it.
// The name and value are passed exactly as given, so callers write them in lowercase as the sheet
// reader would deliver them.
Records Expand(const std::string& name, const std::string& value, const std::string& base = "") {
    RecordingStore store;
    StoreCssDeclaration(name, value, base, store);
    return store.records;
}

struct SheetCase {
    const char* sheet;
    Records expected;
};

// Each case is read into a new target, which is why every expected descendant key in these tables
// can count from 10 regardless of the cases before it. The sheet text is printed on failure, as
// the loop gives no other hint which case it was.
void CheckSheets(const std::vector<SheetCase>& cases, bool fromLink = false) {
    for (const SheetCase& c : cases) EXPECT_EQ(ReadSheet(c.sheet, fromLink).records, c.expected) << c.sheet;
}

// Selectors, names and values are lowercased, quoted values included, so "Times New Roman" is
// stored as times new roman. A rule's declaration is stored once for each of its selectors. A rule
// without declarations, or a selector with no block, stores nothing.
TEST(CssReaderSheetTest, RulesSelectorsAndDeclarations) {
    CheckSheets({
        {"h1, h2 { color: red }", {"h1|color|red", "h2|color|red"}},
        {"H1.Note#Top:Hover { COLOR: Red; Margin-Top: 2PX }",
         {"h1.note#top:hover|color|red", "h1.note#top:hover|margin-top|2px"}},
        {"p{color:red}em{font-style:italic}", {"p|color|red", "em|font-style|italic"}},
        // "=" works as ":"; a declaration without either is skipped.
        {"p { color = red; text-indent 5px; width: 3px }", {"p|color|red", "p|width|3px"}},
        // Quotes around a whole value go.
        {"p { font-family: \"Times New Roman\" }", {"p|font-family|times new roman"}},
        {"p { font-family: 'a' }", {"p|font-family|a"}},
        // Missing semicolons and stray characters before a name.
        {"p { color: red ; ;; !! width: 1px }", {"p|color|red", "p|width|1px"}},
        // Characters above 127 are not names: skipped up to the next name.
        {"p { \xC3\xA9t\xC3\xA9: 1; width: 2px }", {"p|width|2px"}},
        // Values keep characters above 127.
        {"p { font-family: caf\xC3\xA9 }", {"p|font-family|caf\xC3\xA9"}},
        {"p { }", {}},
        {"p", {}},
        {"", {}},
    });
}

// A comment may stand anywhere, even between the colon and the value, and leaves no trace in what
// is stored. The "<!--" wrapper must not be taken for the markup that ends a STYLE element, or a
// wrapped sheet would store nothing.
TEST(CssReaderSheetTest, CommentsAndHtmlCommentWrapper) {
    CheckSheets({
        {"/* head */ p { /* a */ color: /* b */red } /* c */", {"p|color|red"}},
        // Several asterisks before the slash end the comment there.
        {"p { color: red } /* x ***/ em { width: 1px }", {"p|color|red", "em|width|1px"}},
        {"/**/p{color:red}", {"p|color|red"}},
        // "/*/" does not close the comment it opens.
        {"/*/ p{color:red} */ em{width:1px}", {"em|width|1px"}},
        // A lone slash stays a character of the value.
        {"p { font: 12px/2 serif }", {"p|font-size|12px", "p|line-height|2", "p|font-family|serif"}},
        {"<!-- p { color: red } -->", {"p|color|red"}},
        {"<!--\r\np { color: red }\r\nh1 { color: blue }\r\n-->", {"p|color|red", "h1|color|blue"}},
    });
}

// A block for screen is read as if its rules stood outside it, and one match in a media list is
// enough. Other blocks are skipped by matching braces, and rules without a block by their ";". In
// "@media print{a{b:c}}}em{width:1px}p{color:red}" the second "}" closes the print block, so the
// third is stray and takes the em rule with it; p is the first rule to survive.
TEST(CssReaderSheetTest, AtRules) {
    CheckSheets({
        {"@media screen { p { color: red } h1 { color: blue } } em { width: 1px }",
         {"p|color|red", "h1|color|blue", "em|width|1px"}},
        {"@media screen, print { p { color: red } }", {"p|color|red"}},
        {"@MEDIA SCREEN { p { color: red } }", {"p|color|red"}},
        {"@media print { p { color: red } h1 { color: blue } } em { width: 1px }", {"em|width|1px"}},
        {"@page { margin: 1in } em { width: 1px }", {"em|width|1px"}},
        {"@media print { @page { a { b: c } } } em { width: 1px }", {"em|width|1px"}},
        {"@media print{a{b:c}{d:e}}em{width:1px}", {"em|width|1px"}},
        {"@media print{a{b:c}}}em{width:1px}p{color:red}", {"p|color|red"}},
        {"@import url(x.css); em { width: 1px }", {"em|width|1px"}},
        {"@charset \"utf-8\"; em { width: 1px }", {"em|width|1px"}},
        // An empty screen block ends at its own "}".
        {"@media screen { } p { color: red }", {"p|color|red"}},
        {"@media screen {} p { color: red }", {"p|color|red"}},
        // An unclosed skipped block runs to the end of the text.
        {"@media print { p { color: red } em { width: 1px }", {}},
    });
}

// A descendant key is the last part of the selector, a space, the number of ancestors, the
// sequence number, then the ancestors from the nearest outwards with a space after each. For "div
// p a" that is "a", 2, 10, "p div ", giving "a 210p div ". A selector without ancestors, such as
// u, takes no number.
TEST(CssReaderSheetTest, DescendantKeysTakeSequenceNumbers) {
    const SheetRun run = ReadSheet("div p a { color: red } ul   li { color: blue } b i, u { width: 1px }");
    EXPECT_EQ(run.records,
              (Records{"a 210p div |color|red", "li 111ul |color|blue", "i 112b |width|1px", "u|width|1px"}));
    // Three of the four selectors have ancestors, so the numbers 10, 11 and 12 are gone.
    EXPECT_EQ(run.counter, 13);

    // Reading the same sheet again gives new keys.
    RecordingTarget target;
    // The target is shared by both reads, so the second "div p" gets number 11 and does not fall
    // on the key of the first. With separate targets both would be "p 110div ".
    ReadSheet("div p { color: red }", false, "", &target);
    const SheetRun again = ReadSheet("div p { color: red }", false, "", &target);
    EXPECT_EQ(target.records, (Records{"p 110div |color|red", "p 111div |color|red"}));
    EXPECT_EQ(again.records, Records{"p 111div |color|red"});
}

// Dropping works for each selector of a list, not for the whole rule, so the reader has to find
// the right comma. Splitting "p:not(.x, .y), i" at the comma in the parentheses would leave ".y)"
// as a selector of its own. The block is still read to its end when no selector is left, so the
// rule after it is found.
TEST(CssReaderSheetTest, UnsupportedSelectorsAreDroppedOthersStay) {
    CheckSheets({
        {"div > p { color: red }", {}},
        {"div > p, h2 { color: red }", {"h2|color|red"}},
        {"h2, div > p { color: red }", {"h2|color|red"}},
        {"h1 + p, h3 ~ p, em { color: red }", {"em|color|red"}},
        {"a[href], b { color: red }", {"b|color|red"}},
        // A comma inside brackets or parentheses belongs to its selector.
        {"a[title=\"x,y\"], b { color: red }", {"b|color|red"}},
        {"p:not(.x, .y), i { color: red }", {"i|color|red"}},
        {"* { color: red } p { width: 1px }", {"p|width|1px"}},
        {"*.x, .y { color: red }", {".y|color|red"}},
        // Empty selectors store nothing.
        {"h1, , h2 { color: red }", {"h1|color|red", "h2|color|red"}},
        {"{ color: red } p { width: 1px }", {"p|width|1px"}},
        // A stray "}" swallows the next rule's selectors, as a bad prelude does.
        {"p { color: red } } h1 { color: blue } em { width: 1px }", {"p|color|red", "em|width|1px"}},
    });
}

TEST(CssReaderSheetTest, StyleElementTextEndsAtTheEndTag) {
    struct StopCase {
        const char* text;
        Records expected;
        char ch;
        const char* unread;
    };
    const StopCase cases[] = {
        {"p { color: red }</style><p>x", {"p|color|red"}, '<', "/style><p>x"},
        // The ">" of the STYLE tag comes first.
        {"> p { color: red } </style>", {"p|color|red"}, '<', "/style>"},
        // An unterminated comment ends at the end tag and leaves its "<".
        {"p { color: red } /* oops </style>x", {"p|color|red"}, '<', "/style>x"},
        {"p { color: /* oops </style>x", {"p|color|"}, '<', "/style>x"},
        // An unterminated block ends at the end tag.
        {"p { color: red </style>", {"p|color|red"}, '<', "/style>"},
        {"@media screen { p { color: red } </style>", {"p|color|red"}, '<', "/style>"},
        {"@media print { p { color: red } </style>", {}, '<', "/style>"},
        // The end of the text.
        {"p { color: red }", {"p|color|red"}, '\0', ""},
        {"p { color: red } /* open", {"p|color|red"}, '\0', ""},
        {"p { color: red } <b>", {"p|color|red"}, '<', "b>"},
    };
    for (const StopCase& c : cases) {
        const SheetRun run = ReadSheet(c.text);
        EXPECT_EQ(run.records, c.expected) << c.text;
        // Both checks are needed: ch alone would not show that the reader had taken characters of
        // the tag from the source.
        EXPECT_EQ(run.ch, c.ch) << c.text;
        EXPECT_EQ(run.unread, c.unread) << c.text;
    }
}

// A linked sheet has no page around it, so "<" does not end the text. Something like "<junk>"
// before a selector is left out and the rule behind it keeps its clean key, h1.
TEST(CssReaderSheetTest, LinkedSheetReadsPastMarkup) {
    CheckSheets(
        {
            {"p { color: red }\r\n<junk> h1 { color: blue }", {"p|color|red", "h1|color|blue"}},
            {"<!-- p { color: red } -->", {"p|color|red"}},
            {"p\r\n{\r\ncolor:\r\nred\r\n}\r\n", {"p|color|red"}},
        },
        true);
    // The same text without the link flag would stop at "</style>"; here it is passed over and
    // reading ends only when the source gives 0.
    const SheetRun run = ReadSheet("p { color: red } </style> h1 { color: blue }", true);
    EXPECT_EQ(run.ch, '\0');
    EXPECT_EQ(run.unread, "");
}

// Line breaks also separate the parts of a descendant selector: "div\np\n" gives the same key as
// "div p". Were they simply removed, it would become the single selector divp.
TEST(CssReaderSheetTest, LineEndsAndTabsAreSpaces) {
    CheckSheets({
        {"h1,\r\nh2\t{\tcolor:\tred\r}", {"h1|color|red", "h2|color|red"}},
        {"div\np\n{ color: red }", {"p 110div |color|red"}},
    });
}

// The form of the base decides the form of the result: a local directory turns "img/x.gif" into
// backslashes, while an http base keeps slashes and works out "..", so "../x.gif" against
// /dir/sub/ ends in /dir/. Paths that already have a drive, a server or a scheme ignore the base.
// The base has to end with its separator in these cases, as the name follows it directly.
TEST(CssReaderSheetTest, UrlsResolveAgainstTheBase) {
    struct UrlCase {
        const char* sheet;
        const char* base;
        Records expected;
    };
    const UrlCase cases[] = {
        {"p { background-image: url(a.gif) }", "c:\\site\\", {"p|background-image|url(c:\\site\\a.gif)"}},
        {"p { background-image: url(A.GIF) }", "", {"p|background-image|url(a.gif)"}},
        {"p { list-style-image: url('b.gif') }", "c:\\site\\", {"p|list-style-image|url(c:\\site\\b.gif)"}},
        {"p { background-image: url(c:\\pics\\x.gif) }",
         "c:\\site\\",
         {"p|background-image|url(c:\\pics\\x.gif)"}},
        {"p { background-image: url(\\\\server\\x.gif) }",
         "c:\\site\\",
         {"p|background-image|url(\\\\server\\x.gif)"}},
        {"p { background-image: url(img/x.gif) }",
         "c:\\site\\",
         {"p|background-image|url(c:\\site\\img\\x.gif)"}},
        {"p { background-image: url(x.gif) }",
         "http://host/dir/",
         {"p|background-image|url(http://host/dir/x.gif)"}},
        {"p { background-image: url(../x.gif) }",
         "http://host/dir/sub/",
         {"p|background-image|url(http://host/dir/x.gif)"}},
        {"p { background-image: url(http://other/x.gif) }",
         "http://host/dir/",
         {"p|background-image|url(http://other/x.gif)"}},
        // Shorthands resolve their url() too.
        {"p { background: url(a.gif) no-repeat #fff left top }",
         "c:\\site\\",
         {"p|background-image|url(c:\\site\\a.gif)", "p|background-color|#fff",
          "p|background-repeat|no-repeat", "p|background-position|left top "}},
        {"p { list-style: square url(b.gif) inside }",
         "c:\\site\\",
         {"p|list-style-image|url(c:\\site\\b.gif)", "p|list-style-type|square", "p|list-style-type|inside"}},
    };
    for (const UrlCase& c : cases) {
        RecordingTarget target;
        const std::string text = c.sheet;
        // Every sheet in the table has at least one character, so text[0] can be taken without the
        // check for empty text that ReadSheet makes.
        std::size_t pos = 1;
        char ch = text[0];
        ReadStyleSheet(
            target, ch, [&]() -> char { return pos < text.size() ? text[pos++] : 0; }, false, c.base);
        EXPECT_EQ(target.records, c.expected) << c.sheet << " / " << c.base;
    }
}

TEST(CssReaderSheetTest, BoundsOnOutsideText) {
    // A selector longer than the limit is dropped whole, the next one stays.
    const std::string longSelector(CssMaxSelectorLength + 10, 'a');
    // The limits guard against text of any size from outside. The over-long item goes as a whole
    // instead of being cut, since a shortened selector or value could match or mean something
    // else, and the reader picks up again at the next "," or ";".
    EXPECT_EQ(ReadSheet(longSelector + ", b { color: red }").records, Records{"b|color|red"});
    // So is an over-long value; the next declaration stays.
    const std::string longValue(CssMaxValueLength + 1, 'x');
    EXPECT_EQ(ReadSheet("p { font-family: " + longValue + "; color: red }").records, Records{"p|color|red"});
    const std::string longName(CssMaxNameLength + 1, 'n');
    EXPECT_EQ(ReadSheet("p { " + longName + ": 1; color: red }").records, Records{"p|color|red"});

    // Deeply nested skipped blocks need no stack.
    const std::string deep =
        "@media print " + std::string(200000, '{') + std::string(200000, '}') + " p { color: red }";
    // Skipping has to count the open braces rather than call itself for each one, or 200000 levels
    // could exhaust the stack. The p rule is stored only if the count returns to zero at exactly
    // the last "}".
    EXPECT_EQ(ReadSheet(deep).records, Records{"p|color|red"});

    // The selectors of one rule are capped.
    std::string many;
    for (std::size_t i = 0; i < CssMaxSelectorsPerRule + 50; ++i)
        many += "p" + IntToStr(static_cast<int64_t>(i)) + ",";
    // With q the rule has CssMaxSelectorsPerRule + 51 selectors and one declaration, so the number
    // of records equals the number of selectors kept.
    const SheetRun run = ReadSheet(many + "q { color: red }");
    EXPECT_EQ(run.records.size(), CssMaxSelectorsPerRule);
}

TEST(CssReaderSheetTest, ArbitraryBytesEndCleanly) {
    // Every byte value, in a deterministic jumble, in both modes.
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // The lengths run from 1 to 598 in steps of 3, so very short texts are covered as well as
        // ones long enough to open several blocks.
        const int length = 1 + round * 3;
        for (int i = 0; i < length; ++i) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the texts are the same on
            // every platform and a failing one can be repeated.
            seed = seed * 1103515245u + 12345u;
            // Mostly characters that mean something to the reader, as evenly spread bytes would
            // seldom open a comment or a block. The array has 29 characters plus its terminating
            // zero, which the "- 1" keeps out. The same bits choose between raw byte and table and
            // pick the index; since 29 is no multiple of 3, each index can still come up.
            const char alphabet[] = "{}@;:,<>/*'\"() -!#.abcp0\r\n\t\x80\xff";
            text.push_back((seed >> 16) % 3 == 0 ? static_cast<char>(seed >> 8)
                                                 : alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
        }
        for (const bool link : {false, true}) {
            const SheetRun run = ReadSheet(text, link);
            // Text of a STYLE element may only end at a "<" or with a 0 from the source; any other
            // character here would mean the reader gave up halfway. The linked mode just has to
            // return.
            if (!link) {
                EXPECT_TRUE(run.ch == '\0' || run.ch == '<') << text;
            }
        }
        // Nothing is compared for the attribute reader: the point is that it returns for any text
        // without crashing or looping.
        RecordingStore store;
        ReadStyleAttribute(text, store);
    }
}

// --- Shorthands -----------------------------------------------------------

struct ExpandCase {
    const char* name;
    const char* value;
    Records expected;
};

// No base is passed, so these tables show the splitting and naming alone; URL resolving is checked
// separately.
void CheckExpansions(const std::vector<ExpandCase>& cases) {
    for (const ExpandCase& c : cases)
        EXPECT_EQ(Expand(c.name, c.value), c.expected) << c.name << ": " << c.value;
}

// Sides are stored in the order top, right, bottom, left, and a missing one copies its opposite:
// with "1px 2px 3px" left has no word of its own and takes 2px from right. Too many words store
// nothing, so the sides keep whatever they had before. An rgb() without spaces counts as one word.
TEST(CssShorthandTest, BoxSides) {
    CheckExpansions({
        {"margin", "1px", {"margin-top|1px", "margin-right|1px", "margin-bottom|1px", "margin-left|1px"}},
        {"margin", "1px 2px", {"margin-top|1px", "margin-right|2px", "margin-bottom|1px", "margin-left|2px"}},
        {"margin",
         "1px 2px 3px",
         {"margin-top|1px", "margin-right|2px", "margin-bottom|3px", "margin-left|2px"}},
        {"margin",
         "1px  2px   3px 4px",
         {"margin-top|1px", "margin-right|2px", "margin-bottom|3px", "margin-left|4px"}},
        // More than four words is not a margin at all.
        {"margin", "1px 2px 3px 4px 5px", {}},
        {"padding", "1px 2px 3px 4px 5px 6px 7px 8px", {}},
        {"margin", "", {}},
        {"margin",
         "auto",
         {"margin-top|auto", "margin-right|auto", "margin-bottom|auto", "margin-left|auto"}},
        {"padding", "0 5%", {"padding-top|0", "padding-right|5%", "padding-bottom|0", "padding-left|5%"}},
        {"border-width",
         "thin thick",
         {"border-top-width|thin", "border-right-width|thick", "border-bottom-width|thin",
          "border-left-width|thick"}},
        {"border-color",
         "red rgb(1,2,3) blue #fff",
         {"border-top-color|red", "border-right-color|rgb(1,2,3)", "border-bottom-color|blue",
          "border-left-color|#fff"}},
        {"border-style",
         "solid dotted dashed",
         {"border-top-style|solid", "border-right-style|dotted", "border-bottom-style|dashed",
          "border-left-style|dotted"}},
    });
}

// Each word is sorted by what it looks like, not by its place: a style keyword, a colour, or
// otherwise a width, which is how "bad" ends up as one. For "border" the width is written out for
// four sides, while style and colour leave as the shorter shorthands border-style and
// border-color, to be spread by whoever stores them.
TEST(CssShorthandTest, Border) {
    CheckExpansions({
        {"border",
         "1px solid red",
         {"border-top-width|1px", "border-right-width|1px", "border-bottom-width|1px",
          "border-left-width|1px", "border-style|solid", "border-color|red"}},
        {"border-top",
         "thin dashed #f00",
         {"border-top-width|thin", "border-top-style|dashed", "border-top-color|#f00"}},
        {"border-left", "double", {"border-left-style|double"}},
        {"border-bottom",
         "rgb(1, 2, 3) 2px",
         {"border-bottom-color|rgb(1, 2, 3)", "border-bottom-width|2px"}},
        // A bare word made of hexadecimal digits is no colour here.
        {"border-right", "bad", {"border-right-width|bad"}},
        {"border-right", "ff0000 groove", {"border-right-width|ff0000", "border-right-style|groove"}},
        // A url() is no colour and no width: dropped.
        {"border-top", "url(x.gif) 1px", {"border-top-width|1px"}},
    });
}

// The value is first split into words, where "12px/1.5" becomes "12px" and "/1.5", and the slash
// then marks the line height. A space after a comma is dropped, so "arial, sans-serif" stays one
// word and reaches font-family whole. The word normal is stored as a weight, and words that fit
// nothing else are families.
TEST(CssShorthandTest, Font) {
    CheckExpansions({
        {"font",
         "italic bold 12px/1.5 arial",
         {"font-style|italic", "font-weight|bold", "font-size|12px", "line-height|1.5", "font-family|arial"}},
        {"font", "arial, sans-serif", {"font-family|arial,sans-serif"}},
        {"font",
         "oblique small-caps lighter larger serif",
         {"font-style|oblique", "font-variant|small-caps", "font-weight|lighter", "font-size|larger",
          "font-family|serif"}},
        {"font", "normal xx-small", {"font-weight|normal", "font-size|xx-small"}},
        // A quoted family keeps its spaces and its quotes.
        {"font", "10pt 'times new roman', serif", {"font-size|10pt", "font-family|'times new roman',serif"}},
        // Unquoted names with spaces: each word stores, the last wins.
        {"font",
         "12px times new roman",
         {"font-size|12px", "font-family|times", "font-family|new", "font-family|roman"}},
        // A numeric weight reads as a size.
        {"font", "700 12px serif", {"font-size|700", "font-size|12px", "font-family|serif"}},
    });
}

// The order of the records is fixed and not that of the value: image, colour, then repeat or
// attachment, with the position last. The position is put together from the words left over, each
// followed by a space, which explains the trailing space in "left top ". A lone word gives "center
// ".
TEST(CssShorthandTest, Background) {
    CheckExpansions({
        {"background",
         "url(a.gif) no-repeat #fff left top",
         {"background-image|url(a.gif)", "background-color|#fff", "background-repeat|no-repeat",
          "background-position|left top "}},
        // An rgb() before the url() keeps both.
        {"background",
         "rgb(10, 20, 30) url(a.gif) repeat-x",
         {"background-image|url(a.gif)", "background-color|rgb(10, 20, 30)", "background-repeat|repeat-x"}},
        {"background",
         "url(a.gif) rgb(1,2,3)",
         {"background-image|url(a.gif)", "background-color|rgb(1,2,3)"}},
        {"background", "none", {"background-image|none"}},
        {"background", "red fixed", {"background-color|red", "background-attachment|fixed"}},
        {"background", "scroll center", {"background-attachment|scroll", "background-position|center "}},
        {"background", "50% 20px", {"background-position|50% 20px "}},
        // Only the last two remaining words place the image.
        {"background", "left center bottom", {"background-position|center bottom "}},
        {"background", "transparent", {"background-color|transparent"}},
        // Bare hexadecimal words are no colour in a shorthand.
        {"background", "face", {"background-position|face "}},
    });
}

// The url() is taken out first and so is stored first, wherever it stood. The remaining words are
// stored one by one as list-style-type, inside and outside included. Taking out the url() before
// the split also protects its path, since the word splitter would break "img/dot.gif" at the
// slash.
TEST(CssShorthandTest, ListStyle) {
    CheckExpansions({
        {"list-style",
         "square url(b.gif) inside",
         {"list-style-image|url(b.gif)", "list-style-type|square", "list-style-type|inside"}},
        // The path keeps its "/".
        {"list-style", "url(img/dot.gif)", {"list-style-image|url(img/dot.gif)"}},
        {"list-style",
         "disc url(a/b/c.gif) outside",
         {"list-style-image|url(a/b/c.gif)", "list-style-type|disc", "list-style-type|outside"}},
        {"list-style", "none", {"list-style-type|none"}},
    });
    EXPECT_EQ(Expand("list-style", "url(img/dot.gif)", "c:\\site\\"),
              Records{"list-style-image|url(c:\\site\\img\\dot.gif)"});
}

// Unknown names are not rejected here; they reach the store as they are. Such values still lose a
// pair of outer quotes and have their url() resolved, just as the parts of a shorthand do.
TEST(CssShorthandTest, OtherPropertiesGoStraightThrough) {
    CheckExpansions({
        {"color", "red", {"color|red"}},
        {"font-family", "\"arial\"", {"font-family|arial"}},
        {"no-such-thing", "1", {"no-such-thing|1"}},
        {"background-image", "url(a.gif)", {"background-image|url(a.gif)"}},
    });
    EXPECT_EQ(Expand("background-image", "url(a.gif)", "c:\\s\\"),
              Records{"background-image|url(c:\\s\\a.gif)"});
    // The lookup wants the whole name in lowercase and gives -1 for anything that is not a
    // shorthand, including the long names a shorthand expands to. Callers therefore have to
    // lowercase first.
    EXPECT_EQ(LookupCssShorthand("border-style"), shBorderStyle);
    EXPECT_EQ(LookupCssShorthand("Margin"), -1);
    EXPECT_EQ(LookupCssShorthand("margin-top"), -1);
}

// --- Value splitting ---------------------------------------------------------

TEST(CssValueWordsTest, SplitValueWords) {
    // Words end at spaces outside quotes, and only the same quote character closes a quoted part,
    // so in "a 'q\" b" the double quote is plain text and the word runs to the end. Spaces right
    // after a comma are swallowed, those before it are not: "arial , serif" gives "arial" and
    // ",serif". Just one slash splits a word, and never at its start, so "a/b/c" gives "a" and
    // "/b/c".
    struct SplitCase {
        const char* text;
        // The highest index allowed, not a count: 3 lets four words through and -1 none. With "a b
        // c d/e" the word d takes index 3, so there is no slot for "/e".
        int maxIndex;
        std::vector<std::string> words;
    };
    const SplitCase cases[] = {
        {"  a   b  ", 6, {"a", "b"}},
        {"arial, serif", 6, {"arial,serif"}},
        {"arial , serif", 6, {"arial", ",serif"}},
        {"'times new roman' 12px", 6, {"'times new roman'", "12px"}},
        {"x\"a b\"y z", 6, {"x\"a b\"y", "z"}},
        {"'a b' 'c d'e f", 6, {"'a b'", "'c d'e", "f"}},
        {"'unclosed a b", 6, {"'unclosed a b"}},
        {"a 'q\" b", 6, {"a", "'q\" b"}},
        {"12px/1.5 arial", 6, {"12px", "/1.5", "arial"}},
        {"/1.5", 6, {"/1.5"}},
        {"a b c d e", 3, {"a", "b", "c", "d"}},
        // A split in the last slot drops what follows the "/".
        {"a b c d/e", 3, {"a", "b", "c", "d"}},
        {"a b c d e f g/h", 6, {"a", "b", "c", "d", "e", "f", "g"}},
        {"a/b/c", 6, {"a", "/b/c"}},
        {"", 6, {}},
        {"a", -1, {}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitValueWords(c.text, c.maxIndex), c.words) << c.text;

    // A value made of many quoted parts is one word, found without rescanning.
    std::string quoted;
    // The parts touch without a space, so all 200000 belong to one word of 600000 characters.
    // Looking for the word's end anew from each quote would make the time grow with the square of
    // that length.
    for (int i = 0; i < 200000; ++i) quoted += i % 2 ? "'a'" : "\"b\"";
    const std::vector<std::string> words = SplitValueWords(quoted + " c", 6);
    // Has to stop the test on failure, because the next lines index both words.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], quoted);
    EXPECT_EQ(words[1], "c");
}

// Complete url() pieces are collected first and rgb() pieces after them, whatever their order in
// the text. The spaces around them stay behind, so "rgb(1,2,3) url(a.gif) x" leaves two spaces
// before x. A function reaches to the first ")": "url(a rgb(1,2,3)" is therefore taken as one
// url() piece. As with the splitter, the limit is the highest index, so 1 allows two pieces.
TEST(CssValueWordsTest, ExtractFunctions) {
    struct FunctionCase {
        const char* text;
        int maxIndex;
        std::vector<std::string> pieces;
        const char* rest;
    };
    const FunctionCase cases[] = {
        {"url(a.gif) repeat", 6, {"url(a.gif)"}, " repeat"},
        {"rgb(1,2,3) url(a.gif) x", 6, {"url(a.gif)", "rgb(1,2,3)"}, "  x"},
        {"url(a) url(b) rgb(1,2,3)", 6, {"url(a)", "url(b)", "rgb(1,2,3)"}, "  "},
        {"url(a) url(b) url(c)", 1, {"url(a)", "url(b)"}, "  url(c)"},
        // Without its ")" a function stays, and so does everything after it.
        {"url(a rgb(1,2,3)", 6, {"url(a rgb(1,2,3)"}, ""},
        {"rgb(1,2,3 url(a", 6, {}, "rgb(1,2,3 url(a"},
        {"red", 6, {}, "red"},
        {"", 6, {}, ""},
    };
    for (const FunctionCase& c : cases) {
        // The pieces are cut out of the string passed in, so each case needs a copy it can change.
        std::string text = c.text;
        EXPECT_EQ(ExtractFunctions(text, c.maxIndex), c.pieces) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// One pair is removed, and only if the first and last characters are the same quote and are two
// separate characters; a single "'" stays. What lies between is not looked at, so "'a' b'" becomes
// "a' b".
TEST(CssValueWordsTest, Unquote) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"a b\"", "a b"}, {"'a'", "a"}, {"''", ""},         {"'", "'"},
        {"\"a'", "\"a'"},   {"a'", "a'"}, {"'a' b'", "a' b"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Unquote(in), out) << in;
}

// Spaces at the ends and between the parts do not reach the key. Classes, ids and pseudo classes
// stay attached to their part, and an ancestor such as ".y" or "#x" counts like a tag name.
TEST(CssValueWordsTest, MakeSelectorKey) {
    RecordingTarget target;
    EXPECT_EQ(MakeSelectorKey("p", target), "p");
    EXPECT_EQ(MakeSelectorKey("a.menu:visited", target), "a.menu:visited");
    // The two simple selectors above must not use up numbers, or the next key would not hold 10.
    EXPECT_EQ(target.counter, 10);
    EXPECT_EQ(MakeSelectorKey("div p a", target), "a 210p div ");
    EXPECT_EQ(MakeSelectorKey("  ul    li ", target), "li 111ul ");
    EXPECT_EQ(MakeSelectorKey("#x .y z:hover", target), "z:hover 212.y #x ");
    EXPECT_EQ(target.counter, 13);
}

// The result is the url() alone: quotes inside it and words before it are gone. A file: address
// becomes a plain path, with "|" turned into the drive's colon and slashes into backslashes.
// Against an http base a leading "/" starts again at the host, so "/x.gif" under /a/b/ loses both
// directories.
TEST(CssValueWordsTest, ResolveCssUrl) {
    struct ResolveCase {
        const char* value;
        const char* base;
        const char* result;
    };
    const ResolveCase cases[] = {
        {"url(x.gif)", "c:\\site\\", "url(c:\\site\\x.gif)"},
        {"url(\"x.gif\")", "c:\\site\\", "url(c:\\site\\x.gif)"},
        {"url(c:\\pics\\x.gif)", "c:\\site\\", "url(c:\\pics\\x.gif)"},
        {"url(\\\\server\\x.gif)", "c:\\site\\", "url(\\\\server\\x.gif)"},
        {"url(file:///c|/pics/x.gif)", "c:\\site\\", "url(c:\\pics\\x.gif)"},
        {"url(x.gif)", "http://host/a/", "url(http://host/a/x.gif)"},
        {"url(/x.gif)", "http://host/a/b/", "url(http://host/x.gif)"},
        {"url(ftp://h/x.gif)", "http://host/a/", "url(ftp://h/x.gif)"},
        // A url() after other words is still found.
        {"none url(x.gif)", "c:\\s\\", "url(c:\\s\\x.gif)"},
    };
    for (const ResolveCase& c : cases) EXPECT_EQ(ResolveCssUrl(c.value, c.base), c.result) << c.value;
}

// --- STYLE attributes --------------------------------------------------------

TEST(CssStyleAttributeTest, Declarations) {
    // An attribute has no selectors or braces and no markup to stop at, so it uses the declaration
    // rules of a sheet without its end conditions. Shorthands are expanded in the same way, and
    // one with too many words is dropped without harming the next declaration. A colon with no
    // name before it still stores its value, under an empty name.
    struct AttrCase {
        const char* text;
        Records expected;
    };
    const AttrCase cases[] = {
        {"color: red; background: url(x.gif)", {"color|red", "background-image|url(x.gif)"}},
        {"COLOR: Red; Font-Family: \"Arial\"", {"color|red", "font-family|arial"}},
        // "}" and "<" belong to the value here.
        {"font-family: a}b<c; width: 1px", {"font-family|a}b<c", "width|1px"}},
        {"margin: 1px 2px", {"margin-top|1px", "margin-right|2px", "margin-bottom|1px", "margin-left|2px"}},
        {"margin: 1px 2px 3px 4px 5px; color: red", {"color|red"}},
        {"font: italic 10pt 'a b'", {"font-style|italic", "font-size|10pt", "font-family|'a b'"}},
        {"list-style: url(img/dot.gif) square",
         {"list-style-image|url(img/dot.gif)", "list-style-type|square"}},
        {"  ;; color = blue ;", {"color|blue"}},
        {"color red; width: 2px", {"width|2px"}},
        {"color:\r\nred", {"color|red"}},
        {": red; width: 1px", {"|red", "width|1px"}},
        {"", {}},
    };
    for (const AttrCase& c : cases) {
        RecordingStore store;
        ReadStyleAttribute(c.text, store);
        EXPECT_EQ(store.records, c.expected) << c.text;
    }
    // An embedded NUL ends the text.
    RecordingStore store;
    // The length is given because a string built from the literal alone would already end at the
    // NUL: 10 characters, the NUL and 11 more make 22. This way the reader itself has to stop
    // there and not store height.
    ReadStyleAttribute(std::string("width: 1px\0height: 2px", 22), store);
    EXPECT_EQ(store.records, Records{"width|1px"});
}

} // namespace
} // namespace orvane

// --- Into the style list and property sets -----------------------------------

namespace orvane {
namespace {

// Reads with the style list itself as the target, so keys, numbering and value conversion are the
// real ones and not those of RecordingTarget.
void ReadSheetInto(TStyleList& styles, const std::string& text, const std::string& base = "") {
    // Empty text needs no special case: position 1 is then past the end and the source gives 0 at
    // once.
    std::size_t pos = 1;
    char ch = text.empty() ? 0 : text[0];
    ReadStyleSheet(
        styles, ch, [&]() -> char { return pos < text.size() ? text[pos++] : 0; }, false, base);
}

// Joins the steps tested above on one sheet: wrapper, comment, media blocks, a dropped selector
// and shorthands. The print block and "div > p" must leave no entry, so the list of keys is
// compared as a whole. The keys come back in sorted order, not in that of the sheet.
TEST(CssReaderStyleListTest, SheetTextToKeysAndValues) {
    TStyleList styles;
    ReadSheetInto(
        styles,
        "<!-- /* head */\r\n"
        "P, H2 { color: red; margin: 1px 2px }\r\n"
        "@media screen { div p { border: 1px solid #f00 } }\r\n"
        "@media print { em { color: blue } }\r\n"
        "li { list-style: url(img/dot.gif) square; background: rgb(10, 20, 30) url(b.gif) no-repeat }\r\n"
        "div > p, h3 { font: italic bold 12px/1.5 arial, sans-serif; padding: 1px 2px 3px 4px 5px }\r\n"
        "-->");
    std::vector<std::string> keys;
    for (int i = 0; i < styles.Count(); ++i) keys.push_back(styles.Strings(i));
    EXPECT_EQ(keys, (std::vector<std::string>{"h2", "h3", "li", "p", "p 110div "}));

    for (const char* key : {"p", "h2"}) {
        const TProperties* p = styles.FindEntry(key);
        // Ends the test if the key is missing, since the pointer is used directly afterwards.
        ASSERT_TRUE(p) << key;
        // A colour is stored as an integer with red in the lowest byte, so the name red becomes
        // 0xFF.
        EXPECT_EQ(p->Values[piColor], Variant(int32_t{0xFF})) << key;
        EXPECT_EQ(p->Values[piMarginTop], Variant("1px"));
        EXPECT_EQ(p->Values[piMarginRight], Variant("2px"));
        EXPECT_EQ(p->Values[piMarginBottom], Variant("1px"));
        EXPECT_EQ(p->Values[piMarginLeft], Variant("2px"));
    }

    // The space at the end belongs to the key; without it the entry is not found.
    const TProperties* d = styles.FindEntry("p 110div ");
    ASSERT_TRUE(d);
    // The three loops need the indexes from top to left to follow one another for each kind. Here
    // the single border-style and border-color declarations made from "border" have reached all
    // four sides.
    for (int i = piBorderTopWidth; i <= piBorderLeftWidth; ++i) EXPECT_EQ(d->Values[i], Variant("1px")) << i;
    for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i)
        EXPECT_EQ(d->Values[i], Variant("solid")) << i;
    // Red written as #f00 has 0x02 in the top byte, which the name red does not, so the two
    // compare as different values.
    for (int i = piBorderTopColor; i <= piBorderLeftColor; ++i)
        EXPECT_EQ(d->Values[i], Variant(int32_t{0x020000FF})) << i;

    const TProperties* li = styles.FindEntry("li");
    ASSERT_TRUE(li);
    EXPECT_EQ(li->Values[piListStyleImage], Variant("url(img/dot.gif)"));
    EXPECT_EQ(li->Values[piListStyleType], Variant("square"));
    EXPECT_EQ(li->Values[piBackgroundImage], Variant("url(b.gif)"));
    // The bytes run from blue down to red: 30 is 1E, 20 is 14 and 10 is 0A, below the 02 that #f00
    // also has.
    EXPECT_EQ(li->Values[piBackgroundColor], Variant(int32_t{0x021E140A}));
    EXPECT_EQ(li->Values[piBackgroundRepeat], Variant("no-repeat"));

    const TProperties* h3 = styles.FindEntry("h3");
    ASSERT_TRUE(h3);
    EXPECT_EQ(h3->Values[piFontStyle], Variant("italic"));
    EXPECT_EQ(h3->Values[piFontWeight], Variant("bold"));
    EXPECT_EQ(h3->Values[piFontSize], Variant("12px"));
    EXPECT_EQ(h3->Values[piLineHeight], Variant("1.5"));
    EXPECT_EQ(h3->Values[piFontFamily], Variant("arial,sans-serif"));
    EXPECT_EQ(h3->Values[piPaddingTop], Variant(UnsetValue)) << "five words are no padding";
}

// The property set takes the declarations directly, without a list or key between. Names, values
// and even the url() are lowercased on the way, and the margin with five words leaves its sides
// unset.
TEST(CssReaderStyleListTest, StyleAttributeIntoItsPropertySet) {
    TProperties properties;
    ReadStyleAttribute(
        "COLOR: Red; Margin: 1px 2px 3px 4px 5px; background: URL(Img/X.gif) #00f; font-size: 10pt",
        properties);
    EXPECT_EQ(properties.Values[piColor], Variant(int32_t{0xFF}));
    EXPECT_EQ(properties.Values[piMarginTop], Variant(UnsetValue));
    EXPECT_EQ(properties.Values[piBackgroundImage], Variant("url(img/x.gif)"))
        << "attributes resolve nothing";
    // The short form #00f is widened to full blue, FF in the third byte, with 02 above it.
    EXPECT_EQ(properties.Values[piBackgroundColor], Variant(int32_t{0x02FF0000}));
    EXPECT_EQ(properties.Values[piFontSize], Variant("10pt"));
}

} // namespace
} // namespace orvane
