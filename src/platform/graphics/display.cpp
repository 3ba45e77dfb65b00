/*
 * Holds two independent process-wide display settings in atomics, so threads can read and set them
 * without a lock.
 */
#include "platform/graphics/display.h"

#include <atomic>

namespace orvane {

namespace {

std::atomic<int> g_displayDepth{24};
std::atomic<int> g_displayPixelsPerInch{96};

} // namespace

int DisplayColorDepth() { return g_displayDepth.load(); }

// Depths 16 and 32 both become 24.
void SetDisplayColorDepth(int bits) { g_displayDepth.store(bits <= 4 ? 4 : (bits <= 8 ? 8 : 24)); }

int DisplayPixelsPerInch() { return g_displayPixelsPerInch.load(); }

void SetDisplayPixelsPerInch(int ppi) { g_displayPixelsPerInch.store(ppi > 0 ? ppi : 96); }

} // namespace orvane
