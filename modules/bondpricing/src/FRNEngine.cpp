#include "FRNEngine.h"

#include <cmath>
#include <limits>
#include <string>
#include <boost/make_shared.hpp>
#include <tovic/BusinessDay.h>
#include <tovic/Frequency.h>
#include <tovic/TamberError.h>
#include "BondEngine.h"
#include "Checks.h"
#include "framework/BondMaths.h"
#include "framework/DateUtil.h"
#include "framework/OffsetConventions.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/RateSetBehaviours.h"
#include "qvshared/BracketedSolve.h"

using qvfw::WholeDay;

namespace qvbond {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw CInvalidParameterError(message, kModuleSource); }

// The business days either way that a calendar of the years 1900 to 9999 can hold.
constexpr int32_t kMaxResetOffset = 3652058;

// The margins a note is valued at: above -100%, where a period's discount factor stays
// positive (a margin at or below it discounts nothing), and up to a thousand percent.
constexpr double kLowestMargin = -1.0;
constexpr double kHighestMargin = 10.0;

IPeriodFrequencyPtr FRNFrequency(int32_t code, const char* name)
{
    if (code < 1 || code > 6)
        Refuse(std::string("Error - the ") + name +
               " must be 1 (annual), 2 (semi-annual), 3 (quarterly), 4 (monthly), 5 (weekly) or 6 (daily); " +
               std::to_string(code) + " is not one");
    return GetFrequency(code);
}

qvmod::bond::RatePtr Flat(double rate) { return boost::make_shared<CRate>(rate); }

qvmod::bond::RatePtr Required(const qvmod::bond::RatePtr& rate, const char* name)
{
    if (!rate)
        Refuse(std::string("Error - the ") + name + " is missing");
    return rate;
}

CTamberDate DayAfter(double serial) { return CTamberDate(std::trunc(serial) + 1.0); }

double Whole(const CTamberDate& d) { return static_cast<double>(WholeDay(d)); }

} // namespace

