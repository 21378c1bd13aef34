#include "framework/DealMap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include "framework/FrameworkErrors.h"
#include "framework/ValuationPlan.h"

namespace {

const char* const kSource = "DealMap";

// Dates in order, a date that compares with nothing after every other: the order a
// sort can rely on. Between two real dates it is the serials' order.
bool DateBefore(double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; }

} // namespace

// A copy shares the events (their handles keep their store) but lays new ones into a
// store of its own: two maps never lay into one store.
CDealMap::CDealMap() : m_PendingDescending(false), m_Kinds(0), m_Frozen(false), m_Sealed(false) {}
CDealMap::CDealMap(const CDealMap& other)
    : m_Events(other.m_Events), m_Pending(other.m_Pending), m_PendingDescending(other.m_PendingDescending),
      m_Kinds(other.m_Kinds), m_Frozen(other.m_Frozen), m_Sealed(other.m_Sealed), m_Plan(other.m_Plan)
{
}
CDealMap::CDealMap(CDealMap&&) noexcept = default;
CDealMap& CDealMap::operator=(const CDealMap& other)
{
    if (this != &other) {
        CDealMap copy(other);
        *this = std::move(copy);
    }
    return *this;
}
CDealMap& CDealMap::operator=(CDealMap&&) noexcept = default;
CDealMap::~CDealMap() {}

void CDealMap::File(DealMapEventPtr event)
{
    if (m_Frozen)
        throw CProgramFlowError("Error - the deal map is complete: no event can be filed into it", kSource);
    if (!event)
        throw CInvalidParameterError(STR_NullPointer, kSource);
    const CTamberDate date = event->NominalEventDate;
    // The pending events are one run in date order, or in strictly reverse order (a
    // schedule laid backward); an event that breaks the run puts the run in order first.
    if (m_Pending.empty()) {
        if (m_Pending.capacity() == 0)
            m_Pending.reserve(64);
    } else {
        const bool earlier = DateBefore(date.GetSerial(), m_Pending.back().first.GetSerial());
        if (m_Pending.size() == 1)
            m_PendingDescending = earlier;
        else if (earlier != m_PendingDescending)
            Settle();
    }
    m_Pending.emplace_back(date, std::move(event));
    m_Kinds |= m_Pending.back().Kind;
}

CDealMap::Position CDealMap::Insert(const DealMapEventPtr& event)
{
    File(event);
    Settle();
    // The new event is the last of those filed under its date.
    const double key = event->NominalEventDate.GetSerial();
    const auto after = std::upper_bound(m_Events.begin(), m_Events.end(), key, [](double d, const TFiledEvent& e) {
        return DateBefore(d, e.first.GetSerial());
    });
    return Position(after - 1);
}

void CDealMap::SettlePending() const
{
    const auto before = [](const TFiledEvent& a, const TFiledEvent& b) {
        return DateBefore(a.first.GetSerial(), b.first.GetSerial());
    };
    // Events of one date keep the order they were filed in: those already in order
    // first, then the new ones in their own order. The run is in order, or in strictly
    // reverse order (no two of one date).
    if (m_PendingDescending)
        std::reverse(m_Pending.begin(), m_Pending.end());
    m_PendingDescending = false;
    const std::size_t filed = m_Events.size();
    if (filed == 0 || !before(m_Pending.front(), m_Events.back())) {
        if (m_Events.capacity() < filed + m_Pending.size())
            m_Events.reserve(std::max<std::size_t>(2 * filed, filed + m_Pending.size() + 64));
        m_Events.insert(m_Events.end(), std::make_move_iterator(m_Pending.begin()),
                        std::make_move_iterator(m_Pending.end()));
    } else if (m_Pending.size() <= 8) {
        // A few events (a bond's start and maturity events) go straight to their places.
        for (TFiledEvent& e : m_Pending)
            m_Events.insert(std::upper_bound(m_Events.begin(), m_Events.end(), e, before), std::move(e));
    } else {
        // Merged into new room, each event moved once; a merge takes the filed events
        // first among equal dates.
        std::vector<TFiledEvent> merged;
        merged.reserve(filed + m_Pending.size() + 64);
        std::merge(std::make_move_iterator(m_Events.begin()), std::make_move_iterator(m_Events.end()),
                   std::make_move_iterator(m_Pending.begin()), std::make_move_iterator(m_Pending.end()),
                   std::back_inserter(merged), before);
        m_Events.swap(merged);
    }
    m_Pending.clear();
}

void CDealMap::Freeze()
{
    Settle();
    m_Frozen = true;
}

