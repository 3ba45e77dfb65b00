// A form on a real X server: Xvfb is started for the test and stopped after
// it; without Xvfb the test is skipped.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/x11_backend.h"
#include "ui_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace orvane::test {

namespace {

// Tries the fixed places in order, without searching PATH, and takes the first file this user may
// execute. If none fits, path keeps its old value.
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
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more try after the deadline, so a condition that came true during the last sleep still
    // counts. Since done runs repeatedly, it must bear being called again.
    return done();
}

} // namespace

// Gives each test an X server process of its own. SetUp forks the server, connects to it and hands
// the backend to the application; x11 is only a borrowed pointer to it. TearDown goes the other
// way: forms, connection, server. GoogleTest calls TearDown even when SetUp skips or fails an
// assertion, so it has to cope with a start that got only halfway.
class X11SmokeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The server works in real time, so the virtual clock from the base fixture is turned off
        // again.
        SetVirtualClock(false);
        std::string xvfb;
        if (!FindXvfb(xvfb)) GTEST_SKIP() << "Xvfb is not installed";
        // A display number of our own, unlikely to be taken.
        for (int n = 70 + getpid() % 100; n < 400 && display_ < 0; n += 7) {
            // A running X server keeps a lock file of this name, so an existing one marks display
            // n as taken. With process id 1234 the search starts at 70 + 34 = 104 and goes on with
            // 111, 118 and so on below 400. Starting from the process id makes it unlikely that
            // parallel runs pick the same number.
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            struct stat st;
            if (stat(lock.c_str(), &st) == 0) continue;
            display_ = n;
        }
        ASSERT_GE(display_, 0);
        name_ = ":" + std::to_string(display_);
        server_ = fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(xvfb.c_str(), "Xvfb", name_.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            // Reached only if execl failed. Unlike exit, _exit skips the exit handlers and stream
            // buffers that the child copied from the test process.
            _exit(127);
        }
        std::unique_ptr<TX11Backend> backend;
        // The fork returns before the server is listening, so opening is tried again every 5 ms
        // for up to five seconds. The result needs no check here, as an empty backend tells the
        // same.
        WaitFor(
            [&] {
                backend = TX11Backend::Open(name_.c_str());
                return backend != nullptr;
            },
            5000);
        if (!backend) GTEST_SKIP() << "Xvfb did not start";
        // Taken before the move, which leaves backend empty.
        x11 = backend.get();
        app->SetBackend(std::move(backend));
    }
    void TearDown() override {
        forms.clear();
        x11 = nullptr;
        Headless(); // closes the connection before the server goes
        // Still -1 if SetUp stopped before the fork; kill with -1 would signal every process this
        // user may signal.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            int status = 0;
            // Waits until the server is really gone and collects its exit status, so no zombie
            // process stays behind.
            waitpid(server_, &status, 0);
        }
        UiTest::TearDown();
    }
    TX11Backend* x11 = nullptr;
    int display_ = -1;
    std::string name_;
    pid_t server_ = -1;
};

