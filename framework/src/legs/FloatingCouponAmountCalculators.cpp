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

// The fraction of a year a regular coupon of these calculators pays its rate over: its
// days from its accrual start to its payment over the year of its accrual period.
double RegularFraction(const TInstrumentTerms& t, const CCouponEvent& e)
{
    const IDaysBasis& basis = *t.CouponBasis;
    const double year = CouponPeriodYear(basis, t.CouponFrequency.get(), e.AccrualStartDate, e.AccrualEndDate);
    return year != 0.0 ? basis.DaysBetween(e.AccrualStartDate, e.ActualEventDate) / year : 0.0;
}

// The fraction of a year a stub part from start to end pays its rate over.
double StubFraction(const TInstrumentTerms& t, const CCouponEvent& e, const CTamberDate& start, const CTamberDate& end)
{
    const double year = StubYear(t, e, start, end);
    return year != 0.0 ? t.CouponBasis->DaysBetween(start, end) / year : 0.0;
}

// The rate a long stub's coupon is paid at: its parts' rates weighted by the fractions of
// a year they pay for, so that the coupon is the face value times that rate times the
// stub's whole fraction. Parts that pay one rate give that rate exactly.
class CStubRate {
public:
    void Add(double rate, double fraction)
    {
        if (m_Parts++ == 0)
            m_First = rate;
        else if (rate != m_First)
            m_OneRate = false;
        m_Weighted += rate * fraction;
        m_Fraction += fraction;
    }
    double Rate(double otherwise) const
    {
        if (m_Parts == 0)
            return otherwise;
        if (m_OneRate)
            return m_First;
        return m_Fraction != 0.0 ? m_Weighted / m_Fraction : otherwise;
    }

private:
    int32_t m_Parts = 0;
    double m_First = 0.0;
    bool m_OneRate = true;
    double m_Weighted = 0.0;
    double m_Fraction = 0.0;
};

// A floating long first stub pays the coupons from the first in the map up to and
// including the first real one; nothing when no coupon lies on or before the first
// coupon date. The parts' rates go into the stub's rate: the first part runs from the
// stub's start, the others are regular periods.
double FloatingLongFirstSum(const TInstrumentTerms& t, const CDealMap& map, CStubRate& rate)
{
    if (map.FindPrevious(EVENT_COUPON, t.FirstCouponDate.AddDays(1)) == map.End())
        return 0.0;
    double sum = 0.0;
    bool first = true;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        if (it->Kind != EVENT_COUPON)
            continue;
        const CCouponEvent& part = static_cast<const CCouponEvent&>(*it->second);
        sum += part.Value;
        const CTamberDate& start = FirstStubStart(t, part);
        rate.Add(part.RateUsed,
                 first ? StubFraction(t, part, start, part.AccrualEndDate) : RegularFraction(t, part));
        first = false;
        if (!part.Virtual)
            break;
    }
    return sum;
}

// The rate a long last stub is paid at: the quasi-coupon periods folded into it, each a
// regular period, and its final part, at partRate from its accrual start to maturity.
double LongLastStubRate(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& finalPart,
                        double partRate)
{
    CStubRate rate;
    for (CDealMap::Position it = map.FindNext(EVENT_COUPON, t.PenultimateCouponDate); it != map.End(); ++it)
        if (it->Kind == EVENT_COUPON && it->second->Virtual) {
            const CCouponEvent& part = static_cast<const CCouponEvent&>(*it->second);
            rate.Add(part.RateUsed, RegularFraction(t, part));
        }
    rate.Add(partRate, StubFraction(t, finalPart, finalPart.AccrualStartDate, LastStubEnd(finalPart)));
    return rate.Rate(partRate);
}

