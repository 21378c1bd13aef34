#include "framework/DealMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include "DealMapScan.h"
#include "framework/FrameworkErrors.h"

namespace {

thread_local qvfw::CDealMapReadScope* t_InnermostScope = nullptr;

typedef qvfw::CDealMapReadScope::TEntry TEntry;

// The entries of the map this thread learned last, under its stamp (0: none).
struct TLearned {
    uint64_t Stamp = 0;
    qvfw::CDealMapReadScope::TEntriesPtr Entries;
};
thread_local TLearned t_Learned;

bool ScanFiledAtNominal(const CDealMap& map)
{
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (it->first.GetSerial() != it->second->NominalEventDate.GetSerial())
            return false;
    return true;
}

// The same test on learned entries: the keys are the map's, the dates read now.
bool EntriesFiledAtNominal(const std::vector<TEntry>& entries)
{
    for (const TEntry& e : entries)
        if (e.Key != e.Event->NominalEventDate.GetSerial())
            return false;
    return true;
}

// The thread's entries when they are those of the map, else null.
const std::vector<TEntry>* CachedEntriesOf(const CDealMap& map)
{
    const TLearned& l = t_Learned;
    return l.Stamp != 0 && l.Stamp == map.Stamp() ? l.Entries.get() : nullptr;
}

} // namespace

namespace qvfw {

CDealMapReadScope::CDealMapReadScope(const CDealMap& map)
    : m_Map(map), m_Outer(t_InnermostScope), m_Filed(-1), m_Stamp(map.Stamp())
{
    t_InnermostScope = this;
}

CDealMapReadScope::CDealMapReadScope(const CDealMap& map, bool filedAtNominal) : CDealMapReadScope(map)
{
    m_Filed = filedAtNominal ? 1 : 0;
}

CDealMapReadScope::~CDealMapReadScope() { t_InnermostScope = m_Outer; }

CDealMapReadScope* CDealMapReadScope::Find(const CDealMap& map)
{
    for (CDealMapReadScope* s = t_InnermostScope; s; s = s->m_Outer)
        if (&s->m_Map == &map) {
            if (s->m_Stamp != map.Stamp())
                s->Forget();
            return s;
        }
    return nullptr;
}

void CDealMapReadScope::Forget()
{
    m_Filed = -1;
    m_Indexes.clear();
    m_Entries.reset();
    m_Stamp = m_Map.Stamp();
}

bool CDealMapReadScope::FiledAtNominal()
{
    if (m_Filed < 0)
        Learn();
    return m_Filed == 1;
}

const CDealMapReadScope::TActualIndex& CDealMapReadScope::ActualIndex(int32_t mask)
{
    for (const TActualIndex& ix : m_Indexes)
        if (ix.Mask == mask)
            return ix;
    TActualIndex ix;
    ix.Mask = mask;
    for (CDealMap::Position it = m_Map.Begin(); it != m_Map.End(); ++it) {
        // An event whose date compares with nothing can never be the answer.
        if (EventMatches(*it->second, mask) && !std::isnan(it->second->ActualEventDate.GetSerial())) {
            ix.Positions.push_back(it);
            ix.SuffixMin.push_back(it->second->ActualEventDate.GetSerial());
        }
    }
    for (std::size_t i = ix.SuffixMin.size(); i-- > 1;)
        ix.SuffixMin[i - 1] = std::min(ix.SuffixMin[i - 1], ix.SuffixMin[i]);
    m_Indexes.push_back(std::move(ix));
    return m_Indexes.back();
}

void CDealMapReadScope::Learn()
{
    bool filed = false;
    m_Entries = LearnedEntries(m_Map, &filed);
    m_Filed = filed ? 1 : 0;
}

CDealMapReadScope::TEntriesPtr LearnedEntries(const CDealMap& map, bool* filed)
{
    TLearned& l = t_Learned;
    if (l.Stamp != 0 && l.Stamp == map.Stamp()) {
        if (filed)
            *filed = EntriesFiledAtNominal(*l.Entries);
        return l.Entries;
    }
    // The filing is read in the same walk. A record no one else holds lends its
    // storage: maps are learned one after another, mostly of like sizes.
    const std::size_t n = static_cast<std::size_t>(map.Count());
    std::shared_ptr<std::vector<TEntry>> entries;
    if (l.Entries.use_count() == 1) {
        l.Stamp = 0;
        entries = std::const_pointer_cast<std::vector<TEntry>>(std::move(l.Entries));
        entries->resize(n);
    } else {
        entries = std::make_shared<std::vector<TEntry>>(n);
    }
    TEntry* out = entries->data();
    bool atNominal = true;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it, ++out) {
        CDealMapEvent* e = it->second.get();
        if (it->first.GetSerial() != e->NominalEventDate.GetSerial())
            atNominal = false;
        *out = {it->first.GetSerial(), e, e->GetEventType(), it};
    }
    if (filed)
        *filed = atNominal;
    l.Entries = std::move(entries);
    l.Stamp = map.Stamp();
    return l.Entries;
}

