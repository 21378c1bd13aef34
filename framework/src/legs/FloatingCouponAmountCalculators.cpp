#include "framework/legs/FloatingCouponAmountCalculators.h"

#include <memory>
#include <vector>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

namespace {

const char* const kMessage = "Error - the FRN Coupon Amount Calculator can only be used with FRNs";
const char* const kFRNSource = "FRNCouponAmountCalculator";
const char* const kQDRXSource = "QDRXCouponAmountCalculator";
const char* const kKnockoutSource = "KnockoutCouponCalculator";

bool HasFloatingTerms(const TInstrumentTerms& t) { return t.Offers(TInstrumentTerms::HAS_FLOATING); }

double MarginAt(const TInstrumentTerms& t, const CTamberDate& date) { return t.CouponMargin->Rate(date); }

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
double FloatingLongFirstSum(const TInstrumentTerms& t, const CDealMap& map)
{
    if (map.FindPrevious(EVENT_COUPON, t.FirstCouponDate.AddDays(1)) == map.End())
        return 0.0;
    double sum = 0.0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        if (it->Kind != EVENT_COUPON)
            continue;
        sum += it->second->Value;
        if (!it->second->Virtual)
            break;
    }
    return sum;
}

// The face value a stub pays on and its denominator; with equal coupons the rate
// comes back divided by the periods per year.
double StubFaceAndDenominator(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& e, double& rate,
                              double& face)
{
    face = FaceValueBeforeEnd(t, map, e);
    return StubDenominator(t, e, rate);
}

// A long last stub pays nothing, with zero rate and face, unless a coupon follows
// the penultimate date; then sum holds the folded virtual coupons.
bool HasLongLastStub(const TInstrumentTerms& t, const CDealMap& map, double& rate, double& face, double& sum)
{
    rate = 0.0;
    face = 0.0;
    bool found = false;
    sum = LongLastStubSum(t, map, found);
    return found;
}

// A short first stub's amount from the dated date to the coupon's adjusted end, where
// the next period starts.
double ShortFirstStubAmount(const TInstrumentTerms& t, const CCouponEvent& e, const CTamberDate& dated, double rate,
                            double face, double denominator)
{
    return rate * face * t.CouponBasis->DaysBetween(dated, e.AccrualEndDate) / denominator;
}

