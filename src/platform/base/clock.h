// Millisecond clocks from CLOCK_MONOTONIC, wrapping at 2^32 like the classic
// tick counters. A virtual clock lets tests drive time: while it is on, both
// clocks answer the virtual time and Sleep advances it instead of sleeping.
#pragma once

#include <cstdint>

namespace orvane {

uint32_t GetTickCount();
uint32_t timeGetTime();

// Turning the virtual clock on starts it at the current real time, so time
// never jumps when a test switches it on; SetVirtualClockTime sets it freely.
void SetVirtualClock(bool on);
bool VirtualClockOn();
void AdvanceVirtualClock(uint32_t ms);
void SetVirtualClockTime(uint32_t ms);

void Sleep(uint32_t ms);

} // namespace orvane
