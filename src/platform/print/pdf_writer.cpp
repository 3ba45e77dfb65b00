// Our PDF writer for print jobs.
#include "platform/print/pdf_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "platform/base/exceptions.h"
#include "platform/print/pdf_fonts.h"

namespace orvane {

namespace {

// A code's bytes in a literal string, high byte first: half the size of hex
// (the bytes a literal string cannot hold as they are are escaped).
// The bytes a literal string holds as they are.
constexpr std::array<bool, 256> PlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c) plain[static_cast<size_t>(c)] = true;
    // Bare parentheses could nest in or end the string, a backslash starts an escape, and readers
    // take a bare carriage return for a line feed, which would change the code.
    for (unsigned char c : {'(', ')', '\\', '\r', '\n'}) plain[c] = false;
    return plain;
}();

bool PlainInString(char c) { return PlainBytes[static_cast<unsigned char>(c)]; }

// Appends the low bytes of value, escaped for a literal string. As two bytes, 0x0141 takes the
// fast path, while the low byte of 0x0128 is an opening parenthesis, so the loop writes 0x01, a
// backslash and the parenthesis.
void AppendCode(std::string& out, uint32_t value, int bytes) {
    if (bytes == 2) {
        // Most codes need no escape: both bytes at once.
        const char two[2] = {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
        if (PlainInString(two[0]) && PlainInString(two[1])) {
            out.append(two, 2);
            return;
        }
    }
    for (int shift = bytes * 8 - 8; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((value >> shift) & 0xFF);
        switch (c) {
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += c;
            break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
}

// A correction within a line larger than this (thousandths of the em) is a
// jump: the text matrix is set anew instead.
constexpr double MaxAdjustment = 100000;
// Corrections below this (thousandths of the em) are not written: at most
// a fiftieth of a pixel at screen sizes, and what is left out never adds up
// (the next glyph's correction counts from where the reader placed it).
constexpr long MinAdjustment = 3;

// The result carries its own parentheses, so Finish appends it straight after the key. The closing
// Z marks the time as UTC.
std::string CreationDate() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "(D:%Y%m%d%H%M%SZ)", &utc);
    return text;
}

} // namespace

// ---- the page -------------------------------------------------------------

PdfPage::PdfPage(PdfWriter& writer) : writer_(writer) {
    const TPageGeometry& g = writer.geometry_;
    const double sx = 72.0 / g.DpiX, sy = 72.0 / g.DpiY;
    content_.reserve(64 * 1024);
    // Device pixels, y down, from the printable corner; cut to the printable area.
    content_ += "q ";
    // The y axis is flipped from the printable top: with 600 dpi, a PhysicalHeight of 7000 and an
    // OffsetY of 100, the last number is 6900 * 0.12 = 828, 12 points below the page's top edge at
    // 840.
    Num(sx);
    content_ += "0 0 ";
    Num(-sy);
    Num(g.OffsetX * sx);
    Num((static_cast<double>(g.PhysicalHeight) - g.OffsetY) * sy);
    content_ += "cm\n";
    Rect(TRect{0, 0, g.PrintableWidth, g.PrintableHeight});
    content_ += "W n\n";
    fill_ = 0; // black at the start of a page
    stroke_ = 0;
}

void PdfPage::Rect(const TRect& r) {
    Num(r.Left);
    Num(r.Top);
    Num(static_cast<double>(int64_t{r.Right} - r.Left));
    Num(static_cast<double>(int64_t{r.Bottom} - r.Top));
    content_ += "re ";
}

// Closes the string, then the array around it, which shows the pending glyphs. Operators cannot
// stand inside a TJ array, so this must come before one is written. Matrix and pen stay valid, so
// a later glyph can open a new array and go on from there.
void PdfPage::EndArray() {
    if (inString_) {
        content_ += ')';
        inString_ = false;
    }
    if (inArray_) {
        content_ += "]TJ\n";
        inArray_ = false;
    }
}

// Font, render mode and line width outlast a text object, so their tracked values are kept; the
// text matrix is lost, and Text sets it again after the next BT.
void PdfPage::EndText() {
    EndArray();
    if (inText_) {
        content_ += "ET\n";
        inText_ = false;
    }
}

