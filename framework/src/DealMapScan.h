#pragma once
// Allocation-free readings of the events CDealMap::ExtractRangeEvents would return,
// for the calculators that only need the first event or a count: building the
// vector of shared pointers per query dominated the pricing path.
#include <cstddef>
#include <iterator>
#include <vector>
#include "framework/DealMap.h"

namespace qvfw {

// True when every event sits under its current nominal date, so the map's own
// order is the order a re-filed copy would have.
inline bool DealMapFiledAtNominal(const CDealMap& map)
{
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (it->first.GetSerial() != it->second->NominalEventDate.GetSerial())
            return false;
    return true;
}

// Calls f(const DealMapEventPtr&) on each event ExtractRangeEvents would return, in
// its order, until f returns false.
template <class F>
void ForEachInRange(const CDealMap& map, const CTamberDate& fromDate, const CTamberDate& toDate, int32_t mask,
                    bool includePreceding, bool skipVirtual, F f)
{
    if (!DealMapFiledAtNominal(map)) {
        std::vector<DealMapEventPtr> events;
        map.ExtractRangeEvents(events, fromDate, toDate, mask, includePreceding, skipVirtual);
        for (const DealMapEventPtr& e : events)
            if (!f(e))
                return;
        return;
    }
    // Keys are the nominal dates, in order: start at the first key not before the
    // range, find the preceding match backwards, stop at the first key past it.
    const double from = fromDate.GetSerial();
    const double to = toDate.GetSerial();
    // FindPrevious with every kind bit set is the event just before lower_bound.
    const CDealMap::Position before = map.FindPrevious(~0, fromDate);
    CDealMap::Position it = before == map.End() ? map.Begin() : std::next(before);
    while (it != map.End() && it->first.GetSerial() < from)
        ++it;
    if (includePreceding) {
        CDealMap::Position back = it;
        while (back != map.Begin()) {
            --back;
            if (EventMatches(*back->second, mask)) {
                if (!f(back->second))
                    return;
                break;
            }
        }
    }
    for (; it != map.End() && !(it->first.GetSerial() > to); ++it)
        if (EventMatches(*it->second, mask) && !(skipVirtual && it->second->Virtual) && !f(it->second))
            return;
}

// The first event ExtractRangeEvents would return, or null. The map keeps it alive.
inline CDealMapEvent* FirstInRange(const CDealMap& map, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                                   bool includePreceding, bool skipVirtual)
{
    CDealMapEvent* first = nullptr;
    ForEachInRange(map, from, to, mask, includePreceding, skipVirtual, [&first](const DealMapEventPtr& e) {
        first = e.get();
        return false;
    });
    return first;
}

// How many events ExtractRangeEvents would return.
inline std::size_t CountInRange(const CDealMap& map, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                                bool includePreceding, bool skipVirtual)
{
    std::size_t n = 0;
    ForEachInRange(map, from, to, mask, includePreceding, skipVirtual, [&n](const DealMapEventPtr&) {
        ++n;
        return true;
    });
    return n;
}

} // namespace qvfw