// The face value a stub from start to end pays on and its denominator; with equal
// coupons the rate comes back divided by the periods per year.
double StubFaceAndDenominator(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& e,
                              const CTamberDate& start, const CTamberDate& end, double& rate, double& face)
{
    face = FaceValueBeforeEnd(t, map, e);
    return StubDenominator(t, e, start, end, rate);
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

// A short first stub's amount from its start (the adjusted dated date) to the coupon's
// adjusted end, where the next period starts.
double ShortFirstStubAmount(const TInstrumentTerms& t, const CCouponEvent& e, const CTamberDate& start, double rate,
                            double face, double denominator)
{
    return rate * face * t.CouponBasis->DaysBetween(start, e.AccrualEndDate) / denominator;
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
                                                                     const TPlanEvents* events,
                                                                     TCouponPlan& plan) const
{
    const IPeriodFrequency* const couponFrequency = t.CouponFrequency.get();
    TCouponPlan::TCoupon c;
    const CTamberDate faceBefore = e.AccrualStartDate.AddDays(1);
    if (events) {
        const std::ptrdiff_t face = events->FaceValues.LastBefore(faceBefore);
        c.Face = face < 0 ? TCouponPlan::kNone : static_cast<int32_t>(face);
    } else {
        const CDealMap::Position face = map.FindPrevious(EVENT_FACEVALUE, faceBefore);
        c.Face = face == map.End() ? TCouponPlan::kNone : static_cast<int32_t>(map.PositionOf(face));
    }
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
    // Both years are of the coupon period at the coupon frequency: the compounded
    // rate is a yearly rate, paid over the period's share of a year. The rate events and
    // the bases are read through the plan's views where there are any, else of the map.
    const auto figures = [&](const auto& rateEvents, const auto& resetBasis, const auto& couponBasis) {
        m_Method->PlanRate(c.RateStart, c.RateEnd, rateEvents, resetBasis, plan, c);
        c.A = couponBasis.DaysBetween(c.RateStart, e.ActualEventDate);
        if (!m_FromPreviousPayment)
            c.B = CouponPeriodYear(resetBasis, couponFrequency, e.AccrualStartDate, e.AccrualEndDate);
        c.C = CouponPeriodYear(couponBasis, couponFrequency, e.AccrualStartDate, e.AccrualEndDate);
    };
    if (events)
        figures(events->Rates, events->ResetBasis, events->CouponBasis);
    else
        figures(map, *t.ResetBasis, *t.CouponBasis);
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
    const TCouponPlan::TCoupon c = PlanCoupon(t, map, e, nullptr, nullptr, plan);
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
    // Many coupons ask for their previous payments through one look-up, and for their
    // face values and rate events through the views of those alone; a single one
    // walks back from the map's end and searches the map.
    std::unique_ptr<CActualDateLookup> payments;
    std::unique_ptr<TPlanEvents> events;
    if (coupons.size() > 1) {
        if (m_FromPreviousPayment)
            payments.reset(new CActualDateLookup(map, EVENT_COUPON));
        events.reset(new TPlanEvents{CEventsOfKind(map, EVENT_FACEVALUE), CEventsOfKind(map, kRateEvents),
                                     CStretchBasis(*t.ResetBasis), CStretchBasis(*t.CouponBasis)});
    }
    for (uint32_t at : coupons) {
        TCouponPlan::TCoupon c =
            PlanCoupon(t, map, static_cast<const CCouponEvent&>(map.At(at)), payments.get(), events.get(), plan);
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
    const CTamberDate& start = FirstStubStart(t, event);
    double x = 0.0;
    rate = m_Method->CalculateRate(start, event.AccrualEndDate, map, t.ResetBasis, x) + MarginAt(t, start);
    double used = rate;
    const double denominator = StubFaceAndDenominator(t, map, event, start, event.AccrualEndDate, used, faceValue);
    return ShortFirstStubAmount(t, event, start, used, faceValue, denominator);
}

double CFRNCouponAmountCalculator::LongFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                   const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    double x = 0.0;
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map, t.ResetBasis, x) +
           MarginAt(t, event.AccrualStartDate);
    faceValue = FaceValueBeforeEnd(t, map, event);
    CStubRate paid;
    const double amount = FloatingLongFirstSum(t, map, paid);
    rate = paid.Rate(rate);
    return amount;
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
    const double denominator = StubFaceAndDenominator(t, map, event, event.AccrualStartDate, maturity, used, faceValue);
    return LastStubAmount(t, event, event.AccrualStartDate, denominator, faceValue, used);
}

double CFRNCouponAmountCalculator::LongLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                  const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    double sum = 0.0;
    if (!HasLongLastStub(t, map, rate, faceValue, sum))
        return 0.0;
    // The final part pays its rate and the margin over its share of the year, as the
    // quasi-coupon periods before it do.
    const CTamberDate& end = LastStubEnd(event);
    const double partRate =
        m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map) + MarginAt(t, event.AccrualStartDate);
    double used = partRate;
    const double denominator = StubFaceAndDenominator(t, map, event, event.AccrualStartDate, end, used, faceValue);
    rate = LongLastStubRate(t, map, event, partRate);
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

