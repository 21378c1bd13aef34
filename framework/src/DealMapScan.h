#pragma once
// Allocation-free readings of the events CDealMap::ExtractRangeEvents would return,
// for the calculators that only need the first event or a count: building the
// vector of shared pointers per query dominated the pricing path.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>
#include "framework/DealMap.h"

namespace qvfw {

// While a scope is alive for a map, its opener promises that none of the map's
// events changes its dates or virtual flag: readings of the map may then reuse what
// earlier readings learned instead of rescanning it per query. Filing an event into
// the map (a new stamp) drops what was learned. Scopes belong to their thread and nest.
class CDealMapReadScope {
public:
    explicit CDealMapReadScope(const CDealMap& map);
    // The same, for an opener that has just read DealMapFiledAtNominal(map).
    CDealMapReadScope(const CDealMap& map, bool filedAtNominal);
    ~CDealMapReadScope();
    CDealMapReadScope(const CDealMapReadScope&) = delete;
    CDealMapReadScope& operator=(const CDealMapReadScope&) = delete;

    // The innermost scope alive for the map on this thread, or null.
    static CDealMapReadScope* Find(const CDealMap& map);
    void Forget();

    // The events of one kind mask in map order with their actual dates, and the
    // minimum actual date from each onwards: the last event before a date is then
    // a binary search away.
    struct TActualIndex {
        int32_t Mask;
        std::vector<CDealMap::Position> Positions;
        std::vector<double> SuffixMin;
    };
    const TActualIndex& ActualIndex(int32_t mask);
    // Every event in map order with its key and kind, read in the same walk that
    // learns whether the map is filed at nominal: for such a map the keys are in
    // order, and a range is a search and a walk over a plain array.
    struct TEntry {
        double Key;
        CDealMapEvent* Event;
        int32_t Kind;
        CDealMap::Position Pos;  // the map's own node, for callers that take its pointer
        const DealMapEventPtr& Ptr() const { return Pos->second; }
    };
    typedef std::shared_ptr<const std::vector<TEntry>> TEntriesPtr;
    const std::vector<TEntry>& Entries();
    bool FiledAtNominal();
    // Asked per reading: one look for the scope and at what it learned.
    friend const std::vector<TEntry>* FiledEntriesOf(const CDealMap& map);

private:
    const CDealMap& m_Map;
    CDealMapReadScope* m_Outer;
    int m_Filed;  // -1 until read
    // The map's stamp when learning began: a map filed into or replaced is noticed
    // and relearned.
    uint64_t m_Stamp;
    void Learn();

