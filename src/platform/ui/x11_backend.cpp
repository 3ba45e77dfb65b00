/*
 * Puts forms on an X11 display and turns what the display reports into queued input. Each form
 * gets one X window, kept in a map keyed by the form's address, and it must be created, then
 * shown, before presenting or activating has any effect. On the way out, a form's pixel store is
 * copied into its window; on the way in, Poll drains X events into HandleEvent, which finds the
 * form by window id and queues the input on the application. The recorded geometry is shared by
 * both directions and stops a size set by one side from echoing back through the other. Where no
 * usable display opens, the factory falls back to the headless backend.
 */
#include "platform/ui/x11_backend.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/screen.h"

// Last: Xlib's macros must not reach the library's own headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace orvane {

namespace {

// Casts the untyped display handle back for Xlib; the pointer must be one that XOpenDisplay
// returned.
Display* D(void* p) { return static_cast<Display*>(p); }

// X errors (a focus request on a window the manager has not mapped yet, a
// window already gone) are not worth ending the program for.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Returns 0 for a keysym with no virtual key, which HandleEvent takes as "queue no key event".
// Both letter cases give the capital's code, so XK_c and XK_C both yield 'C'; function keys keep
// their distance from F1, so XK_F5 gives VK_F1 + 4.
uint16_t KeysymToVk(KeySym ks) {
    if (ks >= XK_a && ks <= XK_z) return static_cast<uint16_t>('A' + (ks - XK_a));
    if (ks >= XK_A && ks <= XK_Z) return static_cast<uint16_t>('A' + (ks - XK_A));
    if (ks >= XK_0 && ks <= XK_9) return static_cast<uint16_t>('0' + (ks - XK_0));
    if (ks >= XK_F1 && ks <= XK_F12) return static_cast<uint16_t>(VK_F1 + (ks - XK_F1));
    switch (ks) {
    case XK_BackSpace: return VK_BACK;
    // Shift+Tab usually arrives as ISO_Left_Tab, so both must map to the same key; the Shift
    // itself travels in the modifiers.
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R: return VK_MENU;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Prior:
    case XK_KP_Prior: return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next: return VK_NEXT;
    case XK_End:
    case XK_KP_End: return VK_END;
    case XK_Home:
    case XK_KP_Home: return VK_HOME;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_Insert:
    case XK_KP_Insert: return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete: return VK_DELETE;
    default: return 0;
    }
}

// X reports the state as it was just before the event, so pressing Shift itself arrives without
// ssShift. Mod1 is the modifier that conventionally carries Alt.
TShiftState Modifiers(unsigned int state) {
    TShiftState s = 0;
    if (state & ShiftMask) s |= ssShift;
    if (state & ControlMask) s |= ssCtrl;
    if (state & Mod1Mask) s |= ssAlt;
    return s;
}

// Ids without a case of their own, the default cursor included, get the left-pointing arrow.
unsigned int CursorShapeOf(TCursor id) {
    switch (id) {
    case crIBeam: return XC_xterm;
    case crHourGlass: return XC_watch;
    case crHandPoint: return XC_hand2;
    case crCross: return XC_crosshair;
    case crSizeNS: return XC_sb_v_double_arrow;
    case crSizeWE: return XC_sb_h_double_arrow;
    case crNo: return XC_X_cursor;
    default: return XC_left_ptr;
    }
}

} // namespace

// What is kept for each form's window. Inside the class this name hides Xlib's own Window type,
// which is why that one is written ::Window.
struct TX11Backend::Window {
    ::Window id = 0;
    GC gc = nullptr;
    // Set when mapping is requested, not when the server has done it, so a mapped window may not
    // be viewable yet.
    bool mapped = false;
    // The last known bounds. SetWindowBounds replaces the whole rectangle, while HandleEvent
    // changes only the size.
    TRect geometry;
};

// Returns null when the display can't be opened or its default visual doesn't match the pixel
// store; the connection is closed again in the second case.
std::unique_ptr<TX11Backend> TX11Backend::Open(const char* displayName) {
    Display* d = XOpenDisplay(displayName);
    if (!d) return nullptr;
    // The backing store is 32-bit 0x00RRGGBB: a true-colour visual of 24 or
    // 32 bits shows it as it is.
    int depth = DefaultDepth(d, DefaultScreen(d));
    Visual* v = DefaultVisual(d, DefaultScreen(d));
    if ((depth != 24 && depth != 32) || v->red_mask != 0xFF0000 || v->blue_mask != 0xFF) {
        XCloseDisplay(d);
        return nullptr;
    }
    // The handler is process-wide, so it applies to every X connection of the program and replaces
    // Xlib's default, which would end the process.
    XSetErrorHandler(IgnoreXError);
    return std::unique_ptr<TX11Backend>(new TX11Backend(d));
}

