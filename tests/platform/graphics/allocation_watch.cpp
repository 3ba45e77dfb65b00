/*
 * Records the largest single allocation requested on a thread while a watch is alive. Requests
 * reach Note through the malloc hook of AddressSanitizer in builds that use it, and otherwise
 * through replacements of the global operator new. The AllocationWatch constructor resets and
 * switches on the thread's state, and the destructor switches it off. There is one flag and one
 * maximum per thread, so use one watch at a time on a thread.
 */
#include "allocation_watch.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

// Thread-local, so requests of other threads do not count and Note needs no lock.
thread_local bool watching = false;
thread_local size_t largest = 0;

// Runs inside the allocator, so it must not allocate anything itself.
void Note(size_t size) {
    if (watching && size > largest) largest = size;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)

// Under AddressSanitizer its own allocator reports every allocation, and its
// operator new stays in place with all its checks.
namespace {
void MallocHook(const volatile void*, size_t size) { Note(size); }
// Frees do not matter here, but the hooks are installed as a pair.
void FreeHook(const volatile void*) {}
} // namespace

namespace orvane::test {
static void InstallHooks() {
    // A local static is initialised once, so later watches do not install the hooks again.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
    (void)installed;
}
} // namespace orvane::test

#else

namespace {

void* Allocate(size_t size) {
    // Noted before the attempt, so a request too large to be met is recorded as well.
    Note(size);
    // malloc(0) may return null without being out of memory. Asking for one byte instead makes
    // null mean failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    Note(size);
    const size_t a = static_cast<size_t>(alignment);
    // Rounds the size up to a multiple of the alignment: with a = 64, 100 becomes 163 / 64 * 64 =
    // 128. A size of 0 would stay 0, so one full unit of 64 is added.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a + (size ? 0 : a))) return p;
    throw std::bad_alloc();
}

} // namespace

// Every form of the program's operator new and delete, on malloc and free.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    // Turns bad_alloc into the null that this form promises; an exception leaving a noexcept
    // function would end the program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void* operator new(size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t& t) noexcept {
    return operator new(size, a, t);
}
// free releases memory from both malloc and aligned_alloc, so all forms of delete can ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace orvane::test {
// Nothing to install, as the operators above are already in place; it lets the constructor be the
// same in both builds.
static void InstallHooks() {}
} // namespace orvane::test

#endif

namespace orvane::test {

AllocationWatch::AllocationWatch() {
    // Installing and resetting come before the flag is set, so nothing done here is counted.
    InstallHooks();
    largest = 0;
    watching = true;
}

AllocationWatch::~AllocationWatch() { watching = false; }

// Reads the calling thread's maximum, so ask on the thread that created the watch.
size_t AllocationWatch::Largest() const { return largest; }

} // namespace orvane::test
