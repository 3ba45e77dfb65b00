// What a display backend does for the UI layer: one window per form (and per
// popup), titles and hints, presenting the backing store, the pointer shape
// and waiting for input. Input comes back through TApplication::QueueInput.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/types.h"
#include "platform/ui/control.h"

namespace orvane {

class TCustomForm;

class TUiBackend {
public:
    virtual ~TUiBackend() = default;
    virtual const char* Name() const = 0;

    virtual void CreateWindow(TCustomForm& form) = 0;
    virtual void DestroyWindow(TCustomForm& form) = 0;
    virtual void ShowWindow(TCustomForm& form, bool show) = 0;
    virtual void SetWindowTitle(TCustomForm& form, const std::string& utf8) = 0;
    virtual void SetWindowBounds(TCustomForm& form, const TRect& screenRect) = 0;
    // The form's window should take the keyboard (a modal run starts).
    virtual void ActivateWindow(TCustomForm& form) = 0;
    // The area of the form's backing store that changed.
    virtual void PresentWindow(TCustomForm& form, const TRect& area) = 0;
    virtual void SetCursorShape(TCursor id) = 0;
    virtual TSize ScreenSize() const = 0;

    // Moves waiting display events into the application's queue without
    // blocking.
    virtual void Poll() = 0;
    // Nothing is queued: wait for input (at most timeoutMs), or, for a
    // backend without a display, give the innermost modal form its answer.
    virtual void Idle(TCustomForm* modalForm, uint32_t timeoutMs) = 0;

    // A modal run of the form starts or ends (scripts answer one run each).
    virtual void ModalStarted(TCustomForm& /*form*/) {}
    virtual void ModalEnded(TCustomForm& /*form*/) {}
    // A message box is about to run with this text.
    virtual void MessageBoxShown(const std::string& /*text*/) {}
};

} // namespace orvane
