#include "framework/LastPeriodBehaviours.h"
#include "framework/Bond.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

using namespace qvfw;

namespace {

void CheckBond(CBond* bond)
{
    if (!bond)
        throw CInvalidParameterError("Error - the last period calculation needs a bond", "LastPeriodBehaviour");
}

// The coupon with the latest nominal date, virtual ones included.
const CCouponEvent* LastCoupon(CBond* bond)
{
    const CCouponEvent* last = nullptr;
    bond->DealMap.ForEachBackward(TEventRange::All(EVENT_COUPON), [&last](const ConstDealMapEventPtr& e) {
        last = static_cast<const CCouponEvent*>(e.get());
        return false;
    });
    return last;
}

} // namespace

double COddLastPeriodBehaviour::GetLastPeriodFraction(CBond* bond, const CTamberDate& s) const
{
    CheckBond(bond);
    const CCouponEvent* E = LastCoupon(bond);
    const CTamberDate M = bond->GetMaturityDate();
    if (!E || WholeDay(E->NominalEventDate) != WholeDay(M))
        return 0.0;
    const boost::shared_ptr<IDaysBasis> basis = bond->GetYieldBasis();
    double numerator = basis->DaysBetween(E->AccrualStartDate, M);
    if (WholeDay(s) >= WholeDay(E->AccrualStartDate))
        numerator = E->Virtual ? basis->DaysBetween(bond->GetPenultimateCouponDate(), s) : basis->DaysBetween(s, M);
    const double denominator = basis->DaysInPeriod(E->AccrualStartDate, E->AccrualEndDate, *bond->GetCouponFrequency());
    return denominator > 0.0 ? numerator / denominator : 0.0;
}

double COddLastPeriodBehaviour::GetLastPeriodCount(CBond* bond, const CTamberDate& s) const
{
    CheckBond(bond);
    const int32_t P = WholeDay(bond->GetPenultimateCouponDate());
    const int32_t start = P < WholeDay(s) + 1 ? WholeDay(s) + 1 : P;
    double count = 1.0;
    bond->DealMap.ForEach(
        TEventRange::Between(CTamberDate(static_cast<double>(start)), bond->GetMaturityDate(), EVENT_COUPON),
        [&count](const ConstDealMapEventPtr& e) {
            if (!e->Virtual)
                return false;
            count += 1.0;
            return true;
        });
    return count;
}

double COddLastPeriodBehaviour::GetFinalCoupon(CBond* bond, const CTamberDate&) const
{
    CheckBond(bond);
    const CCouponEvent* E = LastCoupon(bond);
    if (!E)
        return 0.0;
    const CDealMapEvent* fv = bond->DealMap.First(
        TEventRange::Between(E->AccrualStartDate, E->AccrualEndDate, EVENT_FACEVALUE).WithPreceding().WithoutVirtual());
    const double F = fv ? fv->Value : bond->GetFaceValue();
    return F != 0.0 ? E->Value / F * 100.0 : 0.0;
}

double COddLastPeriodBehaviour::VirtualCountAfter(CBond* bond, const CTamberDate& s) const
{
    const CDealMap range = bond->DealMap.ExtractRange(CTamberDate(static_cast<double>(WholeDay(bond->GetPenultimateCouponDate()) + 1)),
                                                      bond->GetMaturityDate(), EVENT_COUPON, false, false);
    double m = 0.0;
    for (CDealMap::Position it = range.FindNext(EVENT_COUPON, s); it != range.End(); ++it) {
        if (!it->second->Virtual)
            break;
        m += 1.0;
    }
    return m;
}

double COddLastPeriodBehaviour::GetPriceExponentShift(CBond* bond, const CTamberDate& s) const
{
    const double f = GetLastPeriodFraction(bond, s);
    const double k = GetLastPeriodCount(bond, s);
    if (k <= 1.0)
        return WholeDay(s) < WholeDay(bond->GetPenultimateCouponDate()) ? f : 1.0;
    return VirtualCountAfter(bond, s) + f;
}

double COddLastPeriodBehaviour::GetDerivativeExponentShift(CBond* bond, const CTamberDate& s) const
{
    const double f = GetLastPeriodFraction(bond, s);
    const double k = GetLastPeriodCount(bond, s);
    const bool beforePenultimate = WholeDay(s) < WholeDay(bond->GetPenultimateCouponDate());
    if (k <= 1.0)
        return beforePenultimate ? f : 0.0;
    return beforePenultimate ? VirtualCountAfter(bond, s) + f : f;
}