// Both atoms are interned once here because HandleEvent compares them with each client message it
// gets for a form.
TX11Backend::TX11Backend(void* display) : display_(display) {
    deleteAtom_ = XInternAtom(D(display_), "WM_DELETE_WINDOW", False);
    protocolsAtom_ = XInternAtom(D(display_), "WM_PROTOCOLS", False);
}

// Server objects go before the connection that owns them. The forms are only map keys here and are
// not dereferenced, so they may already be gone.
TX11Backend::~TX11Backend() {
    for (auto& [form, w] : windows_) {
        if (w->gc) XFreeGC(D(display_), w->gc);
        XDestroyWindow(D(display_), w->id);
    }
    windows_.clear();
    if (currentCursor_) XFreeCursor(D(display_), currentCursor_);
    XCloseDisplay(D(display_));
}

unsigned long TX11Backend::WindowOf(const TCustomForm& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? 0 : it->second->id;
}

// A linear search by window id. Null means the id belongs to no form, for example when an event
// was still queued after its window was destroyed.
TCustomForm* TX11Backend::FormOf(unsigned long window) const {
    for (const auto& [form, w] : windows_) {
        if (w->id == window) return const_cast<TCustomForm*>(form);
    }
    return nullptr;
}

// Creates the window without showing it; a second call for the same form does nothing.
void TX11Backend::CreateWindow(TCustomForm& form) {
    if (windows_.count(&form)) return;
    Display* d = D(display_);
    int screen = DefaultScreen(d);
    XSetWindowAttributes attrs{};
    // The server paints newly exposed areas with this grey until the form's pixels arrive. The
    // visual check in Open makes the value read as 0xRRGGBB.
    attrs.background_pixel = 0xC0C0C0;
    attrs.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    // Override-redirect keeps the window manager away from popups: no frame, no placement and no
    // focus handling.
    attrs.override_redirect = form.Popup ? True : False;
    TRect b = form.BoundsRect();
    auto w = std::make_unique<Window>();
    w->geometry = b;
    // X rejects a zero width or height, so an empty form still gets a 1 by 1 window.
    w->id =
        XCreateWindow(d, RootWindow(d, screen), b.Left, b.Top, static_cast<unsigned>(std::max(1, b.Width())),
                      static_cast<unsigned>(std::max(1, b.Height())), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attrs);
    // With this protocol announced, the close box sends a client message instead of having the
    // manager cut the connection; HandleEvent turns it into a CloseRequest.
    Atom del = static_cast<Atom>(deleteAtom_);
    XSetWMProtocols(d, w->id, &del, 1);
    w->gc = XCreateGC(d, w->id, 0, nullptr);
    XSizeHints hints{};
    // Marks position and size as chosen by the user, which asks the window manager to keep them
    // rather than place the window itself.
    hints.flags = USPosition | USSize;
    hints.x = b.Left;
    hints.y = b.Top;
    hints.width = std::max(1, b.Width());
    hints.height = std::max(1, b.Height());
    XSetWMNormalHints(d, w->id, &hints);
    windows_[&form] = std::move(w);
}

void TX11Backend::DestroyWindow(TCustomForm& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    if (it->second->gc) XFreeGC(D(display_), it->second->gc);
    XDestroyWindow(D(display_), it->second->id);
    windows_.erase(it);
    XFlush(D(display_));
}

