#include "framework/Bond.h"

#include <atomic>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/ScheduleDates.h"

#include <cmath>
#include <optional>
#include <boost/make_shared.hpp>

using namespace qvfw;

namespace {

const char* const kSource = "Bond";

template <class T>
void RequireSet(const boost::shared_ptr<T>& p, const char* what)
{
    if (!p)
        throw CInvalidParameterError(std::string("Error - the ") + what + " cannot be empty", kSource);
}

// A frequency whose steps do not move the date would never end a derivation walk.
const int32_t kMaxSteps = 100000;
const char* const kStalledSchedule = "Error - the coupon frequency does not advance the schedule";
// Far beyond any real schedule, and the point where a walk over it stops.
const char* const kTooManyPeriods =
    "Error - the schedule would hold more than 100000 coupon periods: its frequency is too short for its life";

// Defaults that hold no state and offer no way to change it, made once and shared by
// every bond (callers nearly always replace them straight away). Terms with settings
// of their own (calculators, business-day conventions that keep the week days of
// their construction, rates that can be shifted) stay one per bond.
const boost::shared_ptr<IPeriodFrequency>& DefaultFrequency()
{
    static const boost::shared_ptr<IPeriodFrequency> f = boost::make_shared<CAnnualFrequency>();
    return f;
}
const PPHRoundingConventionPtr& DefaultRounding()
{
    static const PPHRoundingConventionPtr r = boost::make_shared<CGenericPPHRounding>();
    return r;
}
const AccrualCalculatorPtr& DefaultAccrualCalculator()
{
    static const AccrualCalculatorPtr c = boost::make_shared<CNormalCouponAccrualCalculator>();
    return c;
}

// The whole-day coupon steps n = direction, 2 * direction, ... from one anchor, taken in
// turn: a library month step carries its month arithmetic from step to step, any
// other frequency is asked for each step.
class TCouponSteps {
public:
    TCouponSteps(const IPeriodFrequency& frequency, const CTamberDate& anchor, int32_t direction)
        : m_Frequency(frequency), m_Anchor(anchor)
    {
        if (const CMonthStepFrequency* m = CMonthStepFrequency::LibraryMonthStep(frequency))
            m_Walk.emplace(*m, anchor, direction);
    }
    int32_t Step(int32_t n)
    {
        return m_Walk ? m_Walk->Next() : WholeDay(m_Frequency.GetNthNextPeriodStartDate(m_Anchor, n));
    }

private:
    const IPeriodFrequency& m_Frequency;
    const CTamberDate& m_Anchor;
    std::optional<CMonthStepWalk> m_Walk;
};

} // namespace

CBond::CBond()
    : m_Calculator(boost::make_shared<CCompoundYieldCalculator>()),
      m_FinalPeriodCalculator(boost::make_shared<CCompoundYieldCalculator>()), m_GivenDatedDate(0.0),
      m_GivenFirstCouponDate(0.0), m_GivenPenultimateCouponDate(0.0), m_GivenMaturityDate(0.0)
{
    m_Terms.Has = TInstrumentTerms::HAS_BASIC_BOND | TInstrumentTerms::HAS_DATED_DATE | TInstrumentTerms::HAS_MATURITY_DATE |
                  TInstrumentTerms::HAS_ACCRUAL_BASIS | TInstrumentTerms::HAS_COUPON_FREQUENCY | TInstrumentTerms::HAS_BUILD_FORWARD |
                  TInstrumentTerms::HAS_END_OF_MONTH | TInstrumentTerms::HAS_COMPOUNDING | TInstrumentTerms::HAS_COUPON_CALCULATOR |
                  TInstrumentTerms::HAS_BOND;
    m_Terms.CouponFrequency = DefaultFrequency();
    m_Terms.CompoundingFrequency = DefaultFrequency();
    m_Terms.CouponAmountCalculator = boost::make_shared<CNormalCouponAmountCalculator>();
    m_Terms.AccrualBasis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault);
    m_Terms.CouponBasis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault);
    m_Terms.YieldBasis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault);
    m_Terms.BusinessDayConvention = boost::make_shared<CBDC_No_Adjustment>();
    m_Terms.MaturityBDC = boost::make_shared<CBDC_No_Adjustment>();
    m_Terms.ExDividendConvention = boost::make_shared<CNoOffsetConvention>();
    m_Terms.Rounding = DefaultRounding();
    m_Terms.AccrualCalculator = DefaultAccrualCalculator();
    m_Terms.CouponRateSource = boost::make_shared<CRate>(0.0);
    m_Terms.FaceValue = 0.0;
    m_Terms.FinalPeriodRule = 1;
    m_Terms.RiskPriceBasis = 0;
    m_Terms.AdjustCouponsToEndOfMonth = false;
    m_Terms.EqualCoupons = true;
    m_Terms.BuildForward = false;
    m_Terms.ScheduleWalk = &m_Walk;
}