CFRNEngine::CFRNEngine(const TFRNTerms& terms, bool withCurves) : m_Terms(terms)
{
    TFRNTerms& t = m_Terms;
    const double value = CheckDate(t.ValueDate, "Valuation Date");
    const double settlement = CheckDate(t.SettlementDate, "Settlement Date");
    const double effective = CheckDate(t.EffectiveDate, "Effective Date");
    const double first = CheckOptionalDate(t.FirstCouponDate, "First Coupon Date");
    const double penultimate = CheckOptionalDate(t.PenultimateCouponDate, "Penultimate Coupon Date");
    const double maturity = CheckDate(t.MaturityDate, "Maturity Date");
    if (!(effective < maturity))
        Refuse("Error - the Maturity Date must be after the Effective Date");
    if (value > settlement)
        Refuse("Error - the Valuation Date cannot be after the Settlement Date");
    if (!(settlement < maturity))
        Refuse("Error - the Settlement Date must be before the Maturity Date: the note has nothing left to pay");
    if (first != 0.0 && !(first > effective && first < maturity))
        Refuse("Error - the First Coupon Date must be after the Effective Date and before the Maturity Date");
    if (penultimate != 0.0 && !(penultimate > effective && penultimate < maturity))
        Refuse("Error - the Penultimate Coupon Date must be after the Effective Date and before the Maturity Date");
    if (first != 0.0 && penultimate != 0.0 && first > penultimate)
        Refuse("Error - the First Coupon Date cannot be after the Penultimate Coupon Date");
    if (t.Model != FRNModel_Curve && t.Model != FRNModel_Iterative)
        Refuse("Error - the Model must be 1 (every flow discounted on the discount curve shifted by the margin) or 2 "
               "(each period discounted at its own rate plus the margin)");
    const IPeriodFrequencyPtr resetFrequency = FRNFrequency(t.ResetFrequency, "Reset Frequency");
    const IPeriodFrequencyPtr paymentFrequency = FRNFrequency(t.PaymentFrequency, "Payment Frequency");
    if (t.ResetOffset < -kMaxResetOffset || t.ResetOffset > kMaxResetOffset)
        Refuse("Error - the Reset Offset must be between -3652058 and 3652058 business days");
    if (t.ExCouponType < 1 || t.ExCouponType > 6)
        Refuse("Error - the Ex-Coupon Type must be between 1 and 6, inclusive");
    if (t.ExCouponDays < 0)
        Refuse("Error - the Ex-Coupon Days cannot be negative");

    // An empty set means no holidays; a caller that passes none gets the same.
    if (!t.Holidays)
        t.Holidays = boost::make_shared<CDateVector>();
    if (!t.ResetMargin)
        t.ResetMargin = Flat(0.0);
    if (!t.CouponMargin)
        t.CouponMargin = Flat(0.0);
    if (withCurves) {
        Required(t.Notional, "Notional Amount");
        Required(t.PastResetRates, "Past Reset Rate");
        Required(t.ForecastCurve, "Forecast Rate");
        Required(t.DiscountCurve, "Discount Rate");
    } else {
        // The dates of a schedule need no rates: zero ones stand in for them.
        if (!t.Notional)
            t.Notional = Flat(100.0);
        t.PastResetRates = t.PastResetRates ? t.PastResetRates : Flat(0.0);
        t.ForecastCurve = t.ForecastCurve ? t.ForecastCurve : Flat(0.0);
        t.DiscountCurve = t.DiscountCurve ? t.DiscountCurve : t.ForecastCurve;
    }
    const double notional = t.Notional->Rate(CTamberDate(value));
    if (!(notional > 0.0) || !std::isfinite(notional))
        Refuse("Error - the Notional Amount must be a finite number greater than zero");

    const qvmod::bond::HolidaysPtr& holidays = t.Holidays;
    const IBusinessDayConventionPtr payment = GetBDC(t.PaymentConvention, holidays);
    const IBusinessDayConventionPtr reset = GetBDC(t.ResetConvention, holidays);

    TLegDefinition d;
    d.ValueDate = value;
    d.SettlementDate = settlement;
    d.EffectiveDate = effective;
    d.FirstCouponDate = first;
    d.PenultimateCouponDate = penultimate;
    d.MaturityDate = maturity;
    d.BuildForward = t.BuildForward;
    d.PaymentFrequency = paymentFrequency;
    d.ResetFrequency = resetFrequency;
    d.BusinessDayConvention = payment;
    d.ResetOffsetDays = t.ResetOffset;
    d.ResetBasis = CDaysBasisFactory::GetDaysBasis(t.ResetBasis);
    d.AccrualBasis = CDaysBasisFactory::GetDaysBasis(t.AccrualBasis);
    d.CouponBasis = CDaysBasisFactory::GetDaysBasis(t.CouponBasis);
    d.YieldBasis = CDaysBasisFactory::GetDaysBasis(t.YieldBasis);
    // 2: every fall of the face value is repaid; 1: none is, the face value at maturity
    // is (the redemption is filed by the coupons, whose repayment is always paid).
    d.NotionalPayment = t.RepayNotionalChanges ? 2 : 1;
    d.NotionalSchedule = t.Notional;
    d.Holidays = holidays;
    d.PastRates = t.PastResetRates;
    d.ForwardCurve = t.ForecastCurve;
    d.ResetMargin = t.ResetMargin;
    d.CouponMargin = t.CouponMargin;
    d.DiscountRate = t.DiscountCurve;
    RegularCouponsParameters coupons(false);
    coupons.WithoutInitialRateEvent().WithoutInitialFaceValueEvent().WithBusinessDayConvention(payment);
    d.CouponsBehaviour = boost::make_shared<CRegularCouponsBehaviour>(coupons);
    // One calculator for the whole life: the final period is valued alike.
    m_Calculator = boost::make_shared<CFRNIterativeCalculator>(t.DiscountCurve, t.Model == FRNModel_Iterative);
    d.Calculator = m_Calculator;
    d.FinalPeriodCalculator = m_Calculator;
    d.CouponAmountCalculator = boost::make_shared<CFRNCouponAmountCalculator>();
    d.ExDividendConvention = MakeExDividendConvention(t.ExCouponType, t.ExCouponDays, holidays);
    d.ResetOffsetConvention = boost::make_shared<CBusinessDaysOffsetConvention>(
        IBusinessDayConventionPtr(new CBDC_No_Adjustment(holidays)), t.ResetOffset);
    // The rate sets are laid below, on the reset convention rather than the payment one.
    d.NoRateSets = true;

    m_Note = boost::make_shared<CFRN>();
    CreateFRN(d, m_Note);
    const CTamberDate periodStart = LegPeriodStart(settlement, *paymentFrequency, *resetFrequency);
    boost::shared_ptr<IDealMapBehaviour> rateSets;
    if (UsesCouponBasedRateSets(*m_Note, periodStart, CTamberDate(settlement))) {
        // A stub in play fixes one rate per coupon, compounded at the payment frequency.
        m_Note->SetCompoundingFrequency(paymentFrequency);
        rateSets = boost::make_shared<CCouponBasedRateSetBehaviour>(reset, d.ResetOffsetConvention, t.ForecastCurve,
                                                                    t.PastResetRates);
    } else {
        rateSets = boost::make_shared<CPeriodicRateSetBehaviour>(reset, d.ResetOffsetConvention, resetFrequency,
                                                                 t.ForecastCurve, t.PastResetRates, t.BuildForward);
    }
    m_Note->DealMapFactory.AddBehaviour(rateSets);
    BuildLegDealMap(d, periodStart, m_Note);

    m_Value = CTamberDate(value);
    m_Settlement = CTamberDate(settlement);
    m_Face = qvfw::FaceValueAtSettlement(qvfw::TBondView {m_Note->Terms(), m_Note->DealMap}, DayAfter(settlement));
    if (!(m_Face > 0.0) || !std::isfinite(m_Face))
        Refuse("Error - the Notional Amount in force at settlement must be a finite number greater than zero");
}