// The text object is closed first, as q and Q may not straddle it. Q also undoes the colours, font
// and bold settings written since the clip's q, so the tracked state goes back too.
void PdfPage::EndTextClip() {
    if (!textClipOpen_) return;
    EndText();
    content_ += "Q\n";
    textClipOpen_ = false;
    Restore(textClipSaved_);
}

// Closes from the inside out: text, a run's clip, the page clip, then the q written by the
// constructor.
void PdfPage::Close() {
    EndText();
    EndTextClip();
    if (clipOpen_) {
        content_ += "Q\n";
        clipOpen_ = false;
    }
    content_ += "Q\n";
}

// current is fill_ or stroke_, and op must be the matching operator. Colours are cut to 24 bits,
// so -1 for unknown equals none of them. An open text object may stay, since colour operators are
// allowed inside it.
void PdfPage::SetColor(int64_t& current, COLORREF color, const char* op) {
    const int64_t c = color & 0xFFFFFF;
    if (current == c) return;
    EndArray();
    current = c;
    Num(GetRValue(color) / 255.0);
    Num(GetGValue(color) / 255.0);
    Num(GetBValue(color) / 255.0);
    content_ += op;
}

void PdfPage::SetBlend(PdfBlend blend) {
    content_ += "/G";
    AppendPdfInt(content_, writer_.BlendResource(blend));
    content_ += " gs ";
}

// Replaces the page clip. A PDF clip can only shrink, so the old one is dropped with Q before a
// new q; a text run's clip nests inside it and has to go first.
void PdfPage::SetClip(const std::vector<TRect>* rects) {
    if (!rects) {
        if (!clipOpen_) return;
    } else if (clipOpen_ && clip_ == *rects) {
        return;
    }
    EndText();
    EndTextClip();
    if (clipOpen_) {
        content_ += "Q\n";
        clipOpen_ = false;
        Restore(clipSaved_);
    }
    clip_.clear();
    if (!rects) return;
    clip_ = *rects;
    clipSaved_ = Save();
    content_ += "q ";
    clipOpen_ = true;
    if (clip_.empty()) {
        content_ += "0 0 0 0 re "; // nothing shows
    } else {
        // One path holding all the rectangles clips to their union; a W for each would leave their
        // intersection.
        for (const TRect& r : clip_) Rect(r);
    }
    content_ += "W n\n";
}

// Tells whether a box overlaps the clips; edges that merely touch do not count. The two clips are
// tested apart, so a box may pass although no part of it lies in both, which costs output but
// loses nothing. An open clip without rectangles hides everything.
bool PdfPage::Visible(double left, double top, double right, double bottom, const TRect* clip) const {
    auto meets = [&](const TRect& r) {
        return r.Left < right && left < r.Right && r.Top < bottom && top < r.Bottom;
    };
    if (clip && !meets(*clip)) return false;
    if (!clipOpen_) {
        const TPageGeometry& g = writer_.geometry_;
        return meets(TRect{0, 0, g.PrintableWidth, g.PrintableHeight});
    }
    for (const TRect& r : clip_)
        if (meets(r)) return true;
    return false;
}

void PdfPage::FillRects(const std::vector<TRect>& rects, COLORREF color, PdfBlend blend) {
    if (rects.empty()) return;
    EndTextClip();
    EndText();
    // Only this fill blends: the page's state stays normal.
    const bool blended = blend != PdfBlend::Normal;
    // Q brings back the colour in force before q, so the tracked state must follow, or a later
    // fill could skip a colour it needs.
    const Saved before = Save();
    if (blended) {
        content_ += "q ";
        SetBlend(blend);
    }
    SetFill(color);
    for (const TRect& r : rects) Rect(r);
    // A single nonzero fill paints overlapping rectangles once; painting them one by one would
    // blend the overlap twice.
    content_ += "f\n";
    if (blended) {
        content_ += "Q\n";
        Restore(before);
    }
}

void PdfPage::FillFigures(const std::vector<DeviceFigure>& figures, bool winding, COLORREF color) {
    bool any = false;
    for (const DeviceFigure& f : figures) any = any || !f.Points.empty();
    if (!any) return;
    EndTextClip();
    EndText();
    SetFill(color);
    for (const DeviceFigure& f : figures) {
        if (f.Points.empty()) continue;
        Num(f.Points[0].X);
        Num(f.Points[0].Y);
        content_ += "m ";
        for (size_t i = 1; i < f.Points.size(); ++i) {
            Num(f.Points[i].X);
            Num(f.Points[i].Y);
            content_ += "l ";
        }
        content_ += "h ";
    }
    // The figures share one path so that they can cut holes in each other: with f*, a square
    // inside another stays empty, while with f that depends on their directions.
    content_ += winding ? "f\n" : "f*\n";
}