// ---- setters

void CBond::SetCalculator(const BondCalculatorPtr& c) { RequireSet(c, "calculator"); m_Calculator = c; }
void CBond::SetFinalPeriodCalculator(const BondCalculatorPtr& c)
{
    RequireSet(c, "final period calculator");
    m_FinalPeriodCalculator = c;
}
void CBond::SetCouponFrequency(const boost::shared_ptr<IPeriodFrequency>& f)
{
    RequireSet(f, "coupon frequency");
    const TDerivedState saved = SaveDerived();
    m_Terms.CouponFrequency = f;
    DeriveOrRestore(saved);
    Revised();
}
void CBond::SetCompoundingFrequency(const boost::shared_ptr<IPeriodFrequency>& f)
{
    RequireSet(f, "compounding frequency");
    m_Terms.CompoundingFrequency = f;
    Revised();
}
void CBond::SetCouponAmountCalculator(const CouponAmountCalculatorPtr& c)
{
    RequireSet(c, "coupon amount calculator");
    m_Terms.CouponAmountCalculator = c;
    Revised();
}
void CBond::SetAccrualBasis(const boost::shared_ptr<IDaysBasis>& b)
{
    RequireSet(b, "accrual basis");
    m_Terms.AccrualBasis = b;
    Revised();
}
void CBond::SetCouponBasis(const boost::shared_ptr<IDaysBasis>& b)
{
    RequireSet(b, "coupon basis");
    m_Terms.CouponBasis = b;
    Revised();
}
void CBond::SetYieldBasis(const boost::shared_ptr<IDaysBasis>& b)
{
    RequireSet(b, "yield basis");
    m_Terms.YieldBasis = b;
    Revised();
}
void CBond::SetBusinessDayConvention(const boost::shared_ptr<IBusinessDayConvention>& c)
{
    RequireSet(c, "business day convention");
    m_Terms.BusinessDayConvention = c;
    Revised();
}
void CBond::SetMaturityBDC(const boost::shared_ptr<IBusinessDayConvention>& c)
{
    RequireSet(c, "maturity business day convention");
    m_Terms.MaturityBDC = c;
    Revised();
}
void CBond::SetExDividendConvention(const OffsetConventionPtr& c)
{
    RequireSet(c, "ex-dividend convention");
    m_Terms.ExDividendConvention = c;
    Revised();
}
void CBond::SetRoundingConvention(const PPHRoundingConventionPtr& c)
{
    RequireSet(c, "rounding convention");
    m_Terms.Rounding = c;
    Revised();
}
void CBond::SetAccrualCalculator(const AccrualCalculatorPtr& c)
{
    RequireSet(c, "accrual calculator");
    m_Terms.AccrualCalculator = c;
    Revised();
}
void CBond::SetCouponRate(const boost::shared_ptr<IRate>& r)
{
    RequireSet(r, "coupon rate");
    m_Terms.CouponRateSource = r;
    m_Terms.CouponRate = r->Rate(m_Terms.DatedDate);
    Revised();
}
void CBond::SetCouponRate(double rate)
{
    if (!(rate >= 0.0))
        throw CInvalidParameterError("Error - the Coupon Rate cannot be less than zero", kSource);
    SetCouponRate(boost::shared_ptr<IRate>(new CRate(rate)));
}
void CBond::SetFaceValue(double faceValue)
{
    if (!(faceValue >= 0.0))
        throw CInvalidParameterError("Error - the Face Value cannot be less than zero", kSource);
    // Kept as the plain figure a flat rate of it would give; an infinite one is refused
    // with the rate's own error, as when the figure was held as a rate.
    if (!std::isfinite(faceValue))
        static_cast<void>(CRate(faceValue));
    m_Terms.FaceValue = faceValue;
    Revised();
}
void CBond::SetEqualCoupons(bool on) { m_Terms.EqualCoupons = on; Revised(); }
void CBond::SetAdjustCouponsToEndOfMonth(bool on)
{
    const TDerivedState saved = SaveDerived();
    m_Terms.AdjustCouponsToEndOfMonth = on;
    DeriveOrRestore(saved);
    Revised();
}
void CBond::SetBuildForward(bool on)
{
    const TDerivedState saved = SaveDerived();
    m_Terms.BuildForward = on;
    DeriveOrRestore(saved);
    Revised();
}

