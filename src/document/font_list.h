// TFontList: the font runs of one text run, ordered by Pos; the first starts
// at 0. It owns them. The lookups by position are built with the text runs.
#pragma once

#include "core/free_list.h"
#include "document/font_obj.h"

namespace orvane {

class TFontList : public TFreeList<TFontObj> {};

} // namespace orvane
