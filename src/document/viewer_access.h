// What the document asks of its viewer: the one way up from the document
// (and from the reader, which reaches the viewer only through the document)
// to the viewer control that owns it. The viewer implements it; tests stub
// it.
//
// Besides these calls the viewer sets three callbacks of the document
// (OnControlEnter, OnSubmitForm, OnBackgroundChange) and copies the host's
// events into it (document_events.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/control.h"

namespace orvane {

class TComponent;
class TFormControlObj;
class TObject;
class TWinControl;

class TViewerAccess {
public:
    virtual ~TViewerAccess() = default;

    // Reading and layout progress in percent (the viewer fires OnProgress).
    virtual void NotifyProgress(int32_t percent) = 0;
    // The full name to load for the name of an image, a background or a
    // linked style sheet: a full local path for local names, other URLs
    // unchanged.
    virtual std::string ExpandLinkFileName(const std::string& name) = 0;
    // As ExpandLinkFileName, with base (the BASE of the document being
    // read, empty when it has none) in place of the viewer's own Base: while
    // a document is read, the viewer's Base is still the previous
    // document's. Used for linked style sheets.
    virtual std::string ExpandLinkFileNameWithBase(const std::string& name, const std::string& /*base*/) {
        return ExpandLinkFileName(name);
    }
    // The host's stream for a linked style sheet (OnhtStreamRequest): true
    // with the stream's bytes in content when the host answered one; false
    // without a handler or an answer (the reader then loads the file).
    virtual bool RequestLinkedSheet(const std::string& /*href*/, std::string& /*content*/) { return false; }
    // The viewer's margins for BODY, in pixels.
    virtual int32_t MarginWidth() const = 0;
    virtual int32_t MarginHeight() const = 0;
    // Follow this link later (Enter on a link's tab stop): the viewer takes
    // them as its current link and posts itself the follow message.
    virtual void PostFollowLink(const std::string& url, const std::string& target) = 0;
    // A mouse move over a form control's window, in the window's
    // coordinates (hint and cursor).
    virtual void FormControlMouseMove(TFormControlObj* control, TShiftState shift, int32_t x, int32_t y) = 0;
    // The viewer's own key handling, for keys that a link's tab stop or a
    // check box or radio button does not use (so the view still scrolls).
    virtual void ViewerKeyDown(uint16_t& key, TShiftState shift) = 0;
    // The viewer and every parent above it are visible.
    virtual bool ViewerAndParentsVisible() const = 0;
    // Parent of every window control of the document, and what is
    // invalidated for a repaint.
    virtual TWinControl* PaintPanel() const = 0;
    // Owner of the document's animation timer. The viewer frees its
    // document before this component goes.
    virtual TComponent* TimerOwner() = 0;
    // Sender of the host's events fired from the document (the viewer).
    virtual TObject* EventSender() = 0;
};

} // namespace orvane
