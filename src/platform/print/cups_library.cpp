// Opening libcups on first use.
#include "platform/print/cups_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace orvane {

namespace {

// One soname's outcome: the table, or why there is none.
struct LoadedCups {
    std::once_flag once;
    std::unique_ptr<CupsLibrary> library;
    std::string reason;
};

struct CupsLoader {
    std::mutex mutex;
    std::string name = DefaultCupsLibraryName;
    std::map<std::string, std::unique_ptr<LoadedCups>> loaded;
};

// Never destroyed: printers that outlive main (the printer object's list)
// still free their CUPS data through the tables at exit.
CupsLoader& Loader() {
    static CupsLoader* loader = new CupsLoader;
    return *loader;
}

void Open(const std::string& soname, LoadedCups& out) {
    // Local: libcups' names must not resolve the symbols of libraries the
    // host loads later.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        out.reason = "CUPS printing is not available: " + soname + " cannot be loaded" +
                     (e && *e ? std::string(" (") + e + ")" : std::string());
        return;
    }
    auto library = std::make_unique<CupsLibrary>();
    const char* missing = nullptr;
#define ORVANE_CUPS_RESOLVE(fn)                                                                              \
    if (!missing) {                                                                                          \
        library->fn = reinterpret_cast<decltype(library->fn)>(dlsym(handle, #fn));                           \
        if (!library->fn) missing = #fn;                                                                     \
    }
    ORVANE_CUPS_FUNCTIONS(ORVANE_CUPS_RESOLVE)
#undef ORVANE_CUPS_RESOLVE
    if (missing) {
        out.reason = "CUPS printing is not available: " + soname + " has no function " + missing +
                     " (too old a libcups?)";
        dlclose(handle);
        return;
    }
    // The handle is kept for good: libcups keeps per-thread state and
    // connections that must not outlive its code.
    out.library = std::move(library);
}

// The outcome for the current name, opening it on the first ask.
const LoadedCups& Current() {
    CupsLoader& loader = Loader();
    LoadedCups* entry = nullptr;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(loader.mutex);
        name = loader.name;
        auto& slot = loader.loaded[name];
        if (!slot) slot = std::make_unique<LoadedCups>();
        entry = slot.get();
    }
    // Entries are never removed, so this one stays while it is opened
    // outside the lock; a second thread asking meanwhile waits here.
    std::call_once(entry->once, [&] { Open(name, *entry); });
    return *entry;
}

} // namespace

const CupsLibrary* Cups() { return Current().library.get(); }

std::string CupsAbsentReason() { return Current().reason; }

std::string SetCupsLibraryName(const std::string& soname) {
    CupsLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    std::string previous = loader.name;
    loader.name = soname;
    return previous;
}

} // namespace orvane