// Hints are rewritten at each show, so changes to border, icons or modality made while hidden take
// effect the next time the form appears.
void TX11Backend::ShowWindow(TCustomForm& form, bool show) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    Display* d = D(display_);
    ::Window id = it->second->id;
    if (show) {
        // Window-manager hints go on before the window is mapped.
        std::vector<Atom> state;
        if (form.WindowState() == wsMaximized) {
            state.push_back(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
            state.push_back(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        }
        if (form.Modal()) {
            state.push_back(XInternAtom(d, "_NET_WM_STATE_MODAL", False));
            const auto& forms = Application()->Forms();
            // Searches from the end of the form list for the last other visible form with a
            // window, and makes the dialog transient for it so that managers keep the dialog above
            // it.
            for (auto f = forms.rbegin(); f != forms.rend(); ++f) {
                if (*f != &form && (*f)->Visible() && windows_.count(*f)) {
                    XSetTransientForHint(d, id, windows_[*f]->id);
                    break;
                }
            }
        }
        // Decorations and the close box follow the border style and icons.
        struct {
            // Xlib reads format 32 properties as an array of longs, even where a long has 64 bits,
            // so the fields must stay long-sized and in this order. Flags 3 marks both functions
            // and decorations as valid.
            unsigned long flags, functions, decorations;
            long inputMode;
            unsigned long status;
        } motif{3, 0, 0, 0, 0};
        const unsigned long funcAll = 1, funcResize = 2, funcMove = 4, funcMinimize = 8, funcMaximize = 16,
                            funcClose = 32;
        // Moving is allowed for all border styles and the other bits are added to it: a sizeable
        // form with minimize and close boxes ends up with 4 + 2 + 8 + 32 = 46.
        motif.functions = funcMove;
        if (form.BorderStyle() == bsSizeable || form.BorderStyle() == bsSizeToolWin)
            motif.functions |= funcResize;
        if (form.BorderIcons() & biMinimize) motif.functions |= funcMinimize;
        if (form.BorderIcons() & biMaximize) motif.functions |= funcMaximize;
        if (form.HasCloseBox()) motif.functions |= funcClose;
        (void)funcAll;
        motif.decorations = form.BorderStyle() == bsNone ? 0 : 1;
        Atom motifAtom = XInternAtom(d, "_MOTIF_WM_HINTS", False);
        XChangeProperty(d, id, motifAtom, motifAtom, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&motif), 5);
        Atom netState = XInternAtom(d, "_NET_WM_STATE", False);
        // The list is written even when empty, so a form that was maximized or modal at an earlier
        // show doesn't keep those states.
        XChangeProperty(d, id, netState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(state.data()), static_cast<int>(state.size()));
        // The mapped flag opens the way for PresentWindow and ActivateWindow, which both return
        // early without it.
        XMapRaised(d, id);
        it->second->mapped = true;
    } else {
        XUnmapWindow(d, id);
        it->second->mapped = false;
    }
    XFlush(d);
}

void TX11Backend::SetWindowTitle(TCustomForm& form, const std::string& utf8) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    Display* d = D(display_);
    Atom utf8String = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    // Modern managers read this UTF-8 property; the plain name stored after it serves those that
    // don't.
    XChangeProperty(d, it->second->id, netName, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(std::min<size_t>(utf8.size(), 4096)));
    XStoreName(d, it->second->id, utf8.c_str());
    XFlush(d);
}

void TX11Backend::SetWindowBounds(TCustomForm& form, const TRect& r) {
    auto it = windows_.find(&form);
    if (it == windows_.end() || configuring_) return;
    // Equal bounds send nothing. This also ends the loop when a form takes over a size that
    // HandleEvent has just recorded.
    if (it->second->geometry == r) return;
    // Recorded before the request goes out, so the ConfigureNotify that answers it finds the same
    // size and is dropped.
    it->second->geometry = r;
    XMoveResizeWindow(D(display_), it->second->id, r.Left, r.Top,
                      static_cast<unsigned>(std::max(1, r.Width())),
                      static_cast<unsigned>(std::max(1, r.Height())));
    XFlush(D(display_));
}

void TX11Backend::ActivateWindow(TCustomForm& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end() || !it->second->mapped) return;
    XRaiseWindow(D(display_), it->second->id);
    // Refused (and ignored) while the window is not viewable yet.
    XSetInputFocus(D(display_), it->second->id, RevertToParent, CurrentTime);
    XFlush(D(display_));
}

void TX11Backend::ModalStarted(TCustomForm&) {}

// Copies part of the form's store to the same place in the window, since store and client
// coordinates coincide. Unmapped windows are skipped: the server keeps no content for them and
// sends Expose once they appear.
void TX11Backend::PresentWindow(TCustomForm& form, const TRect& area) {
    auto it = windows_.find(&form);
    if (it == windows_.end() || !it->second->mapped) return;
    const TBackingStore& store = form.BackingStore();
    // Clipping to the store keeps XPutImage from reading beyond its pixels when the area is
    // larger, as when the store was clamped to its maximum side.
    TRect a = IntersectRects(area, TRect{0, 0, store.Width(), store.Height()});
    if (a.IsEmpty()) return;
    Display* d = D(display_);
    int screen = DefaultScreen(d);
    // The image only borrows the store's pixels for the call.
    XImage* image = XCreateImage(
        d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap, 0,
        reinterpret_cast<char*>(const_cast<uint32_t*>(store.Pixels().data())),
        static_cast<unsigned>(store.Width()), static_cast<unsigned>(store.Height()), 32, store.Width() * 4);
    if (!image) return;
    XPutImage(d, it->second->id, it->second->gc, image, a.Left, a.Top, a.Left, a.Top,
              static_cast<unsigned>(a.Width()), static_cast<unsigned>(a.Height()));
    // XDestroyImage would also free the data, which belongs to the store's vector, so the pointer
    // has to be cleared first.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(d);
}

