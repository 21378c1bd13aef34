// The plain interest-rate swap leg exports: the two leg prices with their shifted-curve
// risk, the two cash-flow maps and the coupon and reset date lists.
#include <algorithm>
#include <vector>

#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include <framework/FrameworkErrors.h>
#include <framework/legs/LegFactory.h>
#include <framework/legs/LegValuation.h>

#include "ExportFrame.h"
#include "LegValuation.h"

using namespace belmund;

namespace
{

const char* const kSource = "FuncSwap";

void CheckLegConventions(int32_t resetFrequency, int32_t paymentFrequency, int32_t businessDayCode)
{
    CheckEndOfMonthConvention(resetFrequency, businessDayCode);
    CheckEndOfMonthConvention(paymentFrequency, businessDayCode);
}

void RequireResult(const void* result)
{
    if (!result)
        throw CNullPointerError(kSource);
}

boost::shared_ptr<IRate> NewRate(double rate) { return boost::shared_ptr<IRate>(new CRate(rate)); }

CTamberDate DayAfter(double serial) { return CTamberDate(static_cast<double>(WholeDay(serial) + 1)); }

// Where the listing of a leg's coupons starts: the day after settlement, or the dated
// date while a first stub has not yet paid.
CTamberDate ListingStartDate(const CFRN& leg, double valueDate, double settlementDate)
{
    if (leg.HasFirstStub() && WholeDay(valueDate) < WholeDay(leg.GetFirstCouponDate().GetSerial()))
        return leg.GetDatedDate();
    return DayAfter(settlementDate);
}

std::vector<const CCouponEvent*> CouponsOf(const CDealMap& map)
{
    std::vector<const CCouponEvent*> coupons;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
    {
        if (!it->second)
            continue;  // an empty entry carries nothing to list
        const CCouponEvent* coupon = dynamic_cast<const CCouponEvent*>(it->second.get());
        if (!coupon)
            throw CPointerConversionFailure(kSource);
        coupons.push_back(coupon);
    }
    return coupons;
}

// The cash-flow map of a leg whose deal map is built: coupons with their face value,
// the principal paid with them and their present values on the leg's discount curve.
void WriteLegCashflows(const CFRN& leg, double valueDate, double settlementDate, double maturityDate, int32_t notionalPayment, const IRate& discountCurve,
                       TRowBuffer* rows, int32_t* count)
{
    const CDealMap& map = leg.DealMap;
    const CDealMap couponMap = map.ExtractActualRange(ListingStartDate(leg, valueDate, settlementDate),
                           CTamberDate(2.0 * maturityDate), EVENT_COUPON, false, true);

    CFaceValueLookup faceValues(map, kSource);
    double previousFace = leg.GetFaceValue();
    if (const CFaceValueEvent* opening = faceValues.Before(settlementDate))
        if (!opening->Notional)
            previousFace = opening->Value;

    auto writer = RowWriter<TLegCashflowRow>(rows, count, ERowCount::Reset);
    int32_t numberingBase = 1;
    const CRate unit(1.0);  // the plain legs pay in their notional's currency

    // The initial exchange goes first, numbered with the first coupon, on the day the leg's
    // valuation pays it. It is subject to the capacity like every other row, so a capacity
    // of 0 writes nothing.
    const CTamberDate exchange = InitialExchangeDate(leg.Terms());
    if (notionalPayment == 3 && WholeDay(settlementDate) < WholeDay(exchange))
    {
        TLegCashflowRow row = {};
        row.PeriodNumber = 1;
        row.AccrualStart = exchange.GetSerial();
        row.PaymentDate = exchange.GetSerial();
        row.CashFlow = -previousFace;
        row.PresentValue = -previousFace * discountCurve.DiscountFactor(CTamberDate(settlementDate), exchange);
        if (writer.Append(row))
            numberingBase = 0;
    }

    for (const CCouponEvent* coupon : CouponsOf(couponMap))
    {
        if (!writer.HasRoom())
            break;
        const double paid = coupon->ActualEventDate.GetSerial();
        TLegCashflowRow row = {};
        row.PeriodNumber = numberingBase + writer.Count();
        // The dates the coupon was worked out and discounted on: its whole accrual
        // period, quasi-coupon periods folded in, and its payment date, adjusted past
        // maturity where the convention moves it.
        row.AccrualStart = AccruedPeriodOf(leg.Terms(), map, *coupon).Start.GetSerial();
        row.PaymentDate = paid;
        row.RateUsed = coupon->RateUsed;
        row.CouponAmount = coupon->Value;

        row.FaceValue = leg.GetFaceValue();
        if (const CFaceValueEvent* before = faceValues.Before(static_cast<double>(WholeDay(paid))))
            row.FaceValue = before->Value;

        double faceAfter = leg.GetFaceValue();
        if (const CFaceValueEvent* after = faceValues.Before(DayAfter(paid).GetSerial()))
            if (!after->Notional)
                faceAfter = after->Value;

        row.CashFlow = row.CouponAmount + (previousFace - faceAfter);
        row.PresentValue =
            row.CashFlow * PaymentFactors(*coupon, settlementDate, leg.GetMaturityDate(), discountCurve, unit).DiscountFactor;
        writer.Append(row);
        previousFace = faceAfter;
    }
}

// The checks of a leg's arguments, made before the leg is made; a fixed leg has no
// reset offset.
void CheckLegArguments(const TLegArguments& a, bool withResetOffset)
{
    CheckLegDates(a.ValueDate, a.SettlementDate, a.EffectiveDate, a.FirstCouponDate, a.PenultimateCouponDate,
                  a.MaturityDate);
    CheckSettlementNotAfterMaturity(a.SettlementDate, a.MaturityDate);
    if (withResetOffset)
        CheckBusinessDayCount(a.ResetOffset, "Reset Offset");
    CheckLegConventions(a.ResetFrequency, a.PaymentFrequency, a.BusinessDayConvention);
    CheckInterestPaymentFrequency(a.PaymentFrequency);
}

// The terms of the floating leg maker: the schedule on the swap codes and the rate
// sources. BuildNow is each export's own.
TFloatingLegTerms FloatingTerms(const TLegArguments& a, const BelmundRatePtr& couponMargin,
                                const BelmundRatePtr& pastResetRates, const BelmundRatePtr& projectionCurve,
                                const BelmundRatePtr& discountCurve)
{
    TFloatingLegTerms terms;
    static_cast<TLegSchedule&>(terms) = LegScheduleOf(a, &GetSwapFrequency);
    terms.PastRates = pastResetRates;
    terms.ProjectionCurve = projectionCurve;
    terms.CouponMargin = couponMargin;
    terms.DiscountCurve = discountCurve;
    terms.ExchangeRate = NewRate(1.0);
    return terms;
}

// The terms of the fixed leg maker: the schedule on the library's frequency codes, one
// basis for resets and accruals, the coupon rate and the one curve.
TFixedLegTerms FixedTerms(const TLegArguments& a, const BelmundRatePtr& couponRate, const BelmundRatePtr& curve,
                          bool equalCoupons)
{
    TFixedLegTerms terms;
    static_cast<TLegSchedule&>(terms) = LegScheduleOf(a, &GetFrequency);
    terms.EqualCoupons = equalCoupons;
    terms.CouponRate = couponRate;
    terms.Curve = curve;
    terms.ExchangeRate = NewRate(1.0);
    return terms;
}

// A made and built floating leg of the terms on the curves given.
FRNPtr FloatingLegOn(TFloatingLegTerms terms, const BelmundRatePtr& projection, const BelmundRatePtr& discount)
{
    terms.ProjectionCurve = projection;
    terms.DiscountCurve = discount;
    terms.BuildNow = true;
    const FRNPtr leg(new CFRN());
    MakeFloatingLeg(terms, leg);
    return leg;
}

// A made and built fixed leg of the terms on the curve given.
FRNPtr FixedLegOn(TFixedLegTerms terms, const BelmundRatePtr& curve)
{
    terms.Curve = curve;
    terms.BuildNow = true;
    const FRNPtr leg(new CFRN());
    MakeFixedLeg(terms, leg);
    return leg;
}

// The arguments of a leg's price and map exports, filled by name (BELMUND_FILL_LEG_SCHEDULE)
// and checked: the codes a leg of either kind takes, then the floating leg's reset and
// accrual bases and reset offset, or the fixed leg's one basis for resets and accruals (no
// reset offset).
#define BELMUND_FILL_LEG_CODES(a)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        BELMUND_FILL_LEG_SCHEDULE(a);                                                                                  \
        (a).ResetFrequency = resetFrequency;                                                                           \
        (a).PaymentFrequency = paymentFrequency;                                                                       \
        (a).BusinessDayConvention = businessDayConvention;                                                             \
        (a).NotionalPayment = notionalPayment;                                                                         \
        (a).CouponBasis = couponBasis;                                                                                 \
        (a).YieldBasis = yieldBasis;                                                                                   \
        (a).NotionalSchedule = notionalSchedule;                                                                       \
    } while (false)
