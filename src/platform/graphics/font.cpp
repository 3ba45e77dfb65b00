#include "platform/graphics/font.h"

#include <cstdlib>

namespace orvane {

namespace {

// a * b / c rounded half away from zero, in 64 bits so that no size
// overflows; -1 for a zero divisor, as MulDiv answers, but results beyond 32
// bits saturate where MulDiv answers -1: a font too large to express would
// turn into a one-pixel one.
int32_t MulDivSaturating(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    int64_t q = c;
    bool negative = (p < 0) != (q < 0);
    uint64_t up = static_cast<uint64_t>(p < 0 ? -p : p);
    uint64_t uq = static_cast<uint64_t>(q < 0 ? -q : q);
    uint64_t r = (up + uq / 2) / uq;
    if (r > 0x7FFFFFFFu) r = 0x7FFFFFFFu;
    int64_t v = static_cast<int64_t>(r);
    return static_cast<int32_t>(negative ? -v : v);
}

} // namespace

TFont::TFont() = default;

TFont::~TFont() = default;

bool TFont::SameDescription(const TFont& other, int32_t height) const {
    return height_ == height && style_ == other.style_ && charset_ == other.charset_ &&
           pitch_ == other.pitch_ && name_ == other.name_;
}

void TFont::Assign(const TFont& source) {
    if (&source == this) return;
    const int32_t height = pixelsPerInch_ != source.pixelsPerInch_
                               ? -MulDivSaturating(source.Size(), pixelsPerInch_, 72)
                               : source.height_;
    const bool descriptionChanged = !SameDescription(source, height);
    name_ = source.name_;
    height_ = height;
    style_ = source.style_;
    color_ = source.color_;
    charset_ = source.charset_;
    pitch_ = source.pitch_;
    // An equal description takes the source's handle along: a handle never
    // changes once made, so sharing it spares realising the same font for
    // every copy of a style's font. The rest of the description is the
    // source's now; only a height rescaled for another resolution differs.
    std::shared_ptr<FontObject> shared;
    if (source.handle_ && height_ == source.height_) {
        if (descriptionChanged)
            shared = source.handle_;
        else if (!handle_)
            handle_ = source.handle_;
    }
    ChangedTo(descriptionChanged, std::move(shared));
}

void TFont::SetName(const std::string& name) {
    if (name.empty() || name == name_) return; // an empty name keeps the current face
    name_ = name;
    Changed();
}

void TFont::SetHeight(int32_t height) {
    if (height == height_) return;
    height_ = height;
    Changed();
}

int32_t TFont::Size() const { return -MulDivSaturating(height_, 72, pixelsPerInch_); }

void TFont::SetSize(int32_t points) { SetHeight(-MulDivSaturating(points, pixelsPerInch_, 72)); }

void TFont::SetPixelsPerInch(int ppi) {
    if (ppi > 0) pixelsPerInch_ = ppi;
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed(false);
}

void TFont::SetCharset(TFontCharset charset) {
    if (charset == charset_) return;
    charset_ = charset;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == pitch_) return;
    pitch_ = pitch;
    Changed();
}

TLogFont TFont::GetLogFont() const {
    TLogFont lf;
    lf.Height = height_;
    lf.Weight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.Italic = style_.Contains(fsItalic);
    lf.Underline = style_.Contains(fsUnderline);
    lf.StrikeOut = style_.Contains(fsStrikeOut);
    lf.CharSet = charset_;
    lf.FaceName = name_;
    switch (pitch_) {
    case TFontPitch::fpDefault: lf.PitchAndFamily = DEFAULT_PITCH; break;
    case TFontPitch::fpFixed: lf.PitchAndFamily = FIXED_PITCH; break;
    case TFontPitch::fpVariable: lf.PitchAndFamily = VARIABLE_PITCH; break;
    }
    return lf;
}

HFONT TFont::Handle() const {
    if (!handle_) handle_ = std::make_shared<FontObject>(GetLogFont());
    return handle_.get();
}

std::shared_ptr<const RealizedFont> TFont::Realized() const { return Handle()->Realized(); }

void TFont::Changed(bool descriptionChanged) { ChangedTo(descriptionChanged, nullptr); }

void TFont::ChangedTo(bool descriptionChanged, std::shared_ptr<FontObject> replacement) {
    // The old handle lives until the listeners ran: a canvas reselecting in
    // OnChange still finds the previous font selected in its context.
    std::shared_ptr<FontObject> old;
    if (descriptionChanged) {
        old = std::move(handle_);
        handle_ = std::move(replacement);
    }
    if (OnChange) OnChange(*this);
}

} // namespace orvane
