// TFontObj: one font run of a text run, with the link it belongs to.
//
// Only what the document uses is here: the link (its serial number ties the
// runs of one link together), the hover state, the link's tab stop window
// and its ticket in the document's tab order. SetHover records the state;
// choosing the state's font, the visited state, metrics, titles, focus and
// the tab stop's handlers are built with the text runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/url_target.h"
#include "document/tab_control.h"
#include "document/tab_order_list.h"
#include "platform/base/object.h"

namespace orvane {

class TSection;

class TFontObj : public TObject {
public:
    TFontObj(TSection* section, int32_t pos);
    ~TFontObj() override;
    TFontObj(const TFontObj&) = delete;
    TFontObj& operator=(const TFontObj&) = delete;

    // Nothing when the flag already has that value.
    void SetHover(bool flag);
    // SetHover on this run and on its neighbours in linkFonts (the
    // document's LinkFonts, in document order) after it and before it, in
    // both directions up to the first run of another link.
    void SetHoverForLink(const std::vector<TFontObj*>& linkFonts, bool flag);

    TSection* Section;
    bool Hover = false;
    // Character index in the run where this font starts.
    int32_t Pos;
    // An empty URL when the run is no link.
    TUrlTarget Link;
    // Only on the first run of a link. Made without an owner component:
    // the run frees it.
    std::unique_ptr<ThtTabcontrol> TabStop;
    // The run's entry in the document's tab order, when it has one.
    TTabOrderSlot TabOrderSlot;
};

} // namespace orvane
