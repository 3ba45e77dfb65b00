/*
 * Tests forms and their modal runs without a real window system. ShowModal() blocks, so the
 * reaction to it is arranged beforehand: a script answers for a form class, AtPump() runs an
 * action at a given pump, or OnShow posts a message that is handled once the loop runs. With none
 * of these the form's default answer ends the run. Tests about freeing forms keep the window
 * handle, because it can still be looked up when the object is gone.
 */
#include <string>
#include <vector>

#include "platform/ui/buttons.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "ui_test_support.h"

namespace orvane::test {

using FormTest = UiTest;

// A dialog that posts to itself while it runs and answers OK once the posted
// message came back.
class TSelfPostingDialog : public TForm {
public:
    // Each message posts the next one with a higher number, so 1, 2 and 3 arrive in turn and the
    // third sets mrOk. As they are posted and not called directly, each passes through the modal
    // loop, and the log can record the level it was handled at.
    explicit TSelfPostingDialog(TComponent* owner) : TForm(owner) {
        SetMessageHandler(WM_USER + 22, [this](TMessage& m) {
            log.push_back("dialog got " + std::to_string(m.WParam) + " at level " +
                          std::to_string(Application()->ModalLevel()));
            if (m.WParam < 3)
                PostMessage(Handle(), WM_USER + 22, m.WParam + 1);
            else
                SetModalResult(mrOk);
        });
        OnShow = [this](TObject*) { PostMessage(Handle(), WM_USER + 22, 1); };
    }
    // Scripts look up forms by this name, so it has to match the string given to ScriptModal.
    const char* ClassName() const override { return "TSelfPostingDialog"; }
    // Waits for its own messages: no default answer while it is busy.
    TModalResult HeadlessDefaultAnswer() override { return mrAbort; }
    std::vector<std::string> log;
};

TEST_F(FormTest, NestedModalLoopsWithADialogPostingToItself) {
    TForm outer(nullptr);
    TSelfPostingDialog* dialog = nullptr;
    TModalResult inner = mrNone;
    std::vector<int> levels;
    // The work starts from a posted message so that it runs inside the outer loop, at level 1. The
    // inner ShowModal then adds level 2, and the two entries in levels show that the count was 1
    // before it and is 1 again after.
    outer.OnShow = [&](TObject*) { PostMessage(outer.Handle(), WM_USER + 1); };
    outer.SetMessageHandler(WM_USER + 1, [&](TMessage&) {
        levels.push_back(app->ModalLevel());
        TSelfPostingDialog d(nullptr);
        dialog = &d;
        inner = d.ShowModal();
        levels.push_back(app->ModalLevel());
        EXPECT_EQ(d.log, (std::vector<std::string>{"dialog got 1 at level 2", "dialog got 2 at level 2",
                                                   "dialog got 3 at level 2"}));
        dialog = nullptr;
        outer.SetModalResult(mrOk);
    });
    EXPECT_EQ(outer.ShowModal(), mrOk);
    EXPECT_EQ(inner, mrOk);
    EXPECT_EQ(levels, (std::vector<int>{1, 1}));
    EXPECT_EQ(app->ModalLevel(), 0);
    EXPECT_FALSE(outer.Visible());
}

// A progress window: a label, a Cancel button that only sets a flag, and a
// page loop that pumps the queue after every page and stops at the next
// page once the flag is set.
struct TProgressWindow {
    // The form owns the label and the button, but this struct doesn't free the form; the caller
    // has to. The button's handler keeps a pointer to the struct, so the struct must not be moved
    // and must outlive the form.
    explicit TProgressWindow(TComponent* owner) : form(new TForm(owner)) {
        form->SetBorderStyle(bsDialog);
        form->SetBorderIcons(0);
        form->SetBounds(0, 0, 250, 80);
        label = new TLabel(form);
        label->SetParent(form);
        label->SetBounds(4, 4, 200, 14);
        cancel = new TButton(form);
        cancel->SetParent(form);
        cancel->SetCaption("Cancel");
        cancel->SetCancel(true);
        cancel->SetBounds(80, 40, 75, 25);
        cancel->OnClick = [this](TObject*) { cancelled = true; };
    }
    // Answers the number of pages done.
    int RunPages(int pages) {
        int done = 0;
        // Pumping before the first page lets a click that is already due cancel the run with no
        // page done. With one more pump after each page, an action at pump n ends the loop after n
        // - 1 pages: at pump 3, pages 1 and 2 are done.
        Application()->ProcessMessages();
        for (int page = 1; page <= pages && !cancelled; ++page) {
            ++done;
            label->SetCaption("Page Number " + std::to_string(page));
            // Repaint draws at once. The paint count is taken before the next pump, so waiting for
            // the queue to paint would leave it unchanged.
            label->Repaint();
            captions.push_back(label->Caption());
            paintsSeen.push_back(form->PaintCount());
            Application()->ProcessMessages();
        }
        return done;
    }
    TForm* form;
    TLabel* label = nullptr;
    TButton* cancel = nullptr;
    bool cancelled = false;
    std::vector<std::string> captions;
    std::vector<uint32_t> paintsSeen;
};

TEST_F(FormTest, PageLoopSeesCancelDeliveredWhileItPumps) {
    struct Case {
        const char* name;
        bool modal;      // work posted to the window before its modal run
        bool byKey;      // Escape instead of a click on Cancel
        uint64_t atPump; // the pump of the loop at which the user acts
        int pagesDone;
    };
    for (const Case& c : std::vector<Case>{
             {"shown, click before the first page", false, false, 1, 0},
             {"shown, click after page 2", false, false, 3, 2},
             {"modal, Escape after page 1", true, true, 2, 1},
             {"modal, click after page 3", true, false, 4, 3},
             {"modal, nobody cancels", true, false, 0, 5},
         }) {
        TProgressWindow w(nullptr);
        // Declared after the window struct, so the form is destroyed first, while the struct its
        // button handler points to still exists.
        std::unique_ptr<TForm> owned(w.form);
        int done = -1;
        uint64_t base = 0;
        auto act = [&] {
            if (c.byKey)
                headless->Key(VK_ESCAPE, 0, 27);
            else
                headless->Click(*w.cancel);
        };
        if (!c.modal) {
            w.form->Show();
            Pump();
            base = app->PumpCount();
            // Armed after the pump that shows the form, so that pump 1 is the one at the head of
            // RunPages. In the modal branch it is armed inside the message handler for the same
            // reason.
            if (c.atPump) headless->AtPump(c.atPump, act);
            done = w.RunPages(5);
        } else {
            w.form->SetMessageHandler(WM_USER + 22, [&](TMessage&) {
                base = app->PumpCount();
                if (c.atPump) headless->AtPump(c.atPump, act);
                done = w.RunPages(5);
                w.form->SetModalResult(w.cancelled ? mrCancel : mrOk);
            });
            // Posting works before the form is shown: the message waits in the queue until the
            // modal loop takes it. The handler sets the result itself, so no script is needed.
            PostMessage(w.form->Handle(), WM_USER + 22);
            EXPECT_EQ(w.form->ShowModal(), c.atPump ? mrCancel : mrOk) << c.name;
        }
        (void)base;
        EXPECT_EQ(done, c.pagesDone) << c.name;
        EXPECT_EQ(w.cancelled, c.atPump != 0) << c.name;
        ASSERT_EQ(w.captions.size(), static_cast<size_t>(c.pagesDone)) << c.name;
        for (size_t i = 1; i < w.paintsSeen.size(); ++i)
            EXPECT_GT(w.paintsSeen[i], w.paintsSeen[i - 1]) << c.name << ": each new text is painted at once";
        EXPECT_EQ(app->ModalLevel(), 0);
    }
}

TEST_F(FormTest, ModalFormWithoutScriptReturnsCancelAndDisablesOthers) {
    TForm& main = NewForm();
    main.Show();
    TForm dialog(nullptr);
    bool mainEnabledDuring = true;
    // Whether the other form is enabled can only be seen during the run, so OnShow records it. The
    // flag starts as true, which makes a handler that never ran show up as a failure.
    dialog.OnShow = [&](TObject*) { mainEnabledDuring = main.Enabled(); };
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_FALSE(mainEnabledDuring);
    EXPECT_TRUE(main.Enabled());
    EXPECT_TRUE(main.Active()) << "the previous form is active again";
    EXPECT_THROW(
        {
            main.Show();
            main.ShowModal();
        },
        EInvalidOperation)
        << "a visible form cannot run modally";
}

TEST_F(FormTest, ScriptsAnswerByKindAndByClassOncePerRun) {
    headless->ScriptModalOf<TSelfPostingDialog>([](TCustomForm& f) {
        f.SetCaption("scripted");
        return mrRetry;
    });
    // Both scripts are in place before either form runs. Each is matched to its own class and
    // serves one run, so the second runs fall back to the defaults: mrAbort for the class that
    // overrides HeadlessDefaultAnswer, mrCancel for a plain form.
    headless->ScriptModalAnswer("TForm", mrYes);
    TSelfPostingDialog d(nullptr);
    d.OnShow = nullptr; // nothing posted: the script answers when idle
    EXPECT_EQ(d.ShowModal(), mrRetry);
    EXPECT_EQ(d.Caption(), "scripted");
    EXPECT_EQ(d.ShowModal(), mrAbort) << "the script was used up";
    TForm plain(nullptr);
    EXPECT_EQ(plain.ShowModal(), mrYes);
    EXPECT_EQ(plain.ShowModal(), mrCancel);
}

TEST_F(FormTest, ModalButtonsEnterEscapeAndClose) {
    struct Case {
        const char* name;
        std::function<void(TForm&, TButton&, TButton&)> act;
        TModalResult expected;
    };
    std::vector<Case> cases = {
        {"click OK", [&](TForm&, TButton& ok, TButton&) { headless->Click(ok); }, mrOk},
        {"Enter presses Default", [&](TForm&, TButton&, TButton&) { headless->Key(VK_RETURN, 0, u'\r'); },
         mrOk},
        {"Escape presses Cancel", [&](TForm&, TButton&, TButton&) { headless->Key(VK_ESCAPE, 0, 27); },
         mrCancel},
        {"Enter on focused Cancel",
         [&](TForm&, TButton&, TButton& c) {
             // The focused button takes Enter before the default one does, so the result is
             // mrCancel although OK is the default.
             c.SetFocus();
             headless->Key(VK_RETURN, 0, u'\r');
         },
         mrCancel},
        {"space on focused OK",
         [&](TForm&, TButton& ok, TButton&) {
             ok.SetFocus();
             headless->Key(VK_SPACE, 0, u' ');
         },
         mrOk},
        {"accelerator", [&](TForm&, TButton&, TButton&) { headless->Key('R', ssAlt, u'r'); }, mrRetry},
        {"close box", [&](TForm& f, TButton&, TButton&) { headless->CloseBox(f); }, mrCancel},
        {"Close()", [&](TForm& f, TButton&, TButton&) { f.Close(); }, mrCancel},
    };
    for (const auto& c : cases) {
        // Each case gets a new form with the same three buttons, so focus and result start fresh.
        // The script refers to these locals and is used up by the ShowModal call in the same pass.
        TForm f(nullptr);
        auto* ok = new TButton(&f);
        ok->SetParent(&f);
        ok->SetCaption("OK");
        ok->SetModalResult(mrOk);
        ok->SetDefault(true);
        ok->SetBounds(10, 10, 75, 25);
        auto* cancel = new TButton(&f);
        cancel->SetParent(&f);
        cancel->SetCaption("Cancel");
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        cancel->SetBounds(100, 10, 75, 25);
        auto* retry = new TButton(&f);
        retry->SetParent(&f);
        retry->SetCaption("&Retry");
        retry->SetModalResult(mrRetry);
        retry->SetBounds(200, 10, 75, 25);
        headless->ScriptModal("TForm", [&](TCustomForm&) {
            c.act(f, *ok, *cancel);
            return mrNone;
        });
        // A script that does nothing more would end in the default Cancel:
        // a distinct answer proves the action decided.
        EXPECT_EQ(f.ShowModal(), c.expected) << c.name;
    }
}

TEST_F(FormTest, CloseRequestWithoutCloseBox) {
    TForm& status = NewForm();
    status.SetBorderStyle(bsDialog);
    status.SetBorderIcons(0);
    status.Show();
    headless->CloseBox(status);
    Pump();
    EXPECT_TRUE(status.Visible()) << "a form without a close box stays";
    TSelfPostingDialog dialog(nullptr); // its default answer would be Abort
    dialog.OnShow = nullptr;
    dialog.SetBorderIcons(0);
    int queries = 0;
    dialog.OnCloseQuery = [&](TObject*, bool&) { ++queries; };
    // The script's only act is the close request. A form without a close box ignores it when shown
    // normally, but a modal one ends with Cancel, after asking OnCloseQuery once. As the default
    // answer here is mrAbort, mrCancel can only have come from the request.
    headless->ScriptModal("TSelfPostingDialog", [&](TCustomForm& f) {
        headless->CloseBox(f);
        return mrNone;
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel) << "the close request meant Cancel";
    EXPECT_EQ(queries, 1);
}

// A busy modal form (work started from a message posted to itself, pumping
// as it goes) can take the close request as a stop request of its own
// instead of having its run ended under the work.
TEST_F(FormTest, AFormCanTakeTheCloseRequestItself) {
    struct BusyForm : TForm {
        explicit BusyForm(TComponent* owner) : TForm(owner) {
            SetBorderStyle(bsDialog);
            SetBorderIcons(0);
            SetMessageHandler(WM_USER + 22, [this](TMessage&) {
                for (int step = 0; step < 5 && !stopRequested; ++step) {
                    ++steps;
                    Application()->ProcessMessages();
                }
                SetModalResult(stopRequested ? mrCancel : mrOk);
            });
        }
        // The override only sets a flag and does not end the run. The work loop tests the flag
        // before its next step and then sets the result itself, so the handler is never left
        // working for a run that is over.
        void CloseRequest() override { stopRequested = true; }
        bool stopRequested = false;
        int steps = 0;
    };
    BusyForm busy(nullptr);
    busy.OnShow = [&](TObject*) { PostMessage(busy.Handle(), WM_USER + 22); };
    // Armed before ShowModal, so pumps of the modal loop count along with those of the work. The
    // exact step it hits isn't fixed, and the check only asks for fewer than five.
    headless->AtPump(3, [&] { headless->CloseBox(busy); });
    EXPECT_EQ(busy.ShowModal(), mrCancel);
    EXPECT_TRUE(busy.stopRequested);
    EXPECT_LT(busy.steps, 5) << "the work stopped at the request";
}

// The click of a button comes while the button still has the mouse: a
// dialog it opens must get the presses made in it all the same.
TEST_F(FormTest, ADialogOpenedByAClickTakesTheMouse) {
    TForm& main = NewForm();
    auto* open = new TButton(&main);
    open->SetParent(&main);
    open->SetBounds(10, 10, 75, 25);
    TModalResult answer = mrNone;
    // All of this runs inside the click of the first button, so the dialog's whole modal run is
    // nested in that handler. Once it has ended and the queue is empty, no control may hold the
    // mouse any more.
    open->OnClick = [&](TObject*) {
        TForm dialog(nullptr);
        dialog.SetBounds(50, 50, 200, 100);
        auto* ok = new TButton(&dialog);
        ok->SetParent(&dialog);
        ok->SetBounds(10, 10, 75, 25);
        ok->SetModalResult(mrOk);
        headless->ScriptModal("TForm", [&](TCustomForm&) {
            headless->Click(*ok);
            return mrNone;
        });
        answer = dialog.ShowModal();
    };
    main.Show();
    headless->Click(*open);
    Pump();
    EXPECT_EQ(answer, mrOk) << "the press in the dialog reached its button";
    EXPECT_EQ(app->CaptureControl(), nullptr);
}

TEST_F(FormTest, CloseQueryAndOnCloseCanKeepAModalFormOpen) {
    TForm f(nullptr);
    int queries = 0;
    // The first query gives 1 > 1, false, and the form stays open; the second gives 2 > 1, true.
    // With no script the default Cancel is given each time, so the run needs both.
    f.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_EQ(queries, 2) << "the first answer was refused, the run went on";
}

TEST_F(FormTest, CloseWithCaFreeReleasesTheForm) {
    auto* f = new TForm(app);
    bool destroyed = false;
    // Owned by the form and freed with it, so its destructor tells when the form is destroyed. The
    // flag lives in the test and can be read after that.
    struct Sentinel : TComponent {
        Sentinel(TComponent* o, bool& flag) : TComponent(o), flag_(flag) {}
        ~Sentinel() override { flag_ = true; }
        bool& flag_;
    };
    new Sentinel(f, destroyed);
    f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    f->Show();
    // The handle is kept because the pointer is dead after the pump; FindControl then has to
    // answer null for it.
    HWND h = f->Handle();
    f->Close();
    EXPECT_FALSE(destroyed) << "freed once the queue comes round";
    Pump();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(FindControl(h), nullptr);
}

TEST_F(FormTest, ModalFormWithCaFreeFreedByItsCallerIsDestroyedOnce) {
    // The caller frees the form as soon as its modal run returns, before the
    // queue comes round to the release the close action asked for.
    struct Case {
        const char* name;
        std::function<void(TForm&)> end;
    };
    for (const Case& c : std::vector<Case>{
             {"close box", [&](TForm& f) { headless->CloseBox(f); }},
             {"Close()", [](TForm& f) { f.Close(); }},
             {"Escape on a Cancel button", [&](TForm&) { headless->Key(VK_ESCAPE, 0, 27); }},
         }) {
        int destroyed = 0;
        // Counts instead of setting a flag, so that a second destruction would show as 2.
        struct Sentinel : TComponent {
            Sentinel(TComponent* o, int& count) : TComponent(o), count_(count) {}
            ~Sentinel() override { ++count_; }
            int& count_;
        };
        auto* owner = new TForm(nullptr); // stands for the window that owns the dialog
        auto* f = new TForm(owner);
        new Sentinel(f, destroyed);
        auto* cancel = new TButton(f);
        cancel->SetParent(f);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        int closes = 0;
        f->OnClose = [&](TObject*, TCloseAction& a) {
            ++closes;
            a = caFree;
        };
        // The action waits for the first pump after the form is shown, so it acts on a form whose
        // modal run has begun.
        f->OnShow = [&](TObject*) { headless->AtPump(1, [&] { c.end(*f); }); };
        HWND h = f->Handle();
        EXPECT_EQ(f->ShowModal(), mrCancel) << c.name;
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_EQ(destroyed, 0) << c.name << ": not freed inside its own run";
        // At this point the release asked for by caFree is still in the queue. Deleting the form
        // takes the count from 0 to 1, and the pump afterwards must leave it at 1, so the pending
        // release may not touch the freed form.
        delete f;
        EXPECT_EQ(destroyed, 1) << c.name;
        EXPECT_EQ(owner->ComponentCount(), 0) << c.name << ": a freed form leaves its owner";
        Pump();
        EXPECT_EQ(destroyed, 1) << c.name << ": the release posted for it finds nothing";
        EXPECT_EQ(FindControl(h), nullptr);
        delete owner;
    }
}

TEST_F(FormTest, NumberDialogTypedOverWithEnterAsOk) {
    // A small dialog: a number field that selects its text when it gets the
    // focus and turns Enter into a press of OK, which is not a default
    // button (so the field sees the key itself).
    struct Case {
        const char* typed;
        int32_t value;
    };
    for (const Case& c : std::vector<Case>{{"4", 4}, {"0", 1}, {"99", 5}, {"-3", 1}, {"", 1}}) {
        TForm dialog(nullptr);
        auto* number = new TSpinEdit(&dialog);
        number->SetParent(&dialog);
        number->SetBounds(10, 10, 80, 21);
        number->SetMinValue(1);
        number->SetMaxValue(5);
        number->SetValue(2);
        auto* ok = new TButton(&dialog);
        ok->SetParent(&dialog);
        ok->SetBounds(10, 40, 77, 27);
        ok->SetModalResult(mrOk);
        int enters = 0;
        // Selecting everything makes the typed text replace the old "2": typing 4 gives "4" and
        // not "24". The count shows that the field is entered once in the whole run.
        number->OnEnter = [&](TObject*) {
            ++enters;
            number->SelectAll();
        };
        int swallowed = 0;
        std::string atEnter;
        // Clearing the key stops Enter from being handled further after OK was pressed. The text
        // is kept before that press, because it must still be the raw input, such as "99", while
        // the field shows "5" once the focus has left it.
        number->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
            if (key == VK_RETURN) {
                atEnter = number->Text();
                ok->Click();
                key = 0;
                ++swallowed;
            }
        };
        dialog.SetActiveControl(number);
        std::string typed = c.typed;
        dialog.OnShow = [&](TObject*) {
            headless->AtPump(1, [&] {
                std::u16string text(typed.begin(), typed.end());
                // For the empty case Delete removes the selected "2", since typing nothing would
                // leave it there.
                if (text.empty()) {
                    headless->Key(VK_DELETE);
                } else {
                    headless->Type(text);
                }
                headless->Key(VK_RETURN, 0, u'\r');
            });
        };
        EXPECT_EQ(dialog.ShowModal(), mrOk) << c.typed;
        EXPECT_EQ(enters, 1) << c.typed;
        EXPECT_EQ(swallowed, 1) << c.typed;
        EXPECT_EQ(atEnter, typed) << "the typed text replaced the selected one";
        EXPECT_EQ(number->Value(), c.value) << c.typed;
        EXPECT_EQ(number->Text(), std::to_string(c.value))
            << c.typed << ": put right when the field lost the focus";
    }
}

TEST_F(FormTest, PositionCentredMaximizedAndTitle) {
    TForm& f = NewForm();
    f.SetBounds(0, 0, 200, 100);
    f.SetPosition(poScreenCenter);
    f.SetCaption("Print preview – ü");
    f.Show();
    TSize s = headless->ScreenSize();
    // The place is worked out when the form is shown, from the 200 x 100 size given before. The
    // left and top of 0 in SetBounds are overruled by the centring.
    EXPECT_EQ(f.Left(), (s.cx - 200) / 2);
    EXPECT_EQ(f.Top(), (s.cy - 100) / 2);
    EXPECT_TRUE(headless->WindowShown(f));
    EXPECT_EQ(headless->WindowTitle(f), "Print preview – ü");
    TForm& g = NewForm();
    g.SetWindowState(wsMaximized);
    g.Show();
    EXPECT_EQ(g.BoundsRect(), (TRect{0, 0, s.cx, s.cy}));
    // A maximized form covers the screen and its client area is just as wide, so no room goes to a
    // frame.
    EXPECT_EQ(g.ClientWidth(), s.cx);
    g.Hide();
    EXPECT_FALSE(headless->WindowShown(g));
}

TEST_F(FormTest, FocusIsKeptPerForm) {
    TForm& a = NewForm();
    TForm& b = NewForm();
    auto make = [](TForm& f) {
        // These controls get the tab stop set by hand so that they can take part in focus moves.
        // The first of each pair is the one a newly shown form focuses when no active control was
        // chosen.
        auto* c1 = new TCustomControl(&f);
        c1->SetParent(&f);
        c1->SetTabStop(true);
        auto* c2 = new TCustomControl(&f);
        c2->SetParent(&f);
        c2->SetTabStop(true);
        return std::make_pair(c1, c2);
    };
    auto [a1, a2] = make(a);
    auto [b1, b2] = make(b);
    (void)b2;
    // Chosen before the form is shown, so a2 gets the focus and not the first tab stop. Form a
    // remembers it while b is active, which is why Focused() and ActiveControl() differ below.
    a.SetActiveControl(a2);
    a.Show();
    EXPECT_TRUE(a2->Focused());
    b.Show();
    EXPECT_EQ(Screen()->ActiveForm(), &b);
    EXPECT_TRUE(b1->Focused());
    EXPECT_FALSE(a2->Focused()) << "its form is not active";
    EXPECT_EQ(a.ActiveControl(), a2) << "but it keeps its place";
    a1->SetFocus(); // focusing a control activates its form
    EXPECT_EQ(Screen()->ActiveForm(), &a);
    EXPECT_TRUE(a1->Focused());
    EXPECT_EQ(Screen()->ActiveControl(), a1);
}

TEST_F(FormTest, ExceptionInsideModalRunIsShownAndRunContinues) {
    TForm f(nullptr);
    f.OnShow = [&](TObject*) { PostMessage(f.Handle(), WM_USER + 9); };
    // The exception leaves the handler and is caught by the modal loop, which shows it in a
    // message form. That form is a modal run of its own, so it needs the script's OK. The outer
    // form then goes on and ends with its default Cancel.
    f.SetMessageHandler(WM_USER + 9, [](TMessage&) { throw EParseError("Bad tag"); });
    headless->ScriptModal("TMessageForm", [](TCustomForm&) { return mrOk; });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    ASSERT_EQ(headless->MessageBoxTexts.size(), 1u);
    // The shown text gets a full stop that the exception's own text lacks.
    EXPECT_EQ(headless->MessageBoxTexts[0], "Bad tag.");
}

TEST_F(FormTest, LabelAcceleratorFocusesItsControl) {
    TForm& f = NewForm();
    auto* first = new TEdit(&f);
    first->SetParent(&f);
    auto* label = new TLabel(&f);
    label->SetParent(&f);
    label->SetCaption("&Name:");
    auto* name = new TEdit(&f);
    name->SetParent(&f);
    name->SetTop(40);
    label->FocusControl = name;
    f.Show();
    ASSERT_TRUE(first->Focused());
    // The key carries the character n as well, so the press could be typed as text. The
    // accelerator must use it up: one plain n afterwards leaves just "n" in the second edit, so
    // nothing was typed there either.
    headless->Key('N', ssAlt, u'n');
    Pump();
    EXPECT_TRUE(name->Focused());
    EXPECT_EQ(first->Text(), "") << "the character was the accelerator, not typed";
    headless->Char(u'n'); // without Alt an edit takes the character
    Pump();
    EXPECT_EQ(name->Text(), "n");
}

TEST_F(FormTest, ReleaseDuringItsOwnModalRunWaitsForTheRunToEnd) {
    auto* f = new TForm(app);
    HWND h = f->Handle();
    // Release() only asks for the form to be freed. Here it is called from inside the form's own
    // modal run, so it may end the run at once but must leave the object alive until ShowModal has
    // returned.
    f->OnShow = [f](TObject*) { f->Release(); };
    // The scripted answer is mrOk to tell the two endings apart: if the release did not end the
    // run, the result would be OK.
    headless->ScriptModal("TForm", [](TCustomForm&) { return mrOk; });
    EXPECT_EQ(f->ShowModal(), mrCancel) << "the release ended the run";
    EXPECT_NE(FindControl(h), nullptr) << "still alive when ShowModal returns";
    Pump();
    EXPECT_EQ(FindControl(h), nullptr);
    headless->Reset();
}

TEST_F(FormTest, WindowSystemActivationIsRefusedWhileAnotherFormIsModal) {
    TForm& a = NewForm();
    TForm& b = NewForm();
    a.Show();
    b.Show();
    TInputEvent activated;
    activated.kind = TInputEvent::Kind::Activated;
    // With no modal form about, the activation is accepted, and a becomes active although b was
    // shown last. This shows that the refusal below comes from the dialog and not from the event.
    app->QueueInput(&a, activated);
    Pump();
    EXPECT_TRUE(a.Active());
    TForm dialog(nullptr);
    // Queued from OnShow, so the loop meets it while the dialog is modal. The script checks that
    // the dialog kept its place, and b must still be inactive after the run.
    dialog.OnShow = [&](TObject*) { app->QueueInput(&b, activated); };
    headless->ScriptModal("TForm", [&](TCustomForm&) {
        EXPECT_TRUE(dialog.Active());
        return mrOk;
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(b.Active());
}

TEST_F(FormTest, HeadlessScreenFollowsTheScreenObject) {
    Screen()->SetSize(800, 600);
    TForm& f = NewForm();
    f.SetWindowState(wsMaximized);
    f.Show();
    EXPECT_EQ(f.BoundsRect(), (TRect{0, 0, 800, 600}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    // The screen object is reached through a global function, so the small size could carry over
    // into later tests. The checks above are EXPECT and not ASSERT, so this line is reached even
    // when one of them fails.
    Screen()->SetSize(1024, 768);
}

} // namespace orvane::test
