#include "framework/CachingAllocator.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define QV_POISON_CACHED_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_POISON_CACHED_BLOCKS 1
#endif
#endif
#ifdef QV_POISON_CACHED_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace qvfw {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = kCachedBlockLimit / kGranule;
// Bytes a thread keeps per size class: enough for the maps of a long leg and their
// copies, little enough that an idle thread holds no real memory.
constexpr std::size_t kCachedBytesPerClass = 256 * 1024;
// A count no list reaches: set when the thread's lists are gone, so that every later
// release goes straight to free.
constexpr std::uint32_t kClosed = 0xFFFFFFFFu;

struct TFreeBlock {
    TFreeBlock* Next;
};

// Plain data, zero at thread start, so reaching it needs no initialisation check.
struct TFreeLists {
    TFreeBlock* Head[kClasses];
    std::uint32_t Count[kClasses];
    bool Registered;  // the thread-exit release is set up
};

thread_local TFreeLists t_FreeLists;

std::uint32_t CapOf(std::size_t cls) { return static_cast<std::uint32_t>(kCachedBytesPerClass / ((cls + 1) * kGranule)); }

// The whole block (its size class) is poisoned while it is cached; the link is opened
// while the list reads or writes it.
void Poison(TFreeBlock* b, std::size_t cls)
{
#ifdef QV_POISON_CACHED_BLOCKS
    ASAN_POISON_MEMORY_REGION(b, (cls + 1) * kGranule);
#else
    (void)b;
    (void)cls;
#endif
}

void Unpoison(void* b, std::size_t bytes)
{
#ifdef QV_POISON_CACHED_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(b, bytes);
#else
    (void)b;
    (void)bytes;
#endif
}

void ReleaseAll() noexcept
{
    TFreeLists& lists = t_FreeLists;
    for (std::size_t c = 0; c < kClasses; ++c) {
        TFreeBlock* b = lists.Head[c];
        while (b) {
            Unpoison(b, (c + 1) * kGranule);
            TFreeBlock* next = b->Next;
            std::free(b);
            b = next;
        }
        lists.Head[c] = nullptr;
        lists.Count[c] = kClosed;
    }
}

struct TThreadExit {
    ~TThreadExit() { ReleaseAll(); }
};

void Register(TFreeLists& lists)
{
    lists.Registered = true;
    // Constructed on first use, so its destructor runs at this thread's exit.
    static thread_local TThreadExit atExit;
    (void)atExit;
}

} // namespace

void* CachedAllocate(std::size_t bytes)
{
    if (bytes == 0 || bytes > kCachedBlockLimit)
        return ::operator new(bytes);
    TFreeLists& lists = t_FreeLists;
    const std::size_t cls = (bytes - 1) / kGranule;
    if (TFreeBlock* b = lists.Head[cls]) {
        Unpoison(b, sizeof(TFreeBlock));
        lists.Head[cls] = b->Next;
        --lists.Count[cls];
        // The caller may use what it asked for; the rest of the class stays poisoned.
        Poison(b, cls);
        Unpoison(b, bytes);
        return b;
    }
    if (!lists.Registered)
        Register(lists);
    void* p = std::malloc((cls + 1) * kGranule);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void CachedRelease(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0 || bytes > kCachedBlockLimit) {
        ::operator delete(block);
        return;
    }
    TFreeLists& lists = t_FreeLists;
    // A thread that only frees still hands its blocks back when it ends.
    if (!lists.Registered)
        Register(lists);
    const std::size_t cls = (bytes - 1) / kGranule;
    if (lists.Count[cls] < CapOf(cls)) {
        TFreeBlock* b = static_cast<TFreeBlock*>(block);
        Unpoison(b, sizeof(TFreeBlock));
        b->Next = lists.Head[cls];
        lists.Head[cls] = b;
        ++lists.Count[cls];
        Poison(b, cls);
        return;
    }
    // Full, or closed at this thread's exit.
    Unpoison(block, (cls + 1) * kGranule);
    std::free(block);
}

std::size_t CachedBlockCount(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > kCachedBlockLimit)
        return 0;
    const std::uint32_t n = t_FreeLists.Count[(bytes - 1) / kGranule];
    return n == kClosed ? 0 : n;
}

} // namespace qvfw
