// TGraphic: the abstract picture that canvases draw and streams load.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/object.h"
#include "platform/graphics/types.h"

namespace orvane {

class TCanvas;
class TStream;

class TGraphic : public TObject {
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    ~TGraphic() override;

    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void SetWidth(int32_t value) = 0;
    virtual void SetHeight(int32_t value) = 0;
    // True when there is nothing to draw (a zero width or height).
    virtual bool Empty() const = 0;

    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool value);

    // Draws the picture stretched over rect of the canvas (TCanvas::StretchDraw
    // and TCanvas::Draw land here).
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;

    // Replace the picture with the one read from the stream's position /
    // write it at the stream's position. Bad data raises EInvalidGraphic.
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) const = 0;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // Deep copy from another graphic; a kind this class cannot take raises
    // EConvertError.
    virtual void Assign(const TGraphic& source);

protected:
    bool transparent_ = false;
};

} // namespace orvane
