// The shared library's own translation unit: what loading and unloading it
// does. The two entry points come from the viewer library (the link asks for
// them by name); the version script keeps every other symbol local.
#include <cstdio>

#include "core/engine_basics.h"

namespace {

// Loading sets up the engine's shared basics (display depth and palette,
// image placeholders, cursors); unloading releases them. Nothing the basics
// use lives in a namespace-scope object of another file, so the order of the
// library's initialisers does not matter.
struct TLibraryLifetime {
    TLibraryLifetime() noexcept {
        try {
            orvane::InitEngineBasics();
        } catch (...) {
            // A failure here must not end the host that loads us.
            std::fputs("orvane: the engine could not be set up\n", stderr);
        }
    }
    ~TLibraryLifetime() { orvane::DoneEngineBasics(); }
};

const TLibraryLifetime lifetime;

} // namespace
