#include "framework/legs/FRNCalculators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/AccrualCalculators.h"
#include "framework/Bond.h"
#include "framework/BondMaths.h"
#include "framework/DateUtil.h"
#include "framework/ValuationPlan.h"

using namespace qvfw;

namespace {

const char* const kSource = "FRNIterativeCalculator";

CTamberDate DayAfter(const CTamberDate& d) { return CTamberDate(static_cast<double>(WholeDay(d) + 1)); }

// The rate when it is the library's flat rate itself, not a class derived from it.
const CRate* ExactlyFlat(const IRate* rate)
{
    return rate && typeid(*rate) == typeid(CRate) ? static_cast<const CRate*>(rate) : nullptr;
}

// A trial margin so far below a period's rate that its growth factor 1 + (rate + margin)·τ
// is below zero: the discount factors from that period on would change sign (and back
// at the next such period), so the chain gives no price.
class CMarginBeyondRates : public CInvalidParameterError {
public:
    CMarginBeyondRates()
        : CInvalidParameterError("Error - the discount margin is beyond what the note's rates can discount: a "
                                 "period's growth factor 1 + (rate + margin) x years would be below zero",
                                 kSource)
    {
    }
};

// The margin's price of one note for the root finder.
class CMarginSolve : public IRootFinderEvaluatable {
public:
    CMarginSolve(CFRNIterativeCalculator& calculator, CBond* bond, const CTamberDate& valueDate,
                 const CTamberDate& settlementDate)
        : m_Calculator(calculator), m_Bond(bond), m_ValueDate(valueDate), m_SettlementDate(settlementDate)
    {
    }
    double Evaluate(double x, int32_t) override
    {
        try {
            return m_Calculator.CalculateDirtyPrice(m_Bond, x, m_ValueDate, m_SettlementDate);
        } catch (const CMarginBeyondRates&) {
            // The price grows without bound as the margin falls towards that point: below
            // it the solve is sent back up.
            return std::numeric_limits<double>::max();
        }
    }

private:
    CFRNIterativeCalculator& m_Calculator;
    CBond* m_Bond;
    CTamberDate m_ValueDate;
    CTamberDate m_SettlementDate;
};

} // namespace

CFRNIterativeCalculator::CFRNIterativeCalculator(const boost::shared_ptr<IRate>& curve, bool iterative)
    : m_RateMethod(new CCompoundedRateCalculationMethod()), m_Curve(curve), m_Iterative(iterative)
{
}

const TInstrumentTerms& CFRNIterativeCalculator::RequireFRN(const CBond* bond, const char* source)
{
    if (!bond || !bond->Terms().Offers(TInstrumentTerms::HAS_FLOATING))
        throw CInvalidParameterError("Error - the FRN Iterative Calculator can only be used to price FRNs", source);
    return bond->Terms();
}

double CFRNIterativeCalculator::CalculateYield(CBond* bond, double cleanPrice, double accruedInterest,
                                               const CTamberDate& valueDate, const CTamberDate& settlementDate)
{
    return CalculateDiscountMargin(bond, cleanPrice, accruedInterest, valueDate, settlementDate);
}

