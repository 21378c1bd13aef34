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
#include <cstdint>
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

namespace detail {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = kCachedBlockLimit / kGranule;
// Bytes a thread keeps per size class: enough for the maps of a long leg and their
// copies, little enough that an idle thread holds no real memory.
constexpr std::size_t kCachedBytesPerClass = 256 * 1024;

struct TFreeBlock {
    TFreeBlock* Next;
};

// Plain data, zero at thread start, so reaching it needs no initialisation check.
struct TFreeLists {
    TFreeBlock* Head[kClasses];
    std::uint32_t Count[kClasses];
    bool Registered;  // the thread-exit release is set up
};

inline thread_local TFreeLists t_FreeLists;

struct TCaps {
    std::uint32_t Of[kClasses];
    constexpr TCaps() : Of()
    {
        for (std::size_t c = 0; c < kClasses; ++c)
            Of[c] = static_cast<std::uint32_t>(kCachedBytesPerClass / ((c + 1) * kGranule));
    }
};
constexpr TCaps kCaps;

void* AllocateSlow(std::size_t bytes);
void ReleaseSlow(void* block, std::size_t bytes) noexcept;

} // namespace detail

inline void* CachedAllocate(std::size_t bytes)
{
    if (bytes != 0 && bytes <= kCachedBlockLimit) {
        detail::TFreeLists& lists = detail::t_FreeLists;
        const std::size_t cls = (bytes - 1) / detail::kGranule;
        if (detail::TFreeBlock* b = lists.Head[cls]) {
            lists.Head[cls] = b->Next;
            --lists.Count[cls];
            return b;
        }
    }
    return detail::AllocateSlow(bytes);
}

inline void CachedRelease(void* block, std::size_t bytes) noexcept
{
    if (block && bytes != 0 && bytes <= kCachedBlockLimit) {
        detail::TFreeLists& lists = detail::t_FreeLists;
        const std::size_t cls = (bytes - 1) / detail::kGranule;
        if (lists.Registered && lists.Count[cls] < detail::kCaps.Of[cls]) {
            detail::TFreeBlock* b = static_cast<detail::TFreeBlock*>(block);
            b->Next = lists.Head[cls];
            lists.Head[cls] = b;
            ++lists.Count[cls];
            return;
        }
    }
    detail::ReleaseSlow(block, bytes);
}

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
