// The cap, floor and collar functions of "Quorvane - IRO Pricing": value and risk figures,
// the strike of a zero-cost (or specified-cost) collar, the optlets' cash-flow maps and
// the schedule's dates, priced through Korrint. Family 1 takes effective and maturity
// dates, one notional, one strike (or a cap and floor pair) and one volatility; family 2 a
// Dates block with optional stub dates, a notional and strikes per period, a volatility
// curve and a reset offset. A collar is long the cap and short the floor.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "IROHelpers.h"
#include "RateArguments.h"
#include "WorksheetFrame.h"
#include "korrint/KorrintExports.h"
#include "tovic/RateList.h"

namespace quorvane {

namespace {

constexpr TBodyPolicy kCap1Family = FrontEndPolicy("IROCap1");
constexpr TBodyPolicy kCap2Family = FrontEndPolicy("IROCap2");
// The tables: no calling range is the pointer-conversion failure, its message in the cell.
constexpr TBodyPolicy kCap1Tables = kCap1Family.WhenNoCallerRange(ECallerRangeFailure::PointerConversion);
constexpr TBodyPolicy kCap2Tables = kCap2Family.WhenNoCallerRange(ECallerRangeFailure::PointerConversion);

// ---- the deal ----------------------------------------------------------------------------------

// A deal as Korrint's cap exports take it, read from either family's arguments.
struct TCapDealInputs : TOptletDeal {
  int32_t optionType = 1;  // 1 cap, 2 floor, 3 collar (the strike functions: 1 the strike is the cap's)
  boost::shared_ptr<CRateList> capStrikes;
  boost::shared_ptr<CRateList> floorStrikes;
};

// The codes Korrint would otherwise meet unchecked, each refused by its argument's name.
void CheckCodes(const TCapDealInputs& d, bool strikeFunction) {
  if (strikeFunction)
    CheckOneOrTwo(d.optionType, "OptionType", true);
  else
    CheckIntegerRange(d.optionType, 1, 3, "OptionType");
  CheckOptletCodes(d.accrualBasis, d.businessDays);
}

// One leg's figures through IRODealPrice.
TOptletFigures PriceLeg(CWorksheetCall& call, const TCapDealInputs& d, bool cap,
                     const boost::shared_ptr<CRateList>& strikes) {
  COptionResultSet results;
  const int32_t value = WholeDay(d.valueDate);
  call.Invoke<QV_EXPORT(IRODealPrice)>(cap, value, value, WholeDay(d.effectiveDate), WholeDay(d.firstDate),
                                       WholeDay(d.penultimateDate), WholeDay(d.maturityDate), d.accrualBasis - 1,
                                       d.businessDays, d.resetFrequency, d.resetOffset, d.forward, d.atEnd,
                                       d.notional, strikes, d.volatility, d.curves.pastRates, d.curves.resetCurve,
                                       d.curves.discountCurve, d.curves.holidays, &results, call.ErrorText());
  return ReadOptletFigures(results);
}

// The price functions' body once the deal is read: a cap or a floor is one call, a collar
// the cap less the floor (the floor priced first; no figure is shown unless both priced).
void ShowDealFigures(CWorksheetCall& call, const TCapDealInputs& d, int32_t output) {
  TOptletFigures shown;
  if (d.optionType == 3) {
    const TOptletFigures floor = PriceLeg(call, d, false, d.floorStrikes);
    const TOptletFigures cap = PriceLeg(call, d, true, d.capStrikes);
    for (int i = 0; i < 5; ++i) shown.figure[i] = cap.figure[i] - floor.figure[i];
  } else {
    shown = PriceLeg(call, d, d.optionType == 1, d.optionType == 1 ? d.capStrikes : d.floorStrikes);
  }
  call.ShowFigures(output, kOptletOutputs, shown.figure);
}

// The strike functions' body: the other leg's strike from ZeroCostCollar.
void ShowCollarStrike(CWorksheetCall& call, const TCapDealInputs& d, double targetPremium) {
  double strike = 0.0;
  call.Invoke<QV_EXPORT(ZeroCostCollar)>(d.optionType == 1, targetPremium, d.valueDate, d.valueDate,
                                         d.effectiveDate, d.firstDate, d.penultimateDate, d.maturityDate,
                                         d.accrualBasis - 1, d.businessDays, d.resetFrequency, d.resetOffset,
                                         d.forward, d.atEnd, d.notional, d.capStrikes, d.volatility,
                                         d.curves.pastRates, d.curves.resetCurve, d.curves.discountCurve,
                                         d.curves.holidays, &strike, call.ErrorText());
  call.ShowFigure(strike);
}

// ---- the cash-flow maps ------------------------------------------------------------------------

// One leg's optlets through IRODealCFM into the table's row buffer.
void MapLeg(CWorksheetCall& call, const TCapDealInputs& d, bool cap, const boost::shared_ptr<CRateList>& strikes,
            CTableRows<OptletCashflowRow>& table) {
  call.Invoke<QV_EXPORT(IRODealCFM)>(cap, d.valueDate, d.valueDate, d.effectiveDate, d.firstDate, d.penultimateDate,
                                     d.maturityDate, d.accrualBasis - 1, d.businessDays, d.resetFrequency,
                                     d.resetOffset, d.forward, d.atEnd, d.notional, strikes, d.volatility,
                                     d.curves.pastRates, d.curves.resetCurve, d.curves.discountCurve,
                                     d.curves.holidays, table.Buffer(), table.Count(), call.ErrorText());
}

// How a map row is shown: family 1's 15 columns or family 2's 16. `collar` shows a floor
// row as the short leg (value and greeks negated) and family 1's third column as the
// payment date.
struct TMapLayout {
  bool familyTwo;
  int32_t Columns() const { return familyTwo ? 16 : 15; }
};

void ShowMapRow(const TMapLayout& layout, const OptletCashflowRow& r, bool collar, CTableLine& line) {
  const double sign = collar && r.CapFlag == 0 ? -1.0 : 1.0;
  line.Int(r.RowNumber).Number(r.ResetDate);
  if (layout.familyTwo)
    line.Number(r.PeriodStart).Number(r.PaymentDate);
  else
    line.Number(collar ? r.PaymentDate : r.PeriodEnd);
  line.Number(r.DaysInPeriod).Number(r.DaysToReset).Number(r.StrikeRate).Number(r.ResetRate).Number(r.FaceValue);
  line.Number(r.DiscountFactor)
      .Number(sign * r.OptletValue)
      .Number(sign * r.Delta)
      .Number(sign * r.Gamma)
      .Number(sign * r.Theta)
      .Number(sign * r.Vega);
  line.Text(r.CapFlag != 0 ? "CAP" : "FLOOR");
}

// The map of a cap or a floor, or of a collar: a cap row and a floor row in turn, each leg
// mapped into its own buffer of the calling range's rows (the floor not mapped when the cap
// failed), until either leg has no row left.
void ShowDealMap(CWorksheetCall& call, const TCapDealInputs& d, const TMapLayout& layout) {
  if (d.optionType != 3) {
    CTableRows<OptletCashflowRow> table(call, layout.Columns());
    MapLeg(call, d, d.optionType == 1, d.optionType == 1 ? d.capStrikes : d.floorStrikes, table);
    table.Show([&](const OptletCashflowRow& r, CTableLine& line) { ShowMapRow(layout, r, false, line); });
    return;
  }
  CTableRows<OptletCashflowRow> caps(call, layout.Columns()), floors(call, layout.Columns());
  MapLeg(call, d, true, d.capStrikes, caps);
  MapLeg(call, d, false, d.floorStrikes, floors);
  const int32_t rows = caps.Capacity();
  std::vector<const OptletCashflowRow*> order;
  for (int32_t c = 0, f = 0; static_cast<int32_t>(order.size()) < rows;) {
    if (c < caps.Written()) order.push_back(&caps[c++]);
    if (static_cast<int32_t>(order.size()) < rows && f < floors.Written()) order.push_back(&floors[f++]);
    if (c >= caps.Written() || f >= floors.Written()) break;
  }
  ShowTable(call.Result(), rows, layout.Columns(), static_cast<int32_t>(order.size()),
            [&](int32_t i, CTableLine& line) { ShowMapRow(layout, *order[static_cast<std::size_t>(i)], true, line); });
}

// ---- reading each family's arguments -----------------------------------------------------------

// Family 1, price and map: the dates, the strike pair, then the notional and volatility
// (the family's arguments, QV_CAP1_ARGUMENTS below, by name).
#define QV_CAP1_ARGUMENTS                                                                               \
  (J, OptionType, "")(P, ValueDate, "")(P, EffectiveDate, "")(P, MaturityDate, "")(B, NotionalPrincipal, "") \
  (R, StrikeRate, "")(J, ResetFrequency, "")(J, AccrualBasis, "")(J, BusDayConv, "")(J, InterpMethod, "")    \
  (B, Volatility, "")(J, ResetCycle, "")(J, PaymentTiming, "")(R, PastRates, "")(R, ResetCurve, "")         \
  (R, DiscountingCurve, "")(R, Holidays, "")

TCapDealInputs ReadFamilyOne(QV_ARGUMENT_LIST(QV_CAP1_ARGUMENTS)) {
  TCapDealInputs d;
  d.optionType = OptionType;
  const TValuePair strikes =
      QV_READ_FLAT_OPTLET_DEAL(d, StrikeRate,
                               "Error - the Strike Rate parameter must be either a single value, or a pair of cells "
                               "with Cap Rate first and Floor Rate second");
  d.capStrikes = OneValueList(strikes.first);
  d.floorStrikes = OneValueList(strikes.second);
  SetOptletTerms(d, 0, ResetFrequency, AccrualBasis, BusDayConv, ResetCycle, PaymentTiming == 2);
  return d;
}

// Family 2, price and map: the dates block, the strike lists, the notionals and the
// volatility curve.
TCapDealInputs ReadFamilyTwo(int32_t optionType, const XLOPER* valueDate, const XLOPER* dates,
                             const XLOPER* notionalPrincipal, const XLOPER* strikeRate, int32_t resetOffset,
                             int32_t resetFrequency, int32_t accrualBasis, int32_t busDayConv, int32_t interpMethod,
                             const XLOPER* volatility, int32_t resetCycle, int32_t paymentTiming,
                             const XLOPER* pastRates, const XLOPER* resetCurve, const XLOPER* discountingCurve,
                             const XLOPER* holidays, bool strikeFunction) {
  TCapDealInputs d;
  d.optionType = optionType;
  d.valueDate = ReadDateArgument(valueDate);
  ReadTwoOrFourDates(dates, d.effectiveDate, d.firstDate, d.penultimateDate, d.maturityDate);
  CheckDateOrder(d.effectiveDate, "effective date (the first cell of Dates)", d.maturityDate,
                 "maturity date (the last cell of Dates)", true);
  if (strikeFunction) {
    d.notional = ReadRateList(notionalPrincipal);
    CheckOptletNotionals(*d.notional, "NotionalPrincipal");
    d.capStrikes = ReadRateList(strikeRate);
  } else {
    d.capStrikes = boost::make_shared<CRateList>();
    d.floorStrikes = boost::make_shared<CRateList>();
    ReadRateListPair(strikeRate, d.capStrikes, d.floorStrikes);
    d.notional = ReadRateList(notionalPrincipal);
    CheckOptletNotionals(*d.notional, "NotionalPrincipal");
  }
  d.volatility = ReadRateArgument(volatility, CTamberDate(d.valueDate));
  d.curves = ReadOptletCurves(d.valueDate, pastRates, resetCurve, discountingCurve, interpMethod, holidays);
  SetOptletTerms(d, resetOffset, resetFrequency, accrualBasis, busDayConv, resetCycle, paymentTiming == 2);
  return d;
}

}  // namespace

// ---- family 1 ------------------------------------------------------------------------------------

#define QV_READ_CAP1 ReadFamilyOne(QV_FORWARD_ARGUMENTS(QV_CAP1_ARGUMENTS))

QV_FUNCTION(oIRcap1_Price, kIROPricingCategory, 2164, kIROPricingBit, kNeedsNothing,
            "Calculates fair value and risk statistics for a standard interest rate cap, collar or floor.",
            R, QV_CAP1_ARGUMENTS(J, Output, "")) {
  return WorksheetBody(kCap1Family, [&](CWorksheetCall& call) {
    const TCapDealInputs d = QV_READ_CAP1;
    CheckCodes(d, false);
    ShowDealFigures(call, d, Output);
  });
}

QV_FUNCTION(oIRcap1_CFM, kIROPricingCategory, 2165, kIROPricingBit, kNeedsNothing,
            "Displays the cashflow map for a standard interest rate cap, collar or floor.",
            R, QV_CAP1_ARGUMENTS) {
  return WorksheetBody(kCap1Tables, [&](CWorksheetCall& call) {
    const TCapDealInputs d = QV_READ_CAP1;
    CheckCodes(d, false);
    ShowDealMap(call, d, TMapLayout{false});
  });
}

QV_FUNCTION(oIRcap1_ZCC, kIROPricingCategory, 2166, kIROPricingBit, kNeedsNothing,
            "Calculates the strike rate required for a zero cost/specified cost collar.",
            R, (J, OptionType, "")(B, TargetPremium, "")(P, ValueDate, "")(P, EffectiveDate, "")
               (P, MaturityDate, "")(B, Notional, "")(B, StrikeRate, "")(J, ResetFreq, "")(J, AccrualBasis, "")
               (J, BusDayConv, "")(J, InterpMethod, "")(B, Volatility, "")(J, ResetCycle, "")
               (B, PaymentTiming, "")(R, PastRates, "")(R, ResetCurve, "")(R, DiscountingCurve, "")
               (R, Holidays, "")) {
  return WorksheetBody(kCap1Family, [&](CWorksheetCall& call) {
    TCapDealInputs d;
    d.optionType = OptionType;
    ReadOptletDates(d, ValueDate, EffectiveDate, MaturityDate);
    d.notional = OneValueList(Notional);
    CheckOptletNotionals(*d.notional, "Notional");
    d.capStrikes = OneValueList(StrikeRate);
    d.volatility = MakeFlatRate(Volatility);
    d.curves = ReadOptletCurves(d.valueDate, PastRates, ResetCurve, DiscountingCurve, InterpMethod, Holidays);
    SetOptletTerms(d, 0, ResetFreq, AccrualBasis, BusDayConv, ResetCycle, PaymentTiming == 2.0);
    CheckCodes(d, true);
    ShowCollarStrike(call, d, TargetPremium);
  });
}

// ---- family 2 ------------------------------------------------------------------------------------

#define QV_CAP2_DEAL_ARGUMENTS                                                                                 \
  (R, NotionalPrincipal, "")(R, StrikeRate, "")(J, ResetOffset, "")(J, ResetFrequency, "")(J, AccrualBasis, "") \
  (J, BusDayConv, "")(J, InterpMethod, "")(R, Volatility, "")(J, ResetCycle, "")(J, PaymentTiming, "")          \
  (R, PastRates, "")(R, ResetCurve, "")(R, DiscountingCurve, "")(R, Holidays, "")
#define QV_CAP2_ARGUMENTS (J, OptionType, "")(P, ValueDate, "")(R, Dates, "") QV_CAP2_DEAL_ARGUMENTS

#define QV_READ_CAP2(strikeFunction)                                                                            \
  ReadFamilyTwo(OptionType, ValueDate, Dates, NotionalPrincipal, StrikeRate, ResetOffset, ResetFrequency,       \
                AccrualBasis, BusDayConv, InterpMethod, Volatility, ResetCycle, PaymentTiming, PastRates,        \
                ResetCurve, DiscountingCurve, Holidays, strikeFunction)

QV_FUNCTION(oIRcap2_Price, kIROPricingCategory, 2167, kIROPricingBit, kNeedsNothing,
            "Calculates fair value and risk statistics for a standard interest rate cap, collar or floor.",
            R, QV_CAP2_ARGUMENTS(J, Output, "")) {
  return WorksheetBody(kCap2Family, [&](CWorksheetCall& call) {
    const TCapDealInputs d = QV_READ_CAP2(false);
    CheckCodes(d, false);
    ShowDealFigures(call, d, Output);
  });
}

QV_FUNCTION(oIRcap2_CFM, kIROPricingCategory, 2168, kIROPricingBit, kNeedsNothing,
            "Displays the cashflow map for a standard interest rate cap, collar or floor.",
            R, QV_CAP2_ARGUMENTS) {
  return WorksheetBody(kCap2Tables, [&](CWorksheetCall& call) {
    const TCapDealInputs d = QV_READ_CAP2(false);
    CheckCodes(d, false);
    ShowDealMap(call, d, TMapLayout{true});
  });
}

QV_FUNCTION(oIRcap2_ZCC, kIROPricingCategory, 2169, kIROPricingBit, kNeedsNothing,
            "Calculates the strike rate required for a zero cost/specified cost collar.",
            R, (J, OptionType, "")(B, TargetPremium, "")(P, ValueDate, "")(R, Dates, "") QV_CAP2_DEAL_ARGUMENTS) {
  return WorksheetBody(kCap2Family, [&](CWorksheetCall& call) {
    const TCapDealInputs d = QV_READ_CAP2(true);
    CheckCodes(d, true);
    ShowCollarStrike(call, d, TargetPremium);
  });
}

QV_FUNCTION(oIRcap2_Dates, kIROPricingCategory, 2170, kIROPricingBit, kNeedsNothing,
            "Displays the reset and payment dates for an interest rate cap, collar or floor.",
            R, (P, ValueDate, "")(P, EffectiveDate, "")(P, FirstPmtDate, "")(P, PenultPmtDate, "")
               (P, MaturityDate, "")(J, ResetOffset, "")(J, ResetFrequency, "")(J, BusDayConv, "")
               (J, ResetCycle, "")(J, PaymentTiming, "")(R, Holidays, "")) {
  return WorksheetBody(kCap2Tables, [&](CWorksheetCall& call) {
    const double value = ReadDateArgument(ValueDate);
    const double effective = ReadDateArgument(EffectiveDate);
    const double first = ReadDateArgument(FirstPmtDate);
    const double penultimate = ReadDateArgument(PenultPmtDate);
    const double maturity = ReadDateArgument(MaturityDate);
    CheckDateOrder(effective, "EffectiveDate", maturity, "MaturityDate", true);
    const HolidaysPtr holidays = ReadHolidays(Holidays);
    CheckIntegerRange(BusDayConv, 1, 8, "BusDayConv");
    CTableRows<OptletDatesRow> table(call, 2);
    call.Invoke<QV_EXPORT(IRODealDates)>(value, value, effective, first, penultimate, maturity, BusDayConv,
                                         ResetFrequency, ResetOffset, ResetCycle == 1, PaymentTiming == 2, holidays,
                                         table.Buffer(), table.Count(), call.ErrorText());
    table.Show([](const OptletDatesRow& r, CTableLine& line) { line.Number(r.ResetDate).Number(r.PeriodEnd); });
  });
}

}  // namespace quorvane