CFRNIterativeCalculator::TNoteFlows CFRNIterativeCalculator::NoteFlows(const CBond* bond, const CTamberDate& valueDate,
                                                                       const CTamberDate& settlementDate) const
{
    const TInstrumentTerms& t = RequireFRN(bond, kSource);
    const CDealMap& map = bond->DealMap;
    const CTamberDate& s = settlementDate;
    const CTamberDate maturity = t.MaturityDate;

    // The coupons filed after settlement up to maturity, each paid with the face value in
    // force after its payment: as the plan lists it, else found as the walk goes.
    struct TPaid {
        const CCouponEvent* Coupon;
        const CDealMapEvent* FaceAfter;
    };
    const TValuationPlan* plan = map.Plan();
    std::vector<TPaid> coupons;
    coupons.reserve(plan ? plan->Payments.size() : static_cast<std::size_t>(map.Count()));
    const TEventRange range = TEventRange::Between(DayAfter(s), maturity, EVENT_COUPON);
    if (plan) {
        for (const TValuationPlan::TPayment& p : plan->Payments) {
            if (p.Filed > range.To)
                break;
            if (p.Filed >= range.From)
                coupons.push_back(
                    TPaid{EventAs<CCouponEvent>(&map.At(static_cast<std::size_t>(p.Position))), p.FaceAfter});
        }
    } else {
        CActualDateLookup faceValues(map, EVENT_FACEVALUE);
        map.ForEach(range, [&](const ConstDealMapEventPtr& e) {
            const CCouponEvent* coupon = EventAs<CCouponEvent>(e.get());
            coupons.push_back(TPaid{coupon, coupon && !coupon->Virtual
                                                ? faceValues.LastBefore(DayAfter(coupon->ActualEventDate))
                                                : nullptr});
            return true;
        });
    }

    const boost::shared_ptr<IBusinessDayConvention>& bdc = t.BusinessDayConvention;
    const boost::shared_ptr<IOffsetConvention>& exDividend = t.ExDividendConvention;
    const boost::shared_ptr<IRate>& discountRate = t.DiscountRate;
    if (!bdc || !exDividend || !discountRate)
        throw CNullPointerError(kSource);
    const int32_t adjustedMaturity = WholeDay(bdc->GetAdjustedBusinessDay(maturity));

    // The face value in force on the day after settlement, else the note's own.
    double F = FaceValueAtSettlement(TBondView{t, map}, DayAfter(s));

    // Iterative mode chains each period's own rate; curve mode needs only the dates.
    const IDaysBasis* yieldBasis = nullptr;
    const IDaysBasis* accrualBasis = nullptr;
    const IRate* couponMargin = nullptr;
    const IPeriodFrequency* couponFrequency = nullptr;
    if (m_Iterative) {
        yieldBasis = t.YieldBasis.get();
        accrualBasis = t.AccrualBasis.get();
        couponMargin = t.CouponMargin.get();
        couponFrequency = t.CouponFrequency.get();
        if (!yieldBasis || !accrualBasis || !couponMargin || !couponFrequency)
            throw CNullPointerError(kSource);
    }
    const CTamberDate dated = t.DatedDate;
    // A flat rate measures each period once for every margin it is shifted by.
    const CRate* flat = m_Iterative ? nullptr : ExactlyFlat((m_Curve ? m_Curve : discountRate).get());

    TNoteFlows flows;
    flows.reserve(coupons.size());
    bool first = true;
    for (const TPaid& paid : coupons) {
        const CCouponEvent* coupon = paid.Coupon;
        if (!coupon)
            continue;
        TFlow f;
        CTamberDate end = coupon->AccrualEndDate;
        if (WholeDay(end) > adjustedMaturity)
            end = CTamberDate(static_cast<double>(adjustedMaturity));
        f.End = end.GetSerial();
        const CTamberDate& start = coupon->AccrualStartDate;
        if (flat && !(s == end)) {
            f.Period = flat->Period(s, end);
            f.Measured = true;
        }

        if (m_Iterative) {
            // The chain grows by 1 + (rate + margin) x tau over each of the coupon's steps.
            const auto step = [&f](double rate, double tau) {
                f.Rate[f.Steps] = rate;
                f.Tau[f.Steps] = tau;
                ++f.Steps;
            };
            const double year = yieldBasis->BasisDaysInYear(start, end);
            if (!first) {
                const double tau = yieldBasis->DaysBetween(start, end) / year;
                step(coupon->RateUsed - couponMargin->Rate(start), tau);
            } else if (WholeDay(s) < WholeDay(dated)) {
                const double tau1 = yieldBasis->DaysBetween(s, dated) / year;
                const double r0 = discountRate->ForwardRate(
                    valueDate, s, dated, accrualBasis->DaysBetween(s, dated),
                    accrualBasis->CouponDaysInYear(start, end, *couponFrequency));
                step(r0, tau1);
                const double tau = yieldBasis->DaysBetween(dated, end) / year;
                step(coupon->RateUsed - couponMargin->Rate(start), tau);
            } else {
                const double tau = yieldBasis->DaysBetween(s, end) / year;
                const double r = discountRate->ForwardRate(
                    valueDate, s, end, accrualBasis->DaysBetween(s, end),
                    accrualBasis->CouponDaysInYear(start, end, *couponFrequency));
                step(r, tau);
            }
        }
        first = false;

        if (!coupon->Virtual) {
            if (exDividend->IsBeforeOffsetDate(s, coupon->NominalEventDate))
                f.Amount = coupon->Value;
            if (const CFaceValueEvent* fv = EventAs<CFaceValueEvent>(paid.FaceAfter)) {
                if (fv->Value != F) {
                    if (!fv->Notional)
                        f.Amount += F - fv->Value;
                    F = fv->Value;
                }
            }
        }
        flows.push_back(f);
    }
    return flows;
}

double CFRNIterativeCalculator::DirtyPrice(const CBond* bond, const TNoteFlows& flows, double margin,
                                           const CTamberDate& settlementDate) const
{
    double sum = 0.0;
    if (!m_Iterative) {
        // Every period discounted on one shifted curve; a flat rate, shifted as its Shift
        // does, in place, over the periods it measured (its shift measures them alike).
        const boost::shared_ptr<IRate>& source = m_Curve ? m_Curve : bond->Terms().DiscountRate;
        if (const CRate* flat = ExactlyFlat(source.get())) {
            CRate shifted(*flat);
            shifted.ShiftCurve(margin * 10000.0);
            for (const TFlow& f : flows)
                sum += f.Amount * (f.Measured ? shifted.DiscountFactorOver(f.Period)
                                              : shifted.DiscountFactor(settlementDate, CTamberDate(f.End)));
            return sum;
        }
        const boost::shared_ptr<IRate> shifted = source->Shift(margin * 10000.0);
        for (const TFlow& f : flows)
            sum += f.Amount * shifted->DiscountFactor(settlementDate, CTamberDate(f.End));
        return sum;
    }
    // A period whose growth factor is exactly zero is passed over: the chain keeps the
    // previous factor. One below zero has no discount factor.
    double df = 1.0;
    for (const TFlow& f : flows) {
        for (int32_t k = 0; k < f.Steps; ++k) {
            const double g = 1.0 + (f.Rate[k] + margin) * f.Tau[k];
            if (g < 0.0)
                throw CMarginBeyondRates();
            if (g != 0.0)
                df /= g;
        }
        sum += f.Amount * df;
    }
    return sum;
}