TPaymentList CBond::GetPayments() const
{
    TPaymentList payments;
    for (CDealMap::Position it = DealMap.Begin(); it != DealMap.End(); ++it) {
        if (it->Kind != EVENT_COUPON)
            continue;
        const CDealMapEvent& e = *it->second;
        TPayment p = {WholeDay(e.NominalEventDate), WholeDay(e.ActualEventDate), e.Value};
        payments.push_back(p);
    }
    return payments;
}

// ---- date derivation

int32_t CBond::Roll(int32_t serial) const
{
    if (!m_Terms.AdjustCouponsToEndOfMonth)
        return serial;
    return WholeDay(EndOfMonthDate(CTamberDate(static_cast<double>(serial))));
}

int32_t CBond::StepFrom(int32_t serial, int32_t n) const
{
    return WholeDay(m_Terms.CouponFrequency->GetNthNextPeriodStartDate(CTamberDate(static_cast<double>(serial)), n));
}

void CBond::FixIrregularSchedule(bool deriveFirst, int32_t& f, int32_t& p) const
{
    const int32_t d = WholeDay(m_Terms.DatedDate);
    const int32_t m = WholeDay(m_Terms.MaturityDate);
    // Every quasi-coupon date is whole periods from the one anchor: a step from the date
    // before would carry a day that a short month clipped (30 August, 28 February, then
    // 28 August) on through the schedule.
    const int32_t from = deriveFirst ? (p != 0 ? p : m) : (f != 0 ? f : d);
    const int32_t direction = deriveFirst ? -1 : 1;
    const CTamberDate anchor(static_cast<double>(from));
    TCouponSteps steps(*m_Terms.CouponFrequency, anchor, direction);
    int32_t candidate = 0;
    int32_t x = from;
    for (int32_t k = 1; deriveFirst ? x > d : x < m; ++k) {
        if (k > kMaxSteps)
            throw CInvalidParameterError(kTooManyPeriods, kSource);
        candidate = x;
        const int32_t next = Roll(steps.Step(direction * k));
        if (deriveFirst ? next >= x : next <= x)
            throw CInvalidParameterError(kStalledSchedule, kSource);
        x = next;
    }
    if (deriveFirst)
        f = x == d ? 0 : candidate;
    else
        p = x == m ? 0 : candidate;
}

void CBond::Revised()
{
    static std::atomic<uint64_t> revisions(0);
    m_Terms.Revision = ++revisions;
}

