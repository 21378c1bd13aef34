#pragma once
// The date-ordered deal map of an instrument and the factory that builds it from an
// ordered list of behaviours.
//
// A map has one order: its events by the date they were filed under (their nominal
// date, which every behaviour decides before it files an event), events of one date
// in the order they were filed. A date range of events is read through ForEach and
// ForEachBackward (First and CountIn walk it too); the positions (Begin, End, Last, At
// and the Find queries) read the same order one event at a time. Every reading hands
// the events out const.
//
// A map is open while its behaviours generate events; the factory then freezes it
// (nothing more is filed) and runs the adjustment sweep, in which behaviours complete
// the figures of their events through Edit; at the end of the build the map is sealed.
// Edit changes only an event the map laid itself (in its own store), and only until it
// is sealed: an extraction keeps its source's frozen and sealed state, and a map the
// events were copied or filed into did not lay them, so no route reaches a sealed
// map's events. What a valuation works out goes into its own figures, never into the
// map.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <tovic/Interfaces.h>
#include <tovic/TamberDate.h>
#include "framework/DealMapEvents.h"

struct TValuationPlan;

// Whether the store runs an event class's destructor when it goes: not for the
// framework's own event classes, whose members are dates, numbers and flags and whose
// destructors do nothing, so that their room is freed without being read again. Any
// other class (one with members that own anything) is destroyed.
template <class TEvent>
constexpr bool kStoreDestroys = true;
template <>
constexpr bool kStoreDestroys<CCouponEvent> = false;
template <>
constexpr bool kStoreDestroys<CRateEvent> = false;
template <>
constexpr bool kStoreDestroys<CRateSetEvent> = false;
template <>
constexpr bool kStoreDestroys<CFaceValueEvent> = false;

// The storage of the events a map lays: one after another in a few large blocks, each
// with the size of what it holds ahead of it, rather than one heap block per event.
// Every event's handle shares the store, so an event outlives the map that laid it (an
// extraction shares it) and the store goes, destroying its events, with the last handle.
// Only the map that owns it lays into it, while it is built.
class CEventStore {
public:
    CEventStore() = default;
    CEventStore(const CEventStore&) = delete;
    CEventStore& operator=(const CEventStore&) = delete;
    ~CEventStore();

    template <class TEvent, class... TArgs>
    TEvent* Make(TArgs&&... args)
    {
        static_assert(std::is_base_of<CDealMapEvent, TEvent>::value, "the store holds deal-map events");
        static_assert(alignof(TEvent) <= kAlignment, "events are aligned to 16 bytes");
        THeader* h = Reserve(sizeof(TEvent));
        // A constructor that throws leaves its room unused; the block is freed with the store.
        TEvent* e = new (static_cast<void*>(h + 1)) TEvent(std::forward<TArgs>(args)...);
        Commit(h, sizeof(TEvent), e, kStoreDestroys<TEvent>);
        return e;
    }
    // Whether the event lies in this store's room (asked while the map is built, on its
    // one thread).
    bool Holds(const CDealMapEvent* event) const;

private:
    static constexpr std::size_t kAlignment = 16;
    struct alignas(16) THeader {
        std::size_t Bytes;     // the room taken after the header (0: never constructed)
        CDealMapEvent* Event;  // the event there, as its base; null when none is to be destroyed
    };
    struct TBlock;
    THeader* Reserve(std::size_t bytes);
    void Commit(THeader* h, std::size_t bytes, CDealMapEvent* e, bool destroy);

    TBlock* m_Blocks = nullptr;  // the newest first
    mutable TBlock* m_Found = nullptr;  // where Holds last found an event
};

// An event as the map files it: the date it was filed under, the event and its kind.
struct TFiledEvent : std::pair<CTamberDate, ConstDealMapEventPtr> {
    TFiledEvent(const CTamberDate& date, ConstDealMapEventPtr event)
        : std::pair<CTamberDate, ConstDealMapEventPtr>(date, std::move(event)), Kind(second->GetEventType())
    {
    }
    int32_t Kind;
};

// A date range of a map's events: those of the kinds in Mask whose filed (or, with
// Actual, actual) date lies from From to To, both included, in the map's order. With
// IncludePreceding the nearest event before the range comes first; with SkipVirtual
// virtual events in the range are left out. An unbounded range takes every event of
// its kinds.
struct TEventRange {
    double From = -std::numeric_limits<double>::infinity();
    double To = std::numeric_limits<double>::infinity();
    int32_t Mask = ~0;
    bool Bounded = false;
    bool Actual = false;
    bool IncludePreceding = false;
    bool SkipVirtual = false;

