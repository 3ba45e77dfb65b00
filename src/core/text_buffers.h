// Text with source positions: TCharCollection gathers bytes in the
// document's code page, TokenObj holds UTF-16 characters, and every byte or
// character keeps the source byte offset it came from, so that document
// positions can be mapped back to the source (selection, anchors).
//
// The plain conversions between a code page and UTF-16 (MultiByteToWide,
// WideToMultiByte, CharByteLength) are the base layer's, in
// platform/base/code_page.h; unknown pages convert as the system ANSI page.
//
// Capacity() follows the classic growth rule (300 at construction, then 50
// more whenever an append finds the buffer full), which callers may observe;
// the storage beneath grows geometrically, so one very long run of text still
// costs linear time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class TCharCollection {
public:
    TCharCollection();

    void AddChar(char byte, int32_t position);
    // Appends bytes from consecutive positions (firstPosition for the first).
    void AddBytes(std::string_view bytes, int32_t firstPosition);
    // Appends all of other's bytes and positions.
    void AppendCollection(const TCharCollection& other);
    // Count 0 and the storage released (capacity 0).
    void Reset();
    // Count 0; the storage and the capacity stay.
    void Clear();

    std::string AsString() const { return bytes_; }
    const std::string& Bytes() const { return bytes_; }
    const std::vector<int32_t>& Positions() const { return positions_; }
    int CharCount() const { return static_cast<int>(bytes_.size()); }
    int Capacity() const { return capacity_; }

private:
    std::string bytes_;
    std::vector<int32_t> positions_;
    int capacity_;
};

class TokenObj {
public:
    TokenObj();

    void AddWideChar(char16_t unit, int32_t position);
    // Count 0; the capacity stays.
    void Reset();
    // Appends the collection's text converted from codePage to UTF-16; each
    // unit takes the position of the first byte of the character it came
    // from (both units of a surrogate pair, and the replacement character of
    // a broken sequence, included). Never reads past the collected bytes.
    void AddCollection(const TCharCollection& collection, int codePage);
    // The characters as a string (the buffer itself: no copy is kept).
    const std::u16string& AsWideString() const { return chars_; }

    int Count() const { return static_cast<int>(chars_.size()); }
    int Capacity() const { return capacity_; }
    const char16_t* Chars() const { return chars_.data(); }
    const int32_t* Positions() const { return positions_.data(); }
    char16_t CharAt(int index) const { return chars_.at(static_cast<size_t>(index)); }
    int32_t PositionAt(int index) const { return positions_.at(static_cast<size_t>(index)); }

private:
    void Grow(int64_t needed);

    std::u16string chars_;
    std::vector<int32_t> positions_;
    int capacity_;
};

} // namespace orvane