CBond::TDerivedState CBond::SaveDerived() const
{
    return TDerivedState{m_GivenDatedDate,         m_GivenFirstCouponDate,
                         m_GivenPenultimateCouponDate, m_GivenMaturityDate,
                         m_Terms.CouponFrequency,  m_Terms.AdjustCouponsToEndOfMonth,
                         m_Terms.BuildForward};
}

void CBond::DeriveOrRestore(const TDerivedState& saved)
{
    try {
        Derive();
    } catch (...) {
        m_GivenDatedDate = saved.Dated;
        m_GivenFirstCouponDate = saved.First;
        m_GivenPenultimateCouponDate = saved.Penultimate;
        m_GivenMaturityDate = saved.Maturity;
        m_Terms.CouponFrequency = saved.CouponFrequency;
        m_Terms.AdjustCouponsToEndOfMonth = saved.AdjustCouponsToEndOfMonth;
        m_Terms.BuildForward = saved.BuildForward;
        Derive();
        throw;
    }
}

void CBond::Derive()
{
    TInstrumentTerms& t = m_Terms;
    m_Walk.Clear();
    t.DatedDate = m_GivenDatedDate;
    t.MaturityDate = m_GivenMaturityDate;
    t.FirstCouponDate = m_GivenFirstCouponDate;
    t.PenultimateCouponDate = m_GivenPenultimateCouponDate;
    t.CouponRate = t.CouponRateSource->Rate(t.DatedDate);
    const int32_t d = WholeDay(t.DatedDate);
    int32_t f = WholeDay(t.FirstCouponDate);
    int32_t p = WholeDay(t.PenultimateCouponDate);
    const int32_t m = WholeDay(t.MaturityDate);
    t.FirstStub = f >= 1;
    t.LastStub = p >= 1;
    if (d == 0) {
        if (f == 0)
            return;
        throw CInvalidParameterError("Error - if the First Coupon Date is specified, the Dated Date must also be specified",
                                     kSource);
    }
    if (!(d > 0 && d < f && f < m))
        f = 0;
    if (f != 0 && Roll(StepFrom(f, -1)) == d)
        f = 0;
    if (!(d < p && p < m))
        p = 0;
    if (p != 0 && Roll(StepFrom(p, 1)) == m)
        p = 0;
    const bool firstGiven = f != 0;
    const bool penultimateGiven = p != 0;
    const int32_t startAnchor = firstGiven ? f : d;
    const int32_t endAnchor = penultimateGiven ? p : m;
    const IPeriodFrequency& frequency = *t.CouponFrequency;

    // Steps from one anchor towards the other until they reach or pass it, kept for
    // the schedule; the last step taken is returned.
    const auto walk = [&](int32_t from, int32_t to, int32_t direction) {
        // One anchor date for the whole walk, split once rather than per step.
        const CTamberDate anchor(static_cast<double>(from));
        m_Walk.Start(&frequency, from, direction, t.AdjustCouponsToEndOfMonth);
        TCouponSteps steps(frequency, anchor, direction);
        int32_t previous = from;
        for (int32_t k = 1;; ++k) {
            if (k > kMaxSteps)
                throw CInvalidParameterError(kTooManyPeriods, kSource);
            const int32_t x = Roll(steps.Step(direction * k));
            if (direction > 0 ? x <= previous : x >= previous)
                throw CInvalidParameterError(kStalledSchedule, kSource);
            previous = x;
            m_Walk.Steps.push_back(x);
            if (direction > 0 ? x >= to : x <= to)
                return x;
        }
    };
    if (t.BuildForward) {
        const int32_t x = startAnchor < endAnchor ? walk(startAnchor, endAnchor, 1) : startAnchor;
        if (x != endAnchor)
            FixIrregularSchedule(penultimateGiven && !firstGiven, f, p);
    } else {
        const int32_t x = endAnchor > startAnchor ? walk(endAnchor, startAnchor, -1) : endAnchor;
        if (x != startAnchor)
            FixIrregularSchedule(!(firstGiven && !penultimateGiven), f, p);
        // Rolled to its month's end, the date a period before a maturity that is no month
        // end starts the last period; when it falls on or before the dated date (or the
        // first coupon date) the life holds no period before the last one.
        if (p == 0 && t.AdjustCouponsToEndOfMonth &&
            DayOf(t.MaturityDate) != LastDayOfMonth(MonthOf(t.MaturityDate), YearOf(t.MaturityDate))) {
            const int32_t q = Roll(StepFrom(m, -1));
            if (q > d && q > f && q < m)
                p = q;
        }
    }
    t.FirstCouponDate = CTamberDate(static_cast<double>(f));
    t.PenultimateCouponDate = CTamberDate(static_cast<double>(p));
    t.FirstStub = f >= 1;
    t.LastStub = p >= 1;
}