void CDealMap::RequireEditable() const
{
    if (m_Sealed)
        throw CProgramFlowError("Error - the deal map is complete: its events cannot be changed", kSource);
}

void CDealMap::RequireEditable(const CDealMapEvent& event) const
{
    RequireEditable();
    if (!m_Store || !m_Store->Holds(&event))
        throw CProgramFlowError("Error - the event was not laid by this deal map: it cannot be changed through it",
                                kSource);
}

void CDealMap::SetPlan(std::shared_ptr<const TValuationPlan> plan)
{
    RequireEditable();
    m_Plan = std::move(plan);
}

CDealMap::Position CDealMap::Last() const
{
    Settle();
    return m_Events.empty() ? m_Events.end() : m_Events.end() - 1;
}

int32_t CDealMap::Count() const { return static_cast<int32_t>(m_Events.size() + m_Pending.size()); }

int32_t CDealMap::CountVirtual() const
{
    Settle();
    return static_cast<int32_t>(
        std::count_if(m_Events.begin(), m_Events.end(), [](const TFiledEvent& e) { return e.second->Virtual; }));
}

void CDealMap::CopyEventsOfKind(CDealMap& target, int32_t mask, bool skipVirtual) const
{
    Settle();
    // Gathered first: the target may be this map.
    std::vector<ConstDealMapEventPtr> events;
    for (const TFiledEvent& e : m_Events)
        if ((e.Kind & mask) != 0 && !(skipVirtual && e.second->Virtual))
            events.push_back(e.second);
    // The copy shares the events; it hands them out const as this map does.
    for (ConstDealMapEventPtr& e : events)
        target.File(boost::const_pointer_cast<CDealMapEvent>(std::move(e)));
}

CDealMap::Position CDealMap::FindNext(int32_t mask, const CTamberDate& date) const
{
    Settle();
    const double d = date.GetSerial();
    if (std::isnan(d))
        return m_Events.end();
    auto it = std::upper_bound(m_Events.begin(), m_Events.end(), d,
                               [](double x, const TFiledEvent& e) { return DateBefore(x, e.first.GetSerial()); });
    for (; it != m_Events.end(); ++it)
        if ((it->Kind & mask) != 0)
            return it;
    return m_Events.end();
}

namespace {

// The last event of the kinds before the position, or the end.
template <class It>
It LastOfKindBefore(It begin, It it, It end, int32_t mask)
{
    while (it != begin) {
        --it;
        if ((it->Kind & mask) != 0)
            return it;
    }
    return end;
}

} // namespace

CDealMap::Position CDealMap::FindPrevious(int32_t mask, const CTamberDate& date) const
{
    Settle();
    const double d = date.GetSerial();
    if (std::isnan(d))
        return m_Events.end();
    const auto it = std::lower_bound(m_Events.begin(), m_Events.end(), d,
                                     [](const TFiledEvent& e, double x) { return DateBefore(e.first.GetSerial(), x); });
    return LastOfKindBefore(m_Events.cbegin(), Position(it), m_Events.cend(), mask);
}

CDealMap::Position CDealMap::FindOnOrBefore(int32_t mask, const CTamberDate& date) const
{
    Settle();
    const double d = date.GetSerial();
    if (std::isnan(d))
        return m_Events.end();
    const auto it = std::upper_bound(m_Events.begin(), m_Events.end(), d,
                                     [](double x, const TFiledEvent& e) { return DateBefore(x, e.first.GetSerial()); });
    return LastOfKindBefore(m_Events.cbegin(), Position(it), m_Events.cend(), mask);
}

// ---------------------------------------------------------------------------

struct CEventStore::TBlock {
    TBlock* Next;
    std::size_t Capacity;  // bytes of room after this record
    std::size_t Used;
    bool Destroys;  // it holds an event whose destructor must run
    unsigned char* Room() { return reinterpret_cast<unsigned char*>(this) + kHeadBytes; }
    static constexpr std::size_t kHeadBytes = (sizeof(TBlock*) + 3 * sizeof(std::size_t) + 15) / 16 * 16;
};

#if defined(__SANITIZE_ADDRESS__)
#define QV_POISON_EVENT_STORE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_POISON_EVENT_STORE 1
#endif
#endif
#ifdef QV_POISON_EVENT_STORE
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under AddressSanitizer the room of a block not yet taken and each slot's header stay
// poisoned, so that a write past an event's end is still reported.
void Poison(const void* p, std::size_t n)
{
#ifdef QV_POISON_EVENT_STORE
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    static_cast<void>(p);
    static_cast<void>(n);
#endif
}

void Unpoison(const void* p, std::size_t n)
{
#ifdef QV_POISON_EVENT_STORE
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    static_cast<void>(p);
    static_cast<void>(n);
#endif
}

