#pragma once
// The date-ordered deal map of an instrument and the factory that builds it from an
// ordered list of behaviours.
//
// A map is open while it is being built: behaviours file events into it and may still
// move the dates of events already filed (an event stays where it was filed). The
// factory freezes the map once every behaviour has generated its events: from then on
// nothing is filed into it and no event's nominal date changes, so the map's order and
// the order a re-filed copy would have (by the events' current nominal dates) are fixed.
// The adjustment sweep that follows may still complete amounts and an irregular last
// period's payment date; after the build no date changes at all. Every reading of a
// range goes through ForEach and ForEachBackward, the one walk over the events.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/Interfaces.h>
#include <tovic/TamberDate.h>
#include "framework/DealMapEvents.h"

struct TValuationPlan;

// An event as the map files it: the date it was filed under, the event and its kind.
struct TFiledEvent : std::pair<CTamberDate, DealMapEventPtr> {
    TFiledEvent(const CTamberDate& date, DealMapEventPtr event)
        : std::pair<CTamberDate, DealMapEventPtr>(date, std::move(event)), Kind(second->GetEventType())
    {
    }
    int32_t Kind;
};

// A date range of a map's events: those of the kinds in Mask whose nominal (or, with
// Actual, actual) date lies from From to To, both included, taken in the order a copy
// re-filed at the events' nominal dates would hold them. With IncludePreceding the
// nearest event before the range comes first; with SkipVirtual virtual events in the
// range are left out. An unbounded range takes every event of its kinds.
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
    // filed under that date; returns its position. The map never re-sorts afterwards.
    // A frozen map refuses (CProgramFlowError).
    Position Insert(const DealMapEventPtr& event);
    // The same without the position, for the behaviours' runs of filings: the map puts
    // them in order when it is next read.
    void File(DealMapEventPtr event);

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

    void CopyEventsOfKind(CDealMap& target, int32_t mask, bool skipVirtual) const;
    Position FindNext(int32_t mask, const CTamberDate& date) const;
    Position FindPrevious(int32_t mask, const CTamberDate& date) const;
    Position FindPreviousActual(int32_t mask, const CTamberDate& date) const;

    void ExtractRange(CDealMap& out, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                      bool includePreceding, bool skipVirtual) const;
    void ExtractActualRange(CDealMap& out, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                            bool includePreceding, bool skipVirtual) const;

    // The re-file step: a new frozen map of the events of the kinds in the mask, each
    // filed under its current nominal date (in this map's order among equal dates).
    CDealMap Refiled(int32_t mask = ~0) const;

    // Ends the filing (the factory calls it once the generation sweep is done).
    void Freeze();
    bool IsFrozen() const { return m_Frozen; }

    // Calls f(const DealMapEventPtr&) on each event of the range, in order, until f
    // returns false.
    template <class F>
    void ForEach(const TEventRange& range, F&& f) const;
    // The same last first; the preceding event is never taken.
    template <class F>
    void ForEachBackward(const TEventRange& range, F&& f) const;
    // The first event of the range, or null; the map keeps it alive.
    CDealMapEvent* First(const TEventRange& range) const;
    std::size_t CountIn(const TEventRange& range) const;

    // What the build worked out once for valuations of this map (null on a map built
    // by hand). Behaviours fill it while they build; a copy of the map shares it.
    TValuationPlan& BuildPlan();
    const TValuationPlan* Plan() const { return m_Plan.get(); }

    void Dump() const override;
    std::string DebugText() const override;

private:
    // The order a re-filed copy would have, as positions into the settled events.
    class COrder {
    public:
        COrder(const CDealMap& map, int32_t mask) : m_Events((map.Settle(), map.m_Events)), m_Index(nullptr)
        {
            if (!map.m_Frozen)
                Refile(mask);
            else if (!map.m_InNominalOrder)
                m_Index = &map.m_NominalOrder;
        }
        COrder(const COrder&) = delete;
        COrder& operator=(const COrder&) = delete;
        std::size_t Size() const { return m_Index ? m_Index->size() : m_Events.size(); }
        const TFiledEvent& At(std::size_t k) const { return m_Index ? m_Events[(*m_Index)[k]] : m_Events[k]; }

    private:
        // An open map may have moved events since they were filed: what is read is
        // re-filed.
        void Refile(int32_t mask);
        const std::vector<TFiledEvent>& m_Events;
        const std::vector<uint32_t>* m_Index;
        std::vector<uint32_t> m_Own;
    };
    // Where the events of a range lie in an order: the preceding event (or none) and
    // the stretch [First, Stop) that holds every event taken.
    struct TSpan {
        std::size_t First;
        std::size_t Stop;
        std::ptrdiff_t Preceding;
    };
    // needStop: also find where the range ends (the first event past it).
    static TSpan Span(const COrder& order, const TEventRange& range, bool needStop);
    static double DateOf(const TFiledEvent& e, const TEventRange& range)
    {
        return range.Actual ? e.second->ActualEventDate.GetSerial() : e.second->NominalEventDate.GetSerial();
    }
    // Puts the pending events in order: every reading starts with it.
    void Settle() const
    {
        if (!m_Pending.empty())
            SettlePending();
    }
    void SettlePending() const;
    void Extract(CDealMap& out, const TEventRange& range) const;

    mutable std::vector<TFiledEvent> m_Events;   // in filed order
    mutable std::vector<TFiledEvent> m_Pending;  // filed, not yet put in order: one run of dates
    mutable bool m_PendingDescending;            // the run is in strictly reverse date order
    bool m_Frozen;
    bool m_InNominalOrder;                       // frozen: every event is filed under its nominal date
    std::vector<uint32_t> m_NominalOrder;        // frozen, not in nominal order: the re-filed order
    std::shared_ptr<TValuationPlan> m_Plan;
};

inline bool EventMatches(const CDealMapEvent& e, int32_t mask) { return (e.GetEventType() & mask) != 0; }

template <class F>
void CDealMap::ForEach(const TEventRange& range, F&& f) const
{
    const COrder order(*this, range.Mask);
    const TSpan span = Span(order, range, false);
    if (span.Preceding >= 0 && !f(order.At(static_cast<std::size_t>(span.Preceding)).second))
        return;
    const std::size_t n = order.Size();
    for (std::size_t k = span.First; k < n; ++k) {
        const TFiledEvent& e = order.At(k);
        // Nominal dates are in order: past the end no event of any kind is in range.
        if (range.Bounded && !range.Actual && e.second->NominalEventDate.GetSerial() > range.To)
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
        if (!f(e.second))
            return;
    }
}

template <class F>
void CDealMap::ForEachBackward(const TEventRange& range, F&& f) const
{
    const COrder order(*this, range.Mask);
    const TSpan span = Span(order, range, true);
    for (std::size_t k = span.Stop; k-- > span.First;) {
        const TFiledEvent& e = order.At(k);
        if ((e.Kind & range.Mask) == 0 || (range.Bounded && !(DateOf(e, range) >= range.From)) ||
            (range.SkipVirtual && e.second->Virtual))
            continue;
        if (!f(e.second))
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
    // Generates every behaviour's events, freezes the map, then lets every behaviour
    // adjust them.
    CDealMap BuildDealMap(const CTamberDate& valueDate, const CTamberDate& settlementDate,
                          const CTamberDate& periodStartDate, const CTamberDate& horizonDate,
                          const boost::shared_ptr<IInstrument>& instrument) const;

private:
    std::vector<boost::shared_ptr<IDealMapBehaviour>> m_Behaviours;
};
