/*
 * Pins down how a string list orders, finds, rejects, frees and copies its items, and when its
 * revision number changes. Tests build a short list, change it through public calls and compare
 * the whole content or the text of the error raised. Ownership is followed with objects that count
 * their own destruction in an integer of the test, which therefore has to outlive them. A subclass
 * that frees its objects in its own Clear and Delete shows which inherited operations go through
 * those virtual calls.
 */
#include "platform/base/string_list.h"
#include "platform/base/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// An object that counts its destructions, to see who frees what.
class Counted : public TObject {
public:
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }

private:
    int* deaths_;
};

std::vector<std::string> Contents(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

using Lines = std::vector<std::string>;

// Turns a thrown EListError into its text and success into a fixed string, so a table can hold
// either outcome in one field. Other exceptions pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EListError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(StringList, UnsortedKeepsInsertionOrder) {
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.Add("b"), 2); // duplicates only matter when sorted
    list.Insert(0, "c");
    list.Insert(4, "end");
    EXPECT_EQ(Contents(list), (Lines{"c", "b", "a", "b", "end"}));
    EXPECT_EQ(list.IndexOf("B"), 1); // the first match, ignoring case
    EXPECT_EQ(list.IndexOf("zz"), -1);
    int index = -1;
    EXPECT_FALSE(list.Find("zz", index));
    EXPECT_EQ(index, list.Count());
    // Move takes "c" out first, so the others slide down by one and it lands last at index 4.
    list.Move(0, 4);
    EXPECT_EQ(Contents(list), (Lines{"b", "a", "b", "end", "c"}));
    list.Exchange(0, 1);
    list.Delete(2);
    EXPECT_EQ(Contents(list), (Lines{"a", "b", "end", "c"}));
    list.SetStrings(3, "d");
    EXPECT_EQ(list[3], "d");
}

TEST(StringList, IndexErrorsCarryTheClassicMessage) {
    TStringList list;
    list.Add("x");
    EXPECT_EQ(ErrorOf([&] { list.Strings(1); }), "List index out of bounds (1)");
    EXPECT_EQ(ErrorOf([&] { list.Strings(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(ErrorOf([&] { list.Delete(5); }), "List index out of bounds (5)");
    // With one item, Insert still allows index 1, so 2 is the first that is refused.
    EXPECT_EQ(ErrorOf([&] { list.Insert(2, "y"); }), "List index out of bounds (2)");
    EXPECT_EQ(ErrorOf([&] { list.Objects(3); }), "List index out of bounds (3)");
    EXPECT_EQ(ErrorOf([&] { list.Exchange(0, 7); }), "List index out of bounds (7)");
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 1); }), "List index out of bounds (1)");
    EXPECT_EQ(Contents(list), (Lines{"x"}));
}

struct DuplicatesCase {
    TDuplicates policy;
    Lines expected;
    std::string error; // of adding the duplicate "B"
};

TEST(StringList, SortedDuplicatesPolicy) {
    // Case is ignored by default, so "B" equals "b". When accepted it goes in front of the equal
    // item already there, hence "B" before "b".
    const DuplicatesCase cases[] = {
        {TDuplicates::dupAccept, {"a", "B", "b", "c"}, "(no error)"},
        {TDuplicates::dupIgnore, {"a", "b", "c"}, "(no error)"},
        {TDuplicates::dupError, {"a", "b", "c"}, "String list does not allow duplicates"},
    };
    for (const DuplicatesCase& c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.policy);
        list.Add("c");
        list.Add("a");
        list.Add("b");
        EXPECT_EQ(ErrorOf([&] { list.Add("B"); }), c.error);
        EXPECT_EQ(Contents(list), c.expected);
    }
}

TEST(StringList, DupIgnoreAnswersTheExistingIndex) {
    TStringList list;
    list.SetSorted(true);
    list.Add("m");
    list.Add("x");
    EXPECT_EQ(list.Add("a"), 0);
    // No policy is set, so ignoring duplicates is the default. "X" equals "x", which moved from 1
    // to 2 when "a" was put in front.
    EXPECT_EQ(list.Add("X"), 2);
    EXPECT_EQ(list.Count(), 3);
}

