/*
 * Checks how a style list stores CSS declarations under selector keys and how those keys sort,
 * split and carry sequence numbers. The tests feed `StoreDeclaration` directly or through
 * `ReadStyleSheet`, then read the entries back with `FindEntry`, `Entry` and `Strings`. Within a
 * list, order matters: a later value replaces an earlier one, and link colours spread to state
 * entries that exist by then. Between `BeginBulkStore` and the outermost `EndBulkStore`, new keys
 * wait outside the sorted list, yet `FindEntry` already sees them. `Keys` and `Contents` flatten a
 * list into strings, so one comparison covers both order and content.
 */
#include "core/style_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/css_reader.h"
#include "core/document_access.h"

namespace orvane {
namespace {

// Records the links-active flag; everything else answers neutrally.
class StubDocument : public TDocumentAccess {
public:
    int SourceToDocPosClamped(int, bool) override { return 0; }
    bool CaretPosToPointClamped(TCanvas*, int, int&, int&) override { return false; }
    bool LinksActive() const override { return linksActive; }
    void SetLinksActive(bool value) override { linksActive = value; }
    bool Printing() const override { return false; }
    bool PrintMonochromeBlack() const override { return false; }
    bool PrintTableBackground() const override { return false; }
    TColor Background() const override { return clNone; }
    // Starts false, so a true value proves that the list called `SetLinksActive`.
    bool linksActive = false;
};

// Returns the keys in list order, so comparing the result checks the sorting and any duplicates as
// well as which keys are present.
std::vector<std::string> Keys(const TStyleList& styles) {
    std::vector<std::string> keys;
    for (int i = 0; i < styles.Count(); ++i) keys.push_back(styles.Strings(i));
    return keys;
}

TEST(StyleListTest, RulesWithOneSelectorAccumulateInOneEntry) {
    TStyleList styles;
    styles.StoreDeclaration("p", "color", "red");
    styles.StoreDeclaration("p", "margin-top", "3px");
    styles.StoreDeclaration("p", "color", "blue");
    ASSERT_EQ(styles.Count(), 1);
    const TProperties* p = styles.FindEntry("p");
    ASSERT_TRUE(p);
    // Colours keep red in the lowest byte, so blue is 0xFF0000 and red is 0xFF. The second colour
    // replaces the first, while the margin stored between them stays as the text "3px".
    EXPECT_EQ(p->Values[piColor], Variant(int32_t{0xFF0000}));
    EXPECT_EQ(p->Values[piMarginTop], Variant("3px"));
    EXPECT_EQ(p->ElemTag, "p") << "an entry holds its key";
}

// An unknown property name must not leave an empty entry behind. A bad value is handled by
// property: `color` keeps its earlier red, but `background-color` becomes `clNone`.
TEST(StyleListTest, UnknownNamesAndBadColoursStoreNothing) {
    TStyleList styles;
    styles.StoreDeclaration("p", "colour", "red");
    EXPECT_EQ(styles.Count(), 0) << "no entry for a rule that stored nothing";
    styles.StoreDeclaration("p", "color", "red");
    styles.StoreDeclaration("p", "color", "nocolour");
    EXPECT_EQ(styles.FindEntry("p")->Values[piColor], Variant(int32_t{0xFF})) << "unlike a STYLE attribute";
    styles.StoreDeclaration("p", "background-color", "nocolour");
    EXPECT_EQ(styles.FindEntry("p")->Values[piBackgroundColor], Variant(clNone));
}

TEST(StyleListTest, HoverRulesMakeTheDocumentsLinksActive) {
    StubDocument document;
    TStyleList styles(&document);
    styles.StoreDeclaration("a:visited", "color", "red");
    EXPECT_FALSE(document.linksActive);
    styles.StoreDeclaration("a.menu:hover", "color", "red");
    EXPECT_TRUE(document.linksActive);
    TStyleList alone;
    alone.StoreDeclaration(":hover", "color", "red"); // no document: nothing to tell
}

// The three state entries are added first because a link colour is written into state entries
// already present. A colour for `:link` reaches `::visited` and `::hover`, one for `:visited`
// reaches only `::hover`, and declarations for `a` reach `::link`.
TEST(StyleListTest, LinkColoursSpreadToTheLinkStates) {
    TStyleList styles;
    styles.AddEntry("::link", std::make_unique<TProperties>());
    styles.AddEntry("::visited", std::make_unique<TProperties>());
    styles.AddEntry("::hover", std::make_unique<TProperties>());
    styles.StoreDeclaration(":link", "color", "#010203");
    // #010203 has red 01, green 02 and blue 03; stored with red lowest it is 0x030201, and here
    // the high byte is 0x02 as well. The named colour lime, stored through `a` below, has a high
    // byte of zero.
    EXPECT_EQ(styles.FindEntry("::visited")->Values[piColor], Variant(0x02030201));
    EXPECT_EQ(styles.FindEntry("::hover")->Values[piColor], Variant(0x02030201));
    EXPECT_TRUE(styles.FindEntry("::link")->Values[piColor].IsEmpty());
    styles.StoreDeclaration(":visited", "color", "#040506");
    EXPECT_EQ(styles.FindEntry("::visited")->Values[piColor], Variant(0x02030201));
    EXPECT_EQ(styles.FindEntry("::hover")->Values[piColor], Variant(0x02060504));
    styles.StoreDeclaration("a", "color", "lime");
    styles.StoreDeclaration("a", "text-decoration", "none");
    EXPECT_EQ(styles.FindEntry("::link")->Values[piColor], Variant(int32_t{0x00FF00}));
    EXPECT_EQ(styles.FindEntry("::link")->Values[piTextDecoration], Variant("none"));
    // The state is named without its colons: "hover" addresses the entry `::hover`.
    styles.SetStateColor("hover", 0x42);
    EXPECT_EQ(styles.FindEntry("::hover")->Values[piColor], Variant(int32_t{0x42}));
    styles.SetStateColor("focus", 0x42); // no such entry: nothing happens
    EXPECT_EQ(styles.Count(), 6);        // the three states, :link, :visited and a
}

TEST(StyleListTest, KeysSortIgnoringCaseAndDuplicatesStay) {
    TStyleList styles;
    styles.AddEntry("p", std::make_unique<TProperties>());
    styles.AddEntry("B", std::make_unique<TProperties>());
    styles.AddEntry("a", std::make_unique<TProperties>());
    TProperties source;
    source.Values[piColor] = Variant(int32_t{9});
    // "b" equals the listed "B" when case is ignored, and the new entry goes in front of it. That
    // is why the search for "b" below returns the copy and not the older entry.
    TProperties* copy = styles.AddCopy("b", source);
    EXPECT_EQ(Keys(styles), (std::vector<std::string>{"a", "b", "B", "p"}));
    EXPECT_EQ(styles.FindEntry("b"), copy) << "a search finds the first of its equals";
    source.Values[piColor] = Variant(int32_t{10});
    EXPECT_EQ(copy->Values[piColor], Variant(int32_t{9})) << "a copy is a set of its own";
}

TEST(StyleListTest, SequenceNumbersStartAtTenAgainAfterClear) {
    TStyleList styles;
    EXPECT_EQ(styles.NextSequenceText(), "10");
    EXPECT_EQ(styles.NextSequenceText(), "11");
    styles.StoreDeclaration("p", "color", "red");
    // `Clear` resets the counter along with the entries; without that, the next number would be
    // 12.
    styles.Clear();
    EXPECT_EQ(styles.Count(), 0);
    EXPECT_EQ(styles.NextSequenceText(), "10");
}

TEST(StyleListTest, DeletingAnEntryFreesIt) {
    TStyleList styles;
    styles.StoreDeclaration("p", "color", "red");
    styles.StoreDeclaration("q", "color", "red");
    // The index counts in sorted order, so 0 is "p" and "q" moves up to take its place.
    styles.Delete(0);
    EXPECT_EQ(Keys(styles), (std::vector<std::string>{"q"}));
}

TEST(StyleListTest, EveryEntryIsAPropertySet) {
    TStyleList styles;
    styles.Add("p");
    ASSERT_TRUE(styles.FindEntry("p"));
    EXPECT_EQ(styles.FindEntry("p")->ElemTag, "p");
    // An object that is not a property set is refused before it is listed, so the count stays at
    // the one entry made by `Add`. Code that reads entries can then rely on each being a
    // `TProperties`.
    EXPECT_THROW(styles.AddObject("q", new TObject()), EListError);
    EXPECT_EQ(styles.Count(), 1);
}

struct SplitCase {
    const char* Key;
    std::vector<std::vector<std::string>> Parts; // tag, class, id, pseudo
    // Runs parallel to `Parts`: the loop indexes both by part number without a check, so a new
    // case needs one flag for each row.
    std::vector<bool> Dead;
};

TEST(StyleListTest, SplittingKeys) {
    // In "p#i.c" the id takes everything after the hash, dot included, whereas ".c#i" yields both
    // a class and an id. Only the first colon separates, so "::link" has the pseudo ":link".
    // Digits before a descendant part are dropped; when nothing follows them, as in "p 11012 ",
    // the part is dead. An empty key still gives one live, empty part.
    const SplitCase cases[] = {
        {"p", {{"p", "", "", ""}}, {false}},
        {"a.menu:visited", {{"a", "menu", "", "visited"}}, {false}},
        {"p#i.c", {{"p", "", "i.c", ""}}, {false}},
        {".c#i", {{"", "c", "i", ""}}, {false}},
        {"::link", {{"", "", "", ":link"}}, {false}},
        {"a 210p div ", {{"a", "", "", ""}, {"p", "", "", ""}, {"div", "", "", ""}}, {false, false, false}},
        {"p 11pre", {{"p", "", "", ""}, {"pre", "", "", ""}}, {false, false}},
        {"span 111.x ", {{"span", "", "", ""}, {"", "x", "", ""}}, {false, false}},
        {"p 11012 ", {{"p", "", "", ""}, {"", "", "", ""}}, {false, true}},
        {"", {{"", "", "", ""}}, {false}},
    };
    for (const SplitCase& c : cases) {
        const std::vector<TSelectorPart> parts = SplitSelectorKey(c.Key);
        // Must stop the test on a mismatch, because the loop below would otherwise index past the
        // end of the expected parts.
        ASSERT_EQ(parts.size(), c.Parts.size()) << c.Key;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].Tag, c.Parts[i][0]) << c.Key << " part " << i;
            EXPECT_EQ(parts[i].Class, c.Parts[i][1]) << c.Key << " part " << i;
            EXPECT_EQ(parts[i].Id, c.Parts[i][2]) << c.Key << " part " << i;
            EXPECT_EQ(parts[i].Pseudo, c.Parts[i][3]) << c.Key << " part " << i;
            EXPECT_EQ(parts[i].Dead, c.Dead[i]) << c.Key << " part " << i;
        }
    }
}

