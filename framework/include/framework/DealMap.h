#pragma once
// The date-ordered deal map of an instrument and the factory that builds it
// from an ordered list of behaviours.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/Interfaces.h>
#include "framework/DealMapEvents.h"

struct CDealMapDateLess {
    bool operator()(const CTamberDate& a, const CTamberDate& b) const { return a.GetSerial() < b.GetSerial(); }
};

class CDealMap : public IDebuggable {
public:
    typedef std::multimap<CTamberDate, DealMapEventPtr, CDealMapDateLess,
                          qvfw::TCachingAllocator<std::pair<const CTamberDate, DealMapEventPtr>>>
        EventMap;
    typedef EventMap::const_iterator Position;

    CDealMap() : m_Stamp(NextStamp()) {}
    // A copy is a new set of nodes, so it gets a stamp of its own. A move hands the
    // nodes over with their stamp, and the emptied map gets a new one.
    CDealMap(const CDealMap& other) : m_Events(other.m_Events), m_Stamp(NextStamp()) {}
    CDealMap& operator=(const CDealMap& other);
    CDealMap(CDealMap&& other)
        : m_Events(std::move(other.m_Events)), m_Stamp(other.m_Stamp)
    {
        other.m_Stamp = NextStamp();
    }
    CDealMap& operator=(CDealMap&& other);
    ~CDealMap() override {}

    // Differs from every stamp any map has had before, and changes whenever the set of
    // nodes does (filing, assignment): what a reading learned of the nodes of the map
    // holding a stamp holds while it keeps that stamp. Dates and values of the events
    // are not covered.
    uint64_t Stamp() const { return m_Stamp; }

    // Files the event under its current NominalEventDate, after any events already
    // filed under that date. The map never re-sorts afterwards.
    Position Insert(const DealMapEventPtr& event);
    // The same, taking over the caller's reference.
    Position Insert(DealMapEventPtr&& event);

    Position Begin() const { return m_Events.begin(); }
    Position End() const { return m_Events.end(); }
    Position Last() const;
    int32_t Count() const { return static_cast<int32_t>(m_Events.size()); }
    int32_t CountVirtual() const;

    void CopyEventsOfKind(CDealMap& target, int32_t mask, bool skipVirtual) const;
    Position FindNext(int32_t mask, const CTamberDate& date) const;
    Position FindPrevious(int32_t mask, const CTamberDate& date) const;
    Position FindPreviousActual(int32_t mask, const CTamberDate& date) const;

    void ExtractRange(CDealMap& out, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                      bool includePreceding, bool skipVirtual) const;
    void ExtractActualRange(CDealMap& out, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                            bool includePreceding, bool skipVirtual) const;

    // The events that ExtractRange would file into an empty map, in that map's order,
    // without building the maps: the calculators' hot path uses it.
    void ExtractRangeEvents(std::vector<DealMapEventPtr>& out, const CTamberDate& from, const CTamberDate& to,
                            int32_t mask, bool includePreceding, bool skipVirtual) const;

    void Dump() const override;
    std::string DebugText() const override;

private:
    void Extract(CDealMap& out, double from, double to, int32_t mask, bool includePreceding, bool skipVirtual,
                 bool actual) const;
    bool FiledAtNominal() const;
    static uint64_t NextStamp();

    EventMap m_Events;
    uint64_t m_Stamp;
};

inline bool EventMatches(const CDealMapEvent& e, int32_t mask) { return (e.GetEventType() & mask) != 0; }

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
    CDealMap BuildDealMap(const CTamberDate& valueDate, const CTamberDate& settlementDate,
                          const CTamberDate& periodStartDate, const CTamberDate& horizonDate,
                          const boost::shared_ptr<IInstrument>& instrument) const;

private:
    std::vector<boost::shared_ptr<IDealMapBehaviour>> m_Behaviours;
};
