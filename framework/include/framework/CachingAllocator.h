#pragma once
// A caching allocator for the small blocks a deal map lives on (its events with their
// shared counts). Every build lays and frees a few hundred of them, and malloc and free
// were a third of a build.
//
// Blocks come from malloc in 16-byte size classes and go, when freed, to a free list
// of the freeing thread; a list beyond its cap, and every list at thread exit, hands
// its blocks back to free. A block may be freed on another thread than the one that
// made it, and an event may outlive the map that laid it: nothing here belongs to a
// map. Under AddressSanitizer a cached block is poisoned while it waits on a list (all
// but the link the list needs while it is being taken), so a use after free is still
// reported, as is a write past the size asked for.
#include <cstddef>
#include <cstdint>
#include <new>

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
    TCachingAllocator(const TCachingAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= 16, "cached blocks are aligned to 16 bytes");
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(CachedAllocate(n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n) noexcept { CachedRelease(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TCachingAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const TCachingAllocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace qvfw
