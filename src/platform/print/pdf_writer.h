// Our PDF writer for print jobs: the printer context hands it what it draws
// in device pixels of the printable area (text runs of glyphs, filled and
// stroked figures, pictures, clip rectangles), and it writes page content
// streams directly, without a drawing library in between.
//
// Pages have the paper's size in points; device pixel (0, 0) lands on the
// printable corner and drawing is cut to the printable area. Glyphs go
// through the job's font set (embedded subsets or outline fonts); pictures
// are written as image objects when drawn; fonts and the resources every
// page shares are written when the job finishes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/device_context.h"
#include "platform/graphics/stroke_geometry.h"
#include "platform/print/pdf_output.h"
#include "platform/print/printer.h"

namespace orvane {

class PdfFontSet;
class PdfWriter;

// How a picture or a fill combines with what is below it.
enum class PdfBlend { Normal, Multiply, Lighten, Difference };

// A picture in device-independent form: rows of 0xAARRGGBB, colours not
// multiplied by alpha.
struct PdfPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    const uint32_t* Pixels = nullptr;
    int32_t Stride = 0; // pixels from one row to the next
};

class PdfPage {
public:
    PdfPage(const PdfPage&) = delete;
    PdfPage& operator=(const PdfPage&) = delete;

    // The clip of what follows: the union of rects, or the whole printable
    // area when rects is nullptr.
    void SetClip(const std::vector<TRect>* rects);
    void FillRects(const std::vector<TRect>& rects, COLORREF color, PdfBlend blend = PdfBlend::Normal);
    void FillFigures(const std::vector<DeviceFigure>& figures, bool winding, COLORREF color);
    // bounds: the part of the device the strokes may be seen in; dashes are
    // laid from where the figures start, whatever part of them is cut.
    void StrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen, bool roundCaps,
                       bool squareCaps, int join, const TRect& bounds);
    // A run wholly outside the clip (and clip, when given) is left out.
    void Text(const DeviceTextRun& run, const TRect* clip);
    // The picture fills dest (device pixels, either side negative mirrors
    // it); interpolate smooths it when scaled.
    void Picture(const PdfPicture& picture, double destX, double destY, double destWidth, double destHeight,
                 bool interpolate, PdfBlend blend);

    const std::string& Content() const { return content_; }

private:
    friend class PdfWriter;
    explicit PdfPage(PdfWriter& writer);
    void EndArray();
    void EndText();
    void EndTextClip();
    // Ends what is open and restores the page's first state.
    void Close();
    // Sets the fill (rg) or stroke (RG) colour unless current holds it.
    void SetColor(int64_t& current, COLORREF color, const char* op);
    void SetFill(COLORREF color) { SetColor(fill_, color, "rg\n"); }
    void SetStroke(COLORREF color) { SetColor(stroke_, color, "RG\n"); }
    // Names the blend's graphics state; only inside a q ... Q of its own.
    void SetBlend(PdfBlend blend);
    bool Visible(double left, double top, double right, double bottom, const TRect* clip) const;
    void Num(double v) {
        AppendPdfNumber(content_, v);
        content_ += ' ';
    }
    void Rect(const TRect& r);

    PdfWriter& writer_;
    std::string content_;
    std::vector<TRect> clip_;
    bool clipOpen_ = false; // a "q ... W n" of the clip is open
    // Text state.
    bool inText_ = false;
    bool textClipOpen_ = false;
    TRect textClip_{};
    bool inArray_ = false;
    bool inString_ = false;
    int font_ = -1;
    double a_ = 0, c_ = 0, d_ = 0; // the text matrix's scale and shear
    double lineY_ = 0;
    double penX_ = 0;
    // The written form of the last text matrix's "a 0 c -d ".
    double matrixA_ = 0, matrixC_ = 0, matrixD_ = 0;
    std::string matrixText_;
    int boldState_ = 0; // the text render mode: 0 fill, 1 fill and stroke, -1 unknown
    double boldWidth_ = -1;
    // Graphics state, -1 when unknown.
    int64_t fill_ = -1;
    int64_t stroke_ = -1;
    // The state a "q" saved, which its "Q" brings back: one for the clip's
    // and one for a text run's own clip.
    struct Saved {
        int64_t Fill, Stroke;
        int BoldState;
        double BoldWidth;
        int Font;
    };
    Saved Save() const { return Saved{fill_, stroke_, boldState_, boldWidth_, font_}; }
    void Restore(const Saved& s) {
        fill_ = s.Fill;
        stroke_ = s.Stroke;
        boldState_ = s.BoldState;
        boldWidth_ = s.BoldWidth;
        font_ = s.Font;
    }
    Saved clipSaved_{};
    Saved textClipSaved_{};
};

class PdfWriter {
public:
    // deflateAside: page content is deflated on a worker thread while the
    // next page is drawn (the file is the same either way).
    PdfWriter(PdfOutput::WriteFunction write, const TPageGeometry& geometry, bool deflateAside = true);
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    ~PdfWriter();

    int Pages() const { return static_cast<int>(pages_.size()); }
    std::unique_ptr<PdfPage> NewPage();
    // Takes the page's content (the page is spent). Raises EPrinter when the
    // output failed; a failure of the page's own bytes may be raised by the
    // next AddPage or by Finish, which write them.
    void AddPage(PdfPage& page);
    // Completes the file; raises EPrinter when the output failed.
    void Finish();
    // Gives the job up: nothing more is written and the worker stops.
    void Abandon() noexcept { out_.Abandon(); }
    bool Finished() const { return finished_; }

private:
    friend class PdfPage;
    void Check(const char* what) const;
    // Resource names for the page content.
    int ImageResource(const PdfPicture& picture, bool interpolate);
    int BlendResource(PdfBlend blend);

    PdfOutput out_;
    TPageGeometry geometry_;
    std::unique_ptr<PdfFontSet> fonts_;
    int pagesId_ = 0;
    int resourcesId_ = 0;
    std::vector<int> pages_;
    std::vector<int> images_; // object ids; resource /Im<n> is images_[n]
    std::map<int, int> blends_;
    bool finished_ = false;
};

} // namespace orvane
