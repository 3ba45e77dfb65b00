// TRecentTextMemo: the last few answers of a function of a short text, for
// conversions a document asks for again and again with the same few texts
// (font sizes, font-family lists). Texts longer than MaxText are worked out
// each time and not kept, so the memo's size does not depend on the input.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

template <typename Value, size_t Size = 8, size_t MaxText = 64> class TRecentTextMemo {
public:
    // The answer for text: a kept one, or compute(text, value) into a kept
    // slot (into scratch when text is too long to keep). The reference lasts
    // until the next call.
    template <typename Compute> const Value& Get(std::string_view text, Value& scratch, Compute&& compute) {
        if (text.size() > MaxText) {
            compute(text, scratch);
            return scratch;
        }
        for (size_t i = 0; i < count_; ++i)
            if (entries_[i].Text == text) return entries_[i].Answer;
        // Everything that may throw comes before the slot changes: a
        // compute that throws leaves no text paired with another's answer.
        Value answer{};
        compute(text, answer);
        std::string kept(text);
        TEntry& entry = entries_[next_];
        entry.Text.swap(kept);
        entry.Answer = std::move(answer);
        next_ = (next_ + 1) % Size;
        if (count_ < Size) ++count_;
        return entry.Answer;
    }
    // Forgets every answer (when what they depend on besides the text
    // changed).
    void Clear() { count_ = next_ = 0; }

private:
    struct TEntry {
        std::string Text;
        Value Answer{};
    };
    std::array<TEntry, Size> entries_;
    size_t count_ = 0;
    size_t next_ = 0;
};

} // namespace orvane