TEST(StringList, FindAnswersTheFirstOfEqualKeys) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupAccept);
    for (const char* s : {"k", "a", "K", "k", "z", "k", "b", "K"}) list.Add(s);
    int index = -1;
    // A binary search may hit any of the equal keys; the answer has to be the lowest index.
    // Sorted, "a" and "b" take 0 and 1, the equal keys 2 to 6 and "z" 7.
    ASSERT_TRUE(list.Find("k", index));
    EXPECT_EQ(index, 2); // a, b, then the five k's
    EXPECT_EQ(list.IndexOf("K"), 2);
    for (int i = 2; i < 7; ++i) EXPECT_TRUE(SameText(list[i], "k"));
    EXPECT_FALSE(list.Find("c", index));
    EXPECT_EQ(index, 2); // the insertion point
    EXPECT_FALSE(list.Find("zz", index));
    EXPECT_EQ(index, list.Count());
    EXPECT_FALSE(list.Find("", index));
    EXPECT_EQ(index, 0);
}

TEST(StringList, CaseSensitivity) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupError);
    list.Add("b");
    list.Add("a");
    EXPECT_THROW(list.Add("A"), EListError);
    list.SetCaseSensitive(true);
    list.Add("A");
    list.Add("B");
    // Ordinal order once case matters: upper-case letters first.
    EXPECT_EQ(Contents(list), (Lines{"A", "B", "a", "b"}));
    EXPECT_EQ(list.IndexOf("a"), 2);
    EXPECT_EQ(list.IndexOf("A"), 0);
    // Switching back re-sorts; the equal pairs keep their relative order.
    list.SetCaseSensitive(false);
    // "A" and "a" are equal again under dupError, yet both stay: the policy is applied when
    // adding, not when sorting.
    EXPECT_EQ(Contents(list), (Lines{"A", "a", "B", "b"}));
    // Case folding is ASCII only: Latin-1 letters are distinct bytes.
    TStringList latin;
    latin.SetSorted(true);
    latin.SetDuplicates(TDuplicates::dupError);
    latin.Add("\xE4");
    // In Latin-1 these two bytes are the lower and upper case of one letter, so full case folding
    // would refuse the second.
    EXPECT_NO_THROW(latin.Add("\xC4"));
    EXPECT_EQ(latin.Count(), 2);
}

TEST(StringList, SortedListsRefuseOrderChanges) {
    TStringList list;
    list.Add("b");
    list.Add("a");
    // Switching sorting on orders the items already present. After that the list alone decides
    // where an item goes, so the calls below that name a place are refused.
    list.SetSorted(true);
    EXPECT_EQ(Contents(list), (Lines{"a", "b"}));
    const std::string refused = "Operation not allowed on sorted list";
    EXPECT_EQ(ErrorOf([&] { list.Insert(0, "z"); }), refused);
    EXPECT_EQ(ErrorOf([&] { list.SetStrings(0, "z"); }), refused);
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 1); }), refused);
    EXPECT_EQ(Contents(list), (Lines{"a", "b"}));
    // Unsorting keeps the order; new items then go at the end again.
    list.SetSorted(false);
    list.Add("0");
    EXPECT_EQ(Contents(list), (Lines{"a", "b", "0"}));
}

TEST(StringList, SortAndCustomSort) {
    TStringList list;
    for (const char* s : {"pear", "Apple", "fig", "apple", "banana"}) list.Add(s);
    list.Sort();
    EXPECT_EQ(Contents(list), (Lines{"Apple", "apple", "banana", "fig", "pear"}));
    // By length, longest first.
    list.CustomSort([](TStringList& l, int i, int j) {
        // The compare gets the list and two indexes, and a negative result puts i first. With
        // "banana" at i and "fig" at j it gives 3 - 6 = -3, so the longer word leads.
        return static_cast<int>(l[j].size()) - static_cast<int>(l[i].size());
    });
    EXPECT_EQ(list[0], "banana");
    EXPECT_EQ(list[4], "fig");
    // An inconsistent compare must not break the list.
    int calls = 0;
    // The answers cycle through 0, 1 and -1 whatever is compared. The resulting order cannot be
    // predicted, so the count is checked and a sorted copy shows that the items survived.
    list.CustomSort([&calls](TStringList&, int, int) { return (++calls % 3) - 1; });
    EXPECT_EQ(list.Count(), 5);
    TStringList sorted(list);
    sorted.Sort();
    ASSERT_EQ(sorted.Count(), 5);
    EXPECT_TRUE(SameText(sorted[0], "apple") && SameText(sorted[1], "apple"));
    EXPECT_EQ(Contents(sorted)[2], "banana");
    EXPECT_EQ(Contents(sorted)[4], "pear");
}