// Blocks of one modest size: a leg of a few hundred events takes a handful, and freeing
// them never hands the heap's top back to the system (which larger blocks did on every
// build, paying for fresh pages on the next).
constexpr std::size_t kBlockBytes = 8 * 1024 - 64;

std::size_t RoundUp16(std::size_t n) { return (n + 15) / 16 * 16; }

} // namespace

CEventStore::~CEventStore()
{
    TBlock* b = m_Blocks;
    while (b) {
        for (std::size_t at = 0; b->Destroys && at < b->Used;) {
            THeader* h = reinterpret_cast<THeader*>(b->Room() + at);
            Unpoison(h, sizeof(THeader));
            if (h->Event)
                h->Event->~CDealMapEvent();
            at += sizeof(THeader) + RoundUp16(h->Bytes);
        }
        TBlock* next = b->Next;
        Unpoison(b->Room(), b->Capacity);
        std::free(b);
        b = next;
    }
}

bool CEventStore::Holds(const CDealMapEvent* event) const
{
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(event);
    const auto within = [p](TBlock* b) {
        const std::uintptr_t room = reinterpret_cast<std::uintptr_t>(b->Room());
        return p >= room && p - room < b->Used;
    };
    // A sweep edits its events in the order they were laid, block after block: the
    // block of the last one found is asked first.
    if (m_Found && within(m_Found))
        return true;
    for (TBlock* b = m_Blocks; b; b = b->Next)
        if (within(b)) {
            m_Found = b;
            return true;
        }
    return false;
}

CEventStore::THeader* CEventStore::Reserve(std::size_t bytes)
{
    const std::size_t need = sizeof(THeader) + RoundUp16(bytes);
    if (!m_Blocks || m_Blocks->Capacity - m_Blocks->Used < need) {
        const std::size_t capacity = std::max(kBlockBytes, need);
        void* raw = std::malloc(TBlock::kHeadBytes + capacity);
        if (!raw)
            throw std::bad_alloc();
        TBlock* b = static_cast<TBlock*>(raw);
        b->Next = m_Blocks;
        b->Capacity = capacity;
        b->Used = 0;
        b->Destroys = false;
        m_Blocks = b;
        Poison(b->Room(), capacity);
    }
    Unpoison(m_Blocks->Room() + m_Blocks->Used, need);
    // Taken whether or not the event is then made: a throwing constructor leaves an
    // empty slot that the store steps over.
    THeader* h = new (static_cast<void*>(m_Blocks->Room() + m_Blocks->Used)) THeader{bytes, nullptr};
    m_Blocks->Used += need;
    return h;
}

void CEventStore::Commit(THeader* h, std::size_t bytes, CDealMapEvent* e, bool destroy)
{
    h->Event = destroy ? e : nullptr;
    if (destroy)
        m_Blocks->Destroys = true;
    Poison(h, sizeof(THeader));
    // The padding after the event, up to the next slot, is no part of it.
    if (const std::size_t pad = RoundUp16(bytes) - bytes)
        Poison(reinterpret_cast<unsigned char*>(h + 1) + bytes, pad);
}

// ---------------------------------------------------------------------------

TActualDateIndex::TActualDateIndex(const CDealMap& map, int32_t mask)
{
    // The kinds are asked of the map's own array first, so the other events are not read.
    // Room for every event at once: a valuation without a plan makes one of these per pass.
    const CDealMap::Position begin = map.Begin(), end = map.End();
    const std::size_t n = static_cast<std::size_t>(end - begin);
    Events.reserve(n);
    EarliestFrom.reserve(n);
    for (CDealMap::Position it = begin; it != end; ++it) {
        if ((it->Kind & mask) == 0)
            continue;
        const double d = it->second->ActualEventDate.GetSerial();
        if (!std::isnan(d)) {
            Events.push_back(it->second.get());
            EarliestFrom.push_back(d);
        }
    }
    for (std::size_t i = EarliestFrom.size(); i-- > 1;)
        EarliestFrom[i - 1] = std::min(EarliestFrom[i - 1], EarliestFrom[i]);
}

const CDealMapEvent* CActualDateLookup::LastBefore(double d)
{
    if (std::isnan(d))
        return nullptr;
    const std::vector<double>& earliest = m_Index->EarliestFrom;
    if (d >= m_LastAsked) {
        while (m_Cursor < earliest.size() && earliest[m_Cursor] < d)
            ++m_Cursor;
    } else {
        m_Cursor = static_cast<std::size_t>(std::lower_bound(earliest.begin(), earliest.end(), d) - earliest.begin());
    }
    m_LastAsked = d;
    return m_Cursor == 0 ? nullptr : m_Index->Events[m_Cursor - 1];
}