// Cuts the figures to runs near bounds and strokes those. Each dashed path is given its run's own
// dash offset, so that cutting does not shift the pattern.
void PdfPage::StrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen, bool roundCaps,
                            bool squareCaps, int join, const TRect& bounds) {
    double period = 0;
    for (double d : pen.Dashes) period += d;
    const std::vector<double> dashes = CappedDashes(pen, roundCaps || squareCaps);
    const std::vector<StrokeRun> runs =
        ClipStrokeFigures(figures, bounds, StrokeClipMargin(pen.Width), period);
    if (runs.empty()) return;
    EndTextClip();
    EndText();
    SetStroke(pen.Color);
    Num(pen.Width);
    content_ += "w ";
    content_ += roundCaps ? "1 J " : squareCaps ? "2 J " : "0 J ";
    AppendPdfInt(content_, join);
    content_ += " j 10 M\n";
    for (size_t k = 0; k < runs.size(); ++k) {
        const DeviceFigure& f = runs[k].Figure;
        // Half a pixel moves the line to pixel centres: at pixel 10 a line of width 1 runs along
        // 10.5 and covers 10 to 11.
        Num(f.Points[0].X + 0.5);
        Num(f.Points[0].Y + 0.5);
        content_ += "m ";
        for (size_t i = 1; i < f.Points.size(); ++i) {
            Num(f.Points[i].X + 0.5);
            Num(f.Points[i].Y + 0.5);
            content_ += "l ";
        }
        if (f.Closed) content_ += "h ";
        if (!EndsStrokePath(runs, k, !dashes.empty())) continue;
        if (!dashes.empty()) {
            content_ += '[';
            for (double d : dashes) Num(d);
            content_ += "] ";
            Num(runs[k].DashOffset);
            content_ += "d ";
        }
        content_ += "S\n";
    }
    // The dash pattern is not in the tracked state, and bold text is stroked too, so lines go back
    // to solid here.
    if (!dashes.empty()) content_ += "[] 0 d\n";
    boldWidth_ = -1; // the line width changed
}