TEST(StringList, OwningListsFreeTheirObjects) {
    int deaths = 0;
    {
        TStringList list(true);
        list.AddObject("a", new Counted(&deaths));
        list.AddObject("b", new Counted(&deaths));
        list.AddObject("c", new Counted(&deaths));
        list.AddObject("d", nullptr);
        list.Delete(0);
        EXPECT_EQ(deaths, 1);
        list.SetObjects(0, new Counted(&deaths)); // replaces b's object
        EXPECT_EQ(deaths, 2);
        // Freeing the old object before noticing that it is the same one would leave a dangling
        // pointer in the list.
        list.SetObjects(0, list.Objects(0)); // same object: kept
        EXPECT_EQ(deaths, 2);
        // Frees the replacement at "b" and the object of "c", which makes 2 + 2 = 4; the null
        // object of "d" adds nothing.
        list.Clear();
        EXPECT_EQ(deaths, 4);
        list.AddObject("e", new Counted(&deaths));
    }
    EXPECT_EQ(deaths, 5); // destruction frees the rest
}

TEST(StringList, NonOwningListsLeaveObjectsAlone) {
    int deaths = 0;
    Counted keep(&deaths);
    {
        TStringList list;
        list.AddObject("a", &keep);
        EXPECT_EQ(list.Objects(0), &keep);
        EXPECT_EQ(list.IndexOfObject(&keep), 0);
        EXPECT_EQ(list.IndexOfObject(nullptr), -1);
        list.Delete(0);
        list.AddObject("b", &keep);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(StringList, OwningSortedListDoesNotTakeAnIgnoredObject) {
    int deaths = 0;
    TStringList list(true);
    list.SetSorted(true);
    list.AddObject("a", new Counted(&deaths));
    auto* second = new Counted(&deaths);
    EXPECT_EQ(list.AddObject("A", second), 0);
    // An ignored add gives the index of the existing item, just as a successful one would, so
    // comparing the stored pointer tells the caller who has to free the object.
    EXPECT_NE(list.Objects(0), second);
    delete second; // still the caller's
    EXPECT_EQ(deaths, 1);
    list.Clear();
    EXPECT_EQ(deaths, 2);
}

TEST(StringList, ObjectsFollowTheirStrings) {
    int deaths = 0;
    Counted a(&deaths), b(&deaths), c(&deaths);
    TStringList list;
    list.SetSorted(true);
    list.AddObject("c", &c);
    list.AddObject("a", &a);
    list.AddObject("b", &b);
    EXPECT_EQ(list.Objects(0), &a);
    EXPECT_EQ(list.Objects(1), &b);
    EXPECT_EQ(list.Objects(2), &c);
    list.SetSorted(false);
    list.Exchange(0, 2);
    EXPECT_EQ(list.Objects(0), &c);
    list.Move(0, 1);
    EXPECT_EQ(list[1], "c");
    EXPECT_EQ(list.Objects(1), &c);
}

TEST(StringList, NameValueAccess) {
    TStringList list;
    list.Add("Width=10");
    list.Add("plain");
    list.Add("Height = 20");
    list.Add("=empty name");
    list.Add("Width=99");
    list.Add("Eq=a=b");
    struct Case {
        int index;
        const char* name;
        const char* value;
    };
    // The split is at the first '=', so "Eq=a=b" keeps "a=b" as its value, and spaces on both
    // sides are kept.
    const Case cases[] = {
        {0, "Width", "10"}, {1, "", ""}, {2, "Height ", " 20"}, {3, "", "empty name"}, {5, "Eq", "a=b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.Names(c.index), c.name);
        EXPECT_EQ(list.ValueFromIndex(c.index), c.value);
    }
    EXPECT_EQ(list.IndexOfName("WIDTH"), 0); // first match, ignoring case
    EXPECT_EQ(list.Values("width"), "10");
    EXPECT_EQ(list.IndexOfName("Height"), -1); // names are not trimmed
    EXPECT_EQ(list.IndexOfName("plain"), -1);  // a line without '=' has no name
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.Values("Eq"), "a=b");
    list.SetValues("width", "11");
    EXPECT_EQ(list[0], "width=11");
    list.SetValues("Depth", "3");
    EXPECT_EQ(list[list.Count() - 1], "Depth=3");
    list.SetValues("Eq", "");
    EXPECT_EQ(list.IndexOfName("Eq"), -1);
    list.SetValues("nothing", "");
    // Six lines plus Depth minus Eq is 6. An empty value deletes the line of that name and does
    // nothing when there is none.
    EXPECT_EQ(list.Count(), 6);
    TStringList caseSensitive;
    caseSensitive.SetCaseSensitive(true);
    caseSensitive.Add("Key=1");
    EXPECT_EQ(caseSensitive.IndexOfName("key"), -1);
    EXPECT_EQ(caseSensitive.IndexOfName("Key"), 0);
}

TEST(StringList, SetValuesOnASortedListKeepsTheOrder) {
    TStringList list;
    list.SetSorted(true);
    list.Add("b=1");
    list.Add("c=1");
    // SetStrings is refused on a sorted list, so SetValues has to go another way: the new line
    // takes its sorted place, and "a=2" lands first although it is added last.
    list.SetValues("b", "9");
    list.SetValues("a", "2");
    EXPECT_EQ(Contents(list), (Lines{"a=2", "b=9", "c=1"}));
}

TEST(StringList, TextSplitsAtEveryKindOfLineBreak) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // CR LF counts as one break. A break at the very end closes the last line without opening
    // another, so two breaks alone give two empty lines and not three.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"\n\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}}, // LF CR is two breaks
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Contents(list), c.lines);
    }
    TStringList list;
    list.SetText("x\ny");
    // Text ends each line with CR LF, the last one too, so the 3 bytes read in come back as 6.
    EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, CopiesAndAddStrings) {
    TStringList source;
    source.SetSorted(true);
    source.SetDuplicates(TDuplicates::dupError);
    source.Add("b");
    source.Add("a");
    TStringList copy(source);
    EXPECT_TRUE(copy.Sorted());
    EXPECT_EQ(copy.Duplicates(), TDuplicates::dupError);
    EXPECT_FALSE(copy.OwnsObjects());
    EXPECT_EQ(Contents(copy), (Lines{"a", "b"}));
    TStringList target;
    target.Add("z");
    target.Assign(source);
    EXPECT_EQ(Contents(target), (Lines{"a", "b"}));
    TStringList unsorted;
    unsorted.Add("q");
    // The number of items has to be fixed before the loop; if the growing count were the limit,
    // adding would never end.
    unsorted.AddStrings(unsorted); // adding itself doubles it
    unsorted.AddStrings(source);
    EXPECT_EQ(Contents(unsorted), (Lines{"q", "q", "a", "b"}));
    EXPECT_THROW(copy.AddStrings(source), EListError); // duplicates are refused
}

