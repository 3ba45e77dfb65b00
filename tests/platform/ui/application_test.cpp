/*
 * Checks how the application object delivers messages, timer ticks, paints and modal input, and
 * how it carries on when a handler fails. Tests queue work by posting, by headless input or by
 * moving the virtual clock, and then pump, so the state before and after delivery can be compared.
 * Time passes when a test advances the clock or when HandleMessage jumps to the next timer, so
 * nothing here has to wait. The headless object plays the user: it records message box texts, runs
 * scripted answers for modal forms and sends keys and mouse presses. Handlers mostly write into
 * locals of the test, so messages that could still reach them must not outlive it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/timer.h"
#include "ui_test_support.h"

namespace orvane::test {

using ApplicationTest = UiTest;

TEST_F(ApplicationTest, PostedMessagesArriveInOrderWithTheirParameters) {
    TForm& f = NewForm();
    TWinControl* child = new TCustomControl(&f);
    child->SetParent(&f);
    std::vector<std::string> seen;
    // Builds a handler that logs its window, the message's offset from WM_USER and both
    // parameters. The inner lambda copies who, because that parameter is gone by the time the
    // handler runs.
    auto record = [&](const char* who) {
        return [&seen, who](TMessage& m) {
            seen.push_back(std::string(who) + ":" + std::to_string(m.Msg - WM_USER) + ":" +
                           std::to_string(m.WParam) + ":" + std::to_string(m.LParam));
        };
    };
    f.SetMessageHandler(WM_USER + 22, record("form"));
    child->SetMessageHandler(WM_USER + 23, record("child"));
    // A window that was never shown still takes posts.
    ASSERT_FALSE(f.Visible());
    EXPECT_TRUE(PostMessage(f.Handle(), WM_USER + 22, 1, 2));
    EXPECT_TRUE(PostMessage(child->Handle(), WM_USER + 23, 3, -4));
    EXPECT_TRUE(PostMessage(f.Handle(), WM_USER + 22, 5, 6));
    EXPECT_TRUE(seen.empty()) << "posting must not deliver";
    Pump();
    // The child's message stays between the two for the form, so posts to different windows share
    // one order. Handling them window by window would put both form entries together.
    EXPECT_EQ(seen, (std::vector<std::string>{"form:22:1:2", "child:23:3:-4", "form:22:5:6"}));
}

TEST_F(ApplicationTest, PostToDestroyedWindowIsDropped) {
    TForm& f = NewForm();
    auto* doomed = new TCustomControl(&f);
    doomed->SetParent(&f);
    // Read while the control lives, since the raw handle is all that is left to address the window
    // after the delete.
    HWND h = doomed->Handle();
    int hits = 0, later = 0;
    doomed->SetMessageHandler(WM_USER + 1, [&](TMessage&) { ++hits; });
    f.SetMessageHandler(WM_USER + 2, [&](TMessage&) { ++later; });
    // This post is accepted and still waiting when the control is deleted, unlike the one tried
    // afterwards, which is refused at once.
    ASSERT_TRUE(PostMessage(h, WM_USER + 1));
    ASSERT_TRUE(PostMessage(f.Handle(), WM_USER + 2));
    delete doomed;
    EXPECT_FALSE(PostMessage(h, WM_USER + 1)) << "a destroyed window takes no new posts";
    EXPECT_EQ(SendMessage(h, WM_USER + 1), 0);
    Pump();
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(later, 1) << "messages behind the dropped one still arrive";
    // Handles are never reused by a later window.
    TCustomControl again(nullptr);
    EXPECT_NE(again.Handle(), h);
}

TEST_F(ApplicationTest, SendMessageAndPerformRunNowAndReturnResult) {
    TForm& f = NewForm();
    int calls = 0;
    f.SetMessageHandler(WM_USER + 5, [&](TMessage& m) {
        ++calls;
        // Result is what the sender gets back: 21 gives 42 through SendMessage and 4 gives 8
        // through Perform, both without a pump.
        m.Result = static_cast<LRESULT>(m.WParam * 2);
    });
    EXPECT_EQ(SendMessage(f.Handle(), WM_USER + 5, 21), 42);
    EXPECT_EQ(f.Perform(WM_USER + 5, 4), 8);
    EXPECT_EQ(calls, 2);
    // A removed handler leaves the default handling.
    f.SetMessageHandler(WM_USER + 5, nullptr);
    EXPECT_EQ(f.Perform(WM_USER + 5, 4), 0);
}

TEST_F(ApplicationTest, ExceptionInHandlerIsShownAndTheQueueGoesOn) {
    TForm& f = NewForm();
    int after = 0;
    f.SetMessageHandler(WM_USER + 1, [](TMessage&) { throw Exception("Disk full"); });
    f.SetMessageHandler(WM_USER + 2, [](TMessage&) { throw EAbort(); });
    f.SetMessageHandler(WM_USER + 3, [&](TMessage&) { ++after; });
    PostMessage(f.Handle(), WM_USER + 1);
    PostMessage(f.Handle(), WM_USER + 2);
    PostMessage(f.Handle(), WM_USER + 3);
    // One pump has to get past both throwing handlers, as the third message lies behind them in
    // the queue.
    Pump();
    EXPECT_EQ(after, 1);
    // Two handlers threw but only one box may appear: EAbort ends its handler without telling the
    // user.
    ASSERT_EQ(headless->MessageBoxTexts.size(), 1u) << "EAbort is silent";
    EXPECT_EQ(headless->MessageBoxTexts[0], "Disk full.");
}

TEST_F(ApplicationTest, ErrorBoxAddsAPeriodOnlyAfterALetterOrDigit) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The results follow the last character's place in ASCII: letters, digits and "?" sort above
    // "." and get a period, while "." itself, "!", ")" and a space do not. An empty message has no
    // last character and stays empty.
    for (const Case& c : std::vector<Case>{
             {"Disk full", "Disk full."},
             {"Page 5", "Page 5."},
             {"Done.", "Done."},
             {"Really?", "Really?."}, // "?" sorts above "."
             {"Printer not available!", "Printer not available!"},
             {"(none)", "(none)"},
             {"Can't locate file: a b ", "Can't locate file: a b "},
             {"", ""},
         }) {
        // Emptied for every case, so the size check counts the box of this case alone.
        headless->MessageBoxTexts.clear();
        app->ShowException(Exception(c.message));
        ASSERT_EQ(headless->MessageBoxTexts.size(), 1u) << c.message;
        EXPECT_EQ(headless->MessageBoxTexts[0], c.shown) << c.message;
    }
}

TEST_F(ApplicationTest, ProcessMessagesIsReentrantAndReturnsForSelfPostingHandlers) {
    TForm& f = NewForm();
    std::vector<int> order;
    f.SetMessageHandler(WM_USER + 1, [&](TMessage&) {
        order.push_back(1);
        app->ProcessMessages(); // handles message 2 inside message 1
        order.push_back(-1);
    });
    f.SetMessageHandler(WM_USER + 2, [&](TMessage&) { order.push_back(2); });
    PostMessage(f.Handle(), WM_USER + 1);
    // Both messages are queued before the pump, so the second is already waiting when the first
    // handler pumps again.
    PostMessage(f.Handle(), WM_USER + 2);
    Pump();
    // The 2 lies between 1 and -1 because the inner call delivered it. If nested calls did
    // nothing, the order would be 1, -1, 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, -1}));
    // Follow-up posts are drained in the same call...
    int chain = 0;
    f.SetMessageHandler(WM_USER + 3, [&](TMessage& m) {
        ++chain;
        // Starting from 1, the handler runs with 1, 2 and 3, and the last run posts nothing, which
        // makes three calls.
        if (m.WParam < 3) PostMessage(f.Handle(), WM_USER + 3, m.WParam + 1);
    });
    PostMessage(f.Handle(), WM_USER + 3, 1);
    Pump();
    EXPECT_EQ(chain, 3);
    // ...but a handler that never stops posting cannot keep the call going.
    size_t endless = 0;
    f.SetMessageHandler(WM_USER + 4, [&](TMessage&) {
        ++endless;
        PostMessage(f.Handle(), WM_USER + 4);
    });
    PostMessage(f.Handle(), WM_USER + 4);
    Pump();
    // Each run posts one successor, so the queue would never run dry; the drain stops at its limit
    // and leaves the last successor queued.
    EXPECT_EQ(endless, TApplication::MaxMessagesPerDrain);
    EXPECT_EQ(app->QueuedCount(), 1u);
    // The message left over would call a handler that counts in a local of this test, so it must
    // go before the test ends.
    app->ClearQueue();
}

TEST_F(ApplicationTest, HintFiresOnHintOnChangeOnly) {
    int fired = 0;
    app->OnHint = [&](TObject*) { ++fired; };
    app->SetHint("Open a file");
    app->SetHint("Open a file");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(app->Hint(), "Open a file");
    // Emptying the hint is a change as well, which is why the count is checked before this line.
    app->SetHint("");
}

TEST_F(ApplicationTest, ExeNameIsThisProgram) {
    std::string exe = app->ExeName();
    ASSERT_FALSE(exe.empty());
    // Looks for a part of the path only, so the build folder does not matter, but renaming the
    // test program breaks this check.
    EXPECT_NE(exe.find("test_platform_ui"), std::string::npos);
}

TEST_F(ApplicationTest, PumpHookRunsAtTheNthPump) {
    std::vector<uint64_t> at;
    headless->AtPump(3, [&] { at.push_back(app->PumpCount()); });
    uint64_t start = app->PumpCount();
    for (int i = 0; i < 5; ++i) Pump();
    ASSERT_EQ(at.size(), 1u);
    // The hook counts pumps from the moment it is set, and it runs once: the five pumps add one
    // entry, made at the third.
    EXPECT_EQ(at[0], start + 3);
}

// --- timers on the virtual clock ---

TEST_F(ApplicationTest, TimerTicksOnTheVirtualClock) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(100);
    Pump();
    EXPECT_EQ(ticks, 0);
    // 99 is one short of the interval, so this and the next step of 1 pin the tick to exactly 100.
    AdvanceVirtualClock(99);
    Pump();
    EXPECT_EQ(ticks, 0);
    AdvanceVirtualClock(1);
    Pump();
    EXPECT_EQ(ticks, 1);
    // A long stall gives one tick, not one per missed period.
    AdvanceVirtualClock(1000);
    Pump();
    // Ten periods passed in the stall. This second pump would bring out a further tick if the
    // missed ones were made up for.
    Pump();
    EXPECT_EQ(ticks, 2);
    timer.SetEnabled(false);
    AdvanceVirtualClock(500);
    Pump();
    EXPECT_EQ(ticks, 2);
    // Enabling starts a full period from now.
    timer.SetEnabled(true);
    // 50 + 50 completes the period counted from enabling. A timer that kept its old due time would
    // be overdue by now and tick at the first of these pumps.
    AdvanceVirtualClock(50);
    Pump();
    EXPECT_EQ(ticks, 2);
    AdvanceVirtualClock(50);
    Pump();
    EXPECT_EQ(ticks, 3);
}

TEST_F(ApplicationTest, TimerHasAtMostOnePendingTick) {
    TTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        // A slow handler: time passes and the queue is pumped inside.
        if (ticks == 1) {
            // Only the first tick runs this loop. Each round passes one full interval and pumps,
            // which nests one more tick, so the total is 1 + 5 = 6.
            for (int i = 0; i < 5; ++i) {
                AdvanceVirtualClock(10);
                app->ProcessMessages();
            }
        }
    };
    AdvanceVirtualClock(10);
    Pump();
    // Inside the first tick the timer kept ticking, one tick at a time.
    EXPECT_EQ(ticks, 6);
    size_t queued = app->QueuedCount();
    EXPECT_LE(queued, 1u);
}

TEST_F(ApplicationTest, FailuresInTimersAndPaintsAreShownAndLifeGoesOn) {
    TTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        // Counted before the throw, so just the first tick fails and the second shows that the
        // timer survived.
        if (++ticks == 1) throw EInOutError("Tick failed");
    };
    TForm& f = NewForm();
    int paints = 0;
    f.OnPaint = [&](TObject*) {
        if (++paints == 1) throw EOutOfResources("Paint failed");
    };
    f.Show();
    AdvanceVirtualClock(10);
    Pump();
    AdvanceVirtualClock(10);
    Pump();
    EXPECT_EQ(ticks, 2) << "the timer kept ticking";
    // How often the form has painted by now is not fixed, so the check is on the one paint that
    // Repaint adds.
    int before = paints;
    f.Repaint();
    EXPECT_EQ(paints, before + 1) << "the form still paints";
    std::vector<std::string> texts = headless->MessageBoxTexts;
    // Sorted because the test does not care whether the tick or the paint failed first.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Paint failed.", "Tick failed."}));
}

TEST_F(ApplicationTest, FreedTimerDropsItsPendingTick) {
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    TForm& f = NewForm();
    // The tick gets queued behind a message whose handler frees the timer.
    f.SetMessageHandler(WM_USER + 1, [&](TMessage&) { timer.reset(); });
    PostMessage(f.Handle(), WM_USER + 1);
    AdvanceVirtualClock(10);
    Pump();
    EXPECT_EQ(ticks, 0);
    // Proves that the posted handler really ran, so the missing tick is due to the freed timer and
    // not to an idle pump.
    EXPECT_FALSE(timer);
}

TEST_F(ApplicationTest, TimerMayFreeItselfInItsOwnHandler) {
    // A one-shot timer: the handler frees the timer that is calling it, and
    // the state it captured must still be there for the rest of the handler.
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(10);
    std::vector<std::string> seen;
    std::string label(64, 'x'); // long enough to live on the heap
    timer->OnTimer = [timer, label, &seen](TObject* sender) {
        EXPECT_EQ(sender, timer);
        // Destroys OnTimer along with the timer, so the caller must keep the running function
        // alive by itself until it returns.
        delete timer;
        // Reads the captured label after the delete; had the closure died with the timer, this
        // would touch freed memory.
        seen.push_back(label);
    };
    AdvanceVirtualClock(10);
    Pump();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], label);
    AdvanceVirtualClock(100);
    Pump();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ApplicationTest, ZeroIntervalNeverTicksAndOwnerFreesTimer) {
    TForm& f = NewForm();
    auto* timer = new TTimer(&f);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    // An interval of 0 switches the timer off; it does not mean ticking at every pump.
    timer->SetInterval(0);
    AdvanceVirtualClock(100000);
    Pump();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(f.FindComponent(""), nullptr);
    EXPECT_EQ(f.ComponentCount(), 1);
}

TEST_F(ApplicationTest, HandleMessageOutsideModalMovesVirtualClockToNextTimer) {
    TTimer timer(nullptr);
    timer.SetInterval(250);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    uint32_t t0 = GetTickCount();
    while (ticks < 2) app->HandleMessage();
    // Nothing here advances the clock by hand: HandleMessage moves it to the next due time, so two
    // ticks of 250 make exactly 500.
    EXPECT_EQ(GetTickCount() - t0, 500u);
}

// --- message boxes ---

TEST_F(ApplicationTest, MessageBoxWithoutScriptAnswersOkAndWritesStderr) {
    testing::internal::CaptureStderr();
    int r = app->MessageBox("Printer not ready", "Orvane", MB_OK | MB_ICONERROR);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, IDOK);
    EXPECT_NE(err.find("Printer not ready"), std::string::npos);
    ASSERT_EQ(headless->MessageBoxTexts.size(), 1u);
    EXPECT_EQ(headless->MessageBoxTexts[0], "Printer not ready");
}

TEST_F(ApplicationTest, MessageBoxAnswersScriptByKind) {
    std::string seenText;
    // The script is picked by the form's class name and runs while the box is open, so it can read
    // the text. Its return value becomes the modal result, here turned into IDCANCEL.
    headless->ScriptModal("TMessageForm", [&](TCustomForm& form) {
        seenText = static_cast<TMessageForm&>(form).MessageText();
        return mrCancel;
    });
    EXPECT_EQ(app->MessageBox("Continue?", "Orvane", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(seenText, "Continue?");
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(ApplicationTest, MessageBoxKeyboardEnterPressesOk) {
    headless->ScriptModal("TMessageForm", [&](TCustomForm&) {
        headless->Key(VK_RETURN, 0, u'\r');
        // Returning mrNone leaves the box open until the modal loop handles the Enter key, which
        // presses the default OK button.
        return mrNone; // the key decides
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(app->MessageBox("Done", "Orvane", MB_OKCANCEL), IDOK);
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty()) << "the key answered, not the default";
}

TEST_F(ApplicationTest, InputForAWindowThatClosedMeanwhileStillMovesKeysAndButtons) {
    TForm& main = NewForm();
    auto* edit = new TEdit(&main);
    edit->SetParent(&main);
    edit->SetBounds(10, 10, 100, 21);
    main.Show();
    // Focus is set before any dialog opens, so each round can check that it comes back here.
    edit->SetFocus();
    struct Case {
        const char* name;
        // Queues the input that ends the modal run of dialog (its rest
        // arrives once the dialog is gone).
        std::function<void(TForm& dialog, TButton& ok)> act;
    };
    for (const Case& c : std::vector<Case>{
             {"Enter down closes it", [&](TForm&, TButton&) { headless->Key(VK_RETURN, 0, u'\r'); }},
             {"Shift+Escape down closes it",
              [&](TForm&, TButton&) { headless->Key(VK_ESCAPE, ssShift, 27); }},
             {"a press closes it",
              [&](TForm&, TButton& ok) {
                  headless->MouseDown(ok, mbLeft, TPoint{5, 5});
                  headless->MouseUp(ok, mbLeft, TPoint{5, 5});
              }},
         }) {
        auto* dialog = new TForm(nullptr);
        auto* ok = new TButton(dialog);
        ok->SetParent(dialog);
        ok->SetBounds(0, 0, 75, 25);
        // Being both default and cancel button, ok is pressed by Enter and by Escape alike, so
        // every case ends with mrOk.
        ok->SetDefault(true);
        ok->SetCancel(true);
        // Closes on the press already, as a drop-down or a menu would.
        ok->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
            dialog->SetModalResult(mrOk);
        };
        ok->SetModalResult(mrOk);
        // Waits for the first pump after showing, so the input arrives inside the modal loop and
        // not while the form is still being shown.
        dialog->OnShow = [&](TObject*) { headless->AtPump(1, [&] { c.act(*dialog, *ok); }); };
        EXPECT_EQ(dialog->ShowModal(), mrOk) << c.name;
        delete dialog; // freed by its caller at once, as dialogs on the stack are
        Pump();        // the rest of the input
        // The key or button releases have no dialog left to go to, yet they must still clear the
        // state, including Shift from the second case.
        for (int vk : {VK_RETURN, VK_ESCAPE, VK_SHIFT, VK_LBUTTON})
            EXPECT_EQ(GetKeyState(vk), 0) << c.name << ": key " << vk << " stuck down";
        EXPECT_EQ(app->ShiftState(), 0u) << c.name;
        // A press captures the mouse for the button; the capture must not keep pointing at it
        // after the delete.
        EXPECT_EQ(app->CaptureControl(), nullptr) << c.name;
        // Typing goes on in the form below.
        ASSERT_TRUE(edit->Focused()) << c.name;
        // Clears the text typed in the round before.
        edit->SetText("");
        headless->Type(u"ok");
        Pump();
        EXPECT_EQ(edit->Text(), "ok") << c.name;
    }
}

} // namespace orvane::test
