// The Black swaption functions of "Quorvane - IRO Pricing": the swap map of a swaption's
// underlying swap as a table, and the swaption's value, risk figures and implied volatility
// from market rates and such a map, priced through Korrint. The map the sheet shows (notional,
// accrual fraction, discount factor) is passed back unchanged as the SwapMap argument.
#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/make_shared.hpp>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "RateArguments.h"
#include "SwapHelpers.h"
#include "WorksheetFrame.h"
#include "korrint/KorrintExports.h"

namespace quorvane {

namespace {

constexpr char kSwaptionSource[] = "IRSwpn";
// Korrint's messages show in the Function Arguments dialog too, but for the map's.
constexpr TBodyPolicy kSwaptionMapFamily = FrontEndPolicy(kSwaptionSource);

enum SwaptionFigure : int32_t { kValue, kDelta, kGamma, kTheta, kVega };
constexpr TFlagFigures kSwaptionFlags[] = {
    {kValue, kDelta, kGamma, kTheta, kVega}, {kValue}, {kDelta}, {kGamma}, {kTheta}, {kVega},
};
constexpr TOutputTable kSwaptionOutputs =
    OutputTable(kSwaptionFlags, "Error - The Output value must be between 0 and 5, inclusive")
        .MainFigureOnlyInWizard();

// The SwapMap argument: exactly three columns (notional, accrual fraction, discount
// factor); each row of three numbers is a period, in sheet order, any other row (an empty
// row below a map entered taller than its swap) is skipped.
KorrintSwapMapPtr ReadSwapMap(const XLOPER* argument) {
  const qvxll::CXlValue values = brisklet::CoerceArgument(brisklet::ArgumentOrMissing(argument), kSwaptionSource);
  if (values.Cols() != 3 || values.Rows() < 1)
    throw CInvalidParameterError("Error - the Swap Map must be exactly 3 cells wide, and one or more rows",
                                 kSwaptionSource);
  KorrintSwapMapPtr map = boost::make_shared<std::vector<TSwaptionMapRow>>();
  for (int32_t r = 0; r < values.Rows(); ++r) {
    const XLOPER& notional = values.At(r, 0);
    const XLOPER& fraction = values.At(r, 1);
    const XLOPER& discount = values.At(r, 2);
    if (brisklet::IsNumber(notional) && brisklet::IsNumber(fraction) && brisklet::IsNumber(discount))
      map->push_back(TSwaptionMapRow{brisklet::NumberOf(fraction), brisklet::NumberOf(notional), brisklet::NumberOf(discount)});
  }
  if (map->empty())
    throw CInvalidParameterError("Error - you must specify at least one row in the Swap Map", kSwaptionSource);
  return map;
}

// What the price and the implied volatility read alike, in this order: the two dates, the
// map, then the checks of the day count, the frequency and SwpnType (1 a payer swaption,
// 2 a receiver).
struct TSwaptionInputs {
  bool payer = true;
  double valueDate = 0.0;
  double expiryDate = 0.0;
  KorrintSwapMapPtr map;
};
TSwaptionInputs ReadSwaption(int32_t swpnType, const XLOPER* valueDate, const XLOPER* maturityDate,
                             int32_t paymentFreq, int32_t accrualBasis, const XLOPER* swapMap) {
  TSwaptionInputs in;
  in.valueDate = ReadDateArgument(valueDate);
  in.expiryDate = ReadDateArgument(maturityDate);
  in.map = ReadSwapMap(swapMap);
  CheckAccrualBasis(accrualBasis);
  CheckFRNFrequency(paymentFreq);
  in.payer = CheckOneOrTwo(swpnType, "SwpnType", true);
  return in;
}

}  // namespace

QV_FUNCTION(oIRswpn_Price, kIROPricingCategory, 2171, kIROPricingBit, kNeedsNothing,
            "Calculates the value and risk statistics for a swaption.",
            R, (J, SwpnType, "")(P, ValueDate, "")(P, MaturityDate, "")(B, ParSwapRate, "")(B, FixedLegRate, "")
               (J, PaymentFreq, "")(J, AccrualBasis, "")(B, Volatility, "")(P, SwapMap, "")(J, Output, "")) {
  return WorksheetBody(kBlackSwaptionFamily, [&](CWorksheetCall& call) {
    const TSwaptionInputs in = ReadSwaption(SwpnType, ValueDate, MaturityDate, PaymentFreq, AccrualBasis, SwapMap);
    // MaturityDate is the swaption's expiry: before the value date it has expired (on the
    // date itself its figures are 0).
    if (std::trunc(in.expiryDate) < std::trunc(in.valueDate))
      throw CInvalidParameterError("Error - the swaption has expired: its MaturityDate is before the ValueDate",
                                   kSwaptionSource);
    COptionResultSet results;
    call.Invoke<QV_EXPORT(SwaptionPrice)>(in.payer, in.valueDate, in.expiryDate, ParSwapRate, FixedLegRate,
                                          Volatility, PaymentFreq, AccrualBasis - 1, in.map, &results,
                                          call.ErrorText());
    call.ShowFigures(Output, kSwaptionOutputs,
                     {results.Get(0), results.Get(1), results.Get(2), results.Get(4), results.Get(5)});
  });
}

QV_FUNCTION(oIRswpn_IV, kIROPricingCategory, 2172, kIROPricingBit, kNeedsNothing,
            "Calculates the implied volatility for a swaption given the swaption price.",
            R, (J, SwpnType, "")(P, ValueDate, "")(P, MaturityDate, "")(B, ParSwapRate, "")(B, FixedLegRate, "")
               (B, SwaptionValue, "")(J, PaymentFreq, "")(J, AccrualBasis, "")(P, SwapMap, "")) {
  return WorksheetBody(kBlackSwaptionFamily, [&](CWorksheetCall& call) {
    const TSwaptionInputs in = ReadSwaption(SwpnType, ValueDate, MaturityDate, PaymentFreq, AccrualBasis, SwapMap);
    double volatility = 0.0, errorAmount = 0.0;
    call.Invoke<QV_EXPORT(SwaptionIV)>(in.payer, in.valueDate, in.expiryDate, SwaptionValue, ParSwapRate,
                                       FixedLegRate, PaymentFreq, AccrualBasis - 1, in.map, &volatility,
                                       &errorAmount, call.ErrorText());
    // The volatility alone in the Function Arguments dialog; else with the solver's error.
    if (call.InWizard()) {
      call.ShowFigure(volatility);
    } else {
      const double figures[] = {volatility, errorAmount};
      call.ShowColumn(figures, 2);
    }
  });
}

QV_FUNCTION(oIRswpn_Map, kIROPricingCategory, 2173, kIROPricingBit, kNeedsNothing,
            "Generates cashflow information for the underlying swap in a swaption.",
            R, (P, ValueDate, "")(P, SettlementDate, "")(P, EffectiveDate, "")(P, FirstCpnDate, "")
               (P, PenultCpnDate, "")(P, MaturityDate, "")(R, Notional, "")(J, PaymentFreq, "")
               (J, BusinessDayConv, "")(J, AccrualBasis, "")(J, DateGeneration, "")(J, InterpMethod, "")
               (R, ZeroCurve, "")(R, HolidaySchedule, "")) {
  return WorksheetBody(kSwaptionMapFamily, [&](CWorksheetCall& call) {
    const double value = ReadDateArgument(ValueDate);
    const double settlement = ReadDateArgument(SettlementDate);
    const double effective = ReadDateArgument(EffectiveDate);
    const double first = ReadDateArgument(FirstCpnDate);
    const double penultimate = ReadDateArgument(PenultCpnDate);
    const double maturity = ReadDateArgument(MaturityDate);
    const IRatePtr curve = ReadZeroCurve(ZeroCurve, CTamberDate(value));
    const HolidaysPtr holidays = ReadHolidays(HolidaySchedule);
    const IRatePtr notional = ReadNotionalSchedule(Notional, value);
    SetCurveInterpolation(curve, InterpMethod);
    CheckAccrualBasis(AccrualBasis);
    CheckFRNFrequency(PaymentFreq);
    CheckInterpolationMethod(InterpMethod);
    CheckDateGeneration(DateGeneration, "DateGeneration");
    CheckIntegerRange(BusinessDayConv, 1, 8, "BusinessDayConv");
    // No calling range: the frame's message, before Korrint is called.
    CTableRows<TSwaptionMapRow> table(call, 3);
    call.Invoke<QV_EXPORT(CreateSwapMap)>(value, settlement, effective, first, penultimate, maturity, PaymentFreq,
                                          PaymentFreq, notional, curve, AccrualBasis - 1, BusinessDayConv,
                                          BuildForward(DateGeneration), holidays, table.Buffer(), table.Count(),
                                          call.ErrorText());
    table.Show([](const TSwaptionMapRow& r, CTableLine& line) {
      line.Number(r.Notional).Number(r.AccrualFraction).Number(r.DiscountFactor);
    });
  });
}

}  // namespace quorvane
