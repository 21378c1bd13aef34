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

namespace
{

using namespace belmund;

const char* const kSource = "FuncSwap";

// The whole days of a serial, refused unless it is a finite date that a 32-bit serial
// can hold: the cast of anything else has no defined result.
int32_t CheckedWholeDays(double serial)
{
    if (!std::isfinite(serial) || serial <= static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0 ||
        serial >= static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0)
        throw CInvalidParameterError(STR_InvalidDate, kSource);
    return static_cast<int32_t>(serial);
}

// The conventions, then every date argument: each date is a date of the calendar
// before the leg is made, so that later comparisons in whole days (the maps' of up to
// twice the maturity too) are defined; then the payment frequency of the coupons.
void CheckLegArguments(const TKnockoutLegTerms& t)
{
    CheckEndOfMonthConvention(t.ResetFrequency, t.BusinessDayCode);
    CheckEndOfMonthConvention(t.PaymentFrequency, t.BusinessDayCode);
    CheckLegDates(t.ValueDate, t.SettlementDate, t.EffectiveDate, t.FirstCouponDate, t.PenultimateCouponDate,
                  t.MaturityDate);
    CheckInterestPaymentFrequency(t.PaymentFrequency);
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

// The terms both knock-out leg makers take, from the exports' arguments (they are
// checked from the record). BuildNow and the fixed leg's coupon rate are each
// export's own.
TKnockoutLegTerms KnockoutTerms(double valueDate, double settlementDate, double effectiveDate,
                                double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
                                int32_t dayCount, int32_t businessDayConvention, bool buildForward,
                                const BelmundRatePtr& couponMargin, const BelmundRatePtr& notionalSchedule,
                                const BelmundRatePtr& pastResetRate, const BelmundRatePtr& projectionCurve,
                                const BelmundRatePtr& discountCurve, const BelmundRatePtr& knockoutRate,
                                const BelmundHolidaysPtr& holidays)
{
    TKnockoutLegTerms terms;
    SetLegSchedule(terms, valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate,
                   maturityDate, buildForward, resetFrequency, paymentFrequency, notionalPayment,
                   businessDayConvention, notionalSchedule, holidays);
    terms.Basis = dayCount;
    terms.PastRates = pastResetRate;
    terms.ProjectionCurve = projectionCurve;
    terms.CouponMargin = couponMargin;
    terms.DiscountCurve = discountCurve;
    terms.KnockoutLevel = knockoutRate;
    return terms;
}

// The map of a made leg: a coupon row for each coupon listed, preceded by the initial
// exchange when it is paid. Neither date of a row is bounded by the leg's dates.
void WriteKnockoutCashflows(CFRN& leg, double valueDate, double settlementDate, double effectiveDate,
                            double maturityDate, int32_t notionalPayment, bool exchangeNeedsZeroCurve,
                            const BelmundRatePtr& discountCurve, TRowBuffer* rows, int32_t* count)
{
    CRowWriter<TLegCashflowRow> writer(rows, count, CRowWriter<TLegCashflowRow>::ResetCount);
    const CTamberDate settlement(settlementDate);

    // Pricing writes each coupon's discount factor; the price itself is not needed.
    if (CheckedWholeDays(settlementDate) < CheckedWholeDays(maturityDate))
        leg.PriceFromYield(CTamberDate(valueDate), settlement, 0.0);

    CTamberDate from(settlementDate + 1.0);
    if (leg.HasFirstStub() && CheckedWholeDays(valueDate) < CheckedWholeDays(leg.GetFirstCouponDate().GetSerial()))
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
    if (flags.InitialExchange && !flags.Notional &&
        CheckedWholeDays(settlementDate) < CheckedWholeDays(effectiveDate) && exchangeCurveAccepted)
    {
        TLegCashflowRow row = {};
        row.PeriodNumber = 1;
        row.AccrualStart = effectiveDate;
        row.PaymentDate = effectiveDate;
        row.CashFlow = -previousFace;
        row.PresentValue = -(previousFace * discountCurve->DiscountFactor(settlement, CTamberDate(effectiveDate)));
        if (writer.AppendLeadingRow(row))
            numberingBase = 0;
    }

    for (CDealMap::Position it = coupons.Begin(); it != coupons.End() && writer.HasRoom(); ++it)
    {
        const CCouponEvent* coupon = dynamic_cast<const CCouponEvent*>(it->second.get());
        if (!coupon)
            throw CPointerConversionFailure(kSource);
        const double paymentDay = static_cast<double>(CheckedWholeDays(coupon->ActualEventDate.GetSerial()));

        const CFaceValueEvent* inForce = faceValues.Before(paymentDay);
        const double faceAfter = paidFaceValueAt(paymentDay + 1.0);

        TLegCashflowRow row = {};
        row.PeriodNumber = writer.Count() + numberingBase;
        row.AccrualStart = coupon->AccrualStartDate.GetSerial();
        row.PaymentDate = coupon->ActualEventDate.GetSerial();
        row.RateUsed = coupon->RateUsed;
        row.FaceValue = inForce ? inForce->Value : leg.GetFaceValue();
        row.CouponAmount = coupon->Value;
        row.CashFlow = coupon->Value + (previousFace - faceAfter);
        row.PresentValue = coupon->DiscountFactor * row.CashFlow;
        writer.Append(row);
        previousFace = faceAfter;
    }
}

// The body of both knock-out maps, on terms not yet checked: the fixed leg's terms
// carry its coupon rate. Only the floating leg's initial exchange asks for a zero
// curve to discount on.
void WriteKnockoutMap(TKnockoutLegTerms terms, bool fixedLeg, TRowBuffer* rows, int32_t* count)
{
    CheckLegArguments(terms);
    CheckRowOutput(rows, count);
    RequireObject(terms.DiscountCurve);

    const FRNPtr leg(new CFRN());
    terms.BuildNow = true;
    if (fixedLeg)
        MakeKnockoutFixedLeg(terms, leg);
    else
        MakeKnockoutFloatingLeg(terms, leg);
    WriteKnockoutCashflows(*leg, terms.ValueDate, terms.SettlementDate, terms.EffectiveDate, terms.MaturityDate,
                           terms.NotionalPayment, !fixedLeg, terms.DiscountCurve, rows, count);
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
        TKnockoutLegTerms legTerms =
            KnockoutTerms(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate,
                          maturityDate, resetFrequency, paymentFrequency, notionalPayment, dayCount,
                          businessDayConvention, buildForward, couponMargin, notionalSchedule, pastResetRate,
                          projectionCurve, discountCurve, knockoutRate, holidays);
        CheckLegArguments(legTerms);
        CheckBusinessDayCount(resetOffset, "Reset Offset");
        RequirePointer(result);
        RequireObject(projectionCurve);
        RequireObject(discountCurve);

        const FRNPtr leg(new CFRN());
        legTerms.BuildNow = true;
        MakeKnockoutFloatingLeg(legTerms, leg);

        *result = PriceFloatingLeg(PricingTermsOf(legTerms, BelmundRatePtr(new CRate(1.0))), resetOffset,
                                   pastResetRate, projectionCurve, discountCurve, couponMargin, risk,
                                   shiftProjection, recordedValue, leg);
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
    return RunGuarded(errorText, [&] {
        TKnockoutLegTerms legTerms =
            KnockoutTerms(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate,
                          maturityDate, resetFrequency, paymentFrequency, notionalPayment, dayCount,
                          businessDayConvention, buildForward, couponMargin, notionalSchedule, pastResetRate,
                          projectionCurve, discountCurve, knockoutRate, holidays);
        legTerms.FixedRate = fixedCouponRate;
        CheckLegArguments(legTerms);
        RequirePointer(result);
        RequireObject(discountCurve);

        // No BuildNow here, unlike the other three: the valuations build the deal map.
        const FRNPtr leg(new CFRN());
        MakeKnockoutFixedLeg(legTerms, leg);

        *result = PriceFixedLeg(PricingTermsOf(legTerms, BelmundRatePtr(new CRate(1.0))), fixedCouponRate,
                                discountCurve, risk, recordedAnnuity, recordedRatio, leg);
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
        WriteKnockoutMap(KnockoutTerms(valueDate, settlementDate, effectiveDate, firstCouponDate,
                                       penultimateCouponDate, maturityDate, resetFrequency, paymentFrequency,
                                       notionalPayment, dayCount, businessDayConvention, buildForward,
                                       couponMargin, notionalSchedule, pastResetRate, projectionCurve,
                                       discountCurve, knockoutRate, holidays),
                         false, rows, count);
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
        TKnockoutLegTerms legTerms =
            KnockoutTerms(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate,
                          maturityDate, resetFrequency, paymentFrequency, notionalPayment, dayCount,
                          businessDayConvention, buildForward, couponMargin, notionalSchedule, pastResetRate,
                          projectionCurve, discountCurve, knockoutRate, holidays);
        legTerms.FixedRate = fixedCouponRate;
        WriteKnockoutMap(legTerms, true, rows, count);
    });
}

}  // extern "C"
