// The source offsets of a run being read, kept as stretches: every
// character's offset, the last one, filtering and the stretches handed on
// must answer as a plain array of the same offsets would.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "document/source_position_list.h"

namespace orvane::test {
namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

// The stretches a plain array makes: the first character and every one whose
// offset is not its predecessor's plus one.
std::vector<IndexObj> StretchesOf(const std::vector<int32_t>& positions) {
    std::vector<IndexObj> out;
    for (size_t i = 0; i < positions.size(); ++i)
        if (i == 0 || int64_t{positions[i]} != int64_t{positions[i - 1]} + 1)
            out.push_back(IndexObj{static_cast<int32_t>(i), positions[i]});
    return out;
}

void ExpectSame(const TSourcePositionList& list, const std::vector<int32_t>& positions) {
    ASSERT_EQ(list.size(), positions.size());
    ASSERT_EQ(list.empty(), positions.empty());
    for (size_t i = 0; i < positions.size(); ++i) ASSERT_EQ(list[i], positions[i]) << i;
    if (!positions.empty()) EXPECT_EQ(list.back(), positions.back());
    const std::vector<IndexObj> want = StretchesOf(positions);
    ASSERT_EQ(list.Stretches().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list.Stretches()[i].CharPos, want[i].CharPos) << i;
        EXPECT_EQ(list.Stretches()[i].SourcePos, want[i].SourcePos) << i;
    }
}

const std::vector<std::vector<int32_t>> Sequences = {
    {},
    {5},
    {0, 1, 2, 3},
    // Gaps, a step back, a repeated offset (placeholders share their tag's).
    {10, 11, 12, 14, 15, 40, 41, 3, 3, 3, 4},
    // Before the first byte, and a removed signature's start.
    {-1, 0, 1, 2, 2, 3},
    // At the ends of the range: no stretch runs over them.
    {Max - 2, Max - 1, Max, Min, Min + 1, Max},
};

TEST(SourcePositionListTest, AnswersAsAPlainArray) {
    for (const auto& positions : Sequences) {
        SCOPED_TRACE(::testing::PrintToString(positions));
        TSourcePositionList pushed;
        for (int32_t p : positions) pushed.push_back(p);
        ExpectSame(pushed, positions);

        // Appended in two pieces, the second continuing the first's stretch.
        TSourcePositionList appended;
        const size_t half = positions.size() / 2;
        appended.append(positions.data(), half);
        appended.append(positions.data() + half, positions.size() - half);
        ExpectSame(appended, positions);

        for (size_t count = 0; count <= positions.size(); ++count) {
            TSourcePositionList taken = pushed;
            const std::vector<IndexObj> got = taken.TakeStretches(count);
            const std::vector<IndexObj> want =
                StretchesOf(std::vector<int32_t>(positions.begin(), positions.begin() + count));
            ASSERT_EQ(got.size(), want.size()) << count;
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(got[i].CharPos, want[i].CharPos);
                EXPECT_EQ(got[i].SourcePos, want[i].SourcePos);
            }
            EXPECT_TRUE(taken.empty());
        }
    }
}

TEST(SourcePositionListTest, FilterKeepsTheOffsetsOfTheKeptCharacters) {
    for (const auto& positions : Sequences) {
        SCOPED_TRACE(::testing::PrintToString(positions));
        // Each mask: none kept, all kept, every other, every third dropped.
        for (int mask = 0; mask < 4; ++mask) {
            std::vector<uint8_t> keep(positions.size());
            for (size_t i = 0; i < keep.size(); ++i)
                keep[i] = mask == 1 || (mask == 2 && i % 2 == 0) || (mask == 3 && i % 3 != 2);
            TSourcePositionList list;
            list.append(positions.data(), positions.size());
            list.Filter(keep);
            std::vector<int32_t> want;
            for (size_t i = 0; i < positions.size(); ++i)
                if (keep[i]) want.push_back(positions[i]);
            ExpectSame(list, want);
        }
    }
}

TEST(SourcePositionListTest, ALongConsecutiveRunIsOneStretch) {
    TSourcePositionList list;
    std::vector<int32_t> piece(1000);
    for (int32_t i = 0; i < 1000; ++i) {
        for (int32_t k = 0; k < 1000; ++k) piece[static_cast<size_t>(k)] = 20 + i * 1000 + k;
        list.append(piece.data(), piece.size());
    }
    EXPECT_EQ(list.size(), 1000000u);
    EXPECT_EQ(list.Stretches().size(), 1u);
    EXPECT_EQ(list[999999], 20 + 999999);
    list.assign(3, 0);
    ExpectSame(list, {0, 0, 0});
    list.clear();
    ExpectSame(list, {});
}

} // namespace
} // namespace orvane::test
