// The commodity swap functions: a fixed price against the forward price of a commodity,
// each applied to a quantity on a regular payment schedule and discounted on one zero
// curve. The whole swap, each leg alone and each leg's cash-flow map, priced through
// Belmund, which takes the dates as whole serials. A commodity swap has no curve-shift
// figures.
#include <cstdint>
#include <utility>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "SwapArguments.h"
#include "SwapHelpers.h"
#include "SwapTermReaders.h"
#include "WorksheetFrame.h"
#include "tovic/TamberDate.h"

namespace quorvane {

namespace {

#define QV_COMMODITY_FREQUENCY_HELP "1 annual, 2 semi-annual, 3 quarterly, 4 monthly, 5 weekly, 6 daily"
#define QV_FORWARD_PRICES_HELP \
  "The forward prices: one price for every date, or rows of (date, price) read as a curve"

// The leg functions' arguments after the price.
#define QV_COMMODITY_LEG_TERMS                                                      \
  (J, PaymentFreq, "Payment frequency: " QV_COMMODITY_FREQUENCY_HELP)               \
  (B, Quantity, "The quantity of the commodity each payment is for")                \
  (J, BusinessDayConv, "Business day convention: " QV_BUSINESS_DAY_HELP)            \
  (J, DateGeneration, QV_DATE_GENERATION_HELP)                                      \
  (J, InterpMethod, QV_INTERP_HELP)                                                 \
  (R, ZeroCurve, QV_ZERO_CURVE_HELP)                                                \
  (R, HolidaySchedule, QV_HOLIDAYS_HELP)

// One commodity leg as Belmund prices it: its dates, schedule codes, quantity, price (the
// forward prices or the fixed price), curve and holidays.
struct TCommodityLeg {
  TSwapDates dates;
  int32_t paymentFrequency = 0;
  int32_t businessDays = 0;
  bool buildForward = true;
  IRatePtr quantity;
  IRatePtr price;
  IRatePtr zeroCurve;
  HolidaysPtr holidays;
};

// The argument block every commodity export starts with, then what the export adds
// (`tail`) and the error text.
template <class Export, class... Tail>
void InvokeCommodityLeg(CWorksheetCall& call, const TCommodityLeg& leg, Tail&&... tail) {
  const TSwapDates& d = leg.dates;
  call.Invoke<Export>(WholeDay(d.valueDate), WholeDay(d.settlementDate), WholeDay(d.effectiveDate),
                      WholeDay(d.firstCouponDate), WholeDay(d.penultimateCouponDate),
                      WholeDay(d.maturityDate), leg.paymentFrequency, leg.businessDays, leg.buildForward,
                      leg.quantity, leg.price, leg.zeroCurve, leg.holidays, std::forward<Tail>(tail)...,
                      call.ErrorText());
}

// A leg function's arguments read and checked in the family's order: the dates, the curve
// with its interpolation, the holidays, the price (read by `readPrice`) and the quantity;
// then the frequency, the date generation and the business-day convention.
template <class ReadPrice>
TCommodityLeg ReadCommodityLeg(const XLOPER* valueDate, const XLOPER* settlementDate, const XLOPER* effectiveDate,
                               const XLOPER* maturityDate, int32_t paymentFrequency, double quantity,
                               int32_t businessDays, int32_t dateGeneration, int32_t interpMethod,
                               const XLOPER* zeroCurve, const XLOPER* holidays, ReadPrice&& readPrice) {
  TCommodityLeg leg;
  leg.dates = ReadLegDates(valueDate, settlementDate, effectiveDate, maturityDate);
  leg.zeroCurve = ReadZeroCurve(zeroCurve, CTamberDate(leg.dates.valueDate));
  SetCurveInterpolation(leg.zeroCurve, interpMethod);
  leg.holidays = ReadHolidays(holidays);
  leg.price = readPrice(CTamberDate(leg.dates.valueDate));
  leg.quantity = MakeFlatRate(quantity);
  CheckFRNFrequency(paymentFrequency);
  CheckDateGeneration(dateGeneration, "DateGeneration");
  CheckBusinessDayCode(businessDays, "BusinessDayConv");
  leg.paymentFrequency = paymentFrequency;
  leg.businessDays = businessDays;
  leg.buildForward = BuildForward(dateGeneration);
  return leg;
}

// The forward prices on the value date: one price, or a (date, price) curve.
IRatePtr ReadForwardPrices(const XLOPER* prices, const CTamberDate& valueDate) {
  return ReadRateArgument(prices, valueDate, false);
}

// The arguments of each leg's price function, which its map takes without the output flag.
#define QV_COMMODITY_FLOATING_LEG_ARGUMENTS \
  QV_LEG_DATES_ARGUMENTS (R, ForwardPrices, QV_FORWARD_PRICES_HELP) QV_COMMODITY_LEG_TERMS
#define QV_COMMODITY_FIXED_LEG_ARGUMENTS \
  QV_LEG_DATES_ARGUMENTS (B, Price, "The fixed price per unit") QV_COMMODITY_LEG_TERMS

TCommodityLeg ReadFloatingLeg(QV_ARGUMENT_LIST(QV_COMMODITY_FLOATING_LEG_ARGUMENTS)) {
  return ReadCommodityLeg(ValueDate, SettlementDate, EffectiveDate, MaturityDate, PaymentFreq, Quantity,
                          BusinessDayConv, DateGeneration, InterpMethod, ZeroCurve, HolidaySchedule,
                          [&](const CTamberDate& value) { return ReadForwardPrices(ForwardPrices, value); });
}
TCommodityLeg ReadFixedLeg(QV_ARGUMENT_LIST(QV_COMMODITY_FIXED_LEG_ARGUMENTS)) {
  return ReadCommodityLeg(ValueDate, SettlementDate, EffectiveDate, MaturityDate, PaymentFreq, Quantity,
                          BusinessDayConv, DateGeneration, InterpMethod, ZeroCurve, HolidaySchedule,
                          [&](const CTamberDate&) { return MakeFlatRate(Price); });
}

// A row of a commodity cash-flow map: its number (whole, never cut to 16 bits), payment
// date, period end, price, quantity, amount, discount factor and present value.
inline constexpr int32_t kCommodityMapColumns = 8;
void ShowCommodityRow(const TCommodityCashflowRow& row, CTableLine& line) {
  line.Int(row.PeriodNumber)
      .Number(row.PaymentDate)
      .Number(row.PeriodEndDate)
      .Number(row.Price)
      .Number(row.Quantity)
      .Number(row.Amount)
      .Number(row.PaymentDiscountFactor)
      .Number(row.PresentValue);
}

// ---- figure tables ----------------------------------------------------------------------------

enum ECommoditySwapFigure : int32_t { kCmdSwapValue, kCmdFixedValue, kCmdFloatingValue, kCmdParRate };
constexpr TFlagFigures kCommoditySwapFlags[] = {
    {kCmdSwapValue, kCmdFixedValue, kCmdFloatingValue, kCmdParRate},
    {kCmdSwapValue},
    {kCmdFixedValue},
    {kCmdFloatingValue},
    {kCmdParRate},
};
constexpr TOutputTable kCommoditySwapOutputs =
    OutputTable(kCommoditySwapFlags, "Error - the value of the Output parameter must be between 0 and 4, inclusive")
        .MainFigureOnlyInWizard();

constexpr char kCommodityLegFlagText[] = "Error - the value of the Output Flag parameter must be between 0 and 2, inclusive";

enum ECommodityFloatingFigure : int32_t { kCmdFlValue, kCmdFlAnnuity };
constexpr TFlagFigures kCommodityFloatingFlags[] = {{kCmdFlValue, kCmdFlAnnuity}, {kCmdFlValue}, {kCmdFlAnnuity}};
constexpr TOutputTable kCommodityFloatingOutputs = OutputTable(kCommodityFloatingFlags, kCommodityLegFlagText);

enum ECommodityFixedFigure : int32_t { kCmdFxValue, kCmdFxAnnuity, kCmdFxRatio };
constexpr TFlagFigures kCommodityFixedFlags[] = {
    {kCmdFxValue, kCmdFxAnnuity, kCmdFxRatio}, {kCmdFxValue}, {kCmdFxAnnuity, kCmdFxRatio}};
constexpr TOutputTable kCommodityFixedOutputs = OutputTable(kCommodityFixedFlags, kCommodityLegFlagText);

// ---- the two legs of a swap -------------------------------------------------------------------

// Prices the floating leg and then the fixed leg (not after a failed floating leg) and
// combines them by the swap type; the seventh figure is the floating annuity figure over
// the fixed one, less the fixed ratio figure.
TwoLegSwapFigures PriceCommoditySwapLegs(CWorksheetCall& call, const TCommodityLeg& fixedLeg,
                                         const TCommodityLeg& floatingLeg, int32_t swapType) {
  double floatingAnnuity = 0.0;
  BondPriceResult floating = {};
  InvokeCommodityLeg<QV_EXPORT(CommodityFloatingLeg)>(call, floatingLeg, &floatingAnnuity, &floating);
  double fixedAnnuity = 0.0, fixedRatio = 0.0;
  BondPriceResult fixed = {};
  InvokeCommodityLeg<QV_EXPORT(CommodityFixedLeg)>(call, fixedLeg, &fixedAnnuity, &fixedRatio, &fixed);
  return CombineSwapLegs(fixed, fixedAnnuity, fixedRatio, floating, floatingAnnuity, swapType);
}

}  // namespace

// ---- oSWPcmd1_Price ---------------------------------------------------------------------------

QV_FUNCTION(oSWPcmd1_Price, kSwapPricingCategory, 2150, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for a standard (Vanilla) commodity swap.",
            R, (J, SwapType, "1 pay the fixed price and receive the floating price, 2 the reverse")
               (R, Dates, "4 cells (value, settlement, effective, maturity dates) or 6 (value, settlement, "
                          "effective, first payment, penultimate payment, maturity dates)")
               (B, FX_Price, "The fixed price per unit")
               (J, FX_PayFreq, "Fixed leg payment frequency: " QV_COMMODITY_FREQUENCY_HELP)
               (J, FX_BusDayConv, "Fixed leg business day convention: " QV_BUSINESS_DAY_HELP)
               (R, FL_ForwardPrices, QV_FORWARD_PRICES_HELP)
               (J, FL_PayFreq, "Floating leg payment frequency: " QV_COMMODITY_FREQUENCY_HELP)
               (J, FL_BusDayConv, "Floating leg business day convention: " QV_BUSINESS_DAY_HELP)
               (B, Quantity, "The quantity of the commodity each payment of both legs is for")
               (J, DateGen, QV_DATE_GENERATION_HELP)
               (J, InterpMethod, QV_INTERP_HELP)
               (R, ZeroCurve, QV_ZERO_CURVE_HELP)
               (R, Holidays, QV_HOLIDAYS_HELP)
               (J, Output, "0 all figures, 1 value, 2 fixed leg, 3 floating leg, 4 par price spread")) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    TCommodityLeg leg;
    leg.dates = ReadSwapDates(Dates);
    leg.zeroCurve = ReadZeroCurve(ZeroCurve, CTamberDate(leg.dates.valueDate));
    SetCurveInterpolation(leg.zeroCurve, InterpMethod);
    leg.holidays = ReadHolidays(Holidays);
    const IRatePtr forwardPrices = ReadForwardPrices(FL_ForwardPrices, CTamberDate(leg.dates.valueDate));
    leg.quantity = MakeFlatRate(Quantity);
    const IRatePtr fixedPrice = MakeFlatRate(FX_Price);
    CheckFRNFrequency(FX_PayFreq);
    CheckFRNFrequency(FL_PayFreq);
    CheckDateGeneration(DateGen, "DateGen");
    CheckBusinessDayCode(FX_BusDayConv, "FX_BusDayConv");
    CheckBusinessDayCode(FL_BusDayConv, "FL_BusDayConv");
    leg.buildForward = BuildForward(DateGen);

