// Test support for blocks, list items, rules and page elements: property
// sets written as CSS, a fixture that builds blocks in a cell, picture
// objects that stand in for images (with the picture access that blocks
// reach them through). The print loop is PaintPrintPages of
// document_test_support.h.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_basics.h"
#include "core/property_set.h"
#include "document/block.h"
#include "document/block_picture.h"
#include "document/image_obj.h"
#include "document_test_support.h"
#include "platform/graphics/bitmap.h"

namespace orvane::test {

using CssList = std::vector<std::pair<std::string, std::string>>;

// A property set of tag with the declarations given, as a STYLE attribute
// would set them. "margin-top: default" stands for the default paragraph
// margin of the built-in sheet (and likewise for margin-bottom).
inline std::unique_ptr<TProperties> MakeProps(const std::string& tag, const CssList& css = {},
                                              const std::string& cls = "") {
    auto props = std::make_unique<TProperties>();
    props->ElemTag = tag;
    props->ElemClass = cls;
    for (const auto& [name, value] : css) {
        if (value == "default" &&
            (std::string(name) == "margin-top" || std::string(name) == "margin-bottom")) {
            props->Values[std::string(name) == "margin-top" ? piMarginTop : piMarginBottom] =
                Variant(int32_t{ParagraphMarginValue});
            continue;
        }
        // The few shorthands the tests use, one value for the four sides.
        const std::string n = name;
        std::vector<std::string> names{n};
        if (n == "margin" || n == "padding")
            names = {n + "-top", n + "-right", n + "-bottom", n + "-left"};
        else if (n == "border-width" || n == "border-color")
            names = {"border-top-" + n.substr(7), "border-right-" + n.substr(7),
                     "border-bottom-" + n.substr(7), "border-left-" + n.substr(7)};
        if (n == "border-color") names.push_back(n);
        for (const std::string& one : names) {
            props->SetPropertyByName(one, value);
            int index = 0;
            if (LookupPropertyIndex(one, index)) props->SetByRule[static_cast<size_t>(index)] = true;
        }
    }
    return props;
}

// A picture object standing in for an image: the bitmap it shows (with an
// optional mask), how its fetch ends, and what it was asked.
class FakePicture : public TImageObj {
public:
    FakePicture(std::string source, EventLog* log) : source_(std::move(source)), log_(log) {}

    void ComputeSize(TSectionList* document, TCanvas&, TFontObj* fontRun, int32_t widthBasis,
                     int32_t heightBasis) override {
        if (log_)
            log_->push_back("size " + source_ + " doc=" + (document ? "yes" : "none") +
                            " font=" + (fontRun ? "yes" : "none") + " basis=" + std::to_string(widthBasis) +
                            "," + std::to_string(heightBasis));
        if (Picture) {
            ObjWidth = Picture->Width();
            ObjHeight = Picture->Height();
        }
    }
    void Paint(TCanvas&, int32_t, int32_t, int32_t, TFontObj*) override {}
    void SetHoverState(uint8_t) override {}

    std::string Source() const { return source_; }

