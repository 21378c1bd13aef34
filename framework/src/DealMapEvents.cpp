#include "framework/DealMapEvents.h"
#include "framework/CachingAllocator.h"
#include "framework/DateUtil.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qvfw {
namespace detail {

namespace {

// A count no list reaches: set when the thread's lists are gone, so that every later
// release goes straight to free.
constexpr std::uint32_t kClosed = 0xFFFFFFFFu;

void ReleaseAll() noexcept
{
    TFreeLists& lists = t_FreeLists;
    for (std::size_t c = 0; c < kClasses; ++c) {
        TFreeBlock* b = lists.Head[c];
        while (b) {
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

void* AllocateSlow(std::size_t bytes)
{
    if (bytes == 0 || bytes > kCachedBlockLimit)
        return ::operator new(bytes);
    TFreeLists& lists = t_FreeLists;
    if (!lists.Registered)
        Register(lists);
    void* p = std::malloc(((bytes - 1) / kGranule + 1) * kGranule);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void ReleaseSlow(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0 || bytes > kCachedBlockLimit) {
        ::operator delete(block);
        return;
    }
    TFreeLists& lists = t_FreeLists;
    // A thread that only frees still hands its blocks back when it ends; once set up,
    // the list takes the block unless it is full (or closed).
    if (!lists.Registered) {
        Register(lists);
        CachedRelease(block, bytes);
        return;
    }
    std::free(block);
}

} // namespace detail

std::size_t CachedBlockCount(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > kCachedBlockLimit)
        return 0;
    const std::uint32_t n = detail::t_FreeLists.Count[(bytes - 1) / detail::kGranule];
    return n == detail::kClosed ? 0 : n;
}

} // namespace qvfw

std::string DoubleDebugText(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", std::fabs(x));
    std::string digits(buf);
    // Below one, a non-zero first decimal is written without the leading zero.
    if (digits.size() > 2 && digits[0] == '0' && digits[1] == '.' && digits[2] != '0')
        digits.erase(0, 1);
    std::string text = "(double) { ";
    if (x < 0.0)
        text += "-";
    text += digits;
    text += " }";
    return text;
}

std::string BoolDebugText(bool b)
{
    return b ? "(bool) { true }" : "(bool) { false }";
}

CDealMapEvent::CDealMapEvent()
    : StartDate(0.0), EndDate(0.0), NominalEventDate(0.0), ActualEventDate(0.0),
      Virtual(false), Customised(false), Value(0.0)
{
}

CDealMapEvent::~CDealMapEvent() {}

std::string CDealMapEvent::DebugText() const
{
    std::string t;
    t += "StartDate: " + StartDate.DebugText();
    t += " EndDate: " + EndDate.DebugText();
    t += " NominalEventDate: " + NominalEventDate.DebugText();
    t += " ActualEventDate: " + ActualEventDate.DebugText();
    t += " Value: " + DoubleDebugText(Value);
    t += " Virtual: " + BoolDebugText(Virtual);
    t += " Customised: " + BoolDebugText(Customised);
    return t;
}

CCouponEvent::CCouponEvent()
    : AccrualStartDate(0.0), AccrualEndDate(0.0), DiscountDate(0.0), Percentage(0.0),
      ActualDays(0.0), AccrualDays(0.0), RateUsed(0.0), DiscountFactor(0.0), ExchangeRate(1.0)
{
}

std::string CCouponEvent::DebugText() const
{
    std::string t = CDealMapEvent::DebugText();
    t += " AccrualStartDate: " + AccrualStartDate.DebugText();
    t += " AccrualEndDate: " + AccrualEndDate.DebugText();
    t += " DiscountDate: " + DiscountDate.DebugText();
    t += " Percentage: " + DoubleDebugText(Percentage);
    t += " ActualDays: " + DoubleDebugText(ActualDays);
    t += " AccrualDays: " + DoubleDebugText(AccrualDays);
    t += " RateUsed: " + DoubleDebugText(RateUsed);
    t += " ExchangeRate: " + DoubleDebugText(ExchangeRate);
    return t;
}

// Dump builds the labelled text and discards it: the system writes no log.
void CCouponEvent::Dump() const
{
    std::string t = "(CCouponEvent) { " + DebugText() + " }\n";
    (void)t;
}

void CRateEvent::Dump() const
{
    std::string t = "(CRateEvent) { " + DebugText() + " }\n";
    (void)t;
}

CRateSetEvent::CRateSetEvent() : ResetDate(0.0), RateStartDate(0.0), RateEndDate(0.0) {}

void CRateSetEvent::Dump() const
{
    std::string t = "(CRateSetEvent) { " + DebugText() + " }\n";
    (void)t;
}

CFaceValueEvent::CFaceValueEvent(const CTamberDate& start, const CTamberDate& end, bool notional)
    : CDealMapEvent(start, end), PercentageChange(0.0), Change(0.0), Notional(notional)
{
}

std::string CFaceValueEvent::DebugText() const
{
    std::string t = CDealMapEvent::DebugText();
    t += " Percentage Change: " + DoubleDebugText(PercentageChange);
    t += " Change: " + DoubleDebugText(Change);
    t += " Notional: " + BoolDebugText(Notional);
    return t;
}

void CFaceValueEvent::Dump() const
{
    std::string t = "(CFaceValueEvent) { " + DebugText() + " }\n";
    (void)t;
}