CFRNIterativeCalculator::TNoteFlows CFRNEngine::NoteFlows() const
{
    return m_Calculator->NoteFlows(m_Note.get(), m_Value, m_Settlement);
}

double CFRNEngine::DirtyAmount(const CFRNIterativeCalculator::TNoteFlows& flows, double margin) const
{
    return m_Calculator->DirtyPrice(m_Note.get(), flows, margin, m_Settlement);
}

BondPriceResult CFRNEngine::Figures(const CFRNIterativeCalculator::TNoteFlows& flows, double margin,
                                    double dirtyAmount) const
{
    // The derivatives on the flows the dirty amount was discounted from.
    const TPriceDerivatives d = m_Calculator->Derivatives(m_Note.get(), flows, margin, dirtyAmount, m_Settlement);
    BondPriceResult r;
    m_Note->CalculateAtValue(r, m_Value, m_Settlement, margin, dirtyAmount, &d);
    const double per100 = 100.0 / m_Face;
    r.CleanPrice = r.CleanAmount * per100;
    r.DirtyPrice = r.DirtyAmount * per100;
    r.AccruedInterest = r.AccruedAmount * per100;
    r.Yield = margin * 10000.0;
    r.FirstDerivative *= per100;
    r.SecondDerivative *= per100;
    CheckFinitePriceResult(r, "Error - the note's figures at this discount margin are not finite numbers");
    return r;
}

BondPriceResult CFRNEngine::FromMargin(double marginBasisPoints)
{
    CheckFinite(marginBasisPoints, "Discount Margin");
    const double margin = marginBasisPoints * 0.0001;
    if (!(margin > kLowestMargin))
        Refuse("Error - the Discount Margin must be above -10000 basis points (-100%)");
    const CFRNIterativeCalculator::TNoteFlows flows = NoteFlows();
    const double dirty = DirtyAmount(flows, margin);
    if (!std::isfinite(dirty))
        throw CFailedToConverge("Error - the note cannot be valued at this Discount Margin: its discount factors are "
                                "not finite numbers",
                                kModuleSource);
    // A margin so far below the rates that a period's discount factor turns negative
    // leaves a note worth nothing or less: no price, but a margin beyond its rates.
    if (!(dirty > 0.0))
        Refuse("Error - the note is worth nothing or less at this Discount Margin: the margin is beyond what its "
               "rates can discount");
    return Figures(flows, margin, dirty);
}