// A list that frees its objects itself, the way a cache does.
class SelfFreeingList : public TStringList {
public:
    // The objects have to be freed here: the base destructor runs later, when a virtual call can
    // no longer reach this override.
    ~SelfFreeingList() override { SelfFreeingList::Clear(); }
    void Clear() override {
        ++clears;
        // The base is built as a non-owning list, so each object is freed once, here. The stored
        // pointers dangle until the base Clear drops the items.
        for (int i = 0; i < Count(); ++i) delete Objects(i);
        TStringList::Clear();
    }
    void Delete(int index) override {
        // Must come first: after the base call this index belongs to the next item or to none.
        delete Objects(index);
        TStringList::Delete(index);
    }
    int clears = 0;
};

TEST(StringList, ClearAndDeleteReachSubclasses) {
    int deaths = 0;
    {
        SelfFreeingList list;
        list.AddObject("a=1", new Counted(&deaths));
        list.AddObject("b=2", new Counted(&deaths));
        list.SetValues("a", ""); // deletes through the override
        EXPECT_EQ(deaths, 1);
        list.SetText("x\ny"); // clears through the override
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(list.clears, 1);
        list.AddObject("z", new Counted(&deaths));
        TStringList other;
        other.Add("o");
        list.Assign(other); // assignment clears first
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(list.clears, 2);
        // Left in the list, so the fourth death comes from the destructor.
        list.SetObjects(0, new Counted(&deaths));
    }
    EXPECT_EQ(deaths, 4);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// Look-ups are cached against the revision: every change that can move,
// replace or re-compare an item must give a new one, and reading must not.
TEST(StringList, RevisionChangesWithEveryChange) {
    struct Case {
        const char* Name;
        bool Sorted;
        std::function<void(TStringList&)> Change;
    };
    // The starting items are a, c, k=v when sorted and c, k=v, a otherwise. Insert, SetStrings and
    // Move need an unsorted list. SetObjects counts as a change even though null replaces null.
    const std::vector<Case> cases = {
        {"Add", true, [](TStringList& l) { l.Add("d"); }},
        {"Insert", false, [](TStringList& l) { l.Insert(1, "x"); }},
        {"Delete", true, [](TStringList& l) { l.Delete(0); }},
        {"Clear", true, [](TStringList& l) { l.Clear(); }},
        {"SetStrings", false, [](TStringList& l) { l.SetStrings(0, "z"); }},
        {"SetObjects", true, [](TStringList& l) { l.SetObjects(0, nullptr); }},
        {"Exchange", false, [](TStringList& l) { l.Exchange(0, 2); }},
        {"Move", false, [](TStringList& l) { l.Move(0, 2); }},
        {"Sort", false, [](TStringList& l) { l.Sort(); }},
        {"CustomSort", false,
         [](TStringList& l) {
             l.CustomSort([](TStringList& s, int a, int b) { return CompareStr(s[b], s[a]); });
         }},
        {"SetSorted", false, [](TStringList& l) { l.SetSorted(true); }},
        {"SetSorted off", true, [](TStringList& l) { l.SetSorted(false); }},
        {"SetCaseSensitive", true, [](TStringList& l) { l.SetCaseSensitive(true); }},
        {"SetValues replaces", true, [](TStringList& l) { l.SetValues("k", "v2"); }},
        {"SetValues replaces unsorted", false, [](TStringList& l) { l.SetValues("k", "v2"); }},
        {"SetValues deletes", true, [](TStringList& l) { l.SetValues("k", ""); }},
        {"SetText", true, [](TStringList& l) { l.SetText("q\r\nr"); }},
        {"Assign", true,
         [](TStringList& l) {
             TStringList other;
             other.Add("o");
             l.Assign(other);
         }},
    };
    for (const Case& c : cases) {
        TStringList list;
        for (const char* s : {"c", "k=v", "a"}) list.Add(s);
        list.SetSorted(c.Sorted);
        // Read after SetSorted, since turning sorting on changes the revision itself.
        const uint64_t before = list.Revision();
        c.Change(list);
        EXPECT_NE(list.Revision(), before) << c.Name;
    }

    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"c", "k=v", "a"}) list.Add(s);
    const uint64_t before = list.Revision();
    int index = 0;
    (void)list.Find("c", index);
    (void)list.IndexOf("k=v");
    (void)list.Values("k");
    (void)list.Text();
    // Sorting is already on and case sensitivity off by default, so neither call may count as a
    // change and drop cached look-ups.
    list.SetSorted(true);
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.Revision(), before) << "reading, or a setting set to what it was";
}

} // namespace
} // namespace orvane