const std::vector<CDealMapReadScope::TEntry>& CDealMapReadScope::Entries()
{
    if (!m_Entries)
        Learn();
    return *m_Entries;
}

std::size_t CountInRangeWithFirst(const CDealMap& map, const CTamberDate& fromDate, const CTamberDate& toDate,
                                  int32_t mask, CDealMapEvent*& first)
{
    first = nullptr;
    const std::vector<CDealMapReadScope::TEntry>* entries = FiledEntriesOf(map);
    if (!entries) {
        std::size_t n = 0;
        ForEachInRange(map, fromDate, toDate, mask, false, false, [&n, &first](const DealMapEventPtr& e) {
            if (n++ == 0)
                first = e.get();
            return true;
        });
        return n;
    }
    // Its own walk over the array rather than ForEachInRange's: the general walk's
    // per-event tests made a bond's coupon terms about an eighth dearer to collect.
    // The keys are in order and none compares with nothing; a start that compares
    // with nothing takes no event, an end that does takes all from the start.
    const double from = fromDate.GetSerial();
    const double to = toDate.GetSerial();
    if (std::isnan(from))
        return 0;
    std::size_t n = 0;
    for (detail::TEntryIt it = detail::FirstEntryFrom(*entries, from); it != entries->end() && !(it->Key > to); ++it)
        if ((it->Kind & mask) != 0 && n++ == 0)
            first = it->Event;
    return n;
}

const std::vector<CDealMapReadScope::TEntry>* FiledEntriesOf(const CDealMap& map)
{
    // FiledAtNominal and Entries in one: the thread's scopes are reached once.
    CDealMapReadScope* scope = CDealMapReadScope::Find(map);
    if (!scope || scope->m_Filed == 0)
        return nullptr;
    // Learning the entries checks the filing again, for an opener that said so.
    if (!scope->m_Entries)
        scope->Learn();
    return scope->m_Filed == 1 ? scope->m_Entries.get() : nullptr;
}

bool DealMapFiledAtNominal(const CDealMap& map)
{
    if (CDealMapReadScope* scope = CDealMapReadScope::Find(map))
        return scope->FiledAtNominal();
    // Learned entries are an array walk; a map not learned is scanned in place, as
    // learning it would cost more than the scan when no reading follows.
    if (const std::vector<TEntry>* cached = CachedEntriesOf(map))
        return EntriesFiledAtNominal(*cached);
    return ScanFiledAtNominal(map);
}

} // namespace qvfw

using qvfw::CDealMapReadScope;