// Collects glyphs in a TJ array and tracks in penX_ where a reader's pen will stand, so that a
// correction or a new matrix is written just where the layout departs from the font's widths.
// Array and text object stay open on return, and a run on the same line can continue them; other
// drawing closes them first.
void PdfPage::Text(const DeviceTextRun& run, const TRect* clip) {
    if (run.Glyphs.empty() || !(run.PixelsPerEm > 0)) return;
    const double d = run.PixelsPerEm;
    const double a = run.PixelsPerEm * std::fabs(run.HorizontalStretch);
    // Glyphs squeezed to nothing show nothing (and would make the text
    // matrix singular).
    if (!(a > 0) || !std::isfinite(a) || !std::isfinite(d)) return;
    const double em = d, emX = a;
    PdfFontSet& fonts = *writer_.fonts_;
    // A run shows whole or not at all: a run some of whose glyphs can be
    // seen is written with the rest (cut by the clip), one wholly outside
    // the clip (beyond a page's edge) is left out.
    bool seen = false;
    // The box is wider than the glyph's cell: with em and emX of 40, a glyph at (100, 200) is
    // tested as 80 to 160 across and 140 to 220 down.
    for (const DeviceGlyph& g : run.Glyphs)
        if (Visible(g.X - emX / 2, g.Y - 1.5 * em, g.X + 1.5 * emX, g.Y + em / 2, clip)) {
            seen = true;
            break;
        }
    if (!seen) return;
    // The run's own clip.
    const bool sameClip = clip ? textClipOpen_ && textClip_ == *clip : !textClipOpen_;
    if (!sameClip) {
        EndTextClip();
        if (clip) {
            EndText();
            textClipSaved_ = Save();
            content_ += "q ";
            Rect(*clip);
            content_ += "W n\n";
            textClipOpen_ = true;
            textClip_ = *clip;
        }
    }
    SetFill(run.Color);
    // The state a glyph needs (stroke colour, text object, render mode, line
    // width, font) is gone through only when its font or synthetic style
    // differs from the glyph before it: nothing between glyphs changes it.
    bool stateKnown = false;
    int stateFont = 0;
    bool stateBold = false, stateSlant = false;
    double c = 0;
    for (const DeviceGlyph& g : run.Glyphs) {
        // The pen stays where it is, so the next glyph's correction spans the gap.
        if (!g.Glyph.Face) continue;
        // The width the layout gave the glyph: fonts carry it, so that only
        // spaces and extra spacing need position corrections.
        const PdfGlyphCode code = fonts.Map(g.Glyph, g.Char, g.Advance > 0 ? g.Advance * 1000 / a : 0, a);
        bool place = false;
        if (!stateKnown || code.Font != stateFont || code.StrokeBold != stateBold ||
            code.Slant != stateSlant) {
            stateKnown = true;
            stateFont = code.Font;
            stateBold = code.StrokeBold;
            stateSlant = code.Slant;
            // Bold is drawn by stroking the outline as well as filling it, so both need the text's
            // colour.
            if (code.StrokeBold) SetStroke(run.Color);
            if (!inText_) {
                content_ += "BT\n";
                inText_ = true;
                place = true; // a text object starts with the identity matrix
            }
            const int bold = code.StrokeBold ? 1 : 0;
            if (boldState_ != bold) {
                EndArray();
                content_ += bold ? "2 Tr\n" : "0 Tr\n";
                boldState_ = bold;
            }
            // The width is in device pixels, as the text matrix does not scale it: at 48 pixels
            // per em the line is 2 wide, adding 1 on either side of the outline.
            if (bold && boldWidth_ != d / 24) {
                EndArray();
                boldWidth_ = d / 24;
                Num(boldWidth_);
                content_ += "w\n";
            }
            // Shears a slanted glyph so that a point one em up moves 0.2 em to the right.
            c = code.Slant ? 0.2 * d : 0;
            if (font_ != code.Font) {
                EndArray();
                content_ += "/F";
                AppendPdfInt(content_, code.Font);
                content_ += " 1 Tf\n";
                font_ = code.Font;
                place = true;
            }
        }
        if (place || a != a_ || c != c_ || d != d_ || g.Y != lineY_) {
            place = true;
        } else {
            // Numbers in the array move the pen back, in thousandths of the em: with a_ 60, the
            // pen at 130 and the glyph at 133, shift is -50 and the pen goes 3 forward.
            const double shift = (penX_ - g.X) * 1000 / a_;
            const double k =
                std::fabs(shift) < 0x1p52 ? static_cast<double>(PdfRoundHalfAway(shift)) : std::round(shift);
            if (std::fabs(k) > MaxAdjustment) {
                place = true;
            } else if (std::fabs(k) >= MinAdjustment) {
                if (inString_) {
                    content_ += ')';
                    inString_ = false;
                }
                if (!inArray_) {
                    content_ += '[';
                    inArray_ = true;
                }
                AppendPdfInt(content_, static_cast<int64_t>(k));
                // The pen follows the rounded number just written, not g.X, so the rounding error
                // counts in the next glyph's correction.
                penX_ -= k * a_ / 1000;
            }
        }
        if (place) {
            EndArray();
            a_ = a;
            c_ = c;
            d_ = d;
            // A run's matrix mostly has the scale and shear of the one
            // before: their text is kept.
            if (a != matrixA_ || c != matrixC_ || d != matrixD_ || matrixText_.empty()) {
                matrixA_ = a;
                matrixC_ = c;
                matrixD_ = d;
                matrixText_.clear();
                AppendPdfNumber(matrixText_, a);
                matrixText_ += " 0 ";
                AppendPdfNumber(matrixText_, c);
                matrixText_ += ' ';
                AppendPdfNumber(matrixText_, -d);
                matrixText_ += ' ';
            }
            content_ += matrixText_;
            Num(g.X);
            Num(g.Y);
            content_ += "Tm\n";
            lineY_ = g.Y;
            penX_ = g.X;
        }
        if (!inArray_) {
            content_ += '[';
            inArray_ = true;
        }
        if (!inString_) {
            content_ += '(';
            inString_ = true;
        }
        AppendCode(content_, code.Code, code.CodeBytes);
        penX_ += code.Advance * a_ / 1000;
    }
}