#define BELMUND_FLOATING_LEG_ARGUMENTS                                                                                 \
    [&] {                                                                                                              \
        TLegArguments a;                                                                                               \
        BELMUND_FILL_LEG_CODES(a);                                                                                     \
        a.ResetBasis = resetBasis;                                                                                     \
        a.AccrualBasis = accrualBasis;                                                                                 \
        a.ResetOffset = resetOffset;                                                                                   \
        CheckLegArguments(a, true);                                                                                    \
        return a;                                                                                                      \
    }()
#define BELMUND_FIXED_LEG_ARGUMENTS                                                                                    \
    [&] {                                                                                                              \
        TLegArguments a;                                                                                               \
        BELMUND_FILL_LEG_CODES(a);                                                                                     \
        a.ResetBasis = a.AccrualBasis = resetAndAccrualBasis;                                                          \
        CheckLegArguments(a, false);                                                                                   \
        return a;                                                                                                      \
    }()

// The schedule-only leg of the date exports: no notional, no rates of its own. Its day
// counts are actual days, so that no period of a day (30 to 31 of a month on a 30/360
// count) counts none for the fixings its rate sets are laid with.
FRNPtr MakeScheduleLeg(TLegArguments a, bool withRateSets)
{
    const boost::shared_ptr<IRate> zero = NewRate(0.0);
    a.NotionalSchedule = zero;
    a.ResetBasis = a.AccrualBasis = a.CouponBasis = a.YieldBasis = Basis_Act_365F;
    TFloatingLegTerms legTerms = FloatingTerms(a, zero, zero, zero, zero);
    legTerms.NoRateSets = !withRateSets;
    legTerms.BuildNow = true;
    const FRNPtr leg(new CFRN());
    MakeFloatingLeg(legTerms, leg);
    return leg;
}

}  // namespace

