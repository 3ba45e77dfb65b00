// Enhanced metafiles: pictures recorded from drawing calls and played back
// scaled into any context.
//
// A TMetafile holds a recording (a cairo recording surface drawn by our
// vector context) with fixed bounds: the page given when its canvas was
// created, never the extent of what was drawn. Width and Height are in the
// device units of the recording (the reference device's pixels), MMWidth
// and MMHeight in 0.01 mm. Playing it into a rectangle scales the whole
// page onto that rectangle; text, images and clip regions come along, and
// the target's own clip applies. Recordings cannot be read from or written
// to files: LoadFromStream and SaveToStream raise EInvalidGraphicOperation.
//
// TMetafileCanvas draws into a new recording of its metafile; freeing the
// canvas closes the recording and hands it to the metafile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/recording_context.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace orvane {

class TMetafile : public TGraphic {
public:
    TMetafile();
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;
    ~TMetafile() override;

    // The bounds in device units; set before a canvas is made, they fix the
    // page it records. Values are held to 0..200000.
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void SetWidth(int32_t value) override;
    void SetHeight(int32_t value) override;
    // The bounds in 0.01 mm at the recording's resolution.
    int32_t MMWidth() const;
    int32_t MMHeight() const;
    void SetMMWidth(int32_t value);
    void SetMMHeight(int32_t value);
    // Device units per inch of the recording (the screen's 96 until a
    // recording or a setter says otherwise).
    int PixelsPerInchX() const { return ppiX_; }
    int PixelsPerInchY() const { return ppiY_; }
    void SetPixelsPerInch(int x, int y);

    // Nothing recorded, or no size.
    bool Empty() const override;
    bool Enhanced() const { return true; }
    // Drops the recording (the size stays).
    void Clear();

    // Plays the page stretched over rect (logical units of the canvas).
    void Draw(TCanvas& canvas, const TRect& rect) override;
    // The same on a context: vector contexts replay the drawing, raster
    // contexts receive it rendered at the target size and blended over
    // what is there. false when there is nothing to play or the context
    // cannot show it (a recording context).
    bool Play(TDeviceContext& dc, const TRect& rect) const;

    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    // From another metafile: the same (unchangeable) recording, size and
    // resolution.
    void Assign(const TGraphic& source) override;

    // The calls that drew the recording, when call logging was on for it
    // (SetMetafileCallLogging); empty otherwise.
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    // The recording itself (nullptr when empty); the metafile keeps it.
    cairo_pattern_t* Picture() const { return picture_; }
    // Takes a recording of width x height device units at ppiX x ppiY
    // (the picture is referenced).
    void SetPicture(cairo_pattern_t* picture, int32_t width, int32_t height, int ppiX, int ppiY,
                    std::vector<RecordedCall> calls = {});

private:
    cairo_pattern_t* picture_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int ppiX_ = 96;
    int ppiY_ = 96;
    std::vector<RecordedCall> calls_;
};

class LoggingVectorContext;

class TMetafileCanvas : public TCanvas {
public:
    // Records at the reference device's resolution (the screen's 96 dpi
    // without one). The page is the metafile's Width x Height when set,
    // else the reference's paper (PHYSICALWIDTH x PHYSICALHEIGHT), else an
    // A4 page at 96 dpi (794 x 1123).
    TMetafileCanvas(TMetafile& metafile, TDeviceContext* reference);
    ~TMetafileCanvas() override;

private:
    TMetafile& metafile_;
    LoggingVectorContext* context_ = nullptr; // owned by the canvas
    int32_t width_ = 0, height_ = 0;
    int ppiX_ = 96, ppiY_ = 96;
};

// Whether new metafile canvases keep the list of their calls (for tests of
// code that records pages); off by default.
void SetMetafileCallLogging(bool on);
bool MetafileCallLogging();

} // namespace orvane
