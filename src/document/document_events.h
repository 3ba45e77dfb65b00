// The event types that the document holds: the host's events, which the
// viewer copies into its document and the document fires with the viewer
// as sender, and the callbacks the viewer sets in the document.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/string_list.h"
#include "platform/graphics/color.h"

namespace orvane {

class TBitmap;
class ThvPanel;
class TObject;
class TStream;

// Host events (sender: the viewer).
// A bitmap for an image source; a colour other than -1 is its transparent
// colour. The bitmap is handed over: the document (or its image cache)
// frees it.
using TGetBitmapEvent =
    std::function<void(TObject* sender, const std::string& src, TBitmap*& bitmap, TColor& color)>;
// A stream for an image source; the stream stays the host's. The library's
// shared image stream (SharedImageStream) says the image comes later.
using TGetImageEvent = std::function<void(TObject* sender, const std::string& src, TStream*& stream)>;
using TObjectClickEvent = std::function<void(TObject* sender, TObject* obj, const std::string& onClick)>;
using ThtObjectEvent = std::function<void(TObject* sender, TObject* obj, const std::string& attribute)>;
using TFileBrowseEvent = std::function<void(TObject* sender, TObject* obj, std::string& fileName)>;
using TScriptEvent = std::function<void(TObject* sender, const std::string& name, const std::string& language,
                                        const std::string& script)>;
using TPanelCreateEvent =
    std::function<void(TObject* sender, const std::string& name, const std::string& type,
                       const std::string& src, ThvPanel* panel)>;
using TPanelDestroyEvent = std::function<void(TObject* sender, ThvPanel* panel)>;
using TPanelPrintEvent = std::function<void(TObject* sender, ThvPanel* panel, TBitmap* bitmap)>;

class TSectionList;

// The document's background colour changed (sender: the document).
using TBackgroundChangeEvent = std::function<void(TSectionList* sender)>;

// A form submission handed to the viewer; the results pass to the receiver.
using TSubmitFormEvent = std::function<void(TObject* sender, const std::string& action,
                                            const std::string& target, const std::string& encType,
                                            const std::string& method, std::unique_ptr<TStringList> results)>;

} // namespace orvane