// The key names twelve parts: "s" and the letters a to k. The first ten slots take "s", then a to
// h at 1 to 8, and the last slot keeps "i j k" unsplit, without its trailing space.
TEST(StyleListTest, KeysSplitIntoAtMostTenParts) {
    const std::vector<TSelectorPart> parts = SplitSelectorKey("s 1110a b c d e f g h i j k ");
    ASSERT_EQ(parts.size(), 10u);
    EXPECT_EQ(parts[1].Tag, "a");
    EXPECT_EQ(parts[8].Tag, "h");
    EXPECT_EQ(parts[9].Tag, "i j k") << "the remainder is the tenth part";
}

TEST(StyleListTest, SequenceNumbersOfDescendantKeys) {
    // The digits begin with the number of parts after them, and the sequence number follows. "a
    // 210p div " has two such parts, leaving 10; the key with a to k has eleven, so 1110 also
    // leaves 10. No digits after the count gives 0, and a number too large for 64 bits stops at
    // `INT64_MAX`.
    const std::pair<const char*, int64_t> cases[] = {
        {"p", 0},
        {"a 210p div ", 10},
        {"a 2100p div ", 100},
        {"p 11pre", 1},
        {"p 11pre ", 1},
        {"x 1110a b c d e f g h i j k ", 10},
        {"p 1", 0},
        {"p 1x ", 0},
        {"a 199p ", 99},
        {"a 11000000000000000000000p ", INT64_MAX},
    };
    for (const auto& [key, sequence] : cases) EXPECT_EQ(DescendantSequence(key), sequence) << key;
}