    std::shared_ptr<TBitmap> Picture;
    std::shared_ptr<TBitmap> Mask;
    TPictureAccess::TFetchState State = TPictureAccess::TFetchState::Ready;
    bool Settled = false;
    bool IsCopy = false;

private:
    std::string source_;
    EventLog* log_;
};

// The picture access over FakePicture: pictures made for a URL are taken
// from Pictures (by URL) or made as a 4 x 4 red square.
class FakePictureAccess : public TPictureAccess {
public:
    std::unique_ptr<TImageObj> CreateSimple(TSectionList*, const std::string& source) override {
        auto picture = std::make_unique<FakePicture>(source, log);
        if (auto it = Pictures.find(source); it != Pictures.end()) {
            picture->Picture = it->second.first;
            picture->Mask = it->second.second;
        } else {
            picture->Picture = std::make_shared<TBitmap>(4, 4);
            picture->Picture->Canvas().Brush().SetColor(clRed);
            picture->Picture->Canvas().FillRect(TRect{0, 0, 4, 4});
        }
        if (auto it = States.find(source); it != States.end()) picture->State = it->second;
        made.push_back(picture.get());
        return picture;
    }
    std::unique_ptr<TImageObj> Clone(TSectionList*, const TImageObj& source) override {
        const auto& from = dynamic_cast<const FakePicture&>(source);
        auto copy = std::make_unique<FakePicture>(from.Source(), log);
        copy->Picture = from.Picture;
        copy->Mask = from.Mask;
        copy->State = from.State;
        copy->IsCopy = true;
        copy->ObjWidth = from.ObjWidth;
        copy->ObjHeight = from.ObjHeight;
        return copy;
    }
    TFetchState FetchState(const TImageObj& picture) override {
        return dynamic_cast<const FakePicture&>(picture).State;
    }
    void SettleSize(TImageObj& picture) override { dynamic_cast<FakePicture&>(picture).Settled = true; }
    TBitmap* PlainBitmap(TImageObj& picture) override {
        auto& p = dynamic_cast<FakePicture&>(picture);
        return p.State == TFetchState::Failed ? nullptr : p.Picture.get();
    }
    TBitmap* TileGraphic(TImageObj& picture, TBitmap*& mask) override {
        auto& p = dynamic_cast<FakePicture&>(picture);
        mask = p.Mask.get();
        return p.Picture.get();
    }
    void PaintPicture(TImageObj& picture, TCanvas&, int32_t x, int32_t y) override {
        if (log)
            log->push_back("picture " + dynamic_cast<FakePicture&>(picture).Source() + " at " +
                           std::to_string(x) + "," + std::to_string(y));
    }

    std::map<std::string, std::pair<std::shared_ptr<TBitmap>, std::shared_ptr<TBitmap>>> Pictures;
    std::map<std::string, TFetchState> States;
    std::vector<FakePicture*> made;
    EventLog* log = nullptr;
};

// A block of a given role (table wrappers are built by their own kind).
class RoleBlock : public TBlock {
public:
    RoleBlock(TSectionList* document, const TProperties& props, TCellBasic* ownerCell, TBlockRole role)
        : TBlock(document, props, ownerCell, nullptr, role) {
        if (role == TBlockRole::Table || role == TBlockRole::TableAndCaption) CollapseTopMargin();
    }
};

class BlockTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        InitEngineBasics(24);
        pictures.log = &log;
        SetPictureAccess(&pictures);
    }
    void TearDown() override {
        SetPictureAccess(nullptr);
        DocumentTest::TearDown();
    }

    // A block of tag with the CSS given, added to cell.
    TBlock* AddBlock(TCellBasic& cell, const std::string& tag, CssList css = {},
                     const std::string& cls = "") {
        auto props = MakeProps(tag, css, cls);
        return AddTo<TBlock>(cell, document.get(), *props, &cell, nullptr);
    }
    TBlock* AddRoleBlock(TCellBasic& cell, TBlockRole role, const CssList& css = {}) {
        auto props = MakeProps("table", css);
        return AddTo<RoleBlock>(cell, document.get(), *props, &cell, role);
    }
    int32_t LayoutDocument(int32_t width = 600) {
        needed = 0;
        chars = 0;
        return document->LayoutItems(*canvas, 0, width, 400, 0, needed, chars);
    }
    // Lays a block out alone at (x, y) in an area of width, with indents of
    // its own.
    int32_t LayoutAt(TBlock& block, int32_t x, int32_t y, int32_t width, IndentManager& indents) {
        indents.ResetEdges();
        indents.SetFrame(0, width);
        indents.Width = width;
        needed = 0;
        chars = 0;
        return block.Layout(*canvas, x, y, 0, 0, width, 0, 0, indents, needed, chars);
    }

    FakePictureAccess pictures;
    int32_t needed = 0;
    int32_t chars = 0;
};

} // namespace orvane::test