extern "C" {

BELMUND_API bool FloatingLegPrice(double valueDate, double settlementDate, double effectiveDate,
                                  double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                  int32_t resetFrequency, int32_t paymentFrequency, BelmundRatePtr couponMargin,
                                  BelmundRatePtr notionalSchedule, int32_t notionalPayment,
                                  BelmundRatePtr pastResetRates, BelmundRatePtr projectionCurve,
                                  BelmundRatePtr discountCurve, int32_t resetBasis, int32_t accrualBasis,
                                  int32_t couponBasis, int32_t yieldBasis, int32_t businessDayConvention,
                                  int32_t resetOffset, bool buildForward, BelmundHolidaysPtr holidays, bool risk,
                                  bool shiftProjection, double* capturedValue, BondPriceResult* result,
                                  char* errorText)
{
    return RunGuarded(errorText, [&] {
        const TLegArguments a = BELMUND_FLOATING_LEG_ARGUMENTS;
        RequireResult(result);

        const TFloatingLegTerms terms =
            FloatingTerms(a, couponMargin, pastResetRates, projectionCurve, discountCurve);
        const TLegPricing pricing = LegPricingOf(
            valueDate, settlementDate, notionalPayment, projectionCurve, discountCurve, pastResetRates,
            terms.ExchangeRate, [&terms](const BelmundRatePtr& projection, const BelmundRatePtr& discount) {
                return FloatingLegOn(terms, projection, discount);
            });
        *result = PriceFloatingLeg(pricing, risk, shiftProjection, capturedValue);
        CheckFinitePrice(*result, {{capturedValue, "Captured Value"}});
    });
}

BELMUND_API bool FixedLegPrice(double valueDate, double settlementDate, double effectiveDate,
                               double firstCouponDate, double penultimateCouponDate, double maturityDate,
                               int32_t resetFrequency, int32_t paymentFrequency, BelmundRatePtr notionalSchedule,
                               int32_t notionalPayment, BelmundRatePtr couponRate, BelmundRatePtr curve,
                               int32_t resetAndAccrualBasis, int32_t couponBasis, int32_t yieldBasis,
                               int32_t businessDayConvention, bool equalCoupons, bool buildForward,
                               BelmundHolidaysPtr holidays, bool risk, double* annuity, double* ratio,
                               BondPriceResult* result, char* errorText)
{
    return RunGuarded(errorText, [&] {
        const TLegArguments a = BELMUND_FIXED_LEG_ARGUMENTS;
        RequireResult(result);

        const TFixedLegTerms terms = FixedTerms(a, couponRate, curve, equalCoupons);
        // The frequency codes a price accepts: it reads them as swap codes too.
        GetSwapFrequency(resetFrequency);
        GetSwapFrequency(paymentFrequency);
        const TLegPricing pricing = LegPricingOf(
            valueDate, settlementDate, notionalPayment, curve, curve, couponRate, terms.ExchangeRate,
            [&terms](const BelmundRatePtr&, const BelmundRatePtr& discount) { return FixedLegOn(terms, discount); });
        const auto unitLeg = [&terms]() {
            TFixedLegTerms unit = terms;
            unit.CouponRate = NewRate(1.0);
            return FixedLegOn(unit, unit.Curve);
        };
        *result = PriceFixedLeg(pricing, risk, unitLeg, annuity, ratio);
        CheckFinitePrice(*result, {{annuity, "Annuity"}, {ratio, "Ratio"}});
    });
}

BELMUND_API bool FloatingLegCFM(double valueDate, double settlementDate, double effectiveDate,
                                double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                int32_t resetFrequency, int32_t paymentFrequency, BelmundRatePtr couponMargin,
                                BelmundRatePtr notionalSchedule, int32_t notionalPayment,
                                BelmundRatePtr pastResetRates, BelmundRatePtr projectionCurve,
                                BelmundRatePtr discountCurve, int32_t resetBasis, int32_t accrualBasis,
                                int32_t couponBasis, int32_t yieldBasis, int32_t businessDayConvention,
                                int32_t resetOffset, bool buildForward, BelmundHolidaysPtr holidays,
                                TRowBuffer* rows, int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        const TLegArguments a = BELMUND_FLOATING_LEG_ARGUMENTS;
        CheckRowOutput(rows, count);

        const FRNPtr leg = FloatingLegOn(FloatingTerms(a, couponMargin, pastResetRates, projectionCurve, discountCurve),
                                         projectionCurve, discountCurve);
        WriteLegCashflows(*leg, valueDate, settlementDate, maturityDate, notionalPayment,
                          *discountCurve, rows, count);
    });
}

