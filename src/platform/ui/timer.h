// TTimer: a component that fires OnTimer every Interval milliseconds while
// Enabled, through the message queue. A tick is queued only when none is
// pending, so a slow handler never piles ticks up. Time is the base layer's
// millisecond clock, which tests replace with the virtual clock.
#pragma once

#include <cstdint>

#include "platform/ui/component.h"

namespace orvane {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    const char* ClassName() const override { return "TTimer"; }

    uint32_t Interval() const { return interval_; }
    // Restarts the period; 0 stops the ticks.
    void SetInterval(uint32_t ms);
    bool Enabled() const { return enabled_; }
    // Enabling starts a full period from now.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Library-internal state used by the application's scheduler.
    uint32_t Id() const { return id_; }
    uint32_t DueTime() const { return due_; }
    bool TickPending() const { return pending_; }
    void SetTickPending(bool v) { pending_ = v; }
    void Restart();
    void Fire();

private:
    uint32_t id_ = 0;
    uint32_t interval_ = 1000;
    bool enabled_ = true;
    uint32_t due_ = 0;
    bool pending_ = false;
};

} // namespace orvane
