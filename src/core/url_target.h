// TUrlTarget: the link of a text run or an image-map area.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

class TUrlTarget {
public:
    TUrlTarget() = default;

    // Stores URL and target and takes the next link serial number; the tab
    // index is left alone (the reader sets it from TABINDEX afterwards).
    void SetLink(const std::string& url, const std::string& target);
    void CopyFrom(const TUrlTarget& source);
    // Empties both strings; serial number and tab index become 0.
    void Reset();

    std::string Url;
    std::string Target;
    // Equal for every run of one link; 0 when no link is held. Serial numbers
    // rise for as long as the library is loaded and never repeat, so they are
    // 64-bit: a 32-bit counter would wrap after enough documents.
    int64_t SerialNumber = 0;
    int32_t TabIndex = 0;
};
static_assert(sizeof(TUrlTarget::SerialNumber) == 8, "link serial numbers must not wrap at 32 bits");

// The serial number the next SetLink takes (10 when the library is loaded).
int64_t NextLinkSerialNumber();

} // namespace orvane