    static TEventRange All(int32_t mask)
    {
        TEventRange r;
        r.Mask = mask;
        return r;
    }
    static TEventRange Between(const CTamberDate& from, const CTamberDate& to, int32_t mask)
    {
        TEventRange r;
        r.From = from.GetSerial();
        r.To = to.GetSerial();
        r.Mask = mask;
        r.Bounded = true;
        return r;
    }
    TEventRange& ByActualDates()
    {
        Actual = true;
        return *this;
    }
    TEventRange& WithPreceding(bool on = true)
    {
        IncludePreceding = on;
        return *this;
    }
    TEventRange& WithoutVirtual(bool on = true)
    {
        SkipVirtual = on;
        return *this;
    }
};

class CDealMap : public IDebuggable {
public:
    typedef std::vector<TFiledEvent>::const_iterator Position;

    CDealMap();
    CDealMap(const CDealMap&);
    CDealMap(CDealMap&&) noexcept;
    CDealMap& operator=(const CDealMap&);
    CDealMap& operator=(CDealMap&&) noexcept;
    ~CDealMap() override;

    // Files the event under its current NominalEventDate, after any events already
    // filed under that date; returns its position. A frozen map refuses
    // (CProgramFlowError).
    Position Insert(const DealMapEventPtr& event);
    // The same without the position, for the behaviours' runs of filings: the map puts
    // them in order when it is next read.
    void File(DealMapEventPtr event);
    // A new event laid in the map's own store (not yet filed): the behaviours make every
    // event of a build so, and a map's events then lie together and go together. A copy
    // of the map lays into a store of its own.
    template <class TEvent, class... TArgs>
    boost::shared_ptr<TEvent> MakeEvent(TArgs&&... args)
    {
        if (!m_Store)
            m_Store = boost::make_shared<CEventStore>();
        TEvent* e = m_Store->Make<TEvent>(std::forward<TArgs>(args)...);
        return boost::shared_ptr<TEvent>(m_Store, e);
    }

    Position Begin() const
    {
        Settle();
        return m_Events.begin();
    }
    Position End() const
    {
        Settle();
        return m_Events.end();
    }
    Position Last() const;
    int32_t Count() const;
    int32_t CountVirtual() const;
    // The event at a position counted from the first (0 ... Count() - 1).
    const CDealMapEvent& At(std::size_t position) const
    {
        Settle();
        return *m_Events[position].second;
    }
    std::size_t PositionOf(Position p) const { return static_cast<std::size_t>(p - Begin()); }
    // The serial of the date the event at a position was filed under.
    double FiledDate(std::size_t position) const
    {
        Settle();
        return m_Events[position].first.GetSerial();
    }

    // Files every event of the kinds into the target, in this map's order, each under
    // its current nominal date. The target shares them but did not lay them: it hands
    // them out const and its Edit refuses them.
    void CopyEventsOfKind(CDealMap& target, int32_t mask, bool skipVirtual) const;
    // The first event of the kinds filed after the date, the last filed before it, and
    // the last filed on or before it; End() when there is none.
    Position FindNext(int32_t mask, const CTamberDate& date) const;
    Position FindPrevious(int32_t mask, const CTamberDate& date) const;
    Position FindOnOrBefore(int32_t mask, const CTamberDate& date) const;
    // The last event of the kinds, in the map's order, whose actual date is before the
    // date.
    Position FindPreviousActual(int32_t mask, const CTamberDate& date) const;

    // A new map of the events of the kinds whose filed (ExtractActualRange: actual)
    // date lies from one date to the other, the nearest one before the range first in
    // the walk when includePreceding (filed last), virtual events of the range left out
    // when skipVirtual. It is frozen and sealed as this map is.
    CDealMap ExtractRange(const CTamberDate& from, const CTamberDate& to, int32_t mask, bool includePreceding,
                          bool skipVirtual) const;
    CDealMap ExtractActualRange(const CTamberDate& from, const CTamberDate& to, int32_t mask,
                                bool includePreceding, bool skipVirtual) const;

    // Ends the filing (the factory calls it once the generation sweep is done).
    void Freeze();
    bool IsFrozen() const { return m_Frozen; }
    // Ends the build: no event of the map can be changed through it afterwards.
    void Seal() { m_Sealed = true; }
    bool IsSealed() const { return m_Sealed; }
    // The event of this map to complete while it is built (the adjustment sweep). A
    // sealed map refuses, and so does every map for an event it did not lay in its own
    // store (CProgramFlowError): one extracted, copied or filed from elsewhere belongs
    // to the map that laid it.
    template <class T>
    T& Edit(const T& event)
    {
        RequireEditable(event);
        return const_cast<T&>(event);
    }

