#include "framework/legs/FRNCalculators.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/AccrualCalculators.h"
#include "framework/DateUtil.h"
#include "framework/legs/FRN.h"

using namespace qvfw;

namespace {

const char* const kSource = "FRNIterativeCalculator";

CTamberDate DayAfter(const CTamberDate& d) { return CTamberDate(static_cast<double>(WholeDay(d) + 1)); }

} // namespace

CFRNIterativeCalculator::CFRNIterativeCalculator(const boost::shared_ptr<IRate>& curve, bool iterative)
    : m_Bond(nullptr),
      m_ValueDate(0.0),
      m_SettlementDate(0.0),
      m_Price(0.0),
      m_AccruedInterest(0.0),
      m_RateMethod(new CCompoundedRateCalculationMethod()),
      m_Curve(curve),
      m_Iterative(iterative),
      m_ValueIgnoresMargin(false)
{
}

CFRN* CFRNIterativeCalculator::RequireFRN(CBond* bond, const char* source)
{
    CFRN* frn = dynamic_cast<CFRN*>(bond);
    if (!frn)
        throw CInvalidParameterError("Error - the FRN Iterative Calculator can only be used to price FRNs", source);
    return frn;
}

double CFRNIterativeCalculator::CalculateYield(CBond* bond, double cleanPrice, double accruedInterest,
                                               const CTamberDate& valueDate, const CTamberDate& settlementDate)
{
    return CalculateDiscountMargin(bond, cleanPrice, accruedInterest, valueDate, settlementDate);
}

double CFRNIterativeCalculator::CalculateDirtyPrice(CBond* bond, double margin, const CTamberDate& valueDate,
                                                    const CTamberDate& settlementDate)
{
    CFRN* frn = RequireFRN(bond, kSource);
    const CTamberDate& s = settlementDate;
    const CTamberDate maturity = frn->GetMaturityDate();

    std::vector<ConstDealMapEventPtr> coupons;
    frn->DealMap.ForEach(TEventRange::Between(DayAfter(s), maturity, EVENT_COUPON), [&coupons](const ConstDealMapEventPtr& e) {
        coupons.push_back(e);
        return true;
    });

    const boost::shared_ptr<IBusinessDayConvention> bdc = frn->GetBusinessDayConvention();
    const OffsetConventionPtr exDividend = frn->GetExDividendConvention();
    const boost::shared_ptr<IRate> discountRate = frn->GetDiscountRate();
    if (!bdc || !exDividend || !discountRate)
        throw CNullPointerError(kSource);
    const int32_t adjustedMaturity = WholeDay(bdc->GetAdjustedBusinessDay(maturity));

    // The face value in force on the day after settlement, else the note's own.
    double F = FaceValueAtSettlement(frn, DayAfter(s));

    // Curve mode discounts every period on one shifted curve.
    boost::shared_ptr<IRate> shifted;
    boost::shared_ptr<IDaysBasis> yieldBasis, accrualBasis;
    boost::shared_ptr<IRate> couponMargin;
    boost::shared_ptr<IPeriodFrequency> couponFrequency;
    if (!m_Iterative) {
        shifted = discountRate->Shift(margin * 10000.0);
    } else {
        yieldBasis = frn->GetYieldBasis();
        accrualBasis = frn->GetAccrualBasis();
        couponMargin = frn->GetCouponMargin();
        couponFrequency = frn->GetCouponFrequency();
        if (!yieldBasis || !accrualBasis || !couponMargin || !couponFrequency)
            throw CNullPointerError(kSource);
    }
    const CTamberDate dated = frn->GetDatedDate();

    double df = 1.0;
    bool first = true;
    double sum = 0.0;
    CActualDateLookup faceValues(frn->DealMap, EVENT_FACEVALUE);
    for (const ConstDealMapEventPtr& e : coupons) {
        const CCouponEvent* coupon = EventAs<CCouponEvent>(e.get());
        if (!coupon)
            continue;
        CTamberDate end = coupon->AccrualEndDate;
        if (WholeDay(end) > adjustedMaturity)
            end = CTamberDate(static_cast<double>(adjustedMaturity));
        const CTamberDate& start = coupon->AccrualStartDate;

        if (!m_Iterative) {
            df = shifted->DiscountFactor(s, end);
        } else {
            // A period whose growth factor is exactly zero is passed over: the
            // chain keeps the previous factor.
            auto chain = [&](double rate, double tau) {
                const double g = 1.0 + (rate + margin) * tau;
                if (g != 0.0)
                    df /= g;
            };
            const double year = yieldBasis->BasisDaysInYear(start, end);
            if (!first) {
                const double tau = yieldBasis->DaysBetween(start, end) / year;
                chain(coupon->RateUsed - couponMargin->Rate(start), tau);
            } else if (WholeDay(s) < WholeDay(dated)) {
                const double tau1 = yieldBasis->DaysBetween(s, dated) / year;
                const double r0 = discountRate->ForwardRate(
                    valueDate, s, dated, accrualBasis->DaysBetween(s, dated),
                    accrualBasis->CouponDaysInYear(start, end, *couponFrequency));
                chain(r0, tau1);
                const double tau = yieldBasis->DaysBetween(dated, end) / year;
                chain(coupon->RateUsed - couponMargin->Rate(start), tau);
            } else {
                const double tau = yieldBasis->DaysBetween(s, end) / year;
                const double r = discountRate->ForwardRate(
                    valueDate, s, end, accrualBasis->DaysBetween(s, end),
                    accrualBasis->CouponDaysInYear(start, end, *couponFrequency));
                chain(r, tau);
            }
        }
        first = false;
        frn->DealMap.Edit(*coupon).DiscountFactor = df;

        double amount = 0.0;
        if (!coupon->Virtual) {
            if (exDividend->IsBeforeOffsetDate(s, coupon->NominalEventDate))
                amount = coupon->Value;
            if (const CDealMapEvent* fvEvent = faceValues.LastBefore(DayAfter(coupon->ActualEventDate))) {
                const CFaceValueEvent* fv = dynamic_cast<const CFaceValueEvent*>(fvEvent);
                if (fv && fv->Value != F) {
                    if (!fv->Notional)
                        amount += F - fv->Value;
                    F = fv->Value;
                }
            }
        }
        sum += amount * df;
    }
    return sum;
}

