// The PDF writer on outside drawing: pages of text runs (glyphs of real
// faces at any index, position, size and width, with and without a clip),
// fills, strokes, pictures and clip changes decoded from the bytes, the
// fonts subset and written at the end. Nothing may crash, hang or grow
// without bound, and the file must end with a cross-reference table whose
// offsets name its objects.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/font_engine.h"
#include "platform/print/pdf_writer.h"

namespace {

using namespace orvane;

// Turns the input into a series of drawing calls on PDF pages, then checks the finished file's
// object table. A Bytes cursor supplies both the choice of operation and its arguments, and each
// turn of the loop uses at least one byte, so the input's length bounds the work. Pages are drawn
// one at a time and handed to a single writer, whose output gathers in a string. That string is
// inspected only after Finish.
constexpr size_t MaxInput = 8 * 1024;

// Reads past the end give zero instead of failing, so an operation cut short by the input still
// completes. The bytes are borrowed and must outlive the cursor.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    // The cast restores the sign: two 0xFF bytes give -1, so coordinates span -32768 to 32767.
    int32_t I16() { return static_cast<int16_t>(U8() | (U8() << 8)); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Realizes the 16 fonts (four faces by four styles) at the first text run and keeps them for the
// life of the process, so later runs skip that cost. Bit 0 of style is bold and bit 1 italic, so
// entry 5 is Liberation Serif in bold.
const std::vector<std::shared_ptr<const RealizedFont>>& Fonts() {
    static const auto* fonts = [] {
        auto* list = new std::vector<std::shared_ptr<const RealizedFont>>;
        for (const char* face : {"DejaVu Sans", "Liberation Serif", "Liberation Mono", "IPAGothic"})
            for (int style = 0; style < 4; ++style) {
                TLogFont lf;
                lf.FaceName = face;
                lf.Height = -100;
                lf.Weight = style & 1 ? FW_BOLD : FW_NORMAL;
                lf.Italic = (style & 2) != 0;
                list->push_back(RealizeFont(lf));
            }
        return list;
    }();
    return *fonts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInput) return 0;
    Bytes in(data, size);
    TPageGeometry g;
    g.PhysicalWidth = g.PhysicalHeight = 2000;
    // Offsets reach 255 at most, and 255 + 1600 = 1855 keeps the printable area within the 2000
    // unit sheet.
    g.OffsetX = in.U8();
    g.OffsetY = in.U8();
    g.PrintableWidth = g.PrintableHeight = 1600;
    std::string file;
    PdfWriter writer(
        [&](const unsigned char* d, unsigned n) {
            file.append(reinterpret_cast<const char*>(d), n);
            return true;
        },
        g);
    std::unique_ptr<PdfPage> page = writer.NewPage();
    // Declared outside the loop because SetClip takes its address, which must not dangle while
    // later operations draw.
    std::vector<TRect> clip;
    const uint32_t pixels[4] = {0xFF000000u, 0x00FFFFFFu, 0xFF808080u, 0x7F102030u};
    while (!in.Empty()) {
        // Remainder 6 reaches the default and uses up only this byte.
        switch (in.U8() % 7) {
        case 0: { // a text run
            const auto& fonts = Fonts();
            // A letter's glyph supplies the font reference; its index is replaced below by any
            // 16-bit value, including ones the font lacks.
            GlyphRef base = fonts[in.U8() % fonts.size()]->Glyph(U'a' + in.U8() % 26);
            DeviceTextRun run;
            // Sizes run from 0 to 255.5 and stretches from 0 to 1.75, so both zeros are exercised.
            run.PixelsPerEm = in.U8() + (in.U8() % 4 == 0 ? 0.0 : 0.5);
            run.HorizontalStretch = (in.U8() % 8) / 4.0;
            run.Color = in.U8() * 0x010101u;
            double x = in.I16(), y = in.I16();
            for (int n = in.U8() % 40; n > 0; --n) {
                DeviceGlyph glyph;
                glyph.Glyph = base;
                glyph.Glyph.Index = static_cast<uint32_t>(in.I16()) & 0xFFFF;
                // Negative values keep their high bits under the mask: -1 becomes 0x1FFFFF, beyond
                // the last Unicode code point 0x10FFFF.
                glyph.Char = static_cast<char32_t>(in.I16()) & 0x1FFFFF;
                glyph.X = x;
                glyph.Y = y;
                glyph.Advance = in.U8() / 2.0;
                x += glyph.Advance + in.U8() % 4;
                run.Glyphs.push_back(glyph);
            }
            // Read even when no clip is passed, so the bytes used do not depend on that choice.
            // Its edges may be reversed.
            const TRect own{in.I16(), in.I16(), in.I16(), in.I16()};
            page->Text(run, in.U8() % 2 ? &own : nullptr);
            break;
        }
        case 1:
            page->FillRects({TRect{in.I16(), in.I16(), in.I16(), in.I16()}}, in.U8() * 0x10101u,
                            static_cast<PdfBlend>(in.U8() % 4));
            break;
        case 2: { // a figure, filled or stroked
            DeviceFigure f;
            for (int n = in.U8() % 8; n > 0; --n)
                f.Points.push_back({static_cast<double>(in.I16()), static_cast<double>(in.I16())});
            f.Closed = in.U8() % 2;
            if (in.U8() % 2) {
                page->FillFigures({f}, in.U8() % 2, 0);
            } else {
                DevicePen pen;
                pen.Width = in.U8() / 4.0;
                for (int n = in.U8() % 4; n > 0; --n) pen.Dashes.push_back(in.U8() / 2.0);
                page->StrokeFigures({f}, pen, in.U8() % 2, in.U8() % 2, in.U8() % 3, TRect{0, 0, 1600, 1600});
            }
            break;
        }
        case 3: { // a picture of up to 2 x 2 pixels, possibly mirrored
            PdfPicture p;
            p.Width = 1 + in.U8() % 2;
            p.Height = 1 + in.U8() % 2;
            // Rows stay two entries apart even at width 1, so the second row starts at pixels[2]
            // and the largest picture ends at pixels[3].
            p.Stride = 2;
            p.Pixels = pixels;
            page->Picture(p, in.I16(), in.I16(), in.I16(), in.I16(), in.U8() % 2,
                          static_cast<PdfBlend>(in.U8() % 4));
            break;
        }
        case 4: // the clip
            if (in.U8() % 3 == 0) {
                page->SetClip(nullptr);
            } else {
                // The count may be zero, which passes an empty list, a different case from the
                // null above.
                clip.clear();
                for (int n = in.U8() % 4; n > 0; --n)
                    clip.push_back(TRect{in.I16(), in.I16(), in.I16(), in.I16()});
                page->SetClip(&clip);
            }
            break;
        case 5: // the next page
            writer.AddPage(*page);
            page = writer.NewPage();
            break;
        default: break;
        }
    }
    // The page in progress is added here, so even empty input yields a file with one page.
    writer.AddPage(*page);
    writer.Finish();
    // The table's offsets name their objects.
    const size_t xref = file.rfind("\nxref\n");
    // A match for the table proves the file has at least six characters, so the subtraction cannot
    // wrap.
    if (xref == std::string::npos || file.compare(file.size() - 6, 6, "%%EOF\n") != 0) __builtin_trap();
    // Skips the subsection header and the entry for object 0, leaving line at object 1.
    size_t line = file.find('\n', file.find('\n', xref + 6) + 1) + 1;
    // Table entries are exactly 20 bytes, so id and line advance together.
    for (int id = 1; line + 20 <= file.size() && file.compare(line, 7, "trailer") != 0; ++id, line += 20) {
        // Column 17 follows a ten-digit offset, a space, a five-digit generation and a space;
        // entries not marked n name no object.
        if (file[line + 17] != 'n') continue;
        const size_t offset = std::strtoull(file.c_str() + line, nullptr, 10);
        const std::string head = std::to_string(id) + " 0 obj\n";
        // The range test must come first, since compare throws when the offset is past the end.
        // For id 7 the text there must be "7 0 obj".
        if (offset >= file.size() || file.compare(offset, head.size(), head) != 0) __builtin_trap();
    }
    return 0;
}