CEventsOfKind::CEventsOfKind(const CDealMap& map, int32_t mask) : m_Mask(mask)
{
    const CDealMap::Position begin = map.Begin(), end = map.End();
    m_Entries.reserve(static_cast<std::size_t>(end - begin));
    std::size_t at = 0;
    for (CDealMap::Position it = begin; it != end; ++it, ++at)
        if ((it->Kind & mask) != 0)
            m_Entries.push_back(TEntry{it->first.GetSerial(), it->second.get(), static_cast<uint32_t>(at), it->Kind});
}

std::size_t CEventsOfKind::FirstNotBefore(double serial) const
{
    const auto before = [serial](const TEntry& e) { return DateBefore(e.Filed, serial); };
    const std::size_t n = m_Entries.size();
    // A plan asks for its coupons' dates in the map's order: from the last answer the
    // next is a step or two on. Only where that is not so does a search run.
    std::size_t k = m_Last;
    if (k > n || (k > 0 && !before(m_Entries[k - 1])))
        k = 0;
    for (std::size_t steps = 0; k < n && before(m_Entries[k]); ++k)
        if (++steps == 4) {
            k = static_cast<std::size_t>(std::partition_point(m_Entries.begin() + static_cast<std::ptrdiff_t>(k),
                                                              m_Entries.end(), before) -
                                         m_Entries.begin());
            break;
        }
    m_Last = k;
    return k;
}

std::ptrdiff_t CEventsOfKind::LastBefore(const CTamberDate& date) const
{
    const double d = date.GetSerial();
    if (std::isnan(d))
        return -1;
    const std::size_t k = FirstNotBefore(d);
    return k == 0 ? -1 : static_cast<std::ptrdiff_t>(m_Entries[k - 1].Position);
}

void CEventsOfKind::RequireWalkable(const TEventRange& range) const
{
    if (range.Actual || (range.Mask & ~m_Mask) != 0)
        throw CProgramFlowError("Error - the range is not one of the events of these kinds by their filed dates",
                                kSource);
}

CDealMap::Position CDealMap::FindPreviousActual(int32_t mask, const CTamberDate& date) const
{
    Settle();
    const double d = date.GetSerial();
    for (auto it = m_Events.end(); it != m_Events.begin();) {
        --it;
        if ((it->Kind & mask) != 0 && it->second->ActualEventDate.GetSerial() < d)
            return it;
    }
    return m_Events.end();
}

CDealMap::TSpan CDealMap::Span(const TEventRange& r, bool needStop) const
{
    const std::size_t n = m_Events.size();
    TSpan span = {n, n, -1};
    // Without an event of the range's kinds there is nothing to seek, before it or in it.
    if ((m_Kinds & r.Mask) == 0)
        return span;
    if (!r.Bounded) {
        span.First = 0;
        return span;
    }
    // Filed dates are in order: the range starts at the first not before its start.
    // Nothing is on or after a start that compares with nothing, nor before it.
    std::size_t k = 0;
    if (!r.Actual) {
        if (std::isnan(r.From))
            return span;
        k = static_cast<std::size_t>(
            std::lower_bound(m_Events.begin(), m_Events.end(), r.From,
                             [](const TFiledEvent& e, double x) { return DateBefore(e.first.GetSerial(), x); }) -
            m_Events.begin());
    }
    const std::size_t start = k;
    for (; k < n; ++k) {
        const TFiledEvent& e = m_Events[k];
        // Past the end no event of any kind is in range.
        if (!r.Actual && e.first.GetSerial() > r.To)
            break;
        if ((e.Kind & r.Mask) == 0)
            continue;
        const double d = DateOf(e, r);
        if (d > r.To)
            break;
        if (d >= r.From && !(r.SkipVirtual && e.second->Virtual)) {
            span.First = k;
            break;
        }
    }
    const bool took = span.First < n;
    if (needStop && took) {
        for (k = span.First; k < n; ++k) {
            const TFiledEvent& e = m_Events[k];
            if ((r.Actual ? (e.Kind & r.Mask) != 0 : true) && DateOf(e, r) > r.To)
                break;
        }
        span.Stop = k;
    }
    if (!r.IncludePreceding)
        return span;
    if (took) {
        // The nearest one filed before the start, from the first taken back.
        for (std::size_t j = span.First + 1; j-- > 0;) {
            const TFiledEvent& e = m_Events[j];
            if ((e.Kind & r.Mask) != 0 && e.first.GetSerial() < r.From) {
                span.Preceding = static_cast<std::ptrdiff_t>(j);
                break;
            }
        }
        return span;
    }
    // Nothing taken: the last one dated before the start, wherever it lies.
    const std::size_t end = r.Actual ? n : start;
    for (std::size_t j = end; j-- > 0;) {
        const TFiledEvent& e = m_Events[j];
        if ((e.Kind & r.Mask) != 0 && DateOf(e, r) < r.From) {
            span.Preceding = static_cast<std::ptrdiff_t>(j);
            break;
        }
    }
    return span;
}