// A last stub's amount from a date to the stub's end at maturity: days / denominator * x
// * y, the factors in the order each calculator has always multiplied them.
double LastStubAmount(const TInstrumentTerms& t, const CCouponEvent& e, const CTamberDate& from, double denominator,
                      double x, double y)
{
    return t.CouponBasis->DaysBetween(from, LastStubEnd(e)) / denominator * x * y;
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

void CFloatingCouponAmountCalculatorBase::RequireFloatingTerms(const TInstrumentTerms& t) const
{
    if (!HasFloatingTerms(t))
        throw CInvalidParameterError(kMessage, m_Source);
}

void CFloatingCouponAmountCalculatorBase::RequirePlanTerms(const TInstrumentTerms& t) const
{
    if (!HasFloatingTerms(t))
        throw CUnsupportedInterfaceError(kMessage, m_Source);
    if (!t.ResetBasis)
        throw CInvalidParameterError("Error - the day count basis cannot be empty", "RateCalculationMethod");
    if (!t.CouponBasis)
        throw CNullPointerError(m_Source);
}

TCouponPlan::TCoupon CFloatingCouponAmountCalculatorBase::PlanCoupon(const TInstrumentTerms& t, const CDealMap& map,
                                                                     const CCouponEvent& e,
                                                                     CActualDateLookup* payments,
                                                                     TCouponPlan& plan) const
{
    const IDaysBasis& resetBasis = *t.ResetBasis;
    const IDaysBasis& couponBasis = *t.CouponBasis;
    const IPeriodFrequency* const couponFrequency = t.CouponFrequency.get();
    TCouponPlan::TCoupon c;
    const CDealMap::Position face = map.FindPrevious(EVENT_FACEVALUE, e.AccrualStartDate.AddDays(1));
    c.Face = face == map.End() ? TCouponPlan::kNone : static_cast<int32_t>(map.PositionOf(face));
    c.RateStart = e.AccrualStartDate;
    c.RateEnd = e.AccrualEndDate;
    if (m_FromPreviousPayment) {
        const CDealMapEvent* previous = nullptr;
        if (payments) {
            previous = payments->LastBefore(e.ActualEventDate);
        } else {
            const CDealMap::Position p = map.FindPreviousActual(EVENT_COUPON, e.ActualEventDate);
            previous = p == map.End() ? nullptr : p->second.get();
        }
        if (previous)
            c.RateStart = previous->ActualEventDate;
        c.RateEnd = e.ActualEventDate;
    }
    m_Method->PlanRate(c.RateStart, c.RateEnd, map, resetBasis, plan, c);
    c.A = couponBasis.DaysBetween(c.RateStart, e.ActualEventDate);
    // Both years are of the coupon period at the coupon frequency: the compounded
    // rate is a yearly rate, paid over the period's share of a year.
    if (!m_FromPreviousPayment)
        c.B = CouponPeriodYear(resetBasis, couponFrequency, e.AccrualStartDate, e.AccrualEndDate);
    c.C = CouponPeriodYear(couponBasis, couponFrequency, e.AccrualStartDate, e.AccrualEndDate);
    return c;
}

void CFloatingCouponAmountCalculatorBase::FiguresOf(const TInstrumentTerms& t, const CDealMap& map, const TCouponPlan& plan,
                                                    const TCouponPlan::TCoupon& c, const CCouponEvent& event,
                                                    const CRateValues& values, const IRate& margin,
                                                    TCouponFigures& figures) const
{
    const double face = c.Face != TCouponPlan::kNone ? map.At(static_cast<std::size_t>(c.Face)).Value : t.FaceValue;
    double x = 0.0;
    const double r = c.Compounded ? PlannedCompoundedRate(plan, c, values, x)
                                  : m_Method->CalculateRate(c.RateStart, c.RateEnd, map, t.ResetBasis, x);
    RegularFigures(event, c, r, x, margin.Rate(event.AccrualStartDate), face, figures);
}

double CFloatingCouponAmountCalculatorBase::Amount(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& e,
                                                   double& rate, double& faceValue) const
{
    RequirePlanTerms(t);
    TCouponPlan plan;
    const TCouponPlan::TCoupon c = PlanCoupon(t, map, e, nullptr, plan);
    TCouponFigures figures;
    FiguresOf(t, map, plan, c, e, CRateValues(map), *t.CouponMargin, figures);
    rate = figures.Rate;
    faceValue = figures.FaceValue;
    return figures.Amount;
}

void CFloatingCouponAmountCalculatorBase::PlanAmounts(const TInstrumentTerms& t, const CDealMap& map,
                                                      const std::vector<uint32_t>& coupons, TCouponPlan& plan) const
{
    RequirePlanTerms(t);
    plan.Coupons.reserve(plan.Coupons.size() + coupons.size());
    // A regular coupon compounds over one stretch, seldom more.
    plan.Stretches.reserve(plan.Stretches.size() + coupons.size() + 1);
    // Many coupons ask for their previous payments through one look-up; a single one
    // walks back from the map's end.
    std::unique_ptr<CActualDateLookup> payments;
    if (m_FromPreviousPayment && coupons.size() > 1)
        payments.reset(new CActualDateLookup(map, EVENT_COUPON));
    for (uint32_t at : coupons) {
        TCouponPlan::TCoupon c = PlanCoupon(t, map, static_cast<const CCouponEvent&>(map.At(at)), payments.get(), plan);
        c.Event = at;
        plan.Coupons.push_back(c);
    }
}

void CFloatingCouponAmountCalculatorBase::PlannedAmounts(const TInstrumentTerms& t, const CDealMap& map,
                                                         const TCouponPlan& plan, const TCouponMarket& market,
                                                         std::vector<TCouponFigures>& figures) const
{
    if (!HasFloatingTerms(t))
        throw CUnsupportedInterfaceError(kMessage, m_Source);
    const IRate& margin = market.CouponMargin ? *market.CouponMargin : *t.CouponMargin;
    const CRateValues values(map, market.RateValues);
    figures.resize(plan.Coupons.size());
    for (std::size_t i = 0; i < plan.Coupons.size(); ++i) {
        const TCouponPlan::TCoupon& c = plan.Coupons[i];
        FiguresOf(t, map, plan, c, static_cast<const CCouponEvent&>(map.At(c.Event)), values, margin, figures[i]);
    }
}

// ---------------------------------------------------------------------------

CFRNCouponAmountCalculator::CFRNCouponAmountCalculator() : CFloatingCouponAmountCalculatorBase(kFRNSource, false) {}

void CFRNCouponAmountCalculator::RegularFigures(const CCouponEvent&, const TCouponPlan::TCoupon& c, double r,
                                                double x, double margin, double face, TCouponFigures& figures) const
{
    figures.Rate = CouponBasisRate(r, x, c.A, c.B, c.C) + margin;
    figures.FaceValue = face;
    figures.Amount = RegularFloatingAmount(c.A, c.C, figures.Rate, face);
}

double CFRNCouponAmountCalculator::ShortFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                    const CCouponEvent& event, double& rate,
                                                    double& faceValue) const
{
    RequireFloatingTerms(t);
    const CTamberDate dated = t.DatedDate;
    double x = 0.0;
    rate = m_Method->CalculateRate(dated, event.AccrualEndDate, map, t.ResetBasis, x) + MarginAt(t, dated);
    double used = rate;
    const double denominator = StubFaceAndDenominator(t, map, event, used, faceValue);
    return ShortFirstStubAmount(t, event, dated, used, faceValue, denominator);
}