    // Calls f on each event of the range, in order, until f returns false: f(event) or
    // f(position, event), the event a ConstDealMapEventPtr.
    template <class F>
    void ForEach(const TEventRange& range, F&& f) const;
    // The same last first; the preceding event is never taken.
    template <class F>
    void ForEachBackward(const TEventRange& range, F&& f) const;
    // The first event of the range, or null; the map keeps it alive.
    const CDealMapEvent* First(const TEventRange& range) const;
    std::size_t CountIn(const TEventRange& range) const;

    // What the build worked out once for valuations of this map (null on a map built
    // by hand); a copy of the map shares it. Only a map not yet sealed takes one.
    const TValuationPlan* Plan() const { return m_Plan.get(); }
    void SetPlan(std::shared_ptr<const TValuationPlan> plan);

    void Dump() const override;
    std::string DebugText() const override;

private:
    // Where the events of a range lie: the preceding event (or none) and the stretch
    // [First, Stop) that holds every event taken.
    struct TSpan {
        std::size_t First;
        std::size_t Stop;
        std::ptrdiff_t Preceding;
    };
    // needStop: also find where the range ends (the first event past it).
    TSpan Span(const TEventRange& range, bool needStop) const;
    static double DateOf(const TFiledEvent& e, const TEventRange& range)
    {
        return range.Actual ? e.second->ActualEventDate.GetSerial() : e.first.GetSerial();
    }
    template <class F>
    static bool Call(F& f, std::size_t position, const TFiledEvent& e)
    {
        if constexpr (std::is_invocable_v<F&, std::size_t, const ConstDealMapEventPtr&>)
            return f(position, e.second);
        else
            return f(e.second);
    }
    // Puts the pending events in order: every reading starts with it.
    void Settle() const
    {
        if (!m_Pending.empty())
            SettlePending();
    }
    void SettlePending() const;
    CDealMap Extract(const TEventRange& range) const;
    void RequireEditable() const;
    void RequireEditable(const CDealMapEvent& event) const;

    mutable std::vector<TFiledEvent> m_Events;   // in the map's order
    mutable std::vector<TFiledEvent> m_Pending;  // filed, not yet put in order: one run of dates
    mutable bool m_PendingDescending;            // the run is in strictly reverse date order
    int32_t m_Kinds;                             // every kind filed: a range of no such kind is empty at once
    bool m_Frozen;
    bool m_Sealed;
    std::shared_ptr<const TValuationPlan> m_Plan;
    boost::shared_ptr<CEventStore> m_Store;      // where this map lays its events; its events' handles share it
};

// The events of some kinds of a map, in its order, with the earliest actual date from
// each on (those never fall along the map): what CActualDateLookup searches, made from
// the map as it stands. The map keeps the events alive.
struct TActualDateIndex {
    std::vector<const CDealMapEvent*> Events;  // a date that compares with nothing is never before one: left out
    std::vector<double> EarliestFrom;
    TActualDateIndex() = default;
    TActualDateIndex(const CDealMap& map, int32_t mask);
};

// What FindPreviousActual finds, for many dates of one built map: the last event of
// the kinds, in the map's order, whose actual date is before the date. Each look-up is
// a search over the index; dates asked in increasing order move one cursor forward.
class CActualDateLookup {
public:
    // On the index given, made of the kinds from this map (which must outlive the
    // look-up), else on one of its own.
    CActualDateLookup(const CDealMap& map, int32_t mask, const TActualDateIndex* index = nullptr)
        : m_Own(index ? TActualDateIndex() : TActualDateIndex(map, mask)), m_Index(index ? index : &m_Own)
    {
    }
    CActualDateLookup(const CActualDateLookup&) = delete;
    CActualDateLookup& operator=(const CActualDateLookup&) = delete;
    // Null when no such event is dated before the date.
    const CDealMapEvent* LastBefore(double serial);
    const CDealMapEvent* LastBefore(const CTamberDate& date) { return LastBefore(date.GetSerial()); }

private:
    TActualDateIndex m_Own;
    const TActualDateIndex* m_Index;
    std::size_t m_Cursor = 0;
    double m_LastAsked = -std::numeric_limits<double>::infinity();
};

// The events of some kinds of one map, in the map's order, with the dates they were
// filed under: a build that asks the same queries for every coupon has them answered
// by a search over these events alone rather than over the whole map. Made from the
// map as it stands, which must file nothing while the view is read; the map keeps the
// events alive. A view is read on one thread: each search starts where the last ended.
class CEventsOfKind {
public:
    CEventsOfKind(const CDealMap& map, int32_t mask);
    // What FindPrevious finds for these kinds: the position of the last event filed
    // before the date; -1 when there is none.
    std::ptrdiff_t LastBefore(const CTamberDate& date) const;
    // What the map's ForEach walks for a range of filed dates, its kinds among these
    // (a range by actual dates, or of other kinds, is refused: CProgramFlowError):
    // f(position, event) on the same events in the same order, until f returns false.
    template <class F>
    void ForEach(const TEventRange& range, F&& f) const;

private:
    struct TEntry {
        double Filed;
        const CDealMapEvent* Event;
        uint32_t Position;
        int32_t Kind;
    };
    // The first entry not filed before the date (the map's order of dates).
    std::size_t FirstNotBefore(double serial) const;
    void RequireWalkable(const TEventRange& range) const;

