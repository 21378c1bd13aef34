#include "framework/legs/FloatingCouponAmountCalculators.h"

#include <memory>
#include <vector>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/legs/FRN.h"

namespace {

const char* const kMessage = "Error - the FRN Coupon Amount Calculator can only be used with FRNs";
const char* const kFRNSource = "FRNCouponAmountCalculator";
const char* const kQDRXSource = "QDRXCouponAmountCalculator";
const char* const kKnockoutSource = "KnockoutCouponCalculator";

void RequireEvent(const CCouponEvent* event, const char* source)
{
    if (!event)
        throw CInvalidParameterError("Error - the coupon calculation needs an instrument and a coupon event", source);
}

// The floating terms of a bond; anything else is refused with the family's message.
IBasicFRN& RequireBasicFRN(IBasicBond* bond, const char* source)
{
    IBasicFRN* frn = qvfw::InterfaceCast<IBasicFRN>(bond);
    if (!frn)
        throw CUnsupportedInterfaceError(kMessage, source);
    return *frn;
}

// The stubs need the note itself.
CFRN& RequireNote(IBasicBond* bond, const CCouponEvent* event, const char* source)
{
    CFRN* frn = qvfw::InterfaceCast<CFRN>(bond);
    if (!frn)
        throw CInvalidParameterError(kMessage, source);
    RequireEvent(event, source);
    return *frn;
}

double MarginAt(const IBasicFRN& frn, const CTamberDate& date) { return frn.GetCouponMargin()->Rate(date); }

// The compounded rate r over x days of the reset basis's year b, as a rate of the
// coupon basis's year c over the a days the coupon pays for.
double CouponBasisRate(double r, double x, double a, double b, double c)
{
    if (b != 0.0)
        r = r * c / b;
    if (a != 0.0)
        r = r * x / a;
    return r;
}

// The amount of a regular floating coupon of the rate and face value, its day
// counts a and c as CouponBasisRate takes them.
double RegularFloatingAmount(double a, double c, double rate, double face) { return a / c * rate * face; }

// A floating long first stub pays the coupons from the first in the map up to and
// including the first real one; nothing when no coupon lies on or before the first
// coupon date.
double FloatingLongFirstSum(IBasicBond* bond, const CDealMap& map)
{
    if (map.FindPrevious(EVENT_COUPON, bond->GetFirstCouponDate().AddDays(1)) == map.End())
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

// The face value a stub pays on and its denominator; with equal coupons the rate
// comes back divided by the periods per year.
double StubFaceAndDenominator(IBasicBond* bond, const CDealMap& map, const CCouponEvent& e, double& rate,
                              double& face)
{
    face = FaceValueBeforeEnd(bond, map, e);
    return StubDenominator(bond, e, rate);
}

// A long last stub pays nothing, with zero rate and face, unless a coupon follows
// the penultimate date; then sum holds the folded virtual coupons.
bool HasLongLastStub(IBasicBond* bond, const CDealMap& map, double& rate, double& face, double& sum)
{
    rate = 0.0;
    face = 0.0;
    bool found = false;
    sum = LongLastStubSum(bond, map, found);
    return found;
}

// A short first stub's amount from the dated date to the coupon's end.
double ShortFirstAmount(IBasicBond* bond, const CCouponEvent& e, const CTamberDate& dated, double rate, double face,
                        double denominator)
{
    return rate * face * bond->GetCouponBasis()->DaysBetween(dated, e.EndDate) / denominator;
}

// A last stub's amount from a date to maturity: days / denominator * x * y, the
// factors in the order each calculator has always multiplied them.
double LastStubAmount(IBasicBond* bond, const CTamberDate& from, double denominator, double x, double y)
{
    return bond->GetCouponBasis()->DaysBetween(from, bond->GetMaturityDate()) / denominator * x * y;
}

} // namespace

CFloatingCouponAmountCalculatorBase::CFloatingCouponAmountCalculatorBase(const char* source, bool fromPreviousPayment)
    : m_Method(new CCompoundedRateCalculationMethod()), m_Source(source), m_FromPreviousPayment(fromPreviousPayment)
{
}

void CFloatingCouponAmountCalculatorBase::SetRateCalculationMethod(const RateCalculationMethodPtr& method)
{
    if (!method)
        throw CInvalidParameterError(STR_NullPointer, "CouponAmountCalculator");
    m_Method = method;
}

double CFloatingCouponAmountCalculatorBase::CalculateAmount(IBasicBond* bond, const CDealMap& map,
                                                            const CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    TCouponPlan plan;
    PlanAmounts(bond, map, std::vector<const CCouponEvent*>(1, event), plan);
    std::vector<TCouponFigures> figures;
    PlannedAmounts(bond, map, plan, figures);
    rate = figures[0].Rate;
    faceValue = figures[0].FaceValue;
    return figures[0].Amount;
}

void CFloatingCouponAmountCalculatorBase::PlanAmounts(IBasicBond* bond, const CDealMap& map,
                                                      const std::vector<const CCouponEvent*>& coupons,
                                                      TCouponPlan& plan) const
{
    const IBasicFRN& frn = RequireBasicFRN(bond, m_Source);
    for (const CCouponEvent* e : coupons)
        RequireEvent(e, m_Source);
    const boost::shared_ptr<IDaysBasis> resetBasis = frn.GetResetBasis();
    const boost::shared_ptr<IDaysBasis> couponBasis = bond->GetCouponBasis();
    if (!resetBasis)
        throw CInvalidParameterError("Error - the day count basis cannot be empty", "RateCalculationMethod");
    if (!couponBasis)
        throw CNullPointerError(m_Source);
    plan.ResetBasis = resetBasis;
    plan.CouponBasis = couponBasis;
    const boost::shared_ptr<IPeriodFrequency> couponFrequencyHolder = bond->GetCouponFrequency();
    const IPeriodFrequency* const couponFrequency = couponFrequencyHolder.get();
    plan.Coupons.reserve(plan.Coupons.size() + coupons.size());
    // Many coupons ask for their previous payments through one look-up; a single one
    // walks back from the map's end.
    std::unique_ptr<CActualDateLookup> payments;
    if (m_FromPreviousPayment && coupons.size() > 1)
        payments.reset(new CActualDateLookup(map, EVENT_COUPON));
    const auto previousPayment = [&](const CTamberDate& date) -> const CDealMapEvent* {
        if (payments)
            return payments->LastBefore(date);
        const CDealMap::Position previous = map.FindPreviousActual(EVENT_COUPON, date);
        return previous == map.End() ? nullptr : previous->second.get();
    };
    for (const CCouponEvent* e : coupons) {
        TCouponPlan::TCoupon c;
        c.Event = e;
        const CDealMap::Position face = map.FindPrevious(EVENT_FACEVALUE, e->AccrualStartDate.AddDays(1));
        c.Face = face == map.End() ? nullptr : face->second.get();
        c.RateStart = e->AccrualStartDate;
        c.RateEnd = e->AccrualEndDate;
        if (m_FromPreviousPayment) {
            if (const CDealMapEvent* previous = previousPayment(e->ActualEventDate))
                c.RateStart = previous->ActualEventDate;
            c.RateEnd = e->ActualEventDate;
        }
        m_Method->PlanRate(c.RateStart, c.RateEnd, map, *resetBasis, plan, c);
        c.A = couponBasis->DaysBetween(c.RateStart, e->ActualEventDate);
        // Both years are of the coupon period at the coupon frequency: the compounded
        // rate is a yearly rate, paid over the period's share of a year.
        if (!m_FromPreviousPayment)
            c.B = CouponPeriodYear(*resetBasis, couponFrequency, e->AccrualStartDate, e->AccrualEndDate);
        c.C = CouponPeriodYear(*couponBasis, couponFrequency, e->AccrualStartDate, e->AccrualEndDate);
        plan.Coupons.push_back(c);
    }
}

void CFloatingCouponAmountCalculatorBase::PlannedAmounts(IBasicBond* bond, const CDealMap& map,
                                                         const TCouponPlan& plan,
                                                         std::vector<TCouponFigures>& figures) const
{
    const IBasicFRN& frn = RequireBasicFRN(bond, m_Source);
    const boost::shared_ptr<IRate> margin = frn.GetCouponMargin();
    const boost::shared_ptr<IDaysBasis> resetBasis = frn.GetResetBasis();
    if (resetBasis != plan.ResetBasis || bond->GetCouponBasis() != plan.CouponBasis) {
        // Counted on other day counts: the coupons are planned again on the instrument's.
        std::vector<const CCouponEvent*> coupons;
        for (const TCouponPlan::TCoupon& c : plan.Coupons)
            coupons.push_back(c.Event);
        TCouponPlan fresh;
        PlanAmounts(bond, map, coupons, fresh);
        PlannedAmounts(bond, map, fresh, figures);
        return;
    }
    figures.resize(plan.Coupons.size());
    for (std::size_t i = 0; i < plan.Coupons.size(); ++i) {
        const TCouponPlan::TCoupon& c = plan.Coupons[i];
        const double face = c.Face ? c.Face->Value : bond->GetFaceValue();
        double x = 0.0;
        const double r = c.Compounded ? PlannedCompoundedRate(plan, c, x)
                                      : m_Method->CalculateRate(c.RateStart, c.RateEnd, map, resetBasis, x);
        RegularFigures(c, r, x, margin->Rate(c.Event->AccrualStartDate), face, figures[i]);
    }
}

// ---------------------------------------------------------------------------

CFRNCouponAmountCalculator::CFRNCouponAmountCalculator() : CFloatingCouponAmountCalculatorBase(kFRNSource, false) {}

void CFRNCouponAmountCalculator::RegularFigures(const TCouponPlan::TCoupon& c, double r, double x, double margin,
                                                double face, TCouponFigures& figures) const
{
    figures.Rate = CouponBasisRate(r, x, c.A, c.B, c.C) + margin;
    figures.FaceValue = face;
    figures.Amount = RegularFloatingAmount(c.A, c.C, figures.Rate, face);
}

double CFRNCouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                             const CCouponEvent* event, double& rate,
                                                             double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    const CTamberDate dated = bond->GetDatedDate();
    double x = 0.0;
    rate = m_Method->CalculateRate(dated, event->AccrualEndDate, map, frn.GetResetBasis(), x) + MarginAt(frn, dated);
    double used = rate;
    const double denominator = StubFaceAndDenominator(bond, map, *event, used, faceValue);
    return ShortFirstAmount(bond, *event, dated, used, faceValue, denominator);
}

double CFRNCouponAmountCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                            const CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    double x = 0.0;
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map, frn.GetResetBasis(), x) +
           MarginAt(frn, event->AccrualStartDate);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    return FloatingLongFirstSum(bond, map);
}

double CFRNCouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                            const CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    const CTamberDate maturity = bond->GetMaturityDate();
    double x = 0.0;
    rate = m_Method->CalculateRate(event->AccrualStartDate, maturity, map, frn.GetResetBasis(), x) +
           MarginAt(frn, event->AccrualStartDate);
    double used = rate;
    const double denominator = StubFaceAndDenominator(bond, map, *event, used, faceValue);
    return LastStubAmount(bond, event->AccrualStartDate, denominator, faceValue, used);
}

double CFRNCouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                           const CCouponEvent* event, double& rate,
                                                           double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    double sum = 0.0;
    if (!HasLongLastStub(bond, map, rate, faceValue, sum))
        return 0.0;
    double used = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    rate = used;
    const double denominator = StubFaceAndDenominator(bond, map, *event, used, faceValue);
    used += MarginAt(frn, event->AccrualStartDate);
    return LastStubAmount(bond, event->AccrualStartDate, denominator, faceValue, used) + sum;
}

// ---------------------------------------------------------------------------

CQDRXCouponAmountCalculator::CQDRXCouponAmountCalculator() : CFloatingCouponAmountCalculatorBase(kQDRXSource, true)
{
}