double CFRNCouponAmountCalculator::LongFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                   const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    double x = 0.0;
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map, t.ResetBasis, x) +
           MarginAt(t, event.AccrualStartDate);
    faceValue = FaceValueBeforeEnd(t, map, event);
    return FloatingLongFirstSum(t, map);
}

double CFRNCouponAmountCalculator::ShortLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                   const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    const CTamberDate maturity = LastStubEnd(event);
    double x = 0.0;
    rate = m_Method->CalculateRate(event.AccrualStartDate, maturity, map, t.ResetBasis, x) +
           MarginAt(t, event.AccrualStartDate);
    double used = rate;
    const double denominator = StubFaceAndDenominator(t, map, event, used, faceValue);
    return LastStubAmount(t, event, event.AccrualStartDate, denominator, faceValue, used);
}

double CFRNCouponAmountCalculator::LongLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                  const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    double sum = 0.0;
    if (!HasLongLastStub(t, map, rate, faceValue, sum))
        return 0.0;
    double used = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    rate = used;
    const double denominator = StubFaceAndDenominator(t, map, event, used, faceValue);
    used += MarginAt(t, event.AccrualStartDate);
    return LastStubAmount(t, event, event.AccrualStartDate, denominator, faceValue, used) + sum;
}

// ---------------------------------------------------------------------------

CQDRXCouponAmountCalculator::CQDRXCouponAmountCalculator() : CFloatingCouponAmountCalculatorBase(kQDRXSource, true)
{
}

void CQDRXCouponAmountCalculator::RegularFigures(const CCouponEvent&, const TCouponPlan::TCoupon& c, double r,
                                                 double, double margin, double face, TCouponFigures& figures) const
{
    figures.Rate = r + margin;
    figures.FaceValue = face;
    figures.Amount = RegularFloatingAmount(c.A, c.C, figures.Rate, face);
}

// The stubs take the fixed class's formulas with the margin added to the rate used
// after the equal-coupons division; the rate output is the rate used.

double CQDRXCouponAmountCalculator::ShortFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                     const CCouponEvent& event, double& rate,
                                                     double& faceValue) const
{
    RequireFloatingTerms(t);
    const CTamberDate dated = t.DatedDate;
    rate = m_Method->CalculateRate(dated, event.ActualEventDate, map);
    const double denominator = StubFaceAndDenominator(t, map, event, rate, faceValue);
    rate += MarginAt(t, dated);
    return ShortFirstStubAmount(t, event, dated, rate, faceValue, denominator);
}