    std::vector<TEntry> m_Entries;
    int32_t m_Mask;
    mutable std::size_t m_Last = 0;  // the last answer of FirstNotBefore, where the next search starts
};

template <class F>
void CEventsOfKind::ForEach(const TEventRange& range, F&& f) const
{
    RequireWalkable(range);
    const std::size_t n = m_Entries.size();
    std::size_t k = 0;
    if (range.Bounded) {
        // Nothing is on or after a start that compares with nothing, nor before it.
        if (std::isnan(range.From))
            return;
        k = FirstNotBefore(range.From);
        // Every event before k is filed before the start: the nearest of the kinds comes first.
        if (range.IncludePreceding)
            for (std::size_t j = k; j-- > 0;)
                if ((m_Entries[j].Kind & range.Mask) != 0) {
                    if (!f(static_cast<std::size_t>(m_Entries[j].Position), *m_Entries[j].Event))
                        return;
                    break;
                }
    }
    for (; k < n; ++k) {
        const TEntry& e = m_Entries[k];
        if (range.Bounded && e.Filed > range.To)
            break;
        if ((e.Kind & range.Mask) == 0 || (range.Bounded && !(e.Filed >= range.From)) ||
            (range.SkipVirtual && e.Event->Virtual))
            continue;
        if (!f(static_cast<std::size_t>(e.Position), *e.Event))
            return;
    }
}

inline bool EventMatches(const CDealMapEvent& e, int32_t mask) { return (e.GetEventType() & mask) != 0; }

template <class F>
void CDealMap::ForEach(const TEventRange& range, F&& f) const
{
    Settle();
    const TSpan span = Span(range, false);
    if (span.Preceding >= 0 &&
        !Call(f, static_cast<std::size_t>(span.Preceding), m_Events[static_cast<std::size_t>(span.Preceding)]))
        return;
    const std::size_t n = m_Events.size();
    for (std::size_t k = span.First; k < n; ++k) {
        const TFiledEvent& e = m_Events[k];
        // Filed dates are in order: past the end no event of any kind is in range.
        if (range.Bounded && !range.Actual && e.first.GetSerial() > range.To)
            break;
        if ((e.Kind & range.Mask) == 0)
            continue;
        if (range.Bounded) {
            const double d = DateOf(e, range);
            if (d > range.To)
                break;
            if (!(d >= range.From))
                continue;
        }
        if (range.SkipVirtual && e.second->Virtual)
            continue;
        if (!Call(f, k, e))
            return;
    }
}

template <class F>
void CDealMap::ForEachBackward(const TEventRange& range, F&& f) const
{
    Settle();
    const TSpan span = Span(range, true);
    for (std::size_t k = span.Stop; k-- > span.First;) {
        const TFiledEvent& e = m_Events[k];
        if ((e.Kind & range.Mask) == 0 || (range.Bounded && !(DateOf(e, range) >= range.From)) ||
            (range.SkipVirtual && e.second->Virtual))
            continue;
        if (!Call(f, k, e))
            return;
    }
}

class IInstrument;

class IDealMapBehaviour {
public:
    virtual ~IDealMapBehaviour() {}
    virtual int32_t GetGenerationPhase() const = 0;
    virtual int32_t GetAdjustmentPhase() const = 0;
    virtual bool SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const = 0;
    virtual void GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                const CTamberDate& valueDate, const CTamberDate& settlementDate,
                                const CTamberDate& periodStartDate, const CTamberDate& horizonDate) = 0;
    virtual void AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                              const CTamberDate& valueDate, const CTamberDate& settlementDate,
                              const CTamberDate& periodStartDate, const CTamberDate& horizonDate) = 0;
};

class CDealMapFactory {
public:
    void AddBehaviour(const boost::shared_ptr<IDealMapBehaviour>& behaviour);
    int32_t BehaviourCount() const { return static_cast<int32_t>(m_Behaviours.size()); }
    boost::shared_ptr<IDealMapBehaviour> GetBehaviour(int32_t index) const;
    // Generates every behaviour's events, freezes the map, lets every behaviour adjust
    // them, and seals the map.
    CDealMap BuildDealMap(const CTamberDate& valueDate, const CTamberDate& settlementDate,
                          const CTamberDate& periodStartDate, const CTamberDate& horizonDate,
                          const boost::shared_ptr<IInstrument>& instrument) const;

private:
    std::vector<boost::shared_ptr<IDealMapBehaviour>> m_Behaviours;
};