void CQDRXCouponAmountCalculator::RegularFigures(const TCouponPlan::TCoupon& c, double r, double, double margin,
                                                 double face, TCouponFigures& figures) const
{
    figures.Rate = r + margin;
    figures.FaceValue = face;
    figures.Amount = RegularFloatingAmount(c.A, c.C, figures.Rate, face);
}

// The stubs take the fixed class's formulas with the margin added to the rate used
// after the equal-coupons division; the rate output is the rate used.

double CQDRXCouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                              const CCouponEvent* event, double& rate,
                                                              double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    const CTamberDate dated = bond->GetDatedDate();
    rate = m_Method->CalculateRate(dated, event->ActualEventDate, map);
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    rate += MarginAt(frn, dated);
    return ShortFirstAmount(bond, *event, dated, rate, faceValue, denominator);
}

double CQDRXCouponAmountCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                             const CCouponEvent* event, double& rate,
                                                             double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->ActualEventDate, map) +
           MarginAt(frn, event->AccrualStartDate);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    return FloatingLongFirstSum(bond, map);
}

double CQDRXCouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                             const CCouponEvent* event, double& rate,
                                                             double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    rate += MarginAt(frn, event->AccrualStartDate);
    return LastStubAmount(bond, event->StartDate, denominator, rate, faceValue);
}

double CQDRXCouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                            const CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    double sum = 0.0;
    if (!HasLongLastStub(bond, map, rate, faceValue, sum))
        return 0.0;
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->ActualEventDate, map);
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    rate += MarginAt(frn, event->AccrualStartDate);
    return LastStubAmount(bond, event->AccrualStartDate, denominator, rate, faceValue) + sum;
}

// ---------------------------------------------------------------------------

CKnockoutCouponCalculator::CKnockoutCouponCalculator(const boost::shared_ptr<IRate>& knockoutLevel,
                                                     const boost::shared_ptr<IRate>& paidRate)
    : CFloatingCouponAmountCalculatorBase(kKnockoutSource, false), m_Level(knockoutLevel), m_PaidRate(paidRate)
{
}

bool CKnockoutCouponCalculator::KnockedOut(const CCouponEvent& event, double rate) const
{
    // Reaching the level exactly knocks the coupon out.
    return m_Level && m_Level->Rate(event.AccrualStartDate) <= rate;
}

double CKnockoutCouponCalculator::PaidOrWithMargin(const CCouponEvent& event, double rate, double margin) const
{
    return m_PaidRate ? m_PaidRate->Rate(event.AccrualStartDate) : rate + margin;
}

void CKnockoutCouponCalculator::RegularFigures(const TCouponPlan::TCoupon& c, double r, double x, double margin,
                                               double face, TCouponFigures& figures) const
{
    double rate = CouponBasisRate(r, x, c.A, c.B, c.C) + margin;
    const bool knockedOut = KnockedOut(*c.Event, rate);
    if (m_PaidRate)
        rate = m_PaidRate->Rate(c.Event->AccrualStartDate);
    figures.Rate = rate;
    figures.FaceValue = face;
    figures.Amount = knockedOut ? 0.0 : RegularFloatingAmount(c.A, c.C, rate, face);
}

// The stubs test the method's own rate against the level (the long first stub the
// rate plus the margin); the margin is added only when no paid rate replaces it.

double CKnockoutCouponCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                            const CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    const CTamberDate dated = bond->GetDatedDate();
    const double r = m_Method->CalculateRate(dated, event->AccrualEndDate, map);
    const bool knockedOut = KnockedOut(*event, r);
    rate = PaidOrWithMargin(*event, r, MarginAt(frn, dated));
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    return knockedOut ? 0.0 : ShortFirstAmount(bond, *event, dated, rate, faceValue, denominator);
}

double CKnockoutCouponCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                           const CCouponEvent* event, double& rate,
                                                           double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    const double r = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map) +
                     MarginAt(frn, event->AccrualStartDate);
    const bool knockedOut = KnockedOut(*event, r);
    rate = m_PaidRate ? m_PaidRate->Rate(event->AccrualStartDate) : r;
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    return knockedOut ? 0.0 : FloatingLongFirstSum(bond, map);
}

double CKnockoutCouponCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                           const CCouponEvent* event, double& rate,
                                                           double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    const double r = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    const bool knockedOut = KnockedOut(*event, r);
    rate = PaidOrWithMargin(*event, r, MarginAt(frn, event->AccrualStartDate));
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    return knockedOut ? 0.0 : LastStubAmount(bond, event->StartDate, denominator, rate, faceValue);
}

double CKnockoutCouponCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                          const CCouponEvent* event, double& rate,
                                                          double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    double sum = 0.0;
    if (!HasLongLastStub(bond, map, rate, faceValue, sum))
        return 0.0;
    const double r = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    const bool knockedOut = KnockedOut(*event, r);
    rate = PaidOrWithMargin(*event, r, MarginAt(frn, event->AccrualStartDate));
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    return knockedOut ? 0.0 : LastStubAmount(bond, event->AccrualStartDate, denominator, rate, faceValue) + sum;
}