BondPriceResult CFRNEngine::FromCleanPrice(double cleanPrice)
{
    CheckPositive(cleanPrice, "Clean Price");
    const double accrued = m_Calculator->CalculateAccruedInterest(m_Note.get(), m_Settlement, false);
    const double target = cleanPrice * m_Face / 100.0 + accrued;
    if (!std::isfinite(target))
        Refuse("Error - the note's accrued interest is not a finite number");
    const char* const noMargin =
        "Error - the discount margin solve did not converge: no margin above -10000 and up to 100000 basis points "
        "gives this Clean Price";
    // A margin whose discounting the curve refuses, or that gives no finite price, is
    // outside the note's domain; the search stops before it. The price falls as the
    // margin rises: the bracket is stepped out from 0 in doubling steps, the first of 1 bp;
    // short of the floor by a hair, as a margin on it discounts nothing.
    // The flows do not depend on the margin: worked out once, then discounted at each
    // trial. A note whose flows cannot be worked out has no margin to find.
    const CFRNIterativeCalculator::TNoteFlows flows = [&] {
        try {
            return NoteFlows();
        } catch (const CTamberError&) {
            throw CFailedToConverge(noMargin, kModuleSource);
        }
    }();
    const auto price = [&](double m) {
        try {
            return DirtyAmount(flows, m);
        } catch (const CTamberError&) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    };
    const double margin = qvshared::SolveFalling(price, target,
                                                 {0.0, 0.0001, kLowestMargin * (1.0 - 1e-12), kHighestMargin},
                                                 {noMargin, kModuleSource}, 1e-15);
    const double dirty = DirtyAmount(flows, margin);
    // A bracket can close on a pole of the iterative chain, where the price jumps across
    // the target without meeting it: no solution.
    if (!(std::fabs(dirty - target) <= 1e-9 * std::max(1.0, std::fabs(target))))
        throw CFailedToConverge(noMargin, kModuleSource);
    return Figures(flows, margin, dirty);
}

double CFRNEngine::ListingStart() const
{
    // The start of the coupon period running at settlement: the dated date while a first
    // stub is still to be paid.
    const CTamberDate after = DayAfter(m_Settlement.GetSerial());
    double start = m_Note->GetMaturityDate().GetSerial();
    m_Note->DealMap.ForEach(TEventRange::Between(after, m_Note->GetMaturityDate(), EVENT_COUPON).WithoutVirtual(),
                            [&](const ConstDealMapEventPtr& e) {
                                start = Whole(e->StartDate);
                                return false;
                            });
    if (m_Note->HasFirstStub() && WholeDay(m_Settlement) < WholeDay(m_Note->GetFirstCouponDate()))
        start = Whole(m_Note->GetDatedDate());
    return start;
}

