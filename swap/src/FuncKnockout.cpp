// Knock-out swap legs: KnockoutFloatingLegPrice, KnockoutFixedLegPrice and their
// cash-flow maps.
//
// A knock-out leg is an interest-rate swap leg whose coupon-amount calculator pays
// nothing for a period whose index rate plus margin reaches the knock-out level. The
// legs are made by the knock-out leg makers; the price exports value them with the
// shared leg valuation (factory step, valuation step, shifted-curve risk), the maps
// list the deal map the maker built.
#include "ExportFrame.h"
#include "LegValuation.h"

#include <cmath>
#include <limits>

#include <tovic/Rate.h>
#include <tovic/ZeroCurve.h>

#include <framework/DealMap.h>
#include <framework/DealMapEvents.h>
#include <framework/FrameworkErrors.h>
#include <framework/legs/FRN.h>
#include <framework/legs/LegFactory.h>
#include <framework/legs/LegValuation.h>

namespace
{

using namespace belmund;

const char* const kSource = "FuncSwap";

// The conventions, then every date argument: each date is a date of the calendar
// before the leg is made, so that later comparisons in whole days (the maps' of up to
// twice the maturity too) are defined; then the payment frequency of the coupons.
void CheckLegArguments(const TLegArguments& a)
{
    CheckEndOfMonthConvention(a.ResetFrequency, a.BusinessDayConvention);
    CheckEndOfMonthConvention(a.PaymentFrequency, a.BusinessDayConvention);
    CheckLegDates(a.ValueDate, a.SettlementDate, a.EffectiveDate, a.FirstCouponDate, a.PenultimateCouponDate,
                  a.MaturityDate);
    CheckSettlementNotAfterMaturity(a.SettlementDate, a.MaturityDate);
    CheckInterestPaymentFrequency(a.PaymentFrequency);
}

template <class T>
void RequireObject(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CNullPointerError(STR_NullPointer, kSource);
}

void RequirePointer(const void* p)
{
    if (p == nullptr)
        throw CNullPointerError(STR_NullPointer, kSource);
}

// The schedule arguments both knock-out legs take, filled by name (BELMUND_FILL_LEG_SCHEDULE);
// one day count serves all four.
#define BELMUND_KNOCKOUT_ARGUMENTS                                                                                     \
    [&] {                                                                                                              \
        TLegArguments a;                                                                                               \
        BELMUND_FILL_LEG_SCHEDULE(a);                                                                                  \
        a.ResetFrequency = resetFrequency;                                                                             \
        a.PaymentFrequency = paymentFrequency;                                                                         \
        a.NotionalPayment = notionalPayment;                                                                           \
        a.ResetBasis = a.AccrualBasis = a.CouponBasis = a.YieldBasis = dayCount;                                       \
        a.BusinessDayConvention = businessDayConvention;                                                               \
        a.NotionalSchedule = notionalSchedule;                                                                         \
        return a;                                                                                                      \
    }()

// The terms of the knock-out leg makers: the schedule on the swap codes and the rate
// sources; the fixed leg's coupon rate is its own.
TKnockoutLegTerms KnockoutTerms(const TLegArguments& a, const BelmundRatePtr& couponMargin,
                                const BelmundRatePtr& pastResetRate, const BelmundRatePtr& projectionCurve,
                                const BelmundRatePtr& discountCurve, const BelmundRatePtr& knockoutRate)
{
    TKnockoutLegTerms terms;
    static_cast<TLegSchedule&>(terms) = LegScheduleOf(a, &GetSwapFrequency);
    terms.PastRates = pastResetRate;
    terms.ProjectionCurve = projectionCurve;
    terms.CouponMargin = couponMargin;
    terms.DiscountCurve = discountCurve;
    terms.KnockoutLevel = knockoutRate;
    return terms;
}

// A made and built knock-out leg of the terms on the curves given.
FRNPtr KnockoutLegOn(TKnockoutLegTerms terms, bool fixedLeg, const BelmundRatePtr& projection,
                     const BelmundRatePtr& discount)
{
    terms.ProjectionCurve = projection;
    terms.DiscountCurve = discount;
    terms.BuildNow = true;
    const FRNPtr leg(new CFRN());
    if (fixedLeg)
        MakeKnockoutFixedLeg(terms, leg);
    else
        MakeKnockoutFloatingLeg(terms, leg);
    return leg;
}

// The map of a made leg: a coupon row for each coupon listed, preceded by the initial
// exchange when it is paid. Neither date of a row is bounded by the leg's dates.
void WriteKnockoutCashflows(const CFRN& leg, double valueDate, double settlementDate, double maturityDate, int32_t notionalPayment, bool exchangeNeedsZeroCurve,
                            const BelmundRatePtr& discountCurve, TRowBuffer* rows, int32_t* count)
{
    auto writer = RowWriter<TLegCashflowRow>(rows, count, ERowCount::Reset);
    const CTamberDate settlement(settlementDate);

    // Each coupon is discounted on the leg's discount curve; the whole days are checked
    // first.
    WholeDay(settlementDate);
    WholeDay(maturityDate);
    const CRate unit(1.0);

    CTamberDate from(settlementDate + 1.0);
    if (leg.HasFirstStub() && WholeDay(valueDate) < WholeDay(leg.GetFirstCouponDate().GetSerial()))
        from = leg.GetDatedDate();
    const CDealMap coupons = leg.DealMap.ExtractActualRange(from, CTamberDate(2.0 * maturityDate), EVENT_COUPON, false, true);

    // The face value in force: a face-value event's value replaces the leg's own.
    CFaceValueLookup faceValues(leg.DealMap, kSource);
    auto paidFaceValueAt = [&](double serial) {
        const CFaceValueEvent* event = faceValues.Before(serial);
        return event && !event->Notional ? event->Value : leg.GetFaceValue();
    };

    double previousFace = paidFaceValueAt(settlementDate);
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(notionalPayment);
    int32_t numberingBase = 1;

    const bool exchangeCurveAccepted =
        !exchangeNeedsZeroCurve || dynamic_cast<const CZeroCurve*>(discountCurve.get()) != nullptr;
    // On the day the leg's valuation pays it: the effective date adjusted.
    const CTamberDate exchange = InitialExchangeDate(leg.Terms());
    if (flags.InitialExchange && !flags.Notional && WholeDay(settlementDate) < WholeDay(exchange.GetSerial()) &&
        exchangeCurveAccepted)
    {
        TLegCashflowRow row = {};
        row.PeriodNumber = 1;
        row.AccrualStart = exchange.GetSerial();
        row.PaymentDate = exchange.GetSerial();
        row.CashFlow = -previousFace;
        row.PresentValue = -(previousFace * discountCurve->DiscountFactor(settlement, exchange));
        if (writer.AppendLeadingRow(row))
            numberingBase = 0;
    }

    for (CDealMap::Position it = coupons.Begin(); it != coupons.End() && writer.HasRoom(); ++it)
    {
        const CCouponEvent* coupon = dynamic_cast<const CCouponEvent*>(it->second.get());
        if (!coupon)
            throw CPointerConversionFailure(kSource);
        const double paymentDay = static_cast<double>(WholeDay(coupon->ActualEventDate.GetSerial()));

        const CFaceValueEvent* inForce = faceValues.Before(paymentDay);
        const double faceAfter = paidFaceValueAt(paymentDay + 1.0);

        TLegCashflowRow row = {};
        row.PeriodNumber = writer.Count() + numberingBase;
        row.AccrualStart = AccruedPeriodOf(leg.Terms(), leg.DealMap, *coupon).Start.GetSerial();
        row.PaymentDate = coupon->ActualEventDate.GetSerial();
        row.RateUsed = coupon->RateUsed;
        row.FaceValue = inForce ? inForce->Value : leg.GetFaceValue();
        row.CouponAmount = coupon->Value;
        row.CashFlow = coupon->Value + (previousFace - faceAfter);
        row.PresentValue =
            PaymentFactors(*coupon, settlementDate, leg.GetMaturityDate(), *discountCurve, unit).DiscountFactor *
            row.CashFlow;
        writer.Append(row);
        previousFace = faceAfter;
    }
}

// The body of both knock-out maps, on arguments not yet checked; the fixed leg pays its
// fixed rate. Only the floating leg's initial exchange asks for a zero curve to
// discount on.
void WriteKnockoutMap(const TLegArguments& a, const BelmundRatePtr& couponMargin, const BelmundRatePtr& pastResetRate,
                      const BelmundRatePtr& projectionCurve, const BelmundRatePtr& discountCurve,
                      const BelmundRatePtr& knockoutRate, const BelmundRatePtr& fixedRate, bool fixedLeg,
                      TRowBuffer* rows, int32_t* count)
{
    CheckLegArguments(a);
    CheckRowOutput(rows, count);
    RequireObject(discountCurve);

    TKnockoutLegTerms terms = KnockoutTerms(a, couponMargin, pastResetRate, projectionCurve, discountCurve, knockoutRate);
    terms.FixedRate = fixedRate;
    const FRNPtr leg = KnockoutLegOn(terms, fixedLeg, projectionCurve, discountCurve);
    WriteKnockoutCashflows(*leg, a.ValueDate, a.SettlementDate, a.MaturityDate, a.NotionalPayment,
                           !fixedLeg, discountCurve, rows, count);
}

}  // namespace

