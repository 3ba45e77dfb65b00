// The list of a control's children against a plain vector: the same
// entries in the same order after any mix of adding at either end, taking
// out from either end or the middle, and emptying, with the room in front
// reused and given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/ui/child_list.h"

namespace orvane {
namespace {

struct TItem {
    int n;
};

// Reads the list by index, as a vector, and with forward and reverse iterators, and expects all
// four to agree. It returns the index order for the caller to compare.
std::vector<TItem*> Entries(const TChildList<TItem>& list) {
    std::vector<TItem*> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
    EXPECT_EQ(out, list.ToVector());
    EXPECT_EQ(out, std::vector<TItem*>(list.begin(), list.end()));
    std::vector<TItem*> backwards(list.rbegin(), list.rend());
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(out, backwards);
    return out;
}

TEST(ChildListTest, KeepsTheOrderOfAVectorUnderEveryChange) {
    // The list holds pointers into this vector, so it gets its full size here and must not grow
    // later.
    std::vector<TItem> items(64);
    for (int i = 0; i < 64; ++i) items[static_cast<size_t>(i)].n = i;
    // The fixed seed repeats the same steps in every run, so a reported step number can be reached
    // again.
    std::mt19937 random(7);
    TChildList<TItem> list;
    std::vector<TItem*> model;
    for (int step = 0; step < 20000; ++step) {
        // Of 8 values, 0 to 2 append, 3 adds in front, 4 to 6 remove. A 7 empties the list only
        // once in 50, about 50 times in all, so it has time to grow.
        const unsigned op = random() % 8;
        TItem* item = &items[random() % items.size()];
        // Items are added only when absent, so no entry occurs twice and Remove has a single
        // match.
        const bool present = std::find(model.begin(), model.end(), item) != model.end();
        if (op < 3 && !present) {
            list.push_back(item);
            model.push_back(item);
        } else if (op == 3 && !present) {
            list.insert(0, item);
            model.insert(model.begin(), item);
        } else if (op == 4 && !model.empty()) {
            TItem* first = model.front();
            EXPECT_TRUE(list.Remove(first));
            model.erase(model.begin());
        } else if (op == 5 && !model.empty()) {
            TItem* last = model.back();
            EXPECT_TRUE(list.Remove(last));
            model.pop_back();
        } else if (op == 6) {
            // Removing an item that is not listed must answer false and change nothing.
            EXPECT_EQ(list.Remove(item), present);
            if (present) model.erase(std::find(model.begin(), model.end(), item));
        } else if (op == 7 && random() % 50 == 0) {
            list.clear();
            model.clear();
        }
        ASSERT_EQ(list.size(), model.size()) << "step " << step;
        if (step % 97 == 0) ASSERT_EQ(Entries(list), model) << "step " << step;
    }
    EXPECT_EQ(Entries(list), model);
}

TEST(ChildListTest, ChildrenLeavingFirstToLastOrLastToFirstAllGo) {
    std::vector<TItem> items(1000);
    for (bool forwards : {true, false}) {
        TChildList<TItem> list;
        for (TItem& item : items) list.push_back(&item);
        for (size_t i = 0; i < items.size(); ++i) {
            TItem* going = forwards ? &items[i] : &items[items.size() - 1 - i];
            ASSERT_TRUE(list.Remove(going));
            ASSERT_EQ(list.size(), items.size() - 1 - i);
            // Going forwards, the next item moves to the front; going backwards, the first stays
            // there. The empty check also keeps i + 1 inside items on the last round.
            if (!list.empty()) EXPECT_EQ(list[0], forwards ? &items[i + 1] : &items[0]);
        }
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(list.Remove(&items[0]));
        // The list is usable again once empty.
        list.push_back(&items[3]);
        list.insert(0, &items[2]);
        EXPECT_EQ(Entries(list), (std::vector<TItem*>{&items[2], &items[3]}));
    }
}

} // namespace
} // namespace orvane