BELMUND_API bool FixedLegCFM(double valueDate, double settlementDate, double effectiveDate,
                             double firstCouponDate, double penultimateCouponDate, double maturityDate,
                             int32_t resetFrequency, int32_t paymentFrequency, BelmundRatePtr notionalSchedule,
                             int32_t notionalPayment, BelmundRatePtr couponRate, BelmundRatePtr curve,
                             int32_t resetAndAccrualBasis, int32_t couponBasis, int32_t yieldBasis,
                             int32_t businessDayConvention, bool equalCoupons, bool buildForward,
                             BelmundHolidaysPtr holidays, TRowBuffer* rows, int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        const TLegArguments a = BELMUND_FIXED_LEG_ARGUMENTS;
        CheckRowOutput(rows, count);

        const FRNPtr leg = FixedLegOn(FixedTerms(a, couponRate, curve, equalCoupons), curve);
        // The frequency codes the price accepts: its valuation reads them as swap codes
        // once the maker has read them.
        GetSwapFrequency(resetFrequency);
        GetSwapFrequency(paymentFrequency);
        WriteLegCashflows(*leg, valueDate, settlementDate, maturityDate, notionalPayment, *curve,
                          rows, count);
    });
}

BELMUND_API bool SwapCouponDates(double valueDate, double settlementDate, double effectiveDate,
                                 double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                 int32_t resetFrequency, int32_t paymentFrequency, int32_t businessDayConvention,
                                 bool buildForward, BelmundHolidaysPtr holidays, TRowBuffer* rows, int32_t* count,
                                 char* errorText)
{
    return RunGuarded(errorText, [&] {
        CheckLegDates(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate);
        CheckSettlementNotAfterMaturity(settlementDate, maturityDate);
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        auto writer = RowWriter<TCouponDateRow>(rows, count, ERowCount::Continue);

        TLegArguments a;
        BELMUND_FILL_LEG_SCHEDULE(a);
        a.ResetFrequency = resetFrequency;
        a.PaymentFrequency = paymentFrequency;
        a.BusinessDayConvention = businessDayConvention;
        const FRNPtr leg = MakeScheduleLeg(a, false);
        const CDealMap couponMap = leg->DealMap.ExtractRange(ListingStartDate(*leg, valueDate, settlementDate),
                                  CTamberDate(maturityDate), EVENT_COUPON, false, true);

        // One row a coupon, over the days it accrues: the quasi-coupon periods of a long
        // stub are folded into the coupon they belong to, and the final period ends
        // where it accrues to.
        int32_t number = 1;
        for (const CCouponEvent* coupon : CouponsOf(couponMap))
        {
            if (!writer.HasRoom())
                break;
            const TAccruedPeriod period = AccruedPeriodOf(leg->Terms(), leg->DealMap, *coupon);
            TCouponDateRow row = {};
            row.PeriodNumber = number++;
            row.AccrualStart = period.Start.GetSerial();
            row.AccrualEnd = period.End.GetSerial();
            writer.Append(row);
        }
    });
}