// ---- storing the dates

void CBond::SetDatesNoStubs(const CTamberDate& dated, const CTamberDate& maturity)
{
    if (!(SerialOf(dated) < SerialOf(maturity)))
        throw CInvalidParameterError("Error - the Maturity Date must be greater than the Dated Date", kSource);
    StoreDates(dated, maturity, CTamberDate(0.0), CTamberDate(0.0));
}

void CBond::StoreDates(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& first,
                       const CTamberDate& penultimate)
{
    const TDerivedState saved = SaveDerived();
    m_GivenDatedDate = dated;
    m_GivenMaturityDate = maturity;
    m_GivenFirstCouponDate = first;
    m_GivenPenultimateCouponDate = penultimate;
    DeriveOrRestore(saved);
    Revised();
}

namespace {

bool StrictlyBetween(const CTamberDate& x, const CTamberDate& a, const CTamberDate& b)
{
    return SerialOf(a) < SerialOf(x) && SerialOf(x) < SerialOf(b);
}

} // namespace

void CBond::SetDatesOneStub(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& couponDate,
                            bool isFirst)
{
    if (!(SerialOf(dated) < SerialOf(maturity)))
        throw CInvalidParameterError("Error - the Maturity Date must be greater than the Dated Date", kSource);
    if (WholeDay(couponDate) > 0 && !StrictlyBetween(couponDate, dated, maturity))
        throw CInvalidParameterError(isFirst
                                         ? "Error - the First Coupon Date must be between the Dated Date and the Maturity Date"
                                         : "Error - the Penultimate Coupon Date must be between the Dated Date and the Maturity Date",
                                     kSource);
    StoreDates(dated, maturity, isFirst ? couponDate : CTamberDate(0.0), isFirst ? CTamberDate(0.0) : couponDate);
}

void CBond::CheckAllDates(const CTamberDate& dated, const CTamberDate& maturity, const CTamberDate& first,
                          const CTamberDate& penultimate)
{
    if (!(SerialOf(dated) < SerialOf(maturity)))
        throw CInvalidParameterError("Error - the Maturity Date must be greater than the Dated Date", kSource);
    if (WholeDay(first) > 0) {
        if (!StrictlyBetween(first, dated, maturity))
            throw CInvalidParameterError("Error - the First Coupon Date must be between the Dated Date and the Maturity Date",
                                         kSource);
        if (WholeDay(penultimate) >= 1 && !(SerialOf(first) < SerialOf(penultimate)))
            throw CInvalidParameterError("Error - the First Coupon Date must be prior to the Penultimate Coupon Date",
                                         kSource);
    }
    if (WholeDay(penultimate) > 0 && !StrictlyBetween(penultimate, dated, maturity))
        throw CInvalidParameterError("Error - the Penultimate Coupon Date must be between the Dated Date and the Maturity Date",
                                     kSource);
    StoreDates(dated, maturity, first, penultimate);
}

