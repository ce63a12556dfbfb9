/*
 * Replaces the program's global operator new and delete with malloc and free, keeping atomic
 * totals around them. The forms of new pass through allocate or allocateAligned, which check the
 * refusal limit before taking memory; the forms of delete meet in release. Both sides measure a
 * block with malloc_usable_size, so freeing takes off exactly what allocating added, without a
 * size stored beside the block. To measure an action, read live, call resetPeak, run it, then read
 * peak.
 */
#include "tests/memory/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace vexilon::testing::allocations {
namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_refusedFrom{0};

void* counted(void* block) {
    if (block != nullptr) {
        // The atomic += returns the total it produced, so a peak reached between two threads'
        // updates is not missed.
        const std::size_t now = g_live += ::malloc_usable_size(block);
        std::size_t seen = g_peak.load();
        // A failed exchange reloads seen, so the loop ends once this total is stored or another
        // thread's is at least as high.
        while (now > seen && !g_peak.compare_exchange_weak(seen, now)) {
        }
    }
    return block;
}

void release(void* block) noexcept {
    if (block != nullptr) {
        // The size has to be read before free, after which the block may no longer be examined.
        g_live -= ::malloc_usable_size(block);
        std::free(block);
    }
}

bool refused(std::size_t size) noexcept {
    const std::size_t limit = g_refusedFrom.load();
    // With a limit of 32768, a request for 32768 bytes is refused and one for 32767 goes through.
    return limit != 0 && size >= limit;
}

void* allocate(std::size_t size) {
    if (refused(size)) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for a shortage, while new must give a real
    // pointer even for no bytes.
    void* block = counted(std::malloc(size == 0 ? 1 : size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (refused(size)) {
        throw std::bad_alloc();
    }
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64
    // become 128.
    void* block = counted(std::aligned_alloc(align, (size + align - 1) / align * align));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

std::size_t live() noexcept {
    return g_live.load();
}

std::size_t peak() noexcept {
    return g_peak.load();
}

void resetPeak() noexcept {
    g_peak = g_live.load();
}

void refuseFrom(std::size_t bytes) noexcept {
    g_refusedFrom = bytes;
}

} // namespace vexilon::testing::allocations

using vexilon::testing::allocations::allocate;
using vexilon::testing::allocations::allocateAligned;
using vexilon::testing::allocations::release;

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}
// Memory from aligned_alloc goes back through plain free, so the aligned forms need no release of
// their own.
void operator delete(void* block, std::align_val_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    release(block);
}
