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

#include "ExportFrame.h"
#include "LegValuation.h"

using namespace belmund;

namespace
{

const char* const kSource = "FuncSwap";

// Every leg maker of these exports passes the basis' own leap-year rule.
const int32_t kLeapYearConvention = 4;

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

CTamberDate DayAfter(double serial) { return CTamberDate(static_cast<double>(WholeDays(serial) + 1)); }

// The date exports list nothing of a leg already past its maturity.
void CheckSettlementNotAfterMaturity(double settlementDate, double maturityDate)
{
    if (WholeDays(settlementDate) > WholeDays(maturityDate))
        throw CInvalidParameterError("Error - The Settlement Date is after the Maturity Date", kSource);
}

// Where the listing of a leg's coupons starts: the day after settlement, or the dated
// date while a first stub has not yet paid.
CTamberDate ListingStartDate(CFRN& leg, double valueDate, double settlementDate)
{
    if (leg.HasFirstStub() && WholeDays(valueDate) < WholeDays(leg.GetFirstCouponDate().GetSerial()))
        return leg.GetDatedDate();
    return DayAfter(settlementDate);
}

const CFaceValueEvent* FaceValueEventAt(const CDealMap& map, CDealMap::Position position)
{
    if (position == map.End())
        return nullptr;
    const CFaceValueEvent* event = dynamic_cast<const CFaceValueEvent*>(position->second.get());
    if (!event)
        throw CPointerConversionFailure(kSource);
    return event;
}

std::vector<CCouponEvent*> CouponsOf(const CDealMap& map)
{
    std::vector<CCouponEvent*> coupons;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
    {
        if (!it->second)
            continue;  // an empty entry carries nothing to list
        CCouponEvent* coupon = dynamic_cast<CCouponEvent*>(it->second.get());
        if (!coupon)
            throw CPointerConversionFailure(kSource);
        coupons.push_back(coupon);
    }
    return coupons;
}

// The cash-flow map of a leg whose deal map is built: coupons with their face value,
// the principal paid with them and their present values (recorded by one valuation).
void WriteLegCashflows(CFRN& leg, double valueDate, double settlementDate, double effectiveDate,
                       double maturityDate, int32_t notionalPayment, const IRate& discountCurve,
                       TRowBuffer* rows, int32_t* count)
{
    if (WholeDays(settlementDate) < WholeDays(maturityDate))
        leg.PriceFromYield(CTamberDate(valueDate), CTamberDate(settlementDate), 0.0);

    const CDealMap& map = leg.DealMap;
    CDealMap couponMap;
    map.ExtractActualRange(couponMap, ListingStartDate(leg, valueDate, settlementDate),
                           CTamberDate(2.0 * maturityDate), EVENT_COUPON, false, true);

    double previousFace = leg.GetFaceValue();
    if (const CFaceValueEvent* opening =
            FaceValueEventAt(map, map.FindPreviousActual(EVENT_FACEVALUE, CTamberDate(settlementDate))))
        if (!opening->Notional)
            previousFace = opening->Value;

    CRowWriter<TLegCashflowRow> writer(rows, count, CRowWriter<TLegCashflowRow>::ResetCount);
    int32_t numberingBase = 1;

    // The initial exchange goes first, numbered with the first coupon. It is subject to
    // the capacity like every other row, so a capacity of 0 writes nothing.
    if (notionalPayment == 3 && WholeDays(settlementDate) < WholeDays(effectiveDate))
    {
        TLegCashflowRow row = {};
        row.PeriodNumber = 1;
        row.AccrualStart = effectiveDate;
        row.PaymentDate = effectiveDate;
        row.CashFlow = -previousFace;
        row.PresentValue =
            -previousFace * discountCurve.DiscountFactor(CTamberDate(settlementDate), CTamberDate(effectiveDate));
        if (writer.Append(row))
            numberingBase = 0;
    }

    for (CCouponEvent* coupon : CouponsOf(couponMap))
    {
        if (!writer.HasRoom())
            break;
        const double paid = coupon->ActualEventDate.GetSerial();
        TLegCashflowRow row = {};
        row.PeriodNumber = numberingBase + writer.Count();
        row.AccrualStart = std::max(coupon->AccrualStartDate.GetSerial(), effectiveDate);
        row.PaymentDate = std::min(paid, maturityDate);
        row.RateUsed = coupon->RateUsed;
        row.CouponAmount = coupon->Value;

        row.FaceValue = leg.GetFaceValue();
        if (const CFaceValueEvent* before = FaceValueEventAt(
                map, map.FindPreviousActual(EVENT_FACEVALUE, CTamberDate(static_cast<double>(WholeDays(paid))))))
            row.FaceValue = before->Value;

        double faceAfter = leg.GetFaceValue();
        if (const CFaceValueEvent* after = FaceValueEventAt(
                map, map.FindPreviousActual(EVENT_FACEVALUE, DayAfter(paid))))
            if (!after->Notional)
                faceAfter = after->Value;

        row.CashFlow = row.CouponAmount + (previousFace - faceAfter);
        row.PresentValue = row.CashFlow * coupon->DiscountFactor;
        writer.Append(row);
        previousFace = faceAfter;
    }
}

// The schedule-only leg of the date exports: no notional, no rates of its own.
FRNPtr MakeScheduleLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                       double penultimateCouponDate, double maturityDate, int32_t resetFrequency,
                       int32_t paymentFrequency, int32_t businessDayCode, int32_t resetOffset, bool withRateSets,
                       bool buildForward, const BelmundHolidaysPtr& holidays)
{
    const boost::shared_ptr<IRate> zero = NewRate(0.0);
    const FRNPtr leg(new CFRN());
    TFloatingLegTerms legTerms;
    legTerms.ValueDate = valueDate;
    legTerms.SettlementDate = settlementDate;
    legTerms.EffectiveDate = effectiveDate;
    legTerms.FirstCouponDate = firstCouponDate;
    legTerms.PenultimateCouponDate = penultimateCouponDate;
    legTerms.MaturityDate = maturityDate;
    legTerms.BuildForward = buildForward;
    legTerms.NoRateSets = !withRateSets;
    legTerms.BuildNow = true;
    legTerms.ResetFrequency = resetFrequency;
    legTerms.PaymentFrequency = paymentFrequency;
    legTerms.BusinessDayCode = businessDayCode;
    legTerms.ResetBasis = 1;
    legTerms.AccrualBasis = 1;
    legTerms.CouponBasis = 1;
    legTerms.YieldBasis = 1;
    legTerms.ResetOffsetDays = resetOffset;
    legTerms.NotionalSchedule = zero;
    legTerms.PastRates = zero;
    legTerms.ProjectionCurve = zero;
    legTerms.CouponMargin = zero;
    legTerms.DiscountCurve = zero;
    legTerms.ExchangeRate = NewRate(1.0);
    legTerms.Holidays = holidays;
    legTerms.LeapYearConvention = kLeapYearConvention;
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
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        RequireResult(result);

        // The leg's deal map is built by each valuation below, so the maker need not
        // build one that the first valuation would replace unread.
        const boost::shared_ptr<IRate> exchangeRate = NewRate(1.0);
        const FRNPtr leg(new CFRN());
        TFloatingLegTerms legTerms;
        legTerms.ValueDate = valueDate;
        legTerms.SettlementDate = settlementDate;
        legTerms.EffectiveDate = effectiveDate;
        legTerms.FirstCouponDate = firstCouponDate;
        legTerms.PenultimateCouponDate = penultimateCouponDate;
        legTerms.MaturityDate = maturityDate;
        legTerms.BuildForward = buildForward;
        legTerms.ResetFrequency = resetFrequency;
        legTerms.PaymentFrequency = paymentFrequency;
        legTerms.NotionalPayment = notionalPayment;
        legTerms.BusinessDayCode = businessDayConvention;
        legTerms.ResetBasis = resetBasis;
        legTerms.AccrualBasis = accrualBasis;
        legTerms.CouponBasis = couponBasis;
        legTerms.YieldBasis = yieldBasis;
        legTerms.ResetOffsetDays = resetOffset;
        legTerms.NotionalSchedule = notionalSchedule;
        legTerms.PastRates = pastResetRates;
        legTerms.ProjectionCurve = projectionCurve;
        legTerms.CouponMargin = couponMargin;
        legTerms.DiscountCurve = discountCurve;
        legTerms.ExchangeRate = exchangeRate;
        legTerms.Holidays = holidays;
        legTerms.LeapYearConvention = kLeapYearConvention;
        MakeFloatingLeg(legTerms, leg);

        *result = PriceFloatingLeg(TLegPricingTerms{valueDate, settlementDate, maturityDate, resetFrequency,
                                                paymentFrequency, businessDayConvention, notionalPayment,
                                                buildForward, notionalSchedule, exchangeRate, holidays},
                                   resetOffset, pastResetRates, projectionCurve, discountCurve, couponMargin, risk,
                                   shiftProjection, capturedValue, leg);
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
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        RequireResult(result);

        const boost::shared_ptr<IRate> exchangeRate = NewRate(1.0);
        const FRNPtr leg(new CFRN());
        TFixedLegTerms legTerms;
        legTerms.ValueDate = valueDate;
        legTerms.SettlementDate = settlementDate;
        legTerms.EffectiveDate = effectiveDate;
        legTerms.FirstCouponDate = firstCouponDate;
        legTerms.PenultimateCouponDate = penultimateCouponDate;
        legTerms.MaturityDate = maturityDate;
        legTerms.EqualCoupons = equalCoupons;
        legTerms.BuildForward = buildForward;
        legTerms.ResetFrequency = resetFrequency;
        legTerms.PaymentFrequency = paymentFrequency;
        legTerms.NotionalPayment = notionalPayment;
        legTerms.BusinessDayCode = businessDayConvention;
        legTerms.ResetAndAccrualBasis = resetAndAccrualBasis;
        legTerms.CouponBasis = couponBasis;
        legTerms.YieldBasis = yieldBasis;
        legTerms.NotionalSchedule = notionalSchedule;
        legTerms.CouponRate = couponRate;
        legTerms.Curve = curve;
        legTerms.ExchangeRate = exchangeRate;
        legTerms.Holidays = holidays;
        legTerms.LeapYearConvention = kLeapYearConvention;
        MakeFixedLeg(legTerms, leg);

        *result = PriceFixedLeg(TLegPricingTerms{valueDate, settlementDate, maturityDate, resetFrequency,
                                             paymentFrequency, businessDayConvention, notionalPayment, buildForward,
                                             notionalSchedule, exchangeRate, holidays},
                                couponRate, curve, risk, annuity, ratio, leg);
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
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        CheckRowOutput(rows, count);

        const FRNPtr leg(new CFRN());
        TFloatingLegTerms legTerms;
        legTerms.ValueDate = valueDate;
        legTerms.SettlementDate = settlementDate;
        legTerms.EffectiveDate = effectiveDate;
        legTerms.FirstCouponDate = firstCouponDate;
        legTerms.PenultimateCouponDate = penultimateCouponDate;
        legTerms.MaturityDate = maturityDate;
        legTerms.BuildForward = buildForward;
        legTerms.BuildNow = true;
        legTerms.ResetFrequency = resetFrequency;
        legTerms.PaymentFrequency = paymentFrequency;
        legTerms.NotionalPayment = notionalPayment;
        legTerms.BusinessDayCode = businessDayConvention;
        legTerms.ResetBasis = resetBasis;
        legTerms.AccrualBasis = accrualBasis;
        legTerms.CouponBasis = couponBasis;
        legTerms.YieldBasis = yieldBasis;
        legTerms.ResetOffsetDays = resetOffset;
        legTerms.NotionalSchedule = notionalSchedule;
        legTerms.PastRates = pastResetRates;
        legTerms.ProjectionCurve = projectionCurve;
        legTerms.CouponMargin = couponMargin;
        legTerms.DiscountCurve = discountCurve;
        legTerms.ExchangeRate = NewRate(1.0);
        legTerms.Holidays = holidays;
        legTerms.LeapYearConvention = kLeapYearConvention;
        MakeFloatingLeg(legTerms, leg);
        WriteLegCashflows(*leg, valueDate, settlementDate, effectiveDate, maturityDate, notionalPayment,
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
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        CheckRowOutput(rows, count);

        const FRNPtr leg(new CFRN());
        TFixedLegTerms legTerms;
        legTerms.ValueDate = valueDate;
        legTerms.SettlementDate = settlementDate;
        legTerms.EffectiveDate = effectiveDate;
        legTerms.FirstCouponDate = firstCouponDate;
        legTerms.PenultimateCouponDate = penultimateCouponDate;
        legTerms.MaturityDate = maturityDate;
        legTerms.EqualCoupons = equalCoupons;
        legTerms.BuildForward = buildForward;
        legTerms.BuildNow = true;
        legTerms.ResetFrequency = resetFrequency;
        legTerms.PaymentFrequency = paymentFrequency;
        legTerms.NotionalPayment = notionalPayment;
        legTerms.BusinessDayCode = businessDayConvention;
        legTerms.ResetAndAccrualBasis = resetAndAccrualBasis;
        legTerms.CouponBasis = couponBasis;
        legTerms.YieldBasis = yieldBasis;
        legTerms.NotionalSchedule = notionalSchedule;
        legTerms.CouponRate = couponRate;
        legTerms.Curve = curve;
        legTerms.ExchangeRate = NewRate(1.0);
        legTerms.Holidays = holidays;
        legTerms.LeapYearConvention = kLeapYearConvention;
        MakeFixedLeg(legTerms, leg);
        WriteLegCashflows(*leg, valueDate, settlementDate, effectiveDate, maturityDate, notionalPayment, *curve,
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
        CheckSettlementNotAfterMaturity(settlementDate, maturityDate);
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        CRowWriter<TCouponDateRow> writer(rows, count, CRowWriter<TCouponDateRow>::ContinueCount);

        const FRNPtr leg = MakeScheduleLeg(valueDate, settlementDate, effectiveDate, firstCouponDate,
                                           penultimateCouponDate, maturityDate, resetFrequency, paymentFrequency,
                                           businessDayConvention, 0, false, buildForward, holidays);
        CDealMap couponMap;
        leg->DealMap.ExtractRange(couponMap, ListingStartDate(*leg, valueDate, settlementDate),
                                  CTamberDate(maturityDate), EVENT_COUPON, false, false);

        int32_t number = 1;
        for (const CCouponEvent* coupon : CouponsOf(couponMap))
        {
            if (!writer.HasRoom())
                break;
            TCouponDateRow row = {};
            row.PeriodNumber = number;
            row.AccrualStart = WholeDays(coupon->AccrualStartDate.GetSerial()) < WholeDays(effectiveDate)
                                   ? effectiveDate
                                   : coupon->AccrualStartDate.GetSerial();
            row.AccrualEnd = WholeDays(coupon->AccrualEndDate.GetSerial()) > WholeDays(maturityDate)
                                 ? maturityDate
                                 : coupon->AccrualEndDate.GetSerial();
            writer.Append(row);
            // A quasi-coupon period shares its number with the period it belongs to.
            if (!coupon->Virtual)
                ++number;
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
        CheckSettlementNotAfterMaturity(settlementDate, maturityDate);
        CheckLegConventions(resetFrequency, paymentFrequency, businessDayConvention);
        CRowWriter<TResetDateRow> writer(rows, count, CRowWriter<TResetDateRow>::ContinueCount);

        const FRNPtr leg = MakeScheduleLeg(valueDate, settlementDate, effectiveDate, firstCouponDate,
                                           penultimateCouponDate, maturityDate, resetFrequency, paymentFrequency,
                                           businessDayConvention, resetOffset, true, buildForward, holidays);
        CDealMap couponMap;
        leg->DealMap.CopyEventsOfKind(couponMap, EVENT_COUPON, false);
        const std::vector<CCouponEvent*> coupons = CouponsOf(couponMap);

        // From the start of the coupon period running at settlement.
        CTamberDate start = DayAfter(settlementDate);
        if (leg->HasFirstStub() && WholeDays(settlementDate) <= WholeDays(leg->GetFirstCouponDate().GetSerial()))
        {
            start = CTamberDate(effectiveDate);
        }
        else
        {
            for (const CCouponEvent* coupon : coupons)
                if (WholeDays(coupon->NominalEventDate.GetSerial()) > WholeDays(settlementDate))
                {
                    const CTamberDate previous =
                        leg->GetCouponFrequency()->GetNthNextPeriodStartDate(coupon->NominalEventDate, -1);
                    start = CTamberDate(static_cast<double>(WholeDays(previous.GetSerial())));
                    break;
                }
        }

        CDealMap resetMap;
        leg->DealMap.ExtractRange(resetMap, start, CTamberDate(maturityDate), EVENT_RATESET, false, true);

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
            while (walking && WholeDays(reset->RateEndDate.GetSerial()) >
                                  WholeDays(coupons[current]->AccrualEndDate.GetSerial()))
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
            row.Fixed = WholeDays(row.ResetDate) <= WholeDays(valueDate);
            writer.Append(row);
            written = true;
        }
    });
}

}  // extern "C"
