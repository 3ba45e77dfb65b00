// TRecentTextMemo: answers kept for short texts, long texts never kept, the
// oldest answer giving way when the memo is full.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/recent_text_memo.h"

namespace orvane {
namespace {

struct CountingMemo {
    TRecentTextMemo<std::string, 2, 4> Memo;
    int Calls = 0;
    std::string Get(std::string_view text) {
        std::string scratch;
        return Memo.Get(text, scratch, [this](std::string_view t, std::string& answer) {
            ++Calls;
            answer = "<" + std::string(t) + ">";
        });
    }
};

TEST(RecentTextMemo, KeepsTheLastShortTexts) {
    CountingMemo m;
    struct Step {
        const char* Text;
        int CallsAfter;
    };
    // Two slots: "a" and "b" are kept, "c" replaces "a", "abcde" is too long.
    const Step steps[] = {{"a", 1}, {"a", 1}, {"b", 2}, {"b", 2},     {"a", 2},
                          {"c", 3}, {"b", 3}, {"a", 4}, {"abcde", 5}, {"abcde", 6}};
    for (const Step& s : steps) {
        EXPECT_EQ(m.Get(s.Text), "<" + std::string(s.Text) + ">") << s.Text;
        EXPECT_EQ(m.Calls, s.CallsAfter) << s.Text;
    }
}

TEST(RecentTextMemo, ClearForgetsEveryAnswer) {
    CountingMemo m;
    m.Get("a");
    m.Memo.Clear();
    EXPECT_EQ(m.Get("a"), "<a>");
    EXPECT_EQ(m.Calls, 2);
}

// A compute that throws keeps nothing: the slot it was to fill still holds
// its own text's answer, and no text gets another's.
TEST(RecentTextMemo, AComputeThatThrowsKeepsNothing) {
    CountingMemo m;
    m.Get("a");
    m.Get("b");
    TRecentTextMemo<std::string, 2, 4>& memo = m.Memo;
    std::string scratch;
    EXPECT_THROW(memo.Get("c", scratch, [](std::string_view, std::string& answer) {
        answer = "half";
        throw std::runtime_error("no room");
    }),
                 std::runtime_error);
    EXPECT_EQ(m.Get("a"), "<a>");
    EXPECT_EQ(m.Get("b"), "<b>");
    EXPECT_EQ(m.Calls, 2);
    EXPECT_EQ(m.Get("c"), "<c>");
    EXPECT_EQ(m.Calls, 3);
}

} // namespace
} // namespace orvane
