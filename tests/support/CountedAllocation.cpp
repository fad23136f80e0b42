// The replaced allocation functions behind CountedAllocation.h.
#include "CountedAllocation.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define M264_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define M264_SANITIZED 1
#endif

#if !defined(M264_SANITIZED) && defined(__GLIBC__)
#define M264_COUNT_MALLOC 1
#endif

namespace counted_allocation {
namespace {

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_calls{0};
std::atomic<uint64_t> g_failAt{0};
std::atomic<bool> g_failed{false};

#ifndef M264_SANITIZED
// True when this allocation is to fail. Lock-free, so that any thread may ask at any time.
bool Fails() {
    if (!g_counting.load(std::memory_order_acquire)) return false;
    const uint64_t n = g_calls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n != g_failAt.load(std::memory_order_relaxed)) return false;
    g_failed.store(true, std::memory_order_relaxed);
    return true;
}
#endif

}  // namespace

#ifdef M264_SANITIZED
bool Available() { return false; }
#else
bool Available() { return true; }
#endif

#ifdef M264_COUNT_MALLOC
bool CountsMalloc() { return true; }
#else
bool CountsMalloc() { return false; }
#endif

void Start(uint64_t failAt) {
    g_calls.store(0, std::memory_order_relaxed);
    g_failed.store(false, std::memory_order_relaxed);
    g_failAt.store(failAt, std::memory_order_relaxed);
    g_counting.store(true, std::memory_order_release);
}

Tally Stop() {
    g_counting.store(false, std::memory_order_release);
    return {g_calls.load(std::memory_order_relaxed), g_failed.load(std::memory_order_relaxed)};
}

}  // namespace counted_allocation

#ifndef M264_SANITIZED

#ifdef M264_COUNT_MALLOC
// glibc lets a program define malloc and its kin; its own entry points serve them underneath, and
// free and the rest keep working on what they return. operator new below calls this malloc, so
// each allocation counts once.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);

void* malloc(size_t size) { return counted_allocation::Fails() ? nullptr : __libc_malloc(size); }
void* calloc(size_t n, size_t size) { return counted_allocation::Fails() ? nullptr : __libc_calloc(n, size); }
void* realloc(void* p, size_t size) {
    return counted_allocation::Fails() ? nullptr : __libc_realloc(p, size);
}
}
#endif

namespace {

// One block of at least `size` bytes, or null: counted here only where malloc is not.
void* Take(size_t size) {
#ifndef M264_COUNT_MALLOC
    if (counted_allocation::Fails()) return nullptr;
#endif
    return std::malloc(size == 0 ? 1 : size);
}

// An aligned block lies inside a plain one, whose start is kept just before it: the same on every
// system, and freed by Give whatever the C library offers for alignment.
void* TakeAligned(size_t size, std::align_val_t align) {
    const size_t a = static_cast<size_t>(align) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(align);
    void* raw = Take(size + a + sizeof(void*));
    if (!raw) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    const uintptr_t aligned = (start + a - 1) & ~(uintptr_t{a} - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

void GiveAligned(void* p) {
    if (p) std::free(static_cast<void**>(p)[-1]);
}

void* TakeOrThrow(size_t size) {
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}

void* TakeAlignedOrThrow(size_t size, std::align_val_t align) {
    if (void* p = TakeAligned(size, align)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new(size_t size, std::align_val_t align) { return TakeAlignedOrThrow(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return TakeAlignedOrThrow(size, align); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return TakeAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return TakeAligned(size, align);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { GiveAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { GiveAligned(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { GiveAligned(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { GiveAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { GiveAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { GiveAligned(p); }

#endif