std::vector<TFRNFlow> CFRNEngine::Flows() const
{
    const CFRN& note = *m_Note;
    const TInstrumentTerms& t = note.Terms();
    const CDealMap& map = note.DealMap;
    const CTamberDate& s = m_Settlement;
    const CTamberDate after = DayAfter(s.GetSerial());
    const double adjustedMaturity = Whole(t.BusinessDayConvention->GetAdjustedBusinessDay(t.MaturityDate));
    const IOffsetConvention& exCoupon = *t.ExDividendConvention;
    const int32_t firstCoupon = note.HasFirstStub() ? WholeDay(t.FirstCouponDate) : -1;

    // As the iterative calculator values them: each coupon the holder still receives,
    // and the fall of the face value paid with it.
    double face = qvfw::FaceValueAtSettlement(qvfw::TBondView {t, map}, after);
    CActualDateLookup faceValues(map, EVENT_FACEVALUE);
    std::vector<TFRNFlow> flows;
    map.ForEach(
        TEventRange::Between(after, t.MaturityDate, EVENT_COUPON).WithoutVirtual(), [&](const ConstDealMapEventPtr& e) {
            const CCouponEvent& c = static_cast<const CCouponEvent&>(*e);
            const bool cum = exCoupon.IsBeforeOffsetDate(s, c.NominalEventDate);
            TFRNFlow f {};
            f.PaymentDate = Whole(c.ActualEventDate);
            f.AccrualStart =
                WholeDay(c.NominalEventDate) == firstCoupon ? Whole(t.DatedDate) : Whole(c.AccrualStartDate);
            f.AccrualEnd = std::min(Whole(c.AccrualEndDate), adjustedMaturity);
            f.Rate = c.RateUsed;
            f.Coupon = cum ? c.Value : 0.0;
            if (const CFaceValueEvent* fv =
                    qvfw::EventAs<CFaceValueEvent>(faceValues.LastBefore(DayAfter(c.ActualEventDate.GetSerial())))) {
                if (fv->Value != face) {
                    if (!fv->Notional)
                        f.Principal = face - fv->Value;
                    face = fv->Value;
                }
            }
            if (!std::isfinite(f.Rate) || !std::isfinite(f.Coupon) || !std::isfinite(f.Principal))
                Refuse("Error - a cash flow of the note is not a finite number");
            // A coupon the seller keeps, with nothing repaid, is no flow of the holder's.
            if (cum || f.Principal != 0.0)
                flows.push_back(f);
            return true;
        });
    return flows;
}

std::vector<TFRNReset> CFRNEngine::Resets() const
{
    const double start = ListingStart();
    const double maturity = Whole(m_Note->GetMaturityDate());
    const int32_t value = WholeDay(m_Value);
    std::vector<TFRNReset> resets;
    m_Note->DealMap.ForEach(TEventRange::All(EVENT_RATESET), [&](const ConstDealMapEventPtr& e) {
        const CRateSetEvent& r = static_cast<const CRateSetEvent&>(*e);
        if (Whole(r.EndDate) <= start || Whole(r.RateStartDate) >= maturity)
            return true;
        TFRNReset x {Whole(r.ResetDate), Whole(r.RateStartDate), Whole(r.RateEndDate), r.Value,
                     WholeDay(r.ResetDate) <= value};
        if (!std::isfinite(x.Rate))
            Refuse("Error - a reset rate of the note is not a finite number");
        resets.push_back(x);
        return true;
    });
    return resets;
}

std::vector<TFRNCouponDates> CFRNEngine::Coupons() const
{
    const CFRN& note = *m_Note;
    const TInstrumentTerms& t = note.Terms();
    const CTamberDate after = DayAfter(m_Settlement.GetSerial());
    const int32_t firstCoupon = note.HasFirstStub() ? WholeDay(t.FirstCouponDate) : -1;
    const std::vector<TFRNReset> resets = Resets();
    std::vector<TFRNCouponDates> coupons;
    std::size_t next = 0;
    note.DealMap.ForEach(TEventRange::Between(after, t.MaturityDate, EVENT_COUPON).WithoutVirtual(),
                         [&](const ConstDealMapEventPtr& e) {
                             const CCouponEvent& c = static_cast<const CCouponEvent&>(*e);
                             TFRNCouponDates x {};
                             x.AccrualStart = WholeDay(c.NominalEventDate) == firstCoupon ? Whole(t.DatedDate)
                                                                                          : Whole(c.AccrualStartDate);
                             x.PaymentDate = Whole(c.ActualEventDate);
                             x.ResetDate = x.AccrualStart;
                             // The coupon's first fixing: the first rate set still running at its start.
                             while (next < resets.size() && resets[next].RateEnd <= x.AccrualStart)
                                 ++next;
                             if (next < resets.size()) {
                                 x.ResetDate = resets[next].ResetDate;
                                 x.Required = resets[next].Required;
                             }
                             coupons.push_back(x);
                             return true;
                         });
    return coupons;
}

} // namespace qvbond