namespace {

// An image cursor as a two-colour X cursor: opaque dark pixels black,
// other opaque pixels white, transparent pixels see-through.
Cursor ImageCursor(Display* d, ::Window root, const TCursorImage& img) {
    int32_t w = img.Width, h = img.Height;
    // Bitmap rows are padded to whole bytes: a 17-pixel row takes (17 + 7) / 8 = 3.
    size_t rowBytes = static_cast<size_t>((w + 7) / 8);
    std::vector<char> source(rowBytes * static_cast<size_t>(h), 0), mask(source.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p = img.Pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            if ((p >> 24) == 0) continue;
            // Weights of 3, 6 and 1 add up to 10, so the sum runs from 0 to 2550 and the middle is
            // 1280. Pure red gives 765 and turns black, pure green gives 1530 and turns white.
            uint32_t lum = ((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF);
            size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8);
            // X bitmap data puts the leftmost pixel in the lowest bit: x = 10 lands in byte 1, bit
            // 2.
            char bit = static_cast<char>(1 << (x % 8));
            mask[at] = static_cast<char>(mask[at] | bit);
            if (lum < 128 * 10) source[at] = static_cast<char>(source[at] | bit);
        }
    }
    Pixmap src =
        XCreateBitmapFromData(d, root, source.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    Pixmap msk =
        XCreateBitmapFromData(d, root, mask.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    // Source bits select the first colour, black; other pixels inside the mask take the second,
    // white. The pixmaps may be freed right after, as the cursor doesn't depend on them.
    Cursor c = XCreatePixmapCursor(d, src, msk, &black, &white, static_cast<unsigned>(img.HotSpot.X),
                                   static_cast<unsigned>(img.HotSpot.Y));
    XFreePixmap(d, src);
    XFreePixmap(d, msk);
    return c;
}

} // namespace

void TX11Backend::SetCursorShape(TCursor id) {
    Display* d = D(display_);
    HCURSOR image = Screen()->Cursors(id);
    // A registered image with pixels wins; a registered entry without them supplies its stock
    // shape, and an id with no entry is looked up directly.
    Cursor c = image && image->Width > 0 && !image->Pixels.empty()
                   ? ImageCursor(d, DefaultRootWindow(d), *image)
                   : XCreateFontCursor(d, CursorShapeOf(image ? image->Stock : id));
    // The windows switch to the new cursor before the old one is released; currentCursor_ owns the
    // single cursor kept between calls.
    for (auto& [form, w] : windows_) XDefineCursor(d, w->id, c);
    if (currentCursor_) XFreeCursor(d, currentCursor_);
    currentCursor_ = c;
    XFlush(d);
}

TSize TX11Backend::ScreenSize() const {
    Display* d = D(display_);
    int screen = DefaultScreen(d);
    return TSize{DisplayWidth(d, screen), DisplayHeight(d, screen)};
}

// Waits until the server has processed all requests sent so far. False keeps the events that
// arrived meanwhile in the queue for Poll.
void TX11Backend::Sync() { XSync(D(display_), False); }

void TX11Backend::Poll() {
    Display* d = D(display_);
    // A bounded batch per call keeps a flood of events from starving the
    // queue behind it.
    for (int n = 0; n < 256 && XPending(d) > 0; ++n) {
        XEvent e;
        XNextEvent(d, &e);
        HandleEvent(&e);
    }
}

void TX11Backend::Idle(TCustomForm*, uint32_t timeoutMs) {
    Display* d = D(display_);
    XFlush(d);
    // Events may already sit in Xlib's own queue, where waiting on the socket would not notice
    // them.
    if (XPending(d) > 0) return;
    // The wait ends at the first data from the server or after at most 100 ms: a timeout of 20
    // stays 20, 5000 becomes 100. The cap also keeps large values from turning negative, which
    // poll takes as no limit.
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<uint32_t>(timeoutMs, 100)));
}

