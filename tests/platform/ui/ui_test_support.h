// Shared fixture of the UI tests: a clean headless application with the
// virtual clock on, and helpers to pump the queue.
#pragma once

#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/screen.h"

namespace orvane::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUiTextRenderer(CreateBlockTextRenderer());
        SetVirtualClock(true);
        SetVirtualClockTime(100000);
        app = Application();
        headless = &Headless();
        headless->Reset();
        app->ClearQueue();
        app->OnException = nullptr;
        app->OnHint = nullptr;
        Screen()->SetCursor(crDefault);
    }
    void TearDown() override {
        forms.clear();
        app->ProcessMessages();
        app->ClearQueue();
        SetVirtualClock(false);
        SetUiTextRenderer(nullptr);
    }
    // A shown form of 400 x 300 that the fixture frees.
    TForm& NewForm() {
        forms.push_back(std::make_unique<TForm>(nullptr));
        TForm& f = *forms.back();
        f.SetBounds(0, 0, 400, 300);
        return f;
    }
    void Pump() { app->ProcessMessages(); }

    TApplication* app = nullptr;
    THeadlessBackend* headless = nullptr;
    std::vector<std::unique_ptr<TForm>> forms;
};

} // namespace orvane::test
