/*
 * Replaces the malloc family for the whole program, passing each call to the C library and keeping
 * two atomic totals: bytes in use and their peak. Blocks are measured by malloc_usable_size when
 * handed out and again when given back, so no table of sizes is kept. With the address sanitizer
 * the replacements are compiled out and the totals stay at zero, which heapCounted lets a test
 * find out first.
 */
#include "support/heap_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELLORY_HEAP_COUNT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLORY_HEAP_COUNT 0
#endif
#endif
#ifndef VELLORY_HEAP_COUNT
// Reached when neither check above found the sanitizer, including when __has_feature exists but
// answers no.
#define VELLORY_HEAP_COUNT 1
#endif

namespace {

std::atomic<std::int64_t> g_inUse{0};
std::atomic<std::int64_t> g_peak{0};

#if VELLORY_HEAP_COUNT
void added(void *p)
{
    if (!p)
        return;
    // fetch_add returns the total from before the addition, so the size is added again to get the
    // total this call produced.
    const std::int64_t now = g_inUse.fetch_add(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed)
                             + std::int64_t(malloc_usable_size(p));
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`, so the loop ends once this total is stored or another
    // thread has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
        ;
}

void removed(void *p)
{
    if (p)
        g_inUse.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
}
#endif

} // namespace

#if VELLORY_HEAP_COUNT
// The C library's own entry points, which the definitions below pass on to.
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *p);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void *__libc_pvalloc(size_t size);

void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    added(p);
    return p;
}

void free(void *p)
{
    // Must come before the release, since the size of a freed block may not be read.
    removed(p);
    __libc_free(p);
}

void *calloc(size_t count, size_t size)
{
    void *p = __libc_calloc(count, size);
    added(p);
    return p;
}

void *realloc(void *p, size_t size)
{
    // The old block's size is read before the call: afterwards it is freed or moved.
    const std::int64_t before = p ? std::int64_t(malloc_usable_size(p)) : 0;
    void *q = __libc_realloc(p, size);
    if (!q && size != 0)
        return q; // failed: the old block stays as it was
    // Taking the old size off first keeps the peak from counting both blocks: growing from 24 to
    // 40 usable bytes adds 16. When size 0 frees the block, `q` is null and only the subtraction
    // counts.
    g_inUse.fetch_sub(before, std::memory_order_relaxed);
    added(q);
    return q;
}

void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    added(p);
    return p;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    added(p);
    return p;
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    // The mask test passes powers of two only: 32 & 31 is 0, but 24 & 23 is 16. Errors are
    // returned, not put in errno, as POSIX has it for this call.
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *p = __libc_memalign(alignment, size);
    if (!p && size != 0)
        return ENOMEM;
    added(p);
    *out = p;
    return 0;
}

void *valloc(size_t size)
{
    void *p = __libc_valloc(size);
    added(p);
    return p;
}

void *pvalloc(size_t size)
{
    void *p = __libc_pvalloc(size);
    added(p);
    return p;
}
}
#endif

namespace vellory::test {

bool heapCounted() { return VELLORY_HEAP_COUNT != 0; }

std::int64_t heapInUse() { return g_inUse.load(std::memory_order_relaxed); }

std::int64_t heapPeak() { return g_peak.load(std::memory_order_relaxed); }

void resetHeapPeak() { g_peak.store(g_inUse.load(std::memory_order_relaxed), std::memory_order_relaxed); }

} // namespace vellory::test