void CBond::SetDates(const CTamberDate& dated, const CTamberDate& first, const CTamberDate& penultimate,
                     const CTamberDate& maturity)
{
    const bool hasFirst = WholeDay(first) >= 1;
    const bool hasPenultimate = WholeDay(penultimate) >= 1;
    if (!hasFirst && !hasPenultimate)
        SetDatesNoStubs(dated, maturity);
    else if (!hasFirst)
        SetDatesOneStub(dated, maturity, penultimate, false);
    else if (!hasPenultimate)
        SetDatesOneStub(dated, maturity, first, true);
    else
        CheckAllDates(dated, maturity, first, penultimate);
}

// ---- valuation

bool CBond::IsInFinalPeriod(const CTamberDate& s) const
{
    if (!(SerialOf(GetDatedDate()) <= SerialOf(s) && SerialOf(s) < SerialOf(GetMaturityDate())))
        return false;
    // Only whether there are two coupons left, and the last but one, are needed.
    std::size_t count = 0;
    const CDealMapEvent* lastButOne = nullptr;
    DealMap.ForEachBackward(
        TEventRange::Between(CTamberDate(static_cast<double>(WholeDay(s) + 1)), GetMaturityDate(), EVENT_COUPON)
            .WithoutVirtual(),
        [&](const ConstDealMapEventPtr& e) {
            if (++count < 2)
                return true;
            lastButOne = e.get();
            return false;
        });
    if (count < 2)
        return true;
    if (m_Terms.FinalPeriodRule != 0)
        return false;
    return !m_Terms.ExDividendConvention->IsBeforeOffsetDate(s, lastButOne->NominalEventDate);
}

double CBond::GetAccruedInterest(const CTamberDate& date)
{
    return m_Terms.AccrualCalculator->GetAccruedInterest(this, date);
}

IBondCalculator& CBond::ChooseCalculator(const CTamberDate& date) const
{
    return IsInFinalPeriod(date) ? *m_FinalPeriodCalculator : *m_Calculator;
}

void CBond::Calculate(BondPriceResult& result, const CTamberDate& A, const CTamberDate& B, double x, int32_t mode)
{
    result = BondPriceResult();
    if (!(WholeDay(B) < WholeDay(GetMaturityDate())))
        return;
    const double f = m_Terms.FaceValue * 0.01;
    IBondCalculator& calc = ChooseCalculator(A);
    const IPPHRoundingConvention& rounding = *m_Terms.Rounding;
    const double a0 = calc.CalculateAccruedInterest(this, A, false);
    double clean, dirty, yield;
    if (mode == 0) {
        clean = x;
        dirty = rounding.DirtyFromClean(clean, a0);
        yield = calc.CalculateYield(this, clean, a0, A, B);
    } else if (mode == 1) {
        dirty = x;
        clean = rounding.CleanFromDirty(dirty, a0);
        yield = calc.CalculateYield(this, clean, a0, A, B);
    } else {
        yield = x;
        dirty = calc.CalculateDirtyPrice(this, yield, A, B);
        clean = rounding.CleanFromDirty(dirty, a0);
    }
    const TPriceDerivatives d = calc.CalculateDerivatives(this, A, B, clean, dirty, yield);
    const TRiskMeasures r = calc.CalculateRiskMeasures(this, A, B, clean, dirty, yield, &d);
    const double accrued = rounding.RoundAccruedInterest(calc.CalculateAccruedInterest(this, A, true));
    clean = rounding.RoundCleanPrice(clean);
    dirty = rounding.DirtyFromClean(clean, accrued);

    result.CleanAmount = clean * f;
    result.CleanPrice = clean;
    result.DirtyAmount = dirty * f;
    result.DirtyPrice = dirty;
    result.AccruedAmount = accrued * f;
    result.AccruedInterest = accrued;
    result.Yield = yield;
    PutRiskFigures(result, d, r);
}

double CBond::PriceFromYield(const CTamberDate& A, const CTamberDate& B, double yield)
{
    if (!(WholeDay(B) < WholeDay(GetMaturityDate())))
        return 0.0;
    IBondCalculator& calc = ChooseCalculator(B);
    return m_Terms.Rounding->RoundDirtyPrice(calc.CalculateDirtyPrice(this, yield, A, B));
}
