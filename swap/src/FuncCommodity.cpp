// Commodity swap legs: CommodityFloatingLeg, CommodityFixedLeg and their schedules.
//
// A commodity leg is a note without coupons, rate sets or face value: its one
// behaviour lays out a payment per period worth price times quantity, filed at the
// start of the period, and a leg calculator discounts those payments on the zero
// curve. The floating and fixed forms differ only in the leg calculator and in the
// figures it records.
#include "ExportFrame.h"
#include "LegValuation.h"

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/Rounding.h>

#include <framework/Bond.h>
#include <framework/DealMap.h>
#include <framework/DealMapEvents.h>
#include <framework/FrameworkErrors.h>
#include <framework/OffsetConventions.h>
#include <framework/PriceRounding.h>
#include <framework/legs/FRN.h>
#include <framework/legs/LegCalculators.h>
#include <framework/legs/PaymentBehaviours.h>

namespace
{

using namespace belmund;

const char* const kSource = "FuncSwap";
const char* const kValueAfterSettlement = "Error - the Value Date cannot be after the Settlement Date";

// The argument block every commodity export shares.
struct TCommodityTerms
{
    int32_t ValueDate = 0;
    int32_t SettlementDate = 0;
    int32_t EffectiveDate = 0;
    int32_t FirstPaymentDate = 0;
    int32_t PenultimatePaymentDate = 0;
    int32_t MaturityDate = 0;
    int32_t PaymentFrequency = 0;
    int32_t BusinessDayConvention = 0;
    bool BuildForward = true;
    BelmundRatePtr Quantity;
    BelmundRatePtr Price;
    BelmundRatePtr ZeroCurve;
    BelmundHolidaysPtr Holidays;
};

void CheckDates(const TCommodityTerms& t)
{
    // Beyond the calendar no day arithmetic on a whole serial is defined.
    CheckDate(t.ValueDate, "Value Date");
    CheckDate(t.SettlementDate, "Settlement Date");
    CheckDate(t.EffectiveDate, "Effective Date");
    CheckOptionalDate(t.FirstPaymentDate, "First Payment Date");
    CheckOptionalDate(t.PenultimatePaymentDate, "Penultimate Payment Date");
    CheckDate(t.MaturityDate, "Maturity Date");
    if (t.ValueDate > t.SettlementDate)
        throw CInvalidParameterError(kValueAfterSettlement, kSource);
}

// A missing rate source would otherwise surface deep inside a valuation, or not at
// all for the shifted prices of the risk step.
void CheckSources(const TCommodityTerms& t)
{
    if (!t.Quantity || !t.Price || !t.ZeroCurve)
        throw CNullPointerError(STR_NullPointer, kSource);
}

CTamberDate Serial(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

// The terms of a commodity leg on a new note. Coupons are never built for it, so only
// the schedule terms and the conventions its calculator reads matter.
FRNPtr SetUpCommodityLeg(const TCommodityTerms& t)
{
    FRNPtr leg(new CFRN());
    leg->SetAdjustCouponsToEndOfMonth(false);
    leg->SetBuildForward(false);
    leg->SetBusinessDayConvention(GetBDC(t.BusinessDayConvention, t.Holidays));
    leg->SetCompoundingFrequency(GetSwapFrequency(t.PaymentFrequency));
    leg->SetCouponFrequency(GetSwapFrequency(t.PaymentFrequency));
    leg->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault));
    leg->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault));
    leg->SetResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault));
    leg->SetEqualCoupons(true);
    leg->SetExDividendConvention(MakeExDividendConvention(1, 0, t.Holidays));
    leg->SetFaceValue(0.0);
    leg->SetFinalPeriodRule(1);
    leg->SetDiscountMargin(0.0);
    leg->SetResetMargin(boost::shared_ptr<IRate>(new CRate(0.0)));
    leg->SetCouponMargin(boost::shared_ptr<IRate>(new CRate(0.0)));
    leg->SetRiskPriceBasis(1);
    leg->SetBuildForward(t.BuildForward);
    leg->SetRoundingConvention(PPHRoundingConventionPtr(
        new CGenericPPHRounding(12, 12, 12, boost::shared_ptr<IRoundingStyle>(new CSwedishRounding()))));
    leg->SetDates(Serial(t.EffectiveDate), Serial(t.FirstPaymentDate), Serial(t.PenultimatePaymentDate),
                  Serial(t.MaturityDate));
    return leg;
}

