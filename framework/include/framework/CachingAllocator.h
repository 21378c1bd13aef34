#pragma once
// A caching allocator for the small blocks a deal map lives on (its tree nodes and
// its events with their shared counts). Every build lays and frees a few hundred of
// them, and malloc and free were a third of a build.
//
// Blocks come from malloc in 16-byte size classes and go, when freed, to a free list
// of the freeing thread; a list beyond its cap, and every list at thread exit, hands
// its blocks back to free. A block may be freed on another thread than the one that
// made it, and an event may outlive the map that laid it: nothing here belongs to a
// map. Under AddressSanitizer every block goes straight to operator new and delete,
// so a use after free is still reported.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QV_CACHING_ALLOCATOR_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_CACHING_ALLOCATOR_BYPASS 1
#endif
#endif

namespace qvfw {

// Blocks up to this size are cached; larger ones go to operator new and delete.
constexpr std::size_t kCachedBlockLimit = 512;

void* CachedAllocate(std::size_t bytes);
void CachedRelease(void* block, std::size_t bytes) noexcept;

// Blocks of each size class this thread holds for reuse (for tests).
std::size_t CachedBlockCount(std::size_t bytes) noexcept;

template <class T>
class TCachingAllocator {
public:
    typedef T value_type;

    TCachingAllocator() noexcept {}
    template <class U>
    TCachingAllocator(const TCachingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= 16, "cached blocks are aligned to 16 bytes");
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
#ifdef QV_CACHING_ALLOCATOR_BYPASS
        return static_cast<T*>(::operator new(n * sizeof(T)));
#else
        return static_cast<T*>(CachedAllocate(n * sizeof(T)));
#endif
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
#ifdef QV_CACHING_ALLOCATOR_BYPASS
        (void)n;
        ::operator delete(p);
#else
        CachedRelease(p, n * sizeof(T));
#endif
    }

    template <class U>
    bool operator==(const TCachingAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const TCachingAllocator<U>&) const noexcept { return false; }
};

} // namespace qvfw