BELMUND_API bool SwapResetDates(double valueDate, double settlementDate, double effectiveDate,
                                double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                int32_t resetFrequency, int32_t paymentFrequency, int32_t businessDayConvention,
                                int32_t resetOffset, bool buildForward, BelmundHolidaysPtr holidays,
                                TRowBuffer* rows, int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        CheckLegDates(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate);
        CheckBusinessDayCount(resetOffset, "Reset Offset");
        CheckSettlementNotAfterMaturity(settlementDate, maturityDate);
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        auto writer = RowWriter<TResetDateRow>(rows, count, ERowCount::Continue);

        TLegArguments a;
        BELMUND_FILL_LEG_SCHEDULE(a);
        a.ResetFrequency = resetFrequency;
        a.PaymentFrequency = paymentFrequency;
        a.BusinessDayConvention = businessDayConvention;
        a.ResetOffset = resetOffset;
        const FRNPtr leg = MakeScheduleLeg(a, true);
        CDealMap couponMap;
        leg->DealMap.CopyEventsOfKind(couponMap, EVENT_COUPON, false);
        const std::vector<const CCouponEvent*> coupons = CouponsOf(couponMap);

        // From the start of the coupon period running at settlement.
        CTamberDate start = DayAfter(settlementDate);
        if (leg->HasFirstStub() && WholeDay(settlementDate) <= WholeDay(leg->GetFirstCouponDate().GetSerial()))
        {
            start = CTamberDate(effectiveDate);
        }
        else
        {
            for (const CCouponEvent* coupon : coupons)
                if (WholeDay(coupon->NominalEventDate) > WholeDay(settlementDate))
                {
                    const CTamberDate previous =
                        leg->GetCouponFrequency()->GetNthNextPeriodStartDate(coupon->NominalEventDate, -1);
                    start = CTamberDate(static_cast<double>(WholeDay(previous)));
                    break;
                }
        }

        const CDealMap resetMap = leg->DealMap.ExtractRange(start, CTamberDate(maturityDate), EVENT_RATESET, false, true);

        int32_t number = 1;
        bool written = false;
        std::size_t current = 0;
        bool walking = !coupons.empty();
        for (CDealMap::Position it = resetMap.Begin(); it != resetMap.End() && writer.HasRoom(); ++it)
        {
            if (!it->second)
                continue;
            const CRateSetEvent* reset = dynamic_cast<const CRateSetEvent*>(it->second.get());
            if (!reset)
                throw CPointerConversionFailure(kSource);

            // The coupon period the reset serves: the first whose accrual reaches the
            // reset's rate period end.
            while (walking && WholeDay(reset->RateEndDate) >
                                  WholeDay(coupons[current]->AccrualEndDate))
            {
                if (!coupons[current]->Virtual && written)
                    ++number;
                if (current + 1 < coupons.size())
                    ++current;
                else
                    walking = false;
            }

            TResetDateRow row = {};
            row.PeriodNumber = number;
            row.ResetDate = reset->ResetDate.GetSerial();
            row.RateStartDate = reset->RateStartDate.GetSerial();
            row.RateEndDate = reset->RateEndDate.GetSerial();
            row.Fixed = WholeDay(row.ResetDate) <= WholeDay(valueDate);
            writer.Append(row);
            written = true;
        }
    });
}

}  // extern "C"