TEST_F(X11SmokeTest, FormWithButtonTakesASyntheticClickAndShowsTheButton) {
    TForm& f = NewForm();
    f.SetBounds(20, 20, 200, 120);
    f.SetCaption("Smoke – test");
    auto* b = new TButton(&f);
    b->SetParent(&f);
    b->SetBounds(40, 30, 100, 40);
    b->SetCaption("Press");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    f.Show();
    Display* d = static_cast<Display*>(x11->NativeDisplay());
    ::Window w = x11->WindowOf(f);
    ASSERT_NE(w, 0u);
    // Mapped and painted once the server has answered the first expose.
    ASSERT_TRUE(WaitFor(
        [&] {
            // The queue has to be pumped inside the wait, or the expose event would never reach
            // the form and PaintCount would stay at 0.
            app->ProcessMessages();
            XWindowAttributes a;
            return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && f.PaintCount() > 0;
        },
        3000));
    x11->Sync();
    app->ProcessMessages();

    // The event goes to the form's window, with coordinates relative to it. The point 60, 45 lies
    // within the button, which covers 40 to 139 across and 30 to 69 down.
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = d;
        e.xbutton.window = w;
        e.xbutton.root = DefaultRootWindow(d);
        e.xbutton.x = 60;
        e.xbutton.y = 45;
        e.xbutton.button = Button1;
        // X reports the buttons as they were just before the event, so the mask is set for the
        // release but not for the press.
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        e.xbutton.same_screen = True;
        XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    x11->Sync();
    EXPECT_TRUE(WaitFor(
        [&] {
            app->ProcessMessages();
            return clicks > 0;
        },
        3000));
    EXPECT_EQ(clicks, 1);

    // An engine cursor made of our own pixels goes on the windows.
    std::vector<uint32_t> pixels(16 * 16, 0);
    // Sets the diagonal, indexes 0, 17, 34 up to 255; the other pixels stay 0.
    for (int i = 0; i < 16; ++i) pixels[static_cast<size_t>(i * 16 + i)] = 0xFF000000u;
    Screen()->SetCursors(40, CreateCursorImage(16, 16, TPoint{0, 0}, pixels));
    x11->SetCursorShape(40);
    // Moves the windows off cursor 40 before its entry is cleared below.
    x11->SetCursorShape(crIBeam);
    x11->Sync();
    Screen()->SetCursors(40, nullptr);

    // The screenshot: the button's raised edge and face where it was put.
    app->ProcessMessages();
    x11->Sync();
    // XGetImage needs a viewable window whose requested area lies on the screen. At 20, 20 with
    // 200 x 120 the form fits the 640 x 480 display.
    XImage* shot = XGetImage(d, w, 0, 0, 200, 120, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    // Focused, the button has the black frame of the default button outside.
    EXPECT_EQ(XGetPixel(shot, 40, 30) & 0xFFFFFF, 0x000000u) << "frame of the focused button";
    EXPECT_EQ(XGetPixel(shot, 41, 31) & 0xFFFFFF, 0xFFFFFFu) << "highlight inside it";
    // The button's last pixel: 40 + 100 - 1 = 139 and 30 + 40 - 1 = 69.
    EXPECT_EQ(XGetPixel(shot, 139, 69) & 0xFFFFFF, 0x000000u) << "dark shadow at the opposite corner";
    EXPECT_EQ(XGetPixel(shot, 45, 35) & 0xFFFFFF, 0xC0C0C0u) << "button face";
    XDestroyImage(shot);
}

TEST_F(X11SmokeTest, ShiftedKeysKeepTheKeyCodeOfTheirKey) {
    TForm& f = NewForm();
    f.SetBounds(20, 20, 200, 120);
    // Created before edit, so it comes earlier in the tab order; the Shift+Tab step at the end
    // relies on that.
    auto* first = new TEdit(&f);
    first->SetParent(&f);
    first->SetBounds(10, 10, 100, 21);
    auto* edit = new TEdit(&f);
    edit->SetParent(&f);
    edit->SetBounds(10, 40, 100, 21);
    std::vector<std::pair<uint16_t, TShiftState>> downs;
    edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) {
        // Keeps just these three modifiers, so other state bits cannot upset the comparison.
        downs.emplace_back(key, shift & (ssShift | ssCtrl | ssAlt));
    };
    f.Show();
    edit->SetFocus();
    ASSERT_TRUE(edit->Focused());
    Display* d = static_cast<Display*>(x11->NativeDisplay());
    ::Window w = x11->WindowOf(f);
    ASSERT_NE(w, 0u);
    // Sends a press and a release to the form's window, from where they reach the focused edit. An
    // X key event carries a keycode, not a character, so sym names the unshifted key and state
    // adds the Shift.
    auto send = [&](KeySym sym, unsigned state) {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = d;
            e.xkey.window = w;
            e.xkey.root = DefaultRootWindow(d);
            e.xkey.keycode = XKeysymToKeycode(d, sym);
            e.xkey.state = state;
            e.xkey.same_screen = True;
            XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        x11->Sync();
    };
    // Shift+1 is the 1 key with Shift, and types the shifted character.
    send(XK_1, ShiftMask);
    send(XK_a, ShiftMask);
    EXPECT_TRUE(WaitFor(
        [&] {
            app->ProcessMessages();
            return downs.size() >= 2;
        },
        3000));
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].first, '1');
    EXPECT_EQ(downs[0].second, ssShift);
    EXPECT_EQ(downs[1].first, 'A');
    // The exclamation mark relies on the server's keyboard map having it on the shifted 1 key, as
    // the US layout does.
    EXPECT_EQ(edit->Text(), "!A");
    // Shift+Tab walks the tab order backwards.
    send(XK_Tab, ShiftMask);
    // The focus was on edit until now, so first can have it only once the Tab has been handled.
    EXPECT_TRUE(WaitFor(
        [&] {
            app->ProcessMessages();
            return first->Focused();
        },
        3000));
}

} // namespace orvane::test
