// The host program's preview on a real X server: Xvfb is started on a
// display of the test's own, "orvane view" opens the preview window, a
// screenshot of it must show the first page (it is written beside the test
// program as preview.png), and Escape closes it and ends the program.
// Without Xvfb the test is skipped.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace orvane::test {
namespace {

bool FindXvfb(std::string& path) {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"}) {
        if (access(p, X_OK) == 0) {
            path = p;
            return true;
        }
    }
    return false;
}

// Waits (real time) until done() or the deadline.
bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A picture of a window: 0xRRGGBB per pixel, rows top to bottom.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

Picture Grab(Display* d, Window w) {
    Picture p;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return p;
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return p;
    p.Width = a.width;
    p.Height = a.height;
    p.Pixels.resize(static_cast<size_t>(p.Width) * p.Height);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            p.Pixels[static_cast<size_t>(y) * p.Width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

// A PNG of the picture (8-bit RGB, no filter).
void WritePng(const Picture& p, const std::string& path) {
    auto be32 = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string raw;
    raw.reserve(static_cast<size_t>(p.Height) * (p.Width * 3 + 1));
    for (int y = 0; y < p.Height; ++y) {
        raw += '\0';
        for (int x = 0; x < p.Width; ++x) {
            const uint32_t c = p.At(x, y);
            raw += static_cast<char>(c >> 16);
            raw += static_cast<char>(c >> 8);
            raw += static_cast<char>(c);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    std::string header;
    be32(header, static_cast<uint32_t>(p.Width));
    be32(header, static_cast<uint32_t>(p.Height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    std::ofstream(path, std::ios::binary) << out;
}

// The mapped top-level window of that title, or 0.
Window FindWindow(Display* d, const std::string& title) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            XWindowAttributes a;
            if (title == name && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// What the page area of the preview shows: the white sheet (the paint box in
// the window colour) inside the grey ground, and the dark pixels of text on it.
struct PageLook {
    int SheetLeft = 0, SheetTop = 0, SheetRight = -1, SheetBottom = -1;
    int InkPixels = 0;
    bool Found() const { return SheetRight - SheetLeft > 200 && SheetBottom - SheetTop > 200; }
};

PageLook LookAtPage(const Picture& p) {
    PageLook look;
    if (p.Width == 0) return look;
    // Below the tool bar (35 pixels) and above the status bar (27).
    const int top = 40, bottom = p.Height - 32;
    look.SheetLeft = p.Width;
    look.SheetTop = p.Height;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.Width; ++x)
            if (p.At(x, y) == 0xFFFFFF) {
                look.SheetLeft = std::min(look.SheetLeft, x);
                look.SheetRight = std::max(look.SheetRight, x);
                look.SheetTop = std::min(look.SheetTop, y);
                look.SheetBottom = std::max(look.SheetBottom, y);
            }
    for (int y = look.SheetTop; y <= look.SheetBottom; ++y)
        for (int x = look.SheetLeft; x <= look.SheetRight; ++x) {
            const uint32_t c = p.At(x, y);
            if (((c >> 16) & 0xFF) < 110 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 110) ++look.InkPixels;
        }
    return look;
}

class HostPreviewX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string xvfb;
        if (!FindXvfb(xvfb)) GTEST_SKIP() << "Xvfb is not installed";
        // A display number of our own, apart from those of the other X tests.
        for (int n = 500 + getpid() % 200; n < 1000 && display_ < 0; n += 11) {
            struct stat st;
            if (stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) == 0) continue;
            if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) == 0) continue;
            display_ = n;
        }
        ASSERT_GE(display_, 0);
        name_ = ":" + std::to_string(display_);
        server_ = std::make_unique<Process>(
            std::vector<std::string>{xvfb, name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            Environment({}), scratch.Path());
        WaitFor(
            [&] {
                display = XOpenDisplay(name_.c_str());
                return display != nullptr;
            },
            10000);
        if (!display) GTEST_SKIP() << "Xvfb did not start";
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        display = nullptr;
        server_.reset(); // killed with the test
    }

    Scratch scratch;
    Display* display = nullptr;
    int display_ = -1;
    std::string name_;
    std::unique_ptr<Process> server_;
};

TEST_F(HostPreviewX11Test, ThePreviewOpensShowsTheFirstPageAndEscapeClosesIt) {
    const std::string file =
        scratch.Write("doc.html", "<html><head><title>Preview</title></head><body>"
                                  "<h1>First page</h1><p>Some lines of text on the first page of the "
                                  "document, enough to be seen in the preview.</p><page>"
                                  "<h1>Second page</h1></body></html>");
    Process host({ORVANE_HOST_PROGRAM, "view", file},
                 Environment({{"DISPLAY", name_}, {"ORVANE_HEADLESS", ""}, {"ORVANE_NO_CUPS", "1"}}),
                 scratch.Path());
    Window preview = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            preview = FindWindow(display, "Preview Form");
            return preview != 0 || host.Wait(0);
        },
        90000))
        << "no preview window";
    ASSERT_NE(preview, 0u) << "the program ended first: " << host.Err();

    // Painted once the program has handled its first exposure.
    Picture shot;
    PageLook look;
    WaitFor(
        [&] {
            shot = Grab(display, preview);
            look = LookAtPage(shot);
            return look.Found() && look.InkPixels > 200;
        },
        30000);
    const std::string png = std::string(ORVANE_BINARY_DIR) + "/tests/preview.png";
    if (shot.Width > 0) WritePng(shot, png);
    EXPECT_EQ(shot.Width, 1024) << "the window opens maximized";
    EXPECT_TRUE(look.Found()) << "a sheet of paper in " << png;
    // Fit to width: the sheet is about as wide as the view.
    EXPECT_GT(look.SheetRight - look.SheetLeft, 900) << png;
    EXPECT_GT(look.InkPixels, 200) << "the first page's text on the sheet in " << png;
    EXPECT_FALSE(host.Wait(0)) << "the preview stays open until closed";

    // Escape presses the Close button.
    XKeyEvent key{};
    key.display = display;
    key.window = preview;
    key.root = DefaultRootWindow(display);
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, XK_Escape);
    key.type = KeyPress;
    XSendEvent(display, preview, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    XSendEvent(display, preview, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XFlush(display);
    ASSERT_TRUE(host.Wait(30000)) << "the program did not end after Escape";
    EXPECT_EQ(host.ExitStatus(), 0) << host.Err();
    EXPECT_EQ(FindWindow(display, "Preview Form"), 0u);
}

} // namespace
} // namespace orvane::test