    TCommodityLeg fixed = leg, floating = leg;
    fixed.paymentFrequency = FX_PayFreq;
    fixed.businessDays = FX_BusDayConv;
    fixed.price = fixedPrice;
    floating.paymentFrequency = FL_PayFreq;
    floating.businessDays = FL_BusDayConv;
    floating.price = forwardPrices;
    const TwoLegSwapFigures s = PriceCommoditySwapLegs(call, fixed, floating, SwapType);
    call.ShowFigures(Output, kCommoditySwapOutputs, {s.swapValue, s.fixedLegValue, s.floatingLegValue, s.parRate});
  });
}

// ---- oSWPcmd1_Price_FL and oSWPcmd1_CFM_FL ----------------------------------------------------

QV_FUNCTION(oSWPcmd1_Price_FL, kSwapPricingCategory, 2151, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the floating leg of a standard (Vanilla) commodity swap.",
            R, QV_COMMODITY_FLOATING_LEG_ARGUMENTS
               (J, OutputFlag, "0 value and annuity figure, 1 value, 2 annuity figure")) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TCommodityLeg leg = ReadFloatingLeg(QV_FORWARD_ARGUMENTS(QV_COMMODITY_FLOATING_LEG_ARGUMENTS));
    double annuity = 0.0;
    BondPriceResult bpr = {};
    InvokeCommodityLeg<QV_EXPORT(CommodityFloatingLeg)>(call, leg, &annuity, &bpr);
    call.ShowFigures(OutputFlag, kCommodityFloatingOutputs, {bpr.DirtyAmount, annuity});
  });
}