double CQDRXCouponAmountCalculator::LongFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                    const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.ActualEventDate, map) +
           MarginAt(t, event.AccrualStartDate);
    faceValue = FaceValueBeforeEnd(t, map, event);
    return FloatingLongFirstSum(t, map);
}

double CQDRXCouponAmountCalculator::ShortLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                    const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    const double denominator = StubFaceAndDenominator(t, map, event, rate, faceValue);
    rate += MarginAt(t, event.AccrualStartDate);
    return LastStubAmount(t, event, event.AccrualStartDate, denominator, rate, faceValue);
}

double CQDRXCouponAmountCalculator::LongLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                   const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    double sum = 0.0;
    if (!HasLongLastStub(t, map, rate, faceValue, sum))
        return 0.0;
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.ActualEventDate, map);
    const double denominator = StubFaceAndDenominator(t, map, event, rate, faceValue);
    rate += MarginAt(t, event.AccrualStartDate);
    return LastStubAmount(t, event, event.AccrualStartDate, denominator, rate, faceValue) + sum;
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

void CKnockoutCouponCalculator::RegularFigures(const CCouponEvent& event, const TCouponPlan::TCoupon& c, double r,
                                               double x, double margin, double face, TCouponFigures& figures) const
{
    double rate = CouponBasisRate(r, x, c.A, c.B, c.C) + margin;
    const bool knockedOut = KnockedOut(event, rate);
    if (m_PaidRate)
        rate = m_PaidRate->Rate(event.AccrualStartDate);
    figures.Rate = rate;
    figures.FaceValue = face;
    figures.Amount = knockedOut ? 0.0 : RegularFloatingAmount(c.A, c.C, rate, face);
}

// The stubs test the method's own rate against the level (the long first stub the
// rate plus the margin); the margin is added only when no paid rate replaces it.

double CKnockoutCouponCalculator::ShortFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                   const CCouponEvent& event, double& rate,
                                                   double& faceValue) const
{
    RequireFloatingTerms(t);
    const CTamberDate dated = t.DatedDate;
    const double r = m_Method->CalculateRate(dated, event.AccrualEndDate, map);
    const bool knockedOut = KnockedOut(event, r);
    rate = PaidOrWithMargin(event, r, MarginAt(t, dated));
    const double denominator = StubFaceAndDenominator(t, map, event, rate, faceValue);
    return knockedOut ? 0.0 : ShortFirstStubAmount(t, event, dated, rate, faceValue, denominator);
}

double CKnockoutCouponCalculator::LongFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                  const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    const double r = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map) +
                     MarginAt(t, event.AccrualStartDate);
    const bool knockedOut = KnockedOut(event, r);
    rate = m_PaidRate ? m_PaidRate->Rate(event.AccrualStartDate) : r;
    faceValue = FaceValueBeforeEnd(t, map, event);
    return knockedOut ? 0.0 : FloatingLongFirstSum(t, map);
}

double CKnockoutCouponCalculator::ShortLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                  const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    const double r = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    const bool knockedOut = KnockedOut(event, r);
    rate = PaidOrWithMargin(event, r, MarginAt(t, event.AccrualStartDate));
    const double denominator = StubFaceAndDenominator(t, map, event, rate, faceValue);
    return knockedOut ? 0.0 : LastStubAmount(t, event, event.AccrualStartDate, denominator, rate, faceValue);
}

double CKnockoutCouponCalculator::LongLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                 const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    double sum = 0.0;
    if (!HasLongLastStub(t, map, rate, faceValue, sum))
        return 0.0;
    const double r = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    const bool knockedOut = KnockedOut(event, r);
    rate = PaidOrWithMargin(event, r, MarginAt(t, event.AccrualStartDate));
    const double denominator = StubFaceAndDenominator(t, map, event, rate, faceValue);
    return knockedOut ? 0.0 : LastStubAmount(t, event, event.AccrualStartDate, denominator, rate, faceValue) + sum;
}
