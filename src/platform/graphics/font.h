// TFont: the logical font of a canvas, as the platform class library has it.
//
// A TFont holds a face name, a height in logical units (negative: character
// height, positive: cell height), a style set, a colour and a character set.
// Size is the height expressed in points at the font's PixelsPerInch (96 by
// default; a printer canvas sets its own). Every change fires OnChange, which
// a canvas uses to reselect the font. Handle() gives the HFONT of the current
// description; it is created on demand, owned by the font and replaced after
// a change (so a context must not keep it past an OnChange). Fonts of an
// equal description may share one handle (Assign passes it on); a handle is
// never changed once made.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font_engine.h"

namespace orvane {

enum TFontStyle : uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

// A set of TFontStyle values.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (TFontStyle s : styles) bits_ |= Bit(s);
    }
    constexpr bool Contains(TFontStyle s) const { return (bits_ & Bit(s)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TFontStyles& Include(TFontStyle s) {
        bits_ |= Bit(s);
        return *this;
    }
    constexpr TFontStyles& Exclude(TFontStyle s) {
        bits_ &= static_cast<uint8_t>(~Bit(s));
        return *this;
    }
    constexpr uint8_t Bits() const { return bits_; }
    static constexpr TFontStyles FromBits(uint8_t bits) {
        TFontStyles r;
        r.bits_ = bits & 0x0F;
        return r;
    }
    // Set union, difference and intersection.
    friend constexpr TFontStyles operator+(TFontStyles a, TFontStyles b) {
        return FromBits(a.bits_ | b.bits_);
    }
    friend constexpr TFontStyles operator-(TFontStyles a, TFontStyles b) {
        return FromBits(static_cast<uint8_t>(a.bits_ & ~b.bits_));
    }
    friend constexpr TFontStyles operator*(TFontStyles a, TFontStyles b) {
        return FromBits(a.bits_ & b.bits_);
    }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    static constexpr uint8_t Bit(TFontStyle s) { return static_cast<uint8_t>(1u << s); }
    uint8_t bits_ = 0;
};

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

using TFontCharset = uint8_t;

// Classic pitch values of TLogFont::PitchAndFamily (low two bits).
enum : uint8_t { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };

class TFont {
public:
    static constexpr const char* DefaultName = "MS Sans Serif";
    static constexpr int32_t DefaultHeight = -11;
    static constexpr int DefaultPixelsPerInch = 96;

    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    virtual ~TFont();

    // Copies name, height, style, colour, character set and pitch. When the
    // two fonts have different PixelsPerInch the point size is kept (the
    // height is recomputed at this font's PixelsPerInch), so a screen font
    // assigned to a printer font prints at the same size. OnChange fires once.
    virtual void Assign(const TFont& source);

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);

    int32_t Height() const { return height_; }
    void SetHeight(int32_t height);

    // Points at PixelsPerInch: Size = -MulDiv(Height, 72, PixelsPerInch);
    // SetSize sets Height = -MulDiv(Size, PixelsPerInch, 72).
    int32_t Size() const;
    void SetSize(int32_t points);

    // Changing PixelsPerInch keeps Height (the logical font is unchanged; only
    // Size reads differently), so it does not fire OnChange.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi);

    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);

    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);

    // The handle of the current description; created on first use, owned by
    // this font, replaced after any change of the description (not the colour).
    HFONT Handle() const;

    // The logical font the handle is made from.
    TLogFont GetLogFont() const;

    // The realised font (metrics, advances) of the current description.
    std::shared_ptr<const RealizedFont> Realized() const;

    std::function<void(TFont&)> OnChange;

protected:
    // Drops the handle when the description changed, then fires OnChange.
    virtual void Changed(bool descriptionChanged = true);

    // Whether this font describes other's logical font (the colour aside)
    // with other's height replaced by height.
    bool SameDescription(const TFont& other, int32_t height) const;

private:
    std::string name_ = DefaultName;
    int32_t height_ = DefaultHeight;
    int pixelsPerInch_ = DefaultPixelsPerInch;
    TFontStyles style_;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = TFontPitch::fpDefault;
    // Changed() with the handle to take instead of the dropped one.
    void ChangedTo(bool descriptionChanged, std::shared_ptr<FontObject> replacement);

    mutable std::shared_ptr<FontObject> handle_;
};

} // namespace orvane
