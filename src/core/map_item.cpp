/*
 * Turns the attributes of an AREA tag into a platform region with its link, and finds the link
 * under a point. An area is built in three steps: read all attributes, count the rows the shape
 * would span, then make the region, so an oversized shape is dropped before it costs anything.
 * Areas stay in the order they were added, and the hit test walks that order. All maps share one
 * row counter; each area remembers its own share, which the map's destructor gives back.
 */
#include "core/map_item.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/attributes.h"
#include "core/url_target.h"
#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
#include "platform/base/strings.h"

namespace orvane {

namespace {

enum class TAreaShape { Rect, Circle, Poly };

// One library, one thread: the rows of every live map's areas.
int64_t liveAreaRows = 0;

} // namespace

int64_t LiveAreaRows() { return liveAreaRows; }

// Subtracts the figure stored with each area instead of computing it again, so the shared counter
// falls by exactly what the area added. The regions themselves are freed afterwards by their
// deleter.
TMapItem::~TMapItem() {
    for (const TArea& area : areas_) liveAreaRows -= area.Rows;
}

// Cuts at whichever comes first, comma or blank: "10, 20" gives "10" and leaves "20". A leading
// separator, as in ",5", gives an empty token but still shortens rest, which the loop over COORDS
// relies on.
std::string NextCoordToken(std::string_view& rest) {
    constexpr size_t kKept = 20;
    std::string token;
    const size_t comma = rest.find(',');
    const size_t blank = rest.find(' ');
    if (comma != std::string_view::npos && (blank == std::string_view::npos || comma < blank)) {
        token = rest.substr(0, std::min(comma, kKept));
        rest.remove_prefix(comma + 1);
    } else if (blank == std::string_view::npos) {
        token = Trim(rest);
        rest = {};
    } else {
        token = rest.substr(0, std::min(blank, kKept));
        rest.remove_prefix(blank + 1);
    }
    // Matters for the last token only; the other two branches have already cut theirs.
    if (token.size() > kKept) token.resize(kKept);
    // A run of separators counts as one, so "1, ,2" holds two tokens and not three.
    size_t skip = 0;
    while (skip < rest.size() && (rest[skip] == ',' || rest[skip] == ' ')) ++skip;
    rest.remove_prefix(skip);
    return token;
}

std::string NextCoordToken(std::string& rest) {
    std::string_view view = rest;
    std::string token = NextCoordToken(view);
    // The view still points into rest here, so the remainder is copied into a new string before
    // rest is replaced.
    rest = std::string(view);
    return token;
}

void TMapItem::AddAreaFromAttributes(const TAttributeList& attributes) {
    TAreaShape shape = TAreaShape::Rect;
    std::string href;
    std::string target;
    std::string title;
    std::vector<int32_t> coords;

    for (const auto& a : attributes) {
        if (!a) continue;
        switch (a->Sym) {
        case symTitle: title = a->Value; break;
        case symHref: href = a->Value; break;
        // Only clears what has been read so far; an HREF later in the tag sets the link again.
        case symNohref: href.clear(); break;
        case symTarget: target = a->Value; break;
        case symShape: {
            // Four letters are enough to tell the shapes apart, so "circ" and "circle", or "poly"
            // and "polygon", mean the same.
            std::string s = LowerCase(a->Value).substr(0, 4);
            if (s == "circ")
                shape = TAreaShape::Circle;
            else if (s == "poly")
                shape = TAreaShape::Poly;
            break;
        }
        case symCoords: {
            coords.clear();
            const std::string value = Trim(a->Value);
            // A view walks the value: cutting each token off the front of a
            // string would move a long attribute once per coordinate.
            std::string_view rest = value;
            // Every token consumes at least one character, so this ends.
            while (!rest.empty() && static_cast<int>(coords.size()) < MaxAreaCoords)
                coords.push_back(StrToIntDef(NextCoordToken(rest), 0));
            break;
        }
        default: break;
        }
    }

    const size_t n = coords.size();
    // The rows a circle or polygon spans, checked before its region is made.
    int64_t rows = 0;
    if (shape == TAreaShape::Circle && n >= 3) {
        // A radius of 10 spans 21 rows, the centre row included. Widening before abs keeps the
        // most negative 32-bit radius from overflowing.
        rows = 2 * std::abs(int64_t{coords[2]}) + 1;
    } else if (shape == TAreaShape::Poly && n >= 6) {
        int64_t top = coords[1], bottom = coords[1];
        // The Y values sit at the odd indexes. Y values of 5, 40 and 12 make 40 - 5 + 1 = 36 rows.
        for (size_t i = 1; i < n; i += 2) {
            top = std::min<int64_t>(top, coords[i]);
            bottom = std::max<int64_t>(bottom, coords[i]);
        }
        rows = bottom - top + 1;
    }
    // Rows is still 0 for a rectangle or for too few coordinates, so neither is refused here; the
    // latter end at the null region below.
    if (rows > MaxAreaRows || liveAreaRows + rows > MaxLiveAreaRows) return;

    HRGN region = nullptr;
    // A shape the platform refuses (too much work for its size) is skipped
    // like one with too few coordinates. Coordinates come from the document:
    // sums are made in 64 bits and clamped before they reach the region calls.
    try {
        switch (shape) {
        case TAreaShape::Rect:
            // The platform leaves out a region's right and bottom edges, hence the 1 added:
            // 0,0,9,9 covers ten pixels each way.
            if (n >= 4)
                region = CreateRectRgn(coords[0], coords[1], ClampToInt32(int64_t{coords[2]} + 1),
                                       ClampToInt32(int64_t{coords[3]} + 1));
            break;
        case TAreaShape::Circle:
            if (n >= 3) {
                int64_t x = coords[0], y = coords[1], r = coords[2];
                region = CreateEllipticRgn(ClampToInt32(x - r), ClampToInt32(y - r), ClampToInt32(x + r + 1),
                                           ClampToInt32(y + r + 1));
            }
            break;
        case TAreaShape::Poly:
            if (n >= 6) {
                std::vector<TPoint> points;
                points.reserve(n / 2);
                // An odd number at the end has no partner and is dropped: seven numbers make three
                // points.
                for (size_t i = 0; i + 1 < n; i += 2) points.push_back(TPoint{coords[i], coords[i + 1]});
                region = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
            }
            break;
        }
    } catch (const EOutOfResources&) {
        region = nullptr;
    }
    if (!region) return;

    TArea area;
    area.Region.reset(region);
    area.Href = std::move(href);
    area.Target = std::move(target);
    area.Title = std::move(title);
    area.Rows = rows;
    areas_.push_back(std::move(area));
    // Counted last, once the area is stored, so an early return or a failed push_back leaves the
    // counter unchanged.
    liveAreaRows += rows;
}

bool TMapItem::HitTest(int x, int y, std::string& title, std::unique_ptr<TUrlTarget>& target) const {
    for (const TArea& area : areas_) {
        if (!PtInRegion(area.Region.get(), x, y)) continue;
        // Ends the search instead of trying the next area, so an area without a link covers those
        // added after it. Title and target are left as the caller passed them.
        if (area.Href.empty()) return false;
        target = std::make_unique<TUrlTarget>();
        target->Url = area.Href;
        target->Target = area.Target;
        title = area.Title;
        return true;
    }
    return false;
}

} // namespace orvane