double CFRNIterativeCalculator::BaseAccruedAmount(CBond* bond, const CTamberDate& date)
{
    if (bond->HasFirstStub() && WholeDay(date) < WholeDay(bond->GetFirstCouponDate())) {
        CStubFirstAccrualCalculator stub;
        return stub.GetAccruedAmount(bond, date);
    }
    if (bond->HasLastStub() && WholeDay(date) > WholeDay(bond->GetPenultimateCouponDate())) {
        const LastPeriodBehaviourPtr last = bond->GetLastPeriodBehaviour();
        if (!last)
            throw CNullPointerError(kSource);
        return last->GetAccruedAmount(bond, date);
    }
    const AccrualCalculatorPtr accrual = bond->GetAccrualCalculator();
    if (!accrual)
        throw CNullPointerError(kSource);
    return accrual->GetAccruedAmount(bond, date);
}

double CFRNIterativeCalculator::CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool)
{
    return BaseAccruedAmount(bond, date);
}

double CFRNIterativeCalculator::CalculateAccruedDays(CBond* bond, const CTamberDate& date)
{
    if (bond->HasFirstStub() && WholeDay(date) < WholeDay(bond->GetFirstCouponDate())) {
        CStubFirstAccrualCalculator stub;
        return stub.GetAccruedDays(bond, date);
    }
    if (bond->HasLastStub() && WholeDay(date) > WholeDay(bond->GetPenultimateCouponDate())) {
        const LastPeriodBehaviourPtr last = bond->GetLastPeriodBehaviour();
        if (!last)
            throw CNullPointerError(kSource);
        return last->GetAccruedDays(bond, date);
    }
    const AccrualCalculatorPtr accrual = bond->GetAccrualCalculator();
    if (!accrual)
        throw CNullPointerError(kSource);
    return accrual->GetAccruedDays(bond, date);
}