double CFRNIterativeCalculator::CalculateDirtyPrice(const CBond* bond, double margin, const CTamberDate& valueDate,
                                                    const CTamberDate& settlementDate)
{
    return DirtyPrice(bond, NoteFlows(bond, valueDate, settlementDate), margin, settlementDate);
}

double CFRNIterativeCalculator::BaseAccruedAmount(const CBond* bond, const CTamberDate& date) const
{
    if (!bond)
        throw CNullPointerError(kSource);
    return AccruedFigure(TBondView{bond->Terms(), bond->DealMap}, date, ACCRUED_AMOUNT);
}

double CFRNIterativeCalculator::CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool)
{
    return BaseAccruedAmount(bond, date);
}

double CFRNIterativeCalculator::CalculateAccruedDays(const CBond* bond, const CTamberDate& date)
{
    if (!bond)
        throw CNullPointerError(kSource);
    return AccruedFigure(TBondView{bond->Terms(), bond->DealMap}, date, ACCRUED_DAYS);
}

TPriceDerivatives CFRNIterativeCalculator::CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                                                const CTamberDate& settlementDate, double, double,
                                                                double margin)
{
    // The flows do not depend on the margin: worked out once, discounted at each.
    const TNoteFlows flows = NoteFlows(bond, valueDate, settlementDate);
    return Derivatives(bond, flows, margin, DirtyPrice(bond, flows, margin, settlementDate), settlementDate);
}

TPriceDerivatives CFRNIterativeCalculator::Derivatives(const CBond* bond, const TNoteFlows& flows, double margin,
                                                       double dirtyPrice, const CTamberDate& settlementDate) const
{
    const double p0 = dirtyPrice;
    const double p1 = DirtyPrice(bond, flows, margin + 1e-6, settlementDate);
    const double p2 = DirtyPrice(bond, flows, margin + 2e-6, settlementDate);
    TPriceDerivatives d;
    d.FirstDerivative = (p1 - p0) * 1000000.0;
    d.SecondDerivative = ((p2 - p1) * 1000000.0 - d.FirstDerivative) * 1000000.0;
    return d;
}

TRiskMeasures CFRNIterativeCalculator::CalculateRiskMeasures(const CBond* bond, const CTamberDate& valueDate,
                                                             const CTamberDate& settlementDate, double cleanPrice,
                                                             double dirtyPrice, double margin,
                                                             const TPriceDerivatives* derivatives)
{
    const TPriceDerivatives d = derivatives
                                    ? *derivatives
                                    : CalculateDerivatives(bond, valueDate, settlementDate, cleanPrice, dirtyPrice,
                                                           margin);
    if (!bond)
        throw CNullPointerError(kSource);
    const TInstrumentTerms& t = bond->Terms();
    const double price = t.RiskPriceBasis == 1 ? dirtyPrice : cleanPrice;
    TRiskMeasures r;
    if (price == 0.0) {
        r.ModifiedDuration = 0.0;
        r.Convexity = 0.0;
    } else {
        r.ModifiedDuration = -d.FirstDerivative / price;
        r.Convexity = d.SecondDerivative / price;
    }
    if (!t.YieldBasis || !t.CouponFrequency)
        throw CNullPointerError(kSource);
    const double p = t.CouponFrequency->GetPeriodsInYear(t.YieldBasis->BasisDaysInYear(settlementDate, t.MaturityDate));
    r.MacaulayDuration = (margin / (100.0 * p) + 1.0) * r.ModifiedDuration;
    r.PVBP = d.FirstDerivative * -0.0001;
    return r;
}

double CFRNIterativeCalculator::CalculateDiscountMargin(CBond* bond, double cleanPrice, double accruedInterest,
                                                        const CTamberDate& valueDate,
                                                        const CTamberDate& settlementDate)
{
    const double target = cleanPrice + accruedInterest;
    // The root finder raises CFailedToConverge when no margin within the limits
    // reproduces the price; that is passed on, never returned as a margin.
    CMarginSolve solve(*this, bond, valueDate, settlementDate);
    CBisection solver;
    const double margin = solver.Solve(&solve, 1.0, 0.0, true, 10.0, true, -10.0, target, 1e-9, 100, 1);
    // The bracket can also close on a pole of the iterative chain, where the price
    // jumps across the target without meeting it: such a margin is no solution.
    const double error = std::fabs(solve.Evaluate(margin, 1) - target);
    if (!(error <= 1e-6 * std::max(1.0, std::fabs(target))))
        throw CFailedToConverge(kSource);
    return margin;
}
