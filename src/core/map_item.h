// TMapItem: one client-side image map (a MAP element) with its AREA regions,
// and the hit test that turns a point on an image into a link.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/object.h"
#include "platform/graphics/region.h"

namespace orvane {

class TAttributeList;
class TUrlTarget;

// At most this many COORDS numbers are kept per area; later ones are ignored.
constexpr int MaxAreaCoords = 301;

// A circle or polygon region costs memory and time for every row it spans,
// and a few bytes of COORDS can ask for millions of rows. A circle or
// polygon taller than MaxAreaRows is skipped like a shape the platform
// refuses, and so is one that would take the rows held by the image maps of
// the library past MaxLiveAreaRows. Rectangles cost one row whatever their
// size and always count as 1.
constexpr int64_t MaxAreaRows = int64_t{1} << 16;
constexpr int64_t MaxLiveAreaRows = int64_t{1} << 21;
// The rows held by the circle and polygon areas of every live map.
int64_t LiveAreaRows();

class TMapItem : public TObject {
public:
    TMapItem() = default;
    ~TMapItem() override;
    TMapItem(const TMapItem&) = delete;
    TMapItem& operator=(const TMapItem&) = delete;

    // One area from the attributes of an AREA tag, taken in tag order (a
    // later attribute of one kind overrides an earlier one). An area with
    // too few coordinates for its shape, or whose region cannot be made, is
    // skipped silently.
    void AddAreaFromAttributes(const TAttributeList& attributes);

    // X and Y relative to the image's top-left corner. The first area that
    // holds the point decides: true with a new link (serial number and tab
    // index 0) and the area's title when it has an HREF; false when it has
    // none (NOHREF hides the areas beneath it) or no area holds the point.
    bool HitTest(int x, int y, std::string& title, std::unique_ptr<TUrlTarget>& target) const;

    // The MAP's NAME, upper-cased by the reader; images find their map by
    // comparing it exactly.
    std::string MapName;

    struct RegionDeleter {
        void operator()(RegionObject* region) const { DeleteObject(region); }
    };
    struct TArea {
        std::string Href;
        std::string Target;
        std::string Title;
        std::unique_ptr<RegionObject, RegionDeleter> Region;
        int64_t Rows = 0; // what the area holds of LiveAreaRows
    };

    int AreaCount() const { return static_cast<int>(areas_.size()); }
    const TArea& Areas(int index) const { return areas_.at(static_cast<size_t>(index)); }

private:
    std::vector<TArea> areas_;
};

// Cuts the next COORDS token from rest (at most 20 characters kept) and
// removes it, with the separators after it, from rest.
std::string NextCoordToken(std::string& rest);
// The same on a view: rest moves past the token and its separators.
std::string NextCoordToken(std::string_view& rest);

} // namespace orvane