// What a list holds, entry by entry: key, ElemTag and the 57 values.
std::vector<std::string> Contents(const TStyleList& styles) {
    std::vector<std::string> rows;
    for (int i = 0; i < styles.Count(); ++i) {
        const TProperties& e = *styles.Entry(i);
        std::string row = styles.Strings(i) + "|" + e.ElemTag;
        // The bar keeps neighbouring values apart, so a value that moved to another property
        // changes the row even when the ones around it are empty.
        for (const Variant& v : e.Values) row += "|" + v.AsString();
        rows.push_back(row);
    }
    return rows;
}

// One row is one call of `StoreDeclaration`, and the order of the rows is part of the test data.
struct Declaration {
    const char* Key;
    const char* Name;
    const char* Value;
};

// A sheet stored in bulk ends exactly as the same declarations stored one
// by one: the same keys in the same order, values accumulated per key,
// "a" reaching "::link", link colours reaching waiting state entries, and
// keys differing only in case joining the entry already listed.
TEST(StyleListTest, BulkStoreEndsAsSingleStores) {
    // "P" and "p" must share an entry, "zz" must end at 2px and "nothing" must leave no entry.
    // `::hover` precedes `:link` and so receives its colour, while `::link` is first made by "a"
    // and only later gets a width.
    const Declaration sheet[] = {
        {"P", "color", "red"},          {"::hover", "color", "green"}, {"p", "margin-top", "1px"},
        {"zz", "width", "1px"},         {"a", "color", "navy"},        {":link", "color", "#123456"},
        {"b 210div ", "color", "blue"}, {"b 211div ", "color", "red"}, {"zz", "width", "2px"},
        {"::visited", "color", "red"},  {":visited", "color", "lime"}, {"nothing", "no-such", "1"},
        {".c", "border", "1px"},        {"ab", "color", "teal"},       {"::link", "width", "5px"},
    };
    // The second round lists "m" and `::visited` beforehand, so the bulk store must also update an
    // entry already in the sorted list, not just waiting ones.
    for (const bool withPrelisted : {false, true}) {
        TStyleList single, bulk;
        for (TStyleList* list : {&single, &bulk})
            if (withPrelisted) {
                list->StoreDeclaration("m", "color", "red");
                list->StoreDeclaration("::visited", "color", "blue");
            }
        for (const Declaration& d : sheet) single.StoreDeclaration(d.Key, d.Name, d.Value);

        bulk.BeginBulkStore();
        const int listed = bulk.Count();
        for (const Declaration& d : sheet) bulk.StoreDeclaration(d.Key, d.Name, d.Value);
        EXPECT_EQ(bulk.Count(), listed) << "new keys wait outside the list";
        // The lookup ignores case for waiting entries too: "ZZ" finds the entry stored as "zz".
        ASSERT_TRUE(bulk.FindEntry("ZZ"));
        EXPECT_EQ(bulk.FindEntry("zz")->Values[piWidth], Variant(std::string("2px")));
        EXPECT_FALSE(bulk.FindEntry("nothing"));
        bulk.EndBulkStore();

        EXPECT_EQ(Contents(bulk), Contents(single)) << withPrelisted;
        EXPECT_EQ(Keys(bulk), Keys(single)) << withPrelisted;
    }
}