// A set-up leg paying the price, made and built: its discount rate, calculators, its one
// payment behaviour and the record of its payments' discount factors. Each valuation on
// a price has a leg of its own.
template <class TCalculator>
FRNPtr MakeCommodityLeg(const TCommodityTerms& t, const BelmundRatePtr& price)
{
    const FRNPtr leg = SetUpCommodityLeg(t);
    leg->SetDiscountRate(t.ZeroCurve);
    leg->SetCalculator(BondCalculatorPtr(new TCalculator(t.ZeroCurve, false)));
    leg->SetFinalPeriodCalculator(BondCalculatorPtr(new TCalculator(t.ZeroCurve, false)));
    leg->DealMapFactory.AddBehaviour(
        boost::shared_ptr<IDealMapBehaviour>(new CRegularPaymentBehaviour(price, t.Quantity, false)));
    leg->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(
        new CPaymentDiscountBehaviour(t.ZeroCurve, BelmundRatePtr(new CRate(1.0)))));
    const CTamberDate value = Serial(t.ValueDate);
    const CTamberDate settlement = Serial(t.SettlementDate);
    leg->DealMap = leg->DealMapFactory.BuildDealMap(value, settlement, settlement, Serial(t.MaturityDate), leg);
    return leg;
}

// Price risk: half the fall in value when the price moves one unit of the fourth
// decimal. A commodity leg has no rate duration, so the other three fields are 0.
template <class TValueAt>
void ReplaceWithPriceRisk(BondPriceResult& result, const BelmundRatePtr& price, TValueAt valueAt)
{
    const BelmundRatePtr up = price->Shift(1.0);
    const BelmundRatePtr down = price->Shift(-1.0);
    if (!up || !down)
        throw CNullPointerError(STR_NullPointer, kSource);
    const double vUp = valueAt(up);
    const double vDown = valueAt(down);
    result.PVBP = (vDown - vUp) * 0.5;
    result.MacaulayDuration = 0.0;
    result.ModifiedDuration = 0.0;
    result.Convexity = 0.0;
}

// A new leg of the terms valued on their price, with its price risk. record receives
// the figures of that valuation (not of the shifted ones).
template <class TCalculator, class TRecord>
BondPriceResult PriceCommodityLeg(const TCommodityTerms& t, TRecord record)
{
    TLegPrice base = PriceMadeLeg(*MakeCommodityLeg<TCalculator>(t, t.Price), t.ValueDate, t.SettlementDate);
    record(base.Value);
    ReplaceWithPriceRisk(base.Result, t.Price, [&](const BelmundRatePtr& shifted) {
        return PriceMadeLeg(*MakeCommodityLeg<TCalculator>(t, shifted), t.ValueDate, t.SettlementDate)
            .Result.DirtyAmount;
    });
    return base.Result;
}

// The schedule of a set-up leg. The floating form lists payments whose period starts
// after the settlement date, the fixed form also the one starting on it.
template <class TCalculator>
void WriteCommoditySchedule(const TCommodityTerms& t, bool includeSettlementDay, TRowBuffer* rows,
                            int32_t* count)
{
    auto writer = RowWriter<TCommodityCashflowRow>(rows, count, ERowCount::Reset);

    // The build records each payment's discount factor.
    const FRNPtr leg = MakeCommodityLeg<TCalculator>(t, t.Price);
    const CTamberDate maturity = Serial(t.MaturityDate);

    // In doubles: the day after the largest whole serial must not overflow.
    const double from = static_cast<double>(t.SettlementDate) + (includeSettlementDay ? 0.0 : 1.0);
    const CDealMap payments = leg->DealMap.ExtractRange(CTamberDate(from), maturity, EVENT_COUPON, false, true);

    for (CDealMap::Position it = payments.Begin(); it != payments.End() && writer.HasRoom(); ++it)
    {
        const CCouponEvent* payment = dynamic_cast<const CCouponEvent*>(it->second.get());
        if (!payment)
            throw CPointerConversionFailure(kSource);
        TCommodityCashflowRow row;
        row.PeriodNumber = writer.Count() + 1;
        row.PaymentDate = payment->ActualEventDate.GetSerial();
        row.PeriodEndDate = payment->AccrualEndDate.GetSerial();
        row.Price = payment->RateUsed;
        row.Quantity = t.Quantity->Rate(payment->ActualEventDate);
        row.Amount = payment->Value;
        row.PaymentDiscountFactor = payment->DiscountFactor;
        row.PresentValue = row.Amount * row.PaymentDiscountFactor;
        writer.Append(row);
    }
}

enum TCheckOrder
{
    DatesFirst,
    ConventionsFirst
};

// The terms of an export checked: the dates and the payment conventions in the export's
// order, then the rate sources.
void CheckTerms(const TCommodityTerms& t, TCheckOrder order)
{
    if (order == ConventionsFirst)
        CheckEndOfMonthConvention(t.PaymentFrequency, t.BusinessDayConvention);
    CheckDates(t);
    if (order == DatesFirst)
        CheckEndOfMonthConvention(t.PaymentFrequency, t.BusinessDayConvention);
    CheckSources(t);
}