uint64_t CDealMap::NextStamp()
{
    static std::atomic<uint64_t> last(0);
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

CDealMap& CDealMap::operator=(const CDealMap& other)
{
    if (this != &other) {
        m_Events = other.m_Events;
        m_Stamp = NextStamp();
    }
    return *this;
}

CDealMap& CDealMap::operator=(CDealMap&& other)
{
    if (this != &other) {
        m_Events = std::move(other.m_Events);
        m_Stamp = other.m_Stamp;
        other.m_Stamp = NextStamp();
    }
    return *this;
}

CDealMap::Position CDealMap::Insert(const DealMapEventPtr& event)
{
    // A new stamp tells scopes and learned entries that the nodes changed.
    m_Stamp = NextStamp();
    // Equal keys go after the existing ones either way; the end hint makes the
    // usual in-date-order build constant time per event.
    return m_Events.emplace_hint(m_Events.end(), event->NominalEventDate, event);
}

CDealMap::Position CDealMap::Insert(DealMapEventPtr&& event)
{
    m_Stamp = NextStamp();
    // The key refers into the event itself, which stays put while the pointer moves.
    const CTamberDate& key = event->NominalEventDate;
    return m_Events.emplace_hint(m_Events.end(), key, std::move(event));
}

CDealMap::Position CDealMap::Last() const
{
    if (m_Events.empty())
        return m_Events.end();
    return std::prev(m_Events.end());
}

int32_t CDealMap::CountVirtual() const
{
    int32_t n = 0;
    for (const auto& kv : m_Events)
        if (kv.second->Virtual)
            ++n;
    return n;
}

void CDealMap::CopyEventsOfKind(CDealMap& target, int32_t mask, bool skipVirtual) const
{
    for (const auto& kv : m_Events) {
        const CDealMapEvent& e = *kv.second;
        if (EventMatches(e, mask) && !(skipVirtual && e.Virtual))
            target.Insert(kv.second);
    }
}

CDealMap::Position CDealMap::FindNext(int32_t mask, const CTamberDate& date) const
{
    for (Position it = m_Events.upper_bound(date); it != m_Events.end(); ++it)
        if (EventMatches(*it->second, mask))
            return it;
    return m_Events.end();
}

CDealMap::Position CDealMap::FindPrevious(int32_t mask, const CTamberDate& date) const
{
    Position it = m_Events.lower_bound(date);
    while (it != m_Events.begin()) {
        --it;
        if (EventMatches(*it->second, mask))
            return it;
    }
    return m_Events.end();
}

CDealMap::Position CDealMap::FindPreviousActual(int32_t mask, const CTamberDate& date) const
{
    if (CDealMapReadScope* scope = CDealMapReadScope::Find(*this)) {
        // The last indexed event before the date is the last one whose onward
        // minimum is still before it.
        const CDealMapReadScope::TActualIndex& ix = scope->ActualIndex(mask);
        const std::size_t k = static_cast<std::size_t>(
            std::lower_bound(ix.SuffixMin.begin(), ix.SuffixMin.end(), date.GetSerial()) - ix.SuffixMin.begin());
        return k == 0 ? m_Events.end() : ix.Positions[k - 1];
    }
    Position it = m_Events.end();
    while (it != m_Events.begin()) {
        --it;
        if (EventMatches(*it->second, mask) && it->second->ActualEventDate.GetSerial() < date.GetSerial())
            return it;
    }
    return m_Events.end();
}

bool CDealMap::FiledAtNominal() const { return qvfw::DealMapFiledAtNominal(*this); }

void CDealMap::Extract(CDealMap& out, double from, double to, int32_t mask, bool includePreceding, bool skipVirtual,
                       bool actual) const
{
    auto eventDateOf = [actual](const CDealMapEvent& e) {
        return actual ? e.ActualEventDate.GetSerial() : e.NominalEventDate.GetSerial();
    };
    if (&out != this && FiledAtNominal()) {
        // A re-filed copy would hold the matching events in this map's own order
        // under the same keys: walk them in place rather than building the copy.
        Position firstTaken = m_Events.end();
        bool took = false;
        for (Position it = m_Events.begin(); it != m_Events.end(); ++it) {
            const CDealMapEvent& e = *it->second;
            if (!EventMatches(e, mask))
                continue;
            const double d = eventDateOf(e);
            if (d > to)
                break;
            if (d >= from && !(skipVirtual && e.Virtual)) {
                if (!took) {
                    firstTaken = it;
                    took = true;
                }
                out.Insert(it->second);
            }
        }
        if (!includePreceding)
            return;
        if (took) {
            for (Position it = firstTaken;; --it) {
                if (EventMatches(*it->second, mask) && it->first.GetSerial() < from) {
                    out.Insert(it->second);
                    return;
                }
                if (it == m_Events.begin())
                    return;
            }
        }
        Position preceding = m_Events.end();
        for (Position it = m_Events.begin(); it != m_Events.end(); ++it)
            if (EventMatches(*it->second, mask) && eventDateOf(*it->second) < from)
                preceding = it;
        if (preceding != m_Events.end())
            out.Insert(preceding->second);
        return;
    }
    // Events are judged where they are now, so work on a copy filed under the
    // current nominal dates.
    CDealMap temp;
    CopyEventsOfKind(temp, mask, false);
    auto eventDate = [actual](const CDealMapEvent& e) {
        return actual ? e.ActualEventDate.GetSerial() : e.NominalEventDate.GetSerial();
    };

    Position firstTaken = temp.End();
    bool tookAny = false;
    for (Position it = temp.Begin(); it != temp.End(); ++it) {
        const double d = eventDate(*it->second);
        if (d > to)
            break;
        if (d >= from && !(skipVirtual && it->second->Virtual)) {
            if (!tookAny) {
                firstTaken = it;
                tookAny = true;
            }
            out.Insert(it->second);
        }
    }
    if (!includePreceding)
        return;
    if (tookAny) {
        Position it = firstTaken;
        while (true) {
            if (it->first.GetSerial() < from) {
                out.Insert(it->second);
                return;
            }
            if (it == temp.Begin())
                return;
            --it;
        }
    }
    Position preceding = temp.End();
    for (Position it = temp.Begin(); it != temp.End(); ++it)
        if (eventDate(*it->second) < from)
            preceding = it;
    if (preceding != temp.End())
        out.Insert(preceding->second);
}

void CDealMap::ExtractRange(CDealMap& out, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                            bool includePreceding, bool skipVirtual) const
{
    Extract(out, from.GetSerial(), to.GetSerial(), mask, includePreceding, skipVirtual, false);
}

void CDealMap::ExtractActualRange(CDealMap& out, const CTamberDate& from, const CTamberDate& to, int32_t mask,
                                  bool includePreceding, bool skipVirtual) const
{
    Extract(out, from.GetSerial(), to.GetSerial(), mask, includePreceding, skipVirtual, true);
}

void CDealMap::ExtractRangeEvents(std::vector<DealMapEventPtr>& out, const CTamberDate& fromDate,
                                  const CTamberDate& toDate, int32_t mask, bool includePreceding,
                                  bool skipVirtual) const
{
    out.clear();
    if (!FiledAtNominal()) {
        // Some event has moved since it was filed: take the general path.
        CDealMap m;
        ExtractRange(m, fromDate, toDate, mask, includePreceding, skipVirtual);
        for (const auto& kv : m.m_Events)
            out.push_back(kv.second);
        return;
    }
    // Every event sits at its nominal date, so this map's order is the order of
    // the temporary copy, and the preceding event (filed before the range) goes first.
    // The range starts at the first key not before it (no key is before a date that
    // compares with nothing, so all precede it); the preceding match is the nearest
    // one backwards from there.
    const double to = toDate.GetSerial();
    Position it = std::isnan(fromDate.GetSerial()) ? m_Events.end() : m_Events.lower_bound(fromDate);
    if (includePreceding) {
        Position back = it;
        while (back != m_Events.begin()) {
            --back;
            if (EventMatches(*back->second, mask)) {
                out.push_back(back->second);
                break;
            }
        }
    }
    for (; it != m_Events.end(); ++it) {
        if (!EventMatches(*it->second, mask))
            continue;
        if (it->first.GetSerial() > to)
            break;
        if (!(skipVirtual && it->second->Virtual))
            out.push_back(it->second);
    }
}

void CDealMap::Dump() const
{
    for (const auto& kv : m_Events)
        kv.second->Dump();
}

std::string CDealMap::DebugText() const
{
    std::string t = "(CDealMap)\n{\n";
    for (const auto& kv : m_Events)
        t += kv.second->DebugText() + "\n";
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
    for (int32_t phase : phases)
        for (const auto& b : m_Behaviours)
            if (b->GetAdjustmentPhase() == phase)
                b->AdjustEvents(map, instrument, valueDate, settlementDate, periodStartDate, horizonDate);
    return map;
}
