// TEMPORARY stand-ins; see the header.
#include "framework/legs/TempFloatingCouponCalculators.h"

#include <tovic/TamberError.h>
#include "framework/legs/FRN.h"

namespace {

const char* const kMessage = "Error - the FRN Coupon Amount Calculator can only be used with FRNs";

// A null bond takes the same route as one of the wrong type, since dynamic_cast of a null pointer
// yields null. The caller's name travels in source to the exception.
IBasicFRN* RequireBasicFRN(IBasicBond* bond, const char* source)
{
    IBasicFRN* frn = dynamic_cast<IBasicFRN*>(bond);
    if (!frn)
        throw CUnsupportedInterfaceError(kMessage, source);
    return frn;
}

// Asks for the concrete CFRN where RequireBasicFRN settles for the interface, so another class
// that implements IBasicFRN gets through CalculateAmount but is refused by the stub methods.
CFRN* RequireNote(IBasicBond* bond)
{
    CFRN* frn = dynamic_cast<CFRN*>(bond);
    if (!frn)
        throw CInvalidParameterError(kMessage, "FRNCouponAmountCalculator");
    return frn;
}

// The stub denominator and the equal-coupons division of the rate used.
double Denominator(IBasicBond* bond, const CCouponEvent& e, double& rateUsed)
{
    const boost::shared_ptr<IDaysBasis> basis = bond->GetCouponBasis();
    // Each branch pairs a rate with the denominator that fits it. With equal coupons the rate is
    // cut to one period and that period's days are returned: if GetPeriodsInYear gives 2, a rate
    // of 0.05 becomes 0.025 over, say, 181 days. Otherwise the rate stays annual over the basis's
    // days in the year.
    if (bond->GetEqualCoupons()) {
        const boost::shared_ptr<IPeriodFrequency> f = bond->GetCouponFrequency();
        rateUsed /= f->GetPeriodsInYear(365.0);
        return basis->DaysInPeriod(e.AccrualStartDate, e.AccrualEndDate, *f);
    }
    return basis->BasisDaysInYear(e.AccrualStartDate, e.AccrualEndDate);
}

} // namespace

CTempFRNCouponAmountCalculator::CTempFRNCouponAmountCalculator() : m_Method(new CCompoundedRateCalculationMethod())
{
}

void CTempFRNCouponAmountCalculator::SetRateCalculationMethod(const RateCalculationMethodPtr& method)
{
    // Refused before the assignment, so the method already held stays in force; the calculations
    // call through m_Method without a check of their own.
    if (!method)
        throw CInvalidParameterError(STR_NullPointer, "FRNCouponAmountCalculator");
    m_Method = method;
}

// CalculateAmount and the knockout calculator both multiply the result by a / c. There the scaling
// by c / b and x / a cancels, so the index part pays r * x / b on the reset basis while the margin
// accrues at a / c on the coupon basis. With r 0.04, x 92, b 360, a 92 and c 365 the scaled rate
// is 0.040556, and 92 / 365 of it is 0.010222, the same as 0.04 * 92 / 360.
double CTempFRNCouponAmountCalculator::RegularRate(IBasicBond* bond, const CDealMap& map, const CCouponEvent& e,
                                                   const char* source, double& a, double& c, double& face) const
{
    IBasicFRN* frn = RequireBasicFRN(bond, source);
    face = FaceValueAtStart(bond, map, e);
    double x = 0.0;
    double r = m_Method->CalculateRate(e.AccrualStartDate, e.AccrualEndDate, map, frn->GetResetBasis(), x);
    // These days run to the actual event date, so a moved payment date changes a, whereas b and c
    // are taken over the accrual period.
    a = bond->GetCouponBasis()->DaysBetween(e.AccrualStartDate, e.ActualEventDate);
    const double b = frn->GetResetBasis()->BasisDaysInYear(e.AccrualStartDate, e.AccrualEndDate);
    c = bond->GetCouponBasis()->BasisDaysInYear(e.AccrualStartDate, e.AccrualEndDate);
    if (b != 0.0)
        r = r * c / b;
    // Skipping the step at zero days avoids a division by zero; the caller's factor a / c then
    // makes the amount zero for any non-zero c.
    if (a != 0.0)
        r = r * x / a;
    return r + frn->GetCouponMargin()->Rate(e.AccrualStartDate);
}

double CTempFRNCouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                                       double& rate, double& faceValue) const
{
    double a = 0.0, c = 0.0;
    rate = RegularRate(bond, map, *event, "FRNCouponAmountCalculator", a, c, faceValue);
    return a / c * rate * faceValue;
}

double CTempFRNCouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                                 CCouponEvent* event, double& rate,
                                                                 double& faceValue) const
{
    CFRN* frn = RequireNote(bond);
    const CTamberDate dated = bond->GetDatedDate();
    double x = 0.0;
    rate = m_Method->CalculateRate(dated, event->AccrualEndDate, map, frn->GetResetBasis(), x) +
           frn->GetCouponMargin()->Rate(dated);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    // Denominator may divide its argument by the periods in a year, so it gets a copy and the rate
    // reported to the caller stays annual.
    double used = rate;
    const double denominator = Denominator(bond, *event, used);
    return used * faceValue * bond->GetCouponBasis()->DaysBetween(dated, event->EndDate) / denominator;
}

double CTempFRNCouponAmountCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                                CCouponEvent* event, double& rate,
                                                                double& faceValue) const
{
    CFRN* frn = RequireNote(bond);
    double x = 0.0;
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map, frn->GetResetBasis(), x) +
           frn->GetCouponMargin()->Rate(event->AccrualStartDate);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    CDealMap::Position last = map.FindPrevious(EVENT_COUPON, bond->GetFirstCouponDate().AddDays(1));
    if (last == map.End())
        return 0.0;
    double sum = 0.0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        if (it->second->GetEventType() != EVENT_COUPON)
            continue;
        sum += it->second->Value;
        if (!it->second->Virtual)
            break;
    }
    return sum;
}

double CTempFRNCouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                                CCouponEvent* event, double& rate,
                                                                double& faceValue) const
{
    CFRN* frn = RequireNote(bond);
    const CTamberDate maturity = bond->GetMaturityDate();
    double x = 0.0;
    // Maturity takes the place of the accrual end in the rate and in the day count below, while
    // Denominator still measures the whole accrual period. With equal coupons, 92 days of a
    // 184-day period pay half a coupon.
    rate = m_Method->CalculateRate(event->AccrualStartDate, maturity, map, frn->GetResetBasis(), x) +
           frn->GetCouponMargin()->Rate(event->AccrualStartDate);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    double used = rate;
    const double denominator = Denominator(bond, *event, used);
    return bond->GetCouponBasis()->DaysBetween(event->AccrualStartDate, maturity) / denominator * faceValue * used;
}

double CTempFRNCouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                               CCouponEvent* event, double& rate,
                                                               double& faceValue) const
{
    CFRN* frn = RequireNote(bond);
    // Both outputs are cleared first, so the early return below leaves no stale values with the
    // caller.
    rate = 0.0;
    faceValue = 0.0;
    bool found = false;
    const double sum = LongLastStubSum(bond, map, found);
    if (!found)
        return 0.0;
    double used = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    rate = used;
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    const double denominator = Denominator(bond, *event, used);
    used += frn->GetCouponMargin()->Rate(event->AccrualStartDate);
    const double days = bond->GetCouponBasis()->DaysBetween(event->AccrualStartDate, bond->GetMaturityDate());
    return days / denominator * faceValue * used + sum;
}

// ---------------------------------------------------------------------------

double CTempQDRXCouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                                        double& rate, double& faceValue) const
{
    IBasicFRN* frn = RequireBasicFRN(bond, "QDRXCouponAmountCalculator");
    faceValue = FaceValueAtStart(bond, map, *event);
    // The accrual start is the fallback for a coupon with no actual coupon before it. Otherwise
    // interest runs from the previous payment date to this one, so that a payment moved by a
    // holiday lengthens one coupon and shortens the next.
    CTamberDate start = event->AccrualStartDate;
    CDealMap::Position previous = map.FindPreviousActual(EVENT_COUPON, event->ActualEventDate);
    if (previous != map.End())
        start = previous->second->ActualEventDate;
    double x = 0.0;
    const double r = m_Method->CalculateRate(start, event->ActualEventDate, map, frn->GetResetBasis(), x);
    const double a = bond->GetCouponBasis()->DaysBetween(start, event->ActualEventDate);
    const double c = bond->GetCouponBasis()->BasisDaysInYear(event->AccrualStartDate, event->AccrualEndDate);
    rate = r + frn->GetCouponMargin()->Rate(event->AccrualStartDate);
    return a / c * rate * faceValue;
}

// ---------------------------------------------------------------------------

CTempKnockoutCouponCalculator::CTempKnockoutCouponCalculator(const boost::shared_ptr<IRate>& knockoutLevel,
                                                             const boost::shared_ptr<IRate>& paidRate)
    : m_Level(knockoutLevel), m_PaidRate(paidRate)
{
}

double CTempKnockoutCouponCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                                      double& rate, double& faceValue) const
{
    double a = 0.0, c = 0.0;
    double r = RegularRate(bond, map, *event, "KnockoutCouponCalculator", a, c, faceValue);
    // Without a level nothing knocks out. The test is inclusive and uses the computed rate, margin
    // included: a level of 0.06 against a rate of 0.06 pays nothing.
    const bool knockedOut = m_Level && m_Level->Rate(event->AccrualStartDate) <= r;
    // Replacing the rate after the test keeps the paid rate from deciding the knockout. It is
    // reported through rate even when the amount is zero.
    if (m_PaidRate)
        r = m_PaidRate->Rate(event->AccrualStartDate);
    rate = r;
    return knockedOut ? 0.0 : a / c * r * faceValue;
}