extern "C" {

BELMUND_API bool KnockoutFloatingLegPrice(double valueDate, double settlementDate, double effectiveDate,
                                          double firstCouponDate, double penultimateCouponDate,
                                          double maturityDate, int32_t resetFrequency, int32_t paymentFrequency,
                                          int32_t notionalPayment, int32_t dayCount,
                                          int32_t businessDayConvention, int32_t resetOffset,
                                          BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule,
                                          BelmundRatePtr pastResetRate, BelmundRatePtr projectionCurve,
                                          BelmundRatePtr discountCurve, BelmundRatePtr knockoutRate,
                                          BelmundHolidaysPtr holidays, bool buildForward, bool risk,
                                          bool shiftProjection, double* recordedValue, BondPriceResult* result,
                                          char* errorText)
{
    return RunGuarded(errorText, [&] {
        TLegArguments a = BELMUND_KNOCKOUT_ARGUMENTS;
        CheckLegArguments(a);
        CheckBusinessDayCount(resetOffset, "Reset Offset");
        RequirePointer(result);
        RequireObject(projectionCurve);
        RequireObject(discountCurve);

        // The price resets the offset's business days before each rate's start.
        a.ResetOffset = resetOffset;
        const TKnockoutLegTerms terms =
            KnockoutTerms(a, couponMargin, pastResetRate, projectionCurve, discountCurve, knockoutRate);
        const TLegPricing pricing = LegPricingOf(
            valueDate, settlementDate, notionalPayment, projectionCurve, discountCurve, pastResetRate,
            BelmundRatePtr(new CRate(1.0)), [&terms](const BelmundRatePtr& projection, const BelmundRatePtr& discount) {
                return KnockoutLegOn(terms, false, projection, discount);
            });
        *result = PriceFloatingLeg(pricing, risk, shiftProjection, recordedValue);
        CheckFinitePrice(*result, {{recordedValue, "Recorded Value"}});
    });
}

BELMUND_API bool KnockoutFixedLegPrice(double valueDate, double settlementDate, double effectiveDate,
                                       double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                       int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
                                       int32_t dayCount, int32_t businessDayConvention, bool buildForward,
                                       bool risk, BelmundRatePtr fixedCouponRate, BelmundRatePtr couponMargin,
                                       BelmundRatePtr notionalSchedule, BelmundRatePtr pastResetRate,
                                       BelmundRatePtr projectionCurve, BelmundRatePtr discountCurve,
                                       BelmundRatePtr knockoutRate, BelmundHolidaysPtr holidays,
                                       double* recordedAnnuity, double* recordedRatio, BondPriceResult* result,
                                       char* errorText)
{
    // A period is knocked out on its floating rate (the past reset rate once reset, the
    // projection curve's forward before) plus the margin, as the floating leg and this
    // leg's map test it; only the amount paid is the fixed rate.
    return RunGuarded(errorText, [&] {
        const TLegArguments a = BELMUND_KNOCKOUT_ARGUMENTS;
        CheckLegArguments(a);
        RequirePointer(result);
        RequireObject(projectionCurve);
        RequireObject(discountCurve);

        TKnockoutLegTerms terms =
            KnockoutTerms(a, couponMargin, pastResetRate, projectionCurve, discountCurve, knockoutRate);
        terms.FixedRate = fixedCouponRate;
        const TLegPricing pricing = LegPricingOf(
            valueDate, settlementDate, notionalPayment, projectionCurve, discountCurve, pastResetRate,
            BelmundRatePtr(new CRate(1.0)), [&terms](const BelmundRatePtr& projection, const BelmundRatePtr& discount) {
                return KnockoutLegOn(terms, true, projection, discount);
            });
        // Its coupons pay the fixed rate whatever the leg's coupon rate: at a coupon rate of
        // 1 it is the same leg, with the same annuity.
        *result = PriceFixedLeg(pricing, risk, std::function<FRNPtr()>(), recordedAnnuity, recordedRatio);
        CheckFinitePrice(*result, {{recordedAnnuity, "Recorded Annuity"}, {recordedRatio, "Recorded Ratio"}});
    });
}

BELMUND_API bool KnockoutFloatingLegCFM(double valueDate, double settlementDate, double effectiveDate,
                                        double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                        int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
                                        int32_t dayCount, int32_t businessDayConvention, bool buildForward,
                                        BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule,
                                        BelmundRatePtr pastResetRate, BelmundRatePtr projectionCurve,
                                        BelmundRatePtr discountCurve, BelmundRatePtr knockoutRate,
                                        BelmundHolidaysPtr holidays, TRowBuffer* rows, int32_t* count,
                                        char* errorText)
{
    return RunGuarded(errorText, [&] {
        WriteKnockoutMap(BELMUND_KNOCKOUT_ARGUMENTS, couponMargin, pastResetRate, projectionCurve, discountCurve,
                         knockoutRate, BelmundRatePtr(), false, rows, count);
    });
}

BELMUND_API bool KnockoutFixedLegCFM(double valueDate, double settlementDate, double effectiveDate,
                                     double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                     int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
                                     int32_t dayCount, int32_t businessDayConvention, bool buildForward,
                                     BelmundRatePtr fixedCouponRate, BelmundRatePtr couponMargin,
                                     BelmundRatePtr notionalSchedule, BelmundRatePtr pastResetRate,
                                     BelmundRatePtr projectionCurve, BelmundRatePtr discountCurve,
                                     BelmundRatePtr knockoutRate, BelmundHolidaysPtr holidays, TRowBuffer* rows,
                                     int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        WriteKnockoutMap(BELMUND_KNOCKOUT_ARGUMENTS, couponMargin, pastResetRate, projectionCurve, discountCurve,
                         knockoutRate, fixedCouponRate, true, rows, count);
    });
}

}  // extern "C"
