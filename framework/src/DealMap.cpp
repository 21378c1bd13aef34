#include "framework/DealMap.h"
#include "framework/FrameworkErrors.h"

CDealMap::Position CDealMap::Insert(const DealMapEventPtr& event)
{
    // Equal keys go after the existing ones either way; the end hint makes the
    // usual in-date-order build constant time per event.
    return m_Events.insert(m_Events.end(), EventMap::value_type(event->NominalEventDate, event));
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
    Position it = m_Events.end();
    while (it != m_Events.begin()) {
        --it;
        if (EventMatches(*it->second, mask) && it->second->ActualEventDate.GetSerial() < date.GetSerial())
            return it;
    }
    return m_Events.end();
}

bool CDealMap::FiledAtNominal() const
{
    for (const auto& kv : m_Events)
        if (kv.first.GetSerial() != kv.second->NominalEventDate.GetSerial())
            return false;
    return true;
}

void CDealMap::Extract(CDealMap& out, double from, double to, int32_t mask, bool includePreceding, bool skipVirtual,
                       bool actual) const
{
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
    const double from = fromDate.GetSerial();
    const double to = toDate.GetSerial();
    Position lastBefore = m_Events.end();
    Position it = m_Events.begin();
    for (; it != m_Events.end(); ++it) {
        if (!EventMatches(*it->second, mask))
            continue;
        if (it->first.GetSerial() >= from)
            break;
        lastBefore = it;
    }
    if (includePreceding && lastBefore != m_Events.end())
        out.push_back(lastBefore->second);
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