    std::vector<TActualIndex> m_Indexes;
    TEntriesPtr m_Entries;  // null until learned; shared with the thread's record, which may move on
};

// True when every event sits under its current nominal date, so the map's own
// order is the order a re-filed copy would have.
bool DealMapFiledAtNominal(const CDealMap& map);

// The entries of the innermost scope alive for the map when the map is filed at
// nominal, else null: one look-up serves both questions of a range reading.
const std::vector<CDealMapReadScope::TEntry>* FiledEntriesOf(const CDealMap& map);

// Every event of the map in its order with key and kind, whether or not it is filed
// at nominal. The thread keeps the entries of the map it last learned, by stamp, so
// repeated walks over an unchanged map (its events' dates and values may change) are
// walks over an array. The entries stay valid while the map's stamp does; holding them
// keeps them even when the thread learns another map. When filed is given, it is set
// to whether the map is filed at nominal now.
CDealMapReadScope::TEntriesPtr LearnedEntries(const CDealMap& map, bool* filed = nullptr);

namespace detail {
typedef std::vector<CDealMapReadScope::TEntry>::const_iterator TEntryIt;
// The first entry whose key is not before the date; keys of a filed map are in
// order and none compares with nothing.
inline TEntryIt FirstEntryFrom(const std::vector<CDealMapReadScope::TEntry>& entries, double from)
{
    return std::lower_bound(entries.begin(), entries.end(), from,
                            [](const CDealMapReadScope::TEntry& e, double d) { return e.Key < d; });
}
} // namespace detail

// Calls f(const DealMapEventPtr&) on each event ExtractRangeEvents would return, in
// its order, until f returns false.
template <class F>
void ForEachInRange(const CDealMap& map, const CTamberDate& fromDate, const CTamberDate& toDate, int32_t mask,
                    bool includePreceding, bool skipVirtual, F f)
{
    if (const std::vector<CDealMapReadScope::TEntry>* entries = FiledEntriesOf(map)) {
        // The same walk as below over the scope's array: one binary search instead
        // of a tree search and node steps.
        const double from = fromDate.GetSerial();
        const double to = toDate.GetSerial();
        const detail::TEntryIt end = entries->end();
        const detail::TEntryIt it0 = std::isnan(from) ? end : detail::FirstEntryFrom(*entries, from);
        if (includePreceding)
            for (detail::TEntryIt back = it0; back != entries->begin();) {
                --back;
                if ((back->Kind & mask) != 0) {
                    if (!f(back->Ptr()))
                        return;
                    break;
                }
            }
        for (detail::TEntryIt it = it0; it != end && !(it->Key > to); ++it)
            if ((it->Kind & mask) != 0 && !(skipVirtual && it->Event->Virtual) && !f(it->Ptr()))
                return;
        return;
    }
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
    // A start that compares with nothing has every event before it.
    if (std::isnan(from))
        it = map.End();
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

// Calls f(const DealMapEventPtr&) on each event ExtractRangeEvents would return
// without a preceding event, last first, until f returns false: the tail of a range
// costs a search rather than a walk over all of it.
template <class F>
void ForEachInRangeBackward(const CDealMap& map, const CTamberDate& fromDate, const CTamberDate& toDate, int32_t mask,
                            bool skipVirtual, F f)
{
    if (const std::vector<CDealMapReadScope::TEntry>* entries = FiledEntriesOf(map)) {
        const double from = fromDate.GetSerial();
        if (std::isnan(from))
            return;
        const double to = toDate.GetSerial();
        // The range ends before the first key past its end.
        detail::TEntryIt it = std::isnan(to) ? entries->end()
                                             : std::upper_bound(entries->begin(), entries->end(), to,
                                                                [](double d, const CDealMapReadScope::TEntry& e) {
                                                                    return d < e.Key;
                                                                });
        while (it != entries->begin()) {
            --it;
            if (it->Key < from)
                return;
            if ((it->Kind & mask) != 0 && !(skipVirtual && it->Event->Virtual) && !f(it->Ptr()))
                return;
        }
        return;
    }
    if (!DealMapFiledAtNominal(map)) {
        std::vector<DealMapEventPtr> events;
        map.ExtractRangeEvents(events, fromDate, toDate, mask, false, skipVirtual);
        for (std::size_t i = events.size(); i-- > 0;)
            if (!f(events[i]))
                return;
        return;
    }
    // Every key is its event's nominal date and none compares with nothing, so the
    // keys are in order: the range ends before the first key past it.
    const double from = fromDate.GetSerial();
    if (std::isnan(from))
        return;
    CDealMap::Position it = std::isnan(toDate.GetSerial()) ? map.End() : map.FindNext(~0, toDate);
    while (it != map.Begin()) {
        --it;
        if (it->first.GetSerial() < from)
            return;
        if (EventMatches(*it->second, mask) && !(skipVirtual && it->second->Virtual) && !f(it->second))
            return;
    }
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

// How many events ExtractRangeEvents would return without a preceding event or
// skipping virtual ones, and the first of them (null when none).
std::size_t CountInRangeWithFirst(const CDealMap& map, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                                  CDealMapEvent*& first);

// How many events ExtractRangeEvents would return.
inline std::size_t CountInRange(const CDealMap& map, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                                bool includePreceding, bool skipVirtual)
{
    if (!includePreceding && !skipVirtual) {
        CDealMapEvent* first = nullptr;
        return CountInRangeWithFirst(map, from, to, mask, first);
    }
    std::size_t n = 0;
    ForEachInRange(map, from, to, mask, includePreceding, skipVirtual, [&n](const DealMapEventPtr&) {
        ++n;
        return true;
    });
    return n;
}

} // namespace qvfw