// Checks visibility first, because ImageResource converts the pixels and writes a new object on
// each call, even for a picture used before. The page content just names that object.
void PdfPage::Picture(const PdfPicture& picture, double destX, double destY, double destWidth,
                      double destHeight, bool interpolate, PdfBlend blend) {
    if (picture.Width <= 0 || picture.Height <= 0 || !picture.Pixels) return;
    if (!Visible(std::min(destX, destX + destWidth), std::min(destY, destY + destHeight),
                 std::max(destX, destX + destWidth), std::max(destY, destY + destHeight), nullptr))
        return;
    const int image = writer_.ImageResource(picture, interpolate);
    EndTextClip();
    EndText();
    content_ += "q ";
    if (blend != PdfBlend::Normal) SetBlend(blend);
    Num(destWidth);
    content_ += "0 0 ";
    // An image fills the unit square with its top row at 1, so y is flipped: for destY 100 and
    // destHeight 50, 1 maps to -50 + 150 = 100 and 0 to 150.
    Num(-destHeight);
    Num(destX);
    Num(destY + destHeight);
    content_ += "cm /Im";
    AppendPdfInt(content_, image);
    content_ += " Do Q\n";
}

// ---- the writer -----------------------------------------------------------

PdfWriter::PdfWriter(PdfOutput::WriteFunction write, const TPageGeometry& geometry, bool deflateAside)
    : out_(std::move(write), deflateAside), geometry_(geometry) {
    fonts_ = std::make_unique<PdfFontSet>(out_);
    // Page objects refer to these two before their content is known, so the ids are reserved now
    // and Finish writes the objects.
    pagesId_ = out_.Reserve();
    resourcesId_ = out_.Reserve();
}

// Defined here, where PdfFontSet is complete, as unique_ptr needs the full type to delete it.
PdfWriter::~PdfWriter() = default;

void PdfWriter::Check(const char* what) const {
    if (out_.Failed()) throw EPrinter(std::string("Cannot write the PDF output (") + what + ")");
}

std::unique_ptr<PdfPage> PdfWriter::NewPage() {
    if (finished_) throw EPrinter("The PDF output is already complete");
    return std::unique_ptr<PdfPage>(new PdfPage(*this));
}

void PdfWriter::AddPage(PdfPage& page) {
    if (finished_) throw EPrinter("The PDF output is already complete");
    // Closing appends the operators that balance the content, so it has to come before the content
    // is moved out.
    page.Close();
    const int content = out_.Reserve();
    // Deflated while the next page is drawn; the page object waits behind it.
    out_.StreamAside(content, "", std::move(page.content_));
    page.content_.clear();
    const int id = out_.Reserve();
    std::string body = "<</Type/Page/Parent ";
    AppendPdfRef(body, pagesId_);
    body += "/MediaBox[0 0 ";
    AppendPdfNumber(body, geometry_.PhysicalWidth * 72.0 / geometry_.DpiX);
    body += ' ';
    AppendPdfNumber(body, geometry_.PhysicalHeight * 72.0 / geometry_.DpiY);
    body += "]/Resources ";
    AppendPdfRef(body, resourcesId_);
    body += "/Contents ";
    AppendPdfRef(body, content);
    body += ">>";
    out_.Object(id, body);
    pages_.push_back(id);
    Check("page");
}

// The enum value doubles as the resource number. First use reserves an object id, so pages can
// name the state before Finish writes it.
int PdfWriter::BlendResource(PdfBlend blend) {
    const int key = static_cast<int>(blend);
    auto it = blends_.find(key);
    if (it != blends_.end()) return key;
    blends_.emplace(key, out_.Reserve());
    return key;
}