// The terms filled field by field, by name, from the arguments of the export the macro is
// used in (every commodity export takes them under these names), with its price (the
// forward prices or the fixed price), and checked in `order`.
#define BELMUND_COMMODITY_TERMS(order, price)                                                                          \
    [&] {                                                                                                              \
        TCommodityTerms t;                                                                                             \
        t.ValueDate = valueDate;                                                                                       \
        t.SettlementDate = settlementDate;                                                                             \
        t.EffectiveDate = effectiveDate;                                                                               \
        t.FirstPaymentDate = firstPaymentDate;                                                                         \
        t.PenultimatePaymentDate = penultimatePaymentDate;                                                             \
        t.MaturityDate = maturityDate;                                                                                 \
        t.PaymentFrequency = paymentFrequency;                                                                         \
        t.BusinessDayConvention = businessDayConvention;                                                               \
        t.BuildForward = buildForward;                                                                                 \
        t.Quantity = quantity;                                                                                         \
        t.Price = (price);                                                                                             \
        t.ZeroCurve = zeroCurve;                                                                                       \
        t.Holidays = holidays;                                                                                         \
        CheckTerms(t, (order));                                                                                        \
        return t;                                                                                                      \
    }()

void RequireResult(const BondPriceResult* result)
{
    if (result == nullptr)
        throw CNullPointerError(STR_NullPointer, kSource);
}

}  // namespace

extern "C" {

BELMUND_API bool CommodityFloatingLeg(int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
                                      int32_t firstPaymentDate, int32_t penultimatePaymentDate,
                                      int32_t maturityDate, int32_t paymentFrequency,
                                      int32_t businessDayConvention, bool buildForward, BelmundRatePtr quantity,
                                      BelmundRatePtr forwardPrices, BelmundRatePtr zeroCurve,
                                      BelmundHolidaysPtr holidays, double* recordedValue,
                                      BondPriceResult* result, char* errorText)
{
    return RunGuarded(errorText, [&] {
        // This form checks the conventions before the dates.
        const TCommodityTerms t = BELMUND_COMMODITY_TERMS(ConventionsFirst, forwardPrices);
        RequireResult(result);
        *result = PriceCommodityLeg<CFloatingLegCalculator>(t, [&](const TLegValue& run) {
            if (recordedValue)
                *recordedValue = run.Value;
        });
        CheckFinitePrice(*result, {{recordedValue, "Recorded Value"}});
    });
}

BELMUND_API bool CommodityFixedLeg(int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
                                   int32_t firstPaymentDate, int32_t penultimatePaymentDate, int32_t maturityDate,
                                   int32_t paymentFrequency, int32_t businessDayConvention, bool buildForward,
                                   BelmundRatePtr quantity, BelmundRatePtr fixedPrice, BelmundRatePtr zeroCurve,
                                   BelmundHolidaysPtr holidays, double* recordedAnnuity, double* recordedRatio,
                                   BondPriceResult* result, char* errorText)
{
    return RunGuarded(errorText, [&] {
        const TCommodityTerms t = BELMUND_COMMODITY_TERMS(DatesFirst, fixedPrice);
        RequireResult(result);
        *result = PriceCommodityLeg<CFixedLegCalculator>(t, [&](const TLegValue& run) {
            if (recordedAnnuity)
                *recordedAnnuity = run.Annuity;
            // No paid payment left: no ratio, reported as 0.0.
            if (recordedRatio)
                *recordedRatio = run.Annuity != 0.0 ? run.PrincipalValue / run.Annuity : 0.0;
        });
        CheckFinitePrice(*result, {{recordedAnnuity, "Recorded Annuity"}, {recordedRatio, "Recorded Ratio"}});
    });
}

BELMUND_API bool CommodityFloatingLegCFM(int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
                                         int32_t firstPaymentDate, int32_t penultimatePaymentDate,
                                         int32_t maturityDate, int32_t paymentFrequency,
                                         int32_t businessDayConvention, bool buildForward,
                                         BelmundRatePtr quantity, BelmundRatePtr forwardPrices,
                                         BelmundRatePtr zeroCurve, BelmundHolidaysPtr holidays, TRowBuffer* rows,
                                         int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        WriteCommoditySchedule<CFloatingLegCalculator>(BELMUND_COMMODITY_TERMS(DatesFirst, forwardPrices), false, rows,
                                                       count);
    });
}

BELMUND_API bool CommodityFixedLegCFM(int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
                                      int32_t firstPaymentDate, int32_t penultimatePaymentDate,
                                      int32_t maturityDate, int32_t paymentFrequency,
                                      int32_t businessDayConvention, bool buildForward, BelmundRatePtr quantity,
                                      BelmundRatePtr fixedPrice, BelmundRatePtr zeroCurve,
                                      BelmundHolidaysPtr holidays, TRowBuffer* rows, int32_t* count,
                                      char* errorText)
{
    return RunGuarded(errorText, [&] {
        WriteCommoditySchedule<CFixedLegCalculator>(BELMUND_COMMODITY_TERMS(DatesFirst, fixedPrice), true, rows, count);
    });
}

}  // extern "C"