// Translates one X event into queued input; the form is not called from here. Cases that break
// share the queueing at the end, while key events queue their own and return.
void TX11Backend::HandleEvent(void* raw) {
    XEvent& e = *static_cast<XEvent*>(raw);
    TCustomForm* form = FormOf(e.xany.window);
    if (!form) return;
    TApplication* app = Application();
    TInputEvent in;
    switch (e.type) {
    case Expose:
        // The count tells how many Expose events still follow for the window, so a series leads to
        // one Exposed input, at its last event.
        if (e.xexpose.count != 0) return;
        in.kind = TInputEvent::Kind::Exposed;
        break;
    case ConfigureNotify: {
        auto it = windows_.find(form);
        TRect& g = it->second->geometry;
        // Pure moves and echoes of SetWindowBounds stop here. Left and Top stay as recorded
        // because the reported position can be relative to the manager's frame rather than the
        // screen.
        if (e.xconfigure.width == g.Width() && e.xconfigure.height == g.Height()) return;
        g.Right = g.Left + e.xconfigure.width;
        g.Bottom = g.Top + e.xconfigure.height;
        in.kind = TInputEvent::Kind::Resized;
        in.size = TSize{e.xconfigure.width, e.xconfigure.height};
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        in.point = TPoint{e.xbutton.x, e.xbutton.y};
        in.modifiers = Modifiers(e.xbutton.state);
        unsigned b = e.xbutton.button;
        // X has no wheel event: each notch is a press and release of button 4 (up) or 5 (down), so
        // only the press counts.
        if (b == 4 || b == 5) {
            if (e.type == ButtonRelease) return;
            in.kind = TInputEvent::Kind::MouseWheel;
            in.wheelDelta = b == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
            break;
        }
        if (b > 3) return;
        in.kind = e.type == ButtonPress ? TInputEvent::Kind::MouseDown : TInputEvent::Kind::MouseUp;
        in.button = b == 1 ? mbLeft : b == 2 ? mbMiddle : mbRight;
        break;
    }
    case MotionNotify:
        in.kind = TInputEvent::Kind::MouseMove;
        in.point = TPoint{e.xmotion.x, e.xmotion.y};
        in.modifiers = Modifiers(e.xmotion.state);
        break;
    case KeyPress:
    case KeyRelease: {
        char buf[16];
        KeySym ks = 0;
        int n = XLookupString(&e.xkey, buf, sizeof(buf), &ks, nullptr);
        // The key code names the key itself: with Shift the looked-up keysym
        // is the shifted symbol ("!" on the 1 key), which has no key code.
        uint16_t vk = KeysymToVk(XLookupKeysym(&e.xkey, 0));
        // Needed where the unshifted symbol has no key code: on a French layout the 1 key gives
        // "&" at first, and only the shifted lookup yields the digit.
        if (vk == 0) vk = KeysymToVk(ks);
        in.modifiers = Modifiers(e.xkey.state);
        if (vk != 0) {
            in.kind = e.type == KeyPress ? TInputEvent::Kind::KeyDown : TInputEvent::Kind::KeyUp;
            in.key = vk;
            // The key goes in ahead of its character, so a plain A press queues KeyDown 'A' and
            // then Char 'a'.
            app->QueueInput(form, in);
        }
        if (e.type != KeyPress) return;
        // The character: Latin-1 from the lookup, Unicode keysyms beyond.
        char16_t ch = 0;
        if (n == 1)
            ch = static_cast<unsigned char>(buf[0]);
        else if ((ks & 0xFF000000) == 0x01000000 && (ks & 0xFFFFFF) < 0x10000)
            ch = static_cast<char16_t>(ks & 0xFFFF);
        // Keys such as the arrows or Shift produce no character and end here, after their KeyDown.
        if (ch == 0) return;
        TInputEvent c;
        c.kind = TInputEvent::Kind::Char;
        c.ch = ch;
        c.modifiers = in.modifiers;
        app->QueueInput(form, c);
        return;
    }
    case FocusIn:
        // Focus changes caused by a keyboard grab starting or ending are not activations.
        if (e.xfocus.mode != NotifyNormal && e.xfocus.mode != NotifyWhileGrabbed) return;
        in.kind = TInputEvent::Kind::Activated;
        break;
    case ClientMessage:
        if (static_cast<unsigned long>(e.xclient.message_type) != protocolsAtom_ ||
            static_cast<unsigned long>(e.xclient.data.l[0]) != deleteAtom_)
            return;
        in.kind = TInputEvent::Kind::CloseRequest;
        break;
    default: return;
    }
    app->QueueInput(form, in);
}

// Tries the display unless headless is forced, and always returns a backend.
std::unique_ptr<TUiBackend> CreateDefaultBackend() {
    // ORVANE_HEADLESS (any value but empty or "0") keeps a run off the
    // display even when one is there.
    const char* headless = std::getenv("ORVANE_HEADLESS");
    bool forced = headless && *headless && std::string(headless) != "0";
    if (!forced) {
        if (auto x = TX11Backend::Open()) return x;
    }
    return std::make_unique<THeadlessBackend>();
}

} // namespace orvane
