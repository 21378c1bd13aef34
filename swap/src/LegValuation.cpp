// Swap leg pricing: one valuation on the leg's own market and the shifted-curve risk.
#include "LegValuation.h"

#include <utility>
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include <framework/DateUtil.h>
#include <framework/FrameworkErrors.h>
#include <framework/legs/LegCalculators.h>
#include <framework/legs/LegValuation.h>

namespace belmund
{

namespace
{

const char* const kSource = "SwapValueFns";

// The day counts of Belmund's legs follow the basis' own leap-year rule.
const LeapYearConventionEnum kLeapYearConvention = LeapYear_BasisDefault;

template <class T>
void RequireObject(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CInvalidParameterError(STR_NullPointer, kSource);
}

IDaysBasisPtr BasisOf(int32_t code)
{
    return CDaysBasisFactory::GetDaysBasis(static_cast<DaysBasisEnum>(code), kLeapYearConvention);
}

// The value of a shifted valuation of a made leg: on the built leg itself when its
// coupons can be worked out again on the market (or need not be), else on the leg made
// again on the shifted curves.
double ShiftedValue(const TLegPricing& p, const CFRN& leg, bool revalue, const TValuationContext& market,
                    const boost::shared_ptr<IRate>& projection, const boost::shared_ptr<IRate>& discount)
{
    const bool initialExchange = NotionalPaymentFlags(p.NotionalPayment).InitialExchange;
    const bool needsRateSources = market.ProjectionCurve || market.PastRates || market.CouponMargin;
    // Only the discounting moves: the build's figures are discounted as they stand.
    if (!needsRateSources) {
        const CRate unit(1.0);
        return ValueLegPayments(leg.Terms(), leg.DealMap, CTamberDate(p.SettlementDate), initialExchange,
                                *market.DiscountCurve,
                                market.ExchangeRate ? *market.ExchangeRate : static_cast<const IRate&>(unit), nullptr,
                                nullptr)
            .Value;
    }
    if (revalue)
        return CLegValuation(leg, market, CTamberDate(p.ValueDate), CTamberDate(p.SettlementDate), initialExchange)
            .Value()
            .Value;
    const FRNPtr remade = p.Make(projection, discount);
    return PriceMadeLeg(*remade, p.ValueDate, p.SettlementDate).Value.Value;
}

}  // namespace

TLegSchedule LegScheduleOf(const TLegArguments& a, IPeriodFrequencyPtr (*frequencies)(int32_t))
{
    TLegSchedule s;
    s.ValueDate = a.ValueDate;
    s.SettlementDate = a.SettlementDate;
    s.EffectiveDate = a.EffectiveDate;
    s.FirstCouponDate = a.FirstCouponDate;
    s.PenultimateCouponDate = a.PenultimateCouponDate;
    s.MaturityDate = a.MaturityDate;
    s.BuildForward = a.BuildForward;
    s.BusinessDayConvention = GetBDC(a.BusinessDayConvention, a.Holidays);
    s.ResetFrequency = frequencies(a.ResetFrequency);
    s.PaymentFrequency = frequencies(a.PaymentFrequency);
    s.ResetOffsetDays = a.ResetOffset;
    s.ResetBasis = BasisOf(a.ResetBasis);
    s.AccrualBasis = BasisOf(a.AccrualBasis);
    s.CouponBasis = BasisOf(a.CouponBasis);
    s.YieldBasis = BasisOf(a.YieldBasis);
    s.NotionalPayment = a.NotionalPayment;
    s.NotionalSchedule = a.NotionalSchedule;
    s.Holidays = a.Holidays;
    return s;
}

TLegPrice PriceMadeLeg(const CFRN& leg, double valueDate, double settlementDate)
{
    TLegPrice p = {};
    const CTamberDate value(valueDate);
    const CTamberDate settlement(settlementDate);
    // Past maturity the leg pays nothing more: every figure stays 0.0.
    if (WholeDay(valueDate) >= WholeDay(leg.GetMaturityDate()))
        return p;
    const LegCalculatorPtr calculator = RequireLegCalculator(GetValuationCalculator(leg, value));
    p.Value = calculator->ValueLeg(leg, settlement);
    leg.CalculateAtValue(p.Result, value, settlement, 0.0, p.Value.Value);
    p.Result.Yield *= 10000.0;
    return p;
}

TLegPricing LegPricingOf(double valueDate, double settlementDate, int32_t notionalPayment,
                         const boost::shared_ptr<IRate>& projectionCurve, const boost::shared_ptr<IRate>& discountCurve,
                         const boost::shared_ptr<IRate>& pastRates, const boost::shared_ptr<IRate>& exchangeRate,
                         LegMaker make)
{
    TLegPricing p;
    p.ValueDate = valueDate;
    p.SettlementDate = settlementDate;
    p.NotionalPayment = notionalPayment;
    p.ProjectionCurve = projectionCurve;
    p.DiscountCurve = discountCurve;
    p.PastRates = pastRates;
    p.ExchangeRate = exchangeRate;
    p.Make = std::move(make);
    return p;
}

BondPriceResult PriceFloatingLeg(const TLegPricing& p, bool risk, bool shiftProjection, double* capturedValue)
{
    RequireObject(p.ProjectionCurve);
    RequireObject(p.DiscountCurve);
    const FRNPtr leg = p.Make(p.ProjectionCurve, p.DiscountCurve);
    TLegPrice base = PriceMadeLeg(*leg, p.ValueDate, p.SettlementDate);
    if (capturedValue)
        *capturedValue = base.Value.Value;
    if (risk)
    {
        const bool revalue = CLegValuation::CanRevalue(*leg);
        ReplaceRiskFigures(base.Result, [&](double basisPoints) {
            const boost::shared_ptr<IRate> projection =
                shiftProjection ? ShiftedCurve(p.ProjectionCurve, basisPoints) : p.ProjectionCurve;
            // One curve that both forecasts and discounts is shifted once: the copy is
            // the same, and its remembered discount factors then serve both.
            const boost::shared_ptr<IRate> discount = shiftProjection && p.DiscountCurve == p.ProjectionCurve
                                                          ? projection
                                                          : ShiftedCurve(p.DiscountCurve, basisPoints);
            TValuationContext market;
            market.DiscountCurve = discount.get();
            market.ExchangeRate = p.ExchangeRate.get();
            if (shiftProjection)
                market.ProjectionCurve = projection.get();
            return ShiftedValue(p, *leg, revalue, market, projection, discount);
        });
    }
    return base.Result;
}

BondPriceResult PriceFixedLeg(const TLegPricing& p, bool risk, const std::function<FRNPtr()>& unitLeg,
                              double* annuity, double* ratio)
{
    RequireObject(p.DiscountCurve);
    const FRNPtr leg = p.Make(p.ProjectionCurve, p.DiscountCurve);
    TLegPrice base = PriceMadeLeg(*leg, p.ValueDate, p.SettlementDate);
    TLegValue& v = base.Value;
    // A coupon rate of 0 leaves amount / rate as 0 / 0: the annuity is taken from the
    // same coupons paid at a rate of 1 instead.
    if (v.ZeroRateCoupons > 0 && unitLeg)
        v.Annuity = PriceMadeLeg(*unitLeg(), p.ValueDate, p.SettlementDate).Value.Annuity;
    if (annuity)
        *annuity = v.Annuity;
    // No paid coupon left (on or after maturity): no ratio, reported as 0.0 like every
    // figure that cannot be produced there.
    if (ratio)
        *ratio = v.Annuity != 0.0 ? v.PrincipalValue / v.Annuity : 0.0;
    if (risk)
    {
        // Coupons that read no rate set stay as they are on any curve: only the
        // discounting moves.
        const CouponAmountCalculatorPtr coupons = leg->GetCouponAmountCalculator();
        const bool readsRateSets = !coupons || coupons->ReadsRateEvents();
        const bool revalue = CLegValuation::CanRevalue(*leg);
        ReplaceRiskFigures(base.Result, [&](double basisPoints) {
            const boost::shared_ptr<IRate> shifted = ShiftedCurve(p.DiscountCurve, basisPoints);
            TValuationContext market;
            market.DiscountCurve = shifted.get();
            market.ExchangeRate = p.ExchangeRate.get();
            // A projection curve of its own (a knock-out leg's) moves with the discounting.
            const boost::shared_ptr<IRate> projection =
                p.ProjectionCurve == p.DiscountCurve ? shifted : ShiftedCurve(p.ProjectionCurve, basisPoints);
            if (readsRateSets)
            {
                market.ProjectionCurve = projection.get();
                market.PastRates = p.PastRates.get();
            }
            return ShiftedValue(p, *leg, revalue, market, projection, shifted);
        });
    }
    return base.Result;
}

void ReplaceRiskFigures(BondPriceResult& result, const ShiftedLegValuer& valueShifted)
{
    const double v0 = result.DirtyAmount;
    if (v0 == 0.0)
        return;
    const TCurveShiftFigures r = CurveShiftRisk(v0, valueShifted);
    result.MacaulayDuration = r.Duration;
    result.ModifiedDuration = 0.0;
    result.Convexity = r.Convexity;
    result.PVBP = r.ValueChange;
}

boost::shared_ptr<IRate> ShiftedCurve(const boost::shared_ptr<IRate>& curve, double basisPoints)
{
    RequireObject(curve);
    if (basisPoints == 0.0)
        return curve;
    const boost::shared_ptr<IRate> shifted = curve->Shift(basisPoints);
    RequireObject(shifted);
    return shifted;
}

TPaymentFactors PaymentFactors(const CCouponEvent& coupon, double settlementDate, const CTamberDate& maturityDate,
                               const IRate& discountCurve, const IRate& exchangeRate)
{
    TPaymentFactors f;
    const CTamberDate settlement(settlementDate);
    const int32_t s = WholeDay(settlement);
    if (!(s < WholeDay(maturityDate)))
        return f;
    const double paid = coupon.ActualEventDate.GetSerial();
    if (paid < static_cast<double>(s + 1) || paid > 2.0 * maturityDate.GetSerial())
        return f;
    f.DiscountFactor = discountCurve.DiscountFactor(settlement, coupon.ActualEventDate);
    f.ExchangeRate = exchangeRate.Rate(coupon.ActualEventDate);
    return f;
}

const CFaceValueEvent* CFaceValueLookup::Before(double serial)
{
    const CDealMapEvent* event = m_Lookup.LastBefore(serial);
    if (!event)
        return nullptr;
    const CFaceValueEvent* faceValue = qvfw::EventAs<CFaceValueEvent>(event);
    if (!faceValue)
        throw CPointerConversionFailure(m_Source);
    return faceValue;
}

}  // namespace belmund
