/*
 * Answers millisecond ticks from the monotonic clock, or from a shared virtual counter while the
 * virtual flag is set. Both clock functions and Sleep test that flag on each call, so switching it
 * redirects all of them at once.
 */
#include "platform/base/clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace orvane {

namespace {

std::atomic<bool> gVirtualOn{false};
std::atomic<uint32_t> gVirtualTime{0};

uint32_t RealMilliseconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Unsigned arithmetic wraps at 2^32 exactly as the tick counter should.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

} // namespace

uint32_t GetTickCount() {
    return gVirtualOn.load(std::memory_order_acquire) ? gVirtualTime.load(std::memory_order_acquire)
                                                      : RealMilliseconds();
}

uint32_t timeGetTime() { return GetTickCount(); }

void SetVirtualClock(bool on) {
    if (on == gVirtualOn.load(std::memory_order_acquire)) return;
    // The time is stored before the flag, so a thread that sees the flag on also sees a current
    // start time.
    if (on) gVirtualTime.store(RealMilliseconds(), std::memory_order_release);
    gVirtualOn.store(on, std::memory_order_release);
}

bool VirtualClockOn() { return gVirtualOn.load(std::memory_order_acquire); }

void AdvanceVirtualClock(uint32_t ms) { gVirtualTime.fetch_add(ms, std::memory_order_acq_rel); }

void SetVirtualClockTime(uint32_t ms) { gVirtualTime.store(ms, std::memory_order_release); }

void Sleep(uint32_t ms) {
    if (gVirtualOn.load(std::memory_order_acquire)) {
        AdvanceVirtualClock(ms);
        return;
    }
    // 2500 ms splits into 2 s and 500000000 ns, because nanosleep rejects a nanosecond part of a
    // full second or more.
    timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    timespec remaining{};
    while (::nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

} // namespace orvane
