#include "platform/ui/timer.h"

#include "platform/base/clock.h"
#include "platform/ui/application.h"

namespace orvane {

namespace {
uint32_t g_nextTimerId = 1;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), id_(g_nextTimerId++) {
    Restart();
    if (TApplication* app = Application()) app->RegisterTimer(this);
}

TTimer::~TTimer() {
    // A tick still queued finds no timer of this id and is dropped.
    if (TApplication* app = Application()) app->UnregisterTimer(this);
}

void TTimer::SetInterval(uint32_t ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) Restart();
}

void TTimer::Restart() { due_ = GetTickCount() + interval_; }

void TTimer::Fire() {
    if (!enabled_ || interval_ == 0) return;
    if (!OnTimer) return;
    // A one-shot timer may free itself in its handler: run a copy, so the
    // handler's own state outlives the timer for the rest of the call.
    TNotifyEvent handler = OnTimer;
    handler(this);
}

} // namespace orvane