TEST(StyleListTest, BulkStoresNestAndClearFreesWaitingEntries) {
    TStyleList styles;
    styles.BeginBulkStore();
    styles.BeginBulkStore();
    styles.StoreDeclaration("p", "color", "red");
    styles.EndBulkStore();
    EXPECT_EQ(styles.Count(), 0) << "only the outermost end sorts the entries in";
    styles.EndBulkStore();
    EXPECT_EQ(Keys(styles), std::vector<std::string>{"p"});
    styles.EndBulkStore(); // an unpaired end changes nothing

    styles.BeginBulkStore();
    styles.StoreDeclaration("q", "color", "red");
    // Clearing inside a bulk store drops the waiting entry as well, so the matching end has
    // nothing to sort in and the list stays empty.
    styles.Clear();
    EXPECT_FALSE(styles.FindEntry("q"));
    styles.EndBulkStore();
    EXPECT_EQ(styles.Count(), 0);

    // After the bulk store, keys are inserted in place again.
    styles.StoreDeclaration("b", "color", "red");
    styles.StoreDeclaration("a", "color", "red");
    // Storing a declaration for "a" also creates `::link`, and the colon sorts before the letters.
    EXPECT_EQ(Keys(styles), (std::vector<std::string>{"::link", "a", "b"}));
}

// Reading a sheet stores in bulk, and what it leaves is a sorted list the
// cascade can search at once.
TEST(StyleListTest, ReadSheetLeavesASortedList) {
    TStyleList styles;
    styles.StoreDeclaration("m", "color", "red");
    const std::string text = "z { color: red } b, a { width: 1px } div p { color: blue } m { width: 2px }";
    // The reader receives the first character in `ch` and fetches the rest through the callback,
    // so reading resumes at index 1. The callback returns 0 once the text is used up.
    size_t at = 1;
    char ch = text[0];
    ReadStyleSheet(
        styles, ch, [&]() -> char { return at < text.size() ? text[at++] : 0; }, false, "");
    // "b, a" becomes two entries. "div p" is keyed by its target first: "p", then 1 for one
    // ancestor, 10 as the first sequence number, and "div " with its closing space.
    EXPECT_EQ(Keys(styles), (std::vector<std::string>{"::link", "a", "b", "m", "p 110div ", "z"}));
    int index = -1;
    ASSERT_TRUE(styles.Find("p 110div ", index));
    EXPECT_EQ(styles.Entry(index)->ElemTag, "p 110div ");
    EXPECT_EQ(styles.FindEntry("m")->Values[piWidth], Variant(std::string("2px")));
    // The red stored before reading survives, because the sheet's width joins the existing "m"
    // entry.
    EXPECT_EQ(styles.FindEntry("m")->Values[piColor], Variant(TColor{0x0000FF}));
}

} // namespace
} // namespace orvane