QV_FUNCTION(oSWPcmd1_CFM_FL, kSwapPricingCategory, 2152, kSwapPricingBit, kNeedsNothing,
            "Generates the cashflow map for the floating leg of a standard (Vanilla) commodity swap.",
            R, QV_COMMODITY_FLOATING_LEG_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TCommodityLeg leg = ReadFloatingLeg(QV_FORWARD_ARGUMENTS(QV_COMMODITY_FLOATING_LEG_ARGUMENTS));
    CTableRows<TCommodityCashflowRow> table(call, kCommodityMapColumns);
    InvokeCommodityLeg<QV_EXPORT(CommodityFloatingLegCFM)>(call, leg, table.Buffer(), table.Count());
    table.Show(ShowCommodityRow);
  });
}

// ---- oSWPcmd1_Price_FX and oSWPcmd1_CFM_FX ----------------------------------------------------

QV_FUNCTION(oSWPcmd1_Price_FX, kSwapPricingCategory, 2153, kSwapPricingBit, kNeedsNothing,
            "Calculates the fair value for the fixed leg of a standard (Vanilla) commodity swap.",
            R, QV_COMMODITY_FIXED_LEG_ARGUMENTS
               (J, OutputFlag, "0 value, annuity and ratio figures, 1 value, 2 annuity and ratio figures")) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TCommodityLeg leg = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_COMMODITY_FIXED_LEG_ARGUMENTS));
    double annuity = 0.0, ratio = 0.0;
    BondPriceResult bpr = {};
    InvokeCommodityLeg<QV_EXPORT(CommodityFixedLeg)>(call, leg, &annuity, &ratio, &bpr);
    call.ShowFigures(OutputFlag, kCommodityFixedOutputs, {bpr.DirtyAmount, annuity, ratio});
  });
}

QV_FUNCTION(oSWPcmd1_CFM_FX, kSwapPricingCategory, 2154, kSwapPricingBit, kNeedsNothing,
            "Generates the cashflow map for the fixed leg of a standard (Vanilla) commodity swap.",
            R, QV_COMMODITY_FIXED_LEG_ARGUMENTS) {
  return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
    const TCommodityLeg leg = ReadFixedLeg(QV_FORWARD_ARGUMENTS(QV_COMMODITY_FIXED_LEG_ARGUMENTS));
    CTableRows<TCommodityCashflowRow> table(call, kCommodityMapColumns);
    InvokeCommodityLeg<QV_EXPORT(CommodityFixedLegCFM)>(call, leg, table.Buffer(), table.Count());
    table.Show(ShowCommodityRow);
  });
}

}  // namespace quorvane