// The stubs take the fixed class's formulas on the rate and the margin, divided together
// for equal coupons; the rate output is the rate paid, before that division.

double CQDRXCouponAmountCalculator::ShortFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                     const CCouponEvent& event, double& rate,
                                                     double& faceValue) const
{
    RequireFloatingTerms(t);
    const CTamberDate& start = FirstStubStart(t, event);
    rate = m_Method->CalculateRate(start, event.ActualEventDate, map) + MarginAt(t, start);
    double used = rate;
    const double denominator = StubFaceAndDenominator(t, map, event, start, event.AccrualEndDate, used, faceValue);
    return ShortFirstStubAmount(t, event, start, used, faceValue, denominator);
}

double CQDRXCouponAmountCalculator::LongFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                    const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.ActualEventDate, map) +
           MarginAt(t, event.AccrualStartDate);
    faceValue = FaceValueBeforeEnd(t, map, event);
    CStubRate paid;
    const double amount = FloatingLongFirstSum(t, map, paid);
    rate = paid.Rate(rate);
    return amount;
}

double CQDRXCouponAmountCalculator::ShortLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                    const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map) +
           MarginAt(t, event.AccrualStartDate);
    double used = rate;
    const double denominator =
        StubFaceAndDenominator(t, map, event, event.AccrualStartDate, LastStubEnd(event), used, faceValue);
    return LastStubAmount(t, event, event.AccrualStartDate, denominator, used, faceValue);
}

double CQDRXCouponAmountCalculator::LongLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                   const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    double sum = 0.0;
    if (!HasLongLastStub(t, map, rate, faceValue, sum))
        return 0.0;
    const double partRate = m_Method->CalculateRate(event.AccrualStartDate, event.ActualEventDate, map) +
                            MarginAt(t, event.AccrualStartDate);
    double used = partRate;
    const double denominator =
        StubFaceAndDenominator(t, map, event, event.AccrualStartDate, LastStubEnd(event), used, faceValue);
    rate = LongLastStubRate(t, map, event, partRate);
    return LastStubAmount(t, event, event.AccrualStartDate, denominator, used, faceValue) + sum;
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
// rate plus the margin); the margin is added only when no paid rate replaces it. The
// rate output is the rate the stub pays over its year, before any equal-coupons division.

double CKnockoutCouponCalculator::ShortFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                   const CCouponEvent& event, double& rate,
                                                   double& faceValue) const
{
    RequireFloatingTerms(t);
    const CTamberDate& start = FirstStubStart(t, event);
    const double r = m_Method->CalculateRate(start, event.AccrualEndDate, map);
    const bool knockedOut = KnockedOut(event, r);
    rate = PaidOrWithMargin(event, r, MarginAt(t, start));
    double used = rate;
    const double denominator = StubFaceAndDenominator(t, map, event, start, event.AccrualEndDate, used, faceValue);
    return knockedOut ? 0.0 : ShortFirstStubAmount(t, event, start, used, faceValue, denominator);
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
    CStubRate paid;
    const double sum = FloatingLongFirstSum(t, map, paid);
    rate = paid.Rate(rate);
    return knockedOut ? 0.0 : sum;
}

double CKnockoutCouponCalculator::ShortLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                  const CCouponEvent& event, double& rate, double& faceValue) const
{
    RequireFloatingTerms(t);
    const double r = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    const bool knockedOut = KnockedOut(event, r);
    rate = PaidOrWithMargin(event, r, MarginAt(t, event.AccrualStartDate));
    double used = rate;
    const double denominator =
        StubFaceAndDenominator(t, map, event, event.AccrualStartDate, LastStubEnd(event), used, faceValue);
    return knockedOut ? 0.0 : LastStubAmount(t, event, event.AccrualStartDate, denominator, used, faceValue);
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
    const double partRate = PaidOrWithMargin(event, r, MarginAt(t, event.AccrualStartDate));
    double used = partRate;
    const double denominator =
        StubFaceAndDenominator(t, map, event, event.AccrualStartDate, LastStubEnd(event), used, faceValue);
    rate = LongLastStubRate(t, map, event, partRate);
    return knockedOut ? 0.0 : LastStubAmount(t, event, event.AccrualStartDate, denominator, used, faceValue) + sum;
}