// Splits the pixels into packed RGB and, when some pixel is not opaque, a separate grey mask:
// 0x80FF0000 gives the bytes FF 00 00 and the mask value 80. Picture has already checked that the
// size is positive and Pixels is set.
int PdfWriter::ImageResource(const PdfPicture& picture, bool interpolate) {
    const size_t w = static_cast<size_t>(picture.Width), h = static_cast<size_t>(picture.Height);
    std::string rgb, alpha;
    rgb.resize(w * h * 3);
    bool masked = false;
    for (size_t y = 0; y < h; ++y) {
        const uint32_t* row = picture.Pixels + y * static_cast<size_t>(picture.Stride);
        char* out = rgb.data() + y * w * 3;
        for (size_t x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            out[3 * x] = static_cast<char>((p >> 16) & 0xFF);
            out[3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
            out[3 * x + 2] = static_cast<char>(p & 0xFF);
            if ((p >> 24) != 0xFF) masked = true;
        }
    }
    std::string entries = "/Type/XObject/Subtype/Image/Width ";
    AppendPdfInt(entries, picture.Width);
    entries += "/Height ";
    AppendPdfInt(entries, picture.Height);
    entries += "/BitsPerComponent 8";
    if (interpolate) entries += "/Interpolate true";
    if (masked) {
        alpha.resize(w * h);
        for (size_t y = 0; y < h; ++y) {
            const uint32_t* row = picture.Pixels + y * static_cast<size_t>(picture.Stride);
            for (size_t x = 0; x < w; ++x) alpha[y * w + x] = static_cast<char>(row[x] >> 24);
        }
        const int mask = out_.Reserve();
        // The mask copies the entries gathered so far, and with them the picture's size and
        // smoothing, before /SMask is added.
        out_.Stream(mask, entries + "/ColorSpace/DeviceGray", alpha);
        entries += "/SMask ";
        AppendPdfRef(entries, mask);
    }
    entries += "/ColorSpace/DeviceRGB";
    const int id = out_.Reserve();
    out_.Stream(id, entries, rgb);
    // The index is the name, not the object id: the first picture is /Im0.
    images_.push_back(id);
    return static_cast<int>(images_.size() - 1);
}

// Writes what the pages share, after the last page because drawing can still add fonts, images and
// blends. Setting finished_ first makes a second call return at once, even after a failure, and
// makes NewPage and AddPage refuse.
void PdfWriter::Finish() {
    if (finished_) return;
    finished_ = true;
    out_.Drain();
    fonts_->WriteAll(out_);
    std::string res = "<</ProcSet[/PDF/Text/ImageB/ImageC]";
    if (!fonts_->Fonts().empty()) {
        res += "/Font<<";
        for (const auto& [font, id] : fonts_->Fonts()) {
            res += "/F";
            AppendPdfInt(res, font);
            res += ' ';
            AppendPdfRef(res, id);
        }
        res += ">>";
    }
    if (!images_.empty()) {
        res += "/XObject<<";
        for (size_t i = 0; i < images_.size(); ++i) {
            res += "/Im";
            AppendPdfInt(res, static_cast<int64_t>(i));
            res += ' ';
            AppendPdfRef(res, images_[i]);
        }
        res += ">>";
    }
    if (!blends_.empty()) {
        // Indexed by the PdfBlend value, so the order must match the enum, and a new blend needs
        // its name here.
        static const char* const Names[] = {"Normal", "Multiply", "Lighten", "Difference"};
        res += "/ExtGState<<";
        for (const auto& [blend, id] : blends_) {
            res += "/G";
            AppendPdfInt(res, blend);
            res += ' ';
            AppendPdfRef(res, id);
            std::string state = "<</Type/ExtGState/BM/";
            state += Names[blend];
            state += ">>";
            out_.Object(id, state);
        }
        res += ">>";
    }
    res += ">>";
    out_.Object(resourcesId_, res);
    std::string pages = "<</Type/Pages/Kids[";
    // Pages appear in the order of the AddPage calls; without pages, Kids is empty and Count is 0.
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (i) pages += ' ';
        AppendPdfRef(pages, pages_[i]);
    }
    pages += "]/Count ";
    AppendPdfInt(pages, static_cast<int64_t>(pages_.size()));
    pages += ">>";
    out_.Object(pagesId_, pages);
    const int catalog = out_.Reserve();
    std::string root = "<</Type/Catalog/Pages ";
    AppendPdfRef(root, pagesId_);
    root += ">>";
    out_.Object(catalog, root);
    const int info = out_.Reserve();
    std::string about = "<</Creator(Orvane)/Producer(Orvane)/CreationDate";
    about += CreationDate();
    about += ">>";
    out_.Object(info, about);
    out_.Finish(catalog, info);
    // The last point at which a failure can be raised, including one in page content that was
    // written late.
    Check("end");
}

} // namespace orvane