TPriceDerivatives CFRNIterativeCalculator::CalculateDerivatives(CBond* bond, const CTamberDate& valueDate,
                                                                const CTamberDate& settlementDate, double,
                                                                double dirtyPrice, double margin)
{
    double p0, p1, p2;
    if (m_ValueIgnoresMargin) {
        // Every revaluation would return this same value.
        p0 = p1 = p2 = dirtyPrice;
    } else {
        p0 = CalculateDirtyPrice(bond, margin, valueDate, settlementDate);
        p1 = CalculateDirtyPrice(bond, margin + 1e-6, valueDate, settlementDate);
        p2 = CalculateDirtyPrice(bond, margin + 2e-6, valueDate, settlementDate);
    }
    TPriceDerivatives d;
    d.FirstDerivative = (p1 - p0) * 1000000.0;
    d.SecondDerivative = ((p2 - p1) * 1000000.0 - d.FirstDerivative) * 1000000.0;
    return d;
}

TRiskMeasures CFRNIterativeCalculator::CalculateRiskMeasures(CBond* bond, const CTamberDate& valueDate,
                                                             const CTamberDate& settlementDate, double cleanPrice,
                                                             double dirtyPrice, double margin,
                                                             const TPriceDerivatives* derivatives)
{
    const TPriceDerivatives d = derivatives
                                    ? *derivatives
                                    : CalculateDerivatives(bond, valueDate, settlementDate, cleanPrice, dirtyPrice,
                                                           margin);
    const double price = bond->GetRiskPriceBasis() == 1 ? dirtyPrice : cleanPrice;
    TRiskMeasures r;
    if (price == 0.0) {
        r.ModifiedDuration = 0.0;
        r.Convexity = 0.0;
    } else {
        r.ModifiedDuration = -d.FirstDerivative / price;
        r.Convexity = d.SecondDerivative / price;
    }
    const boost::shared_ptr<IDaysBasis> yieldBasis = bond->GetYieldBasis();
    const boost::shared_ptr<IPeriodFrequency> frequency = bond->GetCouponFrequency();
    if (!yieldBasis || !frequency)
        throw CNullPointerError(kSource);
    const double p =
        frequency->GetPeriodsInYear(yieldBasis->BasisDaysInYear(settlementDate, bond->GetMaturityDate()));
    r.MacaulayDuration = (margin / (100.0 * p) + 1.0) * r.ModifiedDuration;
    r.PVBP = d.FirstDerivative * -0.0001;
    return r;
}

double CFRNIterativeCalculator::CalculateDiscountMargin(CBond* bond, double cleanPrice, double accruedInterest,
                                                        const CTamberDate& valueDate,
                                                        const CTamberDate& settlementDate)
{
    m_Bond = bond;
    m_ValueDate = valueDate;
    m_SettlementDate = settlementDate;
    m_AccruedInterest = accruedInterest;
    const double target = cleanPrice + accruedInterest;
    // The root finder raises CFailedToConverge when no margin within the limits
    // reproduces the price; that is passed on, never returned as a margin.
    CBisection solver;
    const double margin = solver.Solve(this, 1.0, 0.0, true, 10.0, true, -10.0, target, 1e-9, 100, 1);
    // The bracket can also close on a pole of the iterative chain, where the price
    // jumps across the target without meeting it: such a margin is no solution.
    const double error = std::fabs(Evaluate(margin, 1) - target);
    if (!(error <= 1e-6 * std::max(1.0, std::fabs(target))))
        throw CFailedToConverge(kSource);
    return margin;
}

double CFRNIterativeCalculator::Evaluate(double x, int32_t)
{
    if (!m_Bond)
        return 0.0;
    return CalculateDirtyPrice(m_Bond, x, m_ValueDate, m_SettlementDate);
}

double CFRNIterativeCalculator::Derivative(double x, int32_t)
{
    if (!m_Bond)
        return 0.0;
    return CalculateDerivatives(m_Bond, m_ValueDate, m_SettlementDate, 0.0, m_Price, x).FirstDerivative;
}