const CDealMapEvent* CDealMap::First(const TEventRange& range) const
{
    const CDealMapEvent* first = nullptr;
    ForEach(range, [&first](const ConstDealMapEventPtr& e) {
        first = e.get();
        return false;
    });
    return first;
}

std::size_t CDealMap::CountIn(const TEventRange& range) const
{
    std::size_t n = 0;
    ForEach(range, [&n](const ConstDealMapEventPtr&) {
        ++n;
        return true;
    });
    return n;
}

CDealMap CDealMap::Extract(const TEventRange& range) const
{
    // The events of the range go in first and the preceding one last, as a copy
    // filled in the order of the walk would receive them.
    TEventRange inRange = range;
    inRange.IncludePreceding = false;
    CDealMap out;
    ForEach(inRange, [&out](const ConstDealMapEventPtr& e) {
        out.File(boost::const_pointer_cast<CDealMapEvent>(e));
        return true;
    });
    if (range.IncludePreceding) {
        Settle();
        const TSpan span = Span(range, false);
        if (span.Preceding >= 0)
            out.File(boost::const_pointer_cast<CDealMapEvent>(m_Events[static_cast<std::size_t>(span.Preceding)].second));
    }
    // The extract holds this map's events: what this map no longer lets be filed or
    // changed, neither does the extract.
    if (m_Frozen)
        out.Freeze();
    out.m_Sealed = m_Sealed;
    return out;
}

CDealMap CDealMap::ExtractRange(const CTamberDate& from, const CTamberDate& to, int32_t mask, bool includePreceding,
                                bool skipVirtual) const
{
    return Extract(TEventRange::Between(from, to, mask).WithPreceding(includePreceding).WithoutVirtual(skipVirtual));
}

CDealMap CDealMap::ExtractActualRange(const CTamberDate& from, const CTamberDate& to, int32_t mask,
                                      bool includePreceding, bool skipVirtual) const
{
    return Extract(TEventRange::Between(from, to, mask)
                       .ByActualDates()
                       .WithPreceding(includePreceding)
                       .WithoutVirtual(skipVirtual));
}

void CDealMap::Dump() const
{
    Settle();
    for (const TFiledEvent& e : m_Events)
        e.second->Dump();
}

std::string CDealMap::DebugText() const
{
    Settle();
    std::string t = "(CDealMap)\n{\n";
    for (const TFiledEvent& e : m_Events)
        t += e.second->DebugText() + "\n";
    t += "}";
    return t;
}

void CDealMapFactory::AddBehaviour(const boost::shared_ptr<IDealMapBehaviour>& behaviour)
{
    if (!behaviour)
        throw CInvalidParameterError("Error - the deal map behaviour cannot be empty", "DealMapFactory");
    m_Behaviours.push_back(behaviour);
}

boost::shared_ptr<IDealMapBehaviour> CDealMapFactory::GetBehaviour(int32_t index) const
{
    if (index >= BehaviourCount() || m_Behaviours.empty())
        throw CInvalidIndexError("DealMapFactory");
    return m_Behaviours[index < 0 ? 0 : static_cast<size_t>(index)];
}

CDealMap CDealMapFactory::BuildDealMap(const CTamberDate& valueDate, const CTamberDate& settlementDate,
                                       const CTamberDate& periodStartDate, const CTamberDate& horizonDate,
                                       const boost::shared_ptr<IInstrument>& instrument) const
{
    static const int32_t phases[] = {1, 2, 4, 8, 16, 32, 64};
    CDealMap map;
    for (int32_t phase : phases)
        for (const auto& b : m_Behaviours)
            if (b->GetGenerationPhase() == phase)
                b->GenerateEvents(map, instrument, valueDate, settlementDate, periodStartDate, horizonDate);
    map.Freeze();
    for (int32_t phase : phases)
        for (const auto& b : m_Behaviours)
            if (b->GetAdjustmentPhase() == phase)
                b->AdjustEvents(map, instrument, valueDate, settlementDate, periodStartDate, horizonDate);
    map.Seal();
    return map;
}
