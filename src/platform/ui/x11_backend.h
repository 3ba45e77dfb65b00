// The X11 backend: one X window per form and per popup, the form's backing
// store shown with XPutImage, and the display's events turned into the
// application's input (keysyms to VK codes, buttons 4 and 5 to wheel steps of
// 120, the window manager's close request to a close request of the form).
//
// Xlib's headers stay inside x11_backend.cpp: their macros (None, Bool,
// Status, ...) would clash with names of the library.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/backend.h"

namespace orvane {

class TX11Backend : public TUiBackend {
public:
    // Opens the display (nullptr: $DISPLAY); nullptr when it cannot be
    // opened.
    static std::unique_ptr<TX11Backend> Open(const char* displayName = nullptr);
    ~TX11Backend() override;

    const char* Name() const override { return "x11"; }
    void CreateWindow(TCustomForm& form) override;
    void DestroyWindow(TCustomForm& form) override;
    void ShowWindow(TCustomForm& form, bool show) override;
    void SetWindowTitle(TCustomForm& form, const std::string& utf8) override;
    void SetWindowBounds(TCustomForm& form, const TRect& screenRect) override;
    void ActivateWindow(TCustomForm& form) override;
    void PresentWindow(TCustomForm& form, const TRect& area) override;
    void SetCursorShape(TCursor id) override;
    TSize ScreenSize() const override;
    void Poll() override;
    void Idle(TCustomForm* modalForm, uint32_t timeoutMs) override;
    void ModalStarted(TCustomForm& form) override;

    // The X window of a form (0 when it has none), and the display
    // connection (a Display*), for tests that look at the screen.
    unsigned long WindowOf(const TCustomForm& form) const;
    void* NativeDisplay() const { return display_; }
    // Sends what is buffered to the server and waits until it was handled.
    void Sync();

private:
    explicit TX11Backend(void* display);
    struct Window;
    void HandleEvent(void* event);
    TCustomForm* FormOf(unsigned long window) const;

    void* display_ = nullptr;
    std::map<const TCustomForm*, std::unique_ptr<Window>> windows_;
    unsigned long deleteAtom_ = 0;
    unsigned long protocolsAtom_ = 0;
    unsigned long currentCursor_ = 0;
    bool configuring_ = false;
};

// The backend a new application uses: X11 when a display opens (unless
// ORVANE_HEADLESS is set), else headless.
std::unique_ptr<TUiBackend> CreateDefaultBackend();

} // namespace orvane
