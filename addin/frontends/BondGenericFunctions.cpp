// Generic bonds, described by their own terms rather than by a market: price from a yield,
// yield from a clean price, cash-flow map or data, equivalent yields. oBond1 takes the
// three main dates, the coupon frequency and the day counts and fixes every other term;
// oBond2 adds the first and penultimate coupon dates; oBond3 takes the five dates as one
// range and every term of the bond. Each variant reads its terms into one record and the
// four shapes' bodies call the module with it.
#include <utility>

#include "BondArguments.h"
#include "BondHelpers.h"

using namespace quorvane;
using namespace quorvane::bondfe;

namespace {

// The 22 terms of every GenericBond_ export, in the export's order.
struct TGenericBond {
  TBondDates dates;
  double faceValue = 0.0;
  double couponRate = 0.0;
  int32_t couponFrequency = 0;
  int32_t compoundingFrequency = 0;
  int32_t businessDayConvention = 0;
  int32_t yieldMethod = 0;
  int32_t firstPeriodYieldMethod = 0;
  TDaysBasisTriple bases{};
  int32_t exDateConvention = 0;
  int32_t exDayUnit = 0;
  TPPHRounding rounding{};
  bool couponType = true;
  int32_t finalPeriodStart = 0;
  bool adjustToEndOfMonth = false;
  HolidaysPtr holidays;
};

#define QV_GENERIC_TERMS(b)                                                                                    \
  (b).dates.settlement, (b).dates.dated, (b).dates.firstCoupon, (b).dates.penultimateCoupon,                  \
      (b).dates.maturity, (b).faceValue, (b).couponRate, (b).couponFrequency, (b).compoundingFrequency,       \
      (b).businessDayConvention, (b).yieldMethod, (b).firstPeriodYieldMethod, (b).bases.accrual,              \
      (b).bases.coupon, (b).bases.yield, (b).exDateConvention, (b).exDayUnit, (b).rounding, (b).couponType,  \
      (b).finalPeriodStart, (b).adjustToEndOfMonth, (b).holidays

// What the oBond1 and oBond2 functions fix.
constexpr int32_t kNoAdjustment = 1;  // business-day code 1
constexpr int32_t kStreetYield = qvmod::bond::YieldMethod_Street;
constexpr int32_t kCompoundedFirstPeriod = qvmod::bond::FirstPeriod_Compound;
constexpr int32_t kNoExDate = 1;
constexpr int32_t kNoExDays = 0;
constexpr int32_t kFinalPeriodAtLastCoupon = 1;

// A worksheet flag that is true exactly when it is 1.
constexpr bool IsOne(int32_t value) { return value == 1; }

void CheckGenericBond(const TGenericBond& b, const char* settlement, const char* dated, const char* maturity) {
  CheckBondTerms(b.dates, b.faceValue, settlement, dated, maturity);
}

// oBond1 and oBond2: the dates in argument order (a function without coupon date arguments
// passes null, read as not given), then DaysBasis; no holidays, every other term fixed.
struct TSimpleBondCells {
  XLOPER* settlement;
  XLOPER* dated;
  XLOPER* firstCoupon;
  XLOPER* penultimateCoupon;
  XLOPER* maturity;
};

TGenericBond SimpleBond(const TSimpleBondCells& cells, double faceValue, double couponRate, int32_t couponFrequency,
                        int32_t businessDayConvention, XLOPER* daysBasis) {
  TGenericBond b;
  b.dates.settlement = ReadDateArgument(cells.settlement);
  b.dates.dated = ReadDateArgument(cells.dated);
  b.dates.firstCoupon = ReadDateArgument(cells.firstCoupon);
  b.dates.penultimateCoupon = ReadDateArgument(cells.penultimateCoupon);
  b.dates.maturity = ReadDateArgument(cells.maturity);
  b.bases = ReadDaysBasisTriple(daysBasis);
  b.faceValue = faceValue;
  b.couponRate = couponRate;
  b.couponFrequency = couponFrequency;
  b.compoundingFrequency = couponFrequency;
  b.businessDayConvention = businessDayConvention;
  b.yieldMethod = kStreetYield;
  b.firstPeriodYieldMethod = kCompoundedFirstPeriod;
  b.exDateConvention = kNoExDate;
  b.exDayUnit = kNoExDays;
  b.rounding = qvmod::bond::kNoPriceRounding;
  b.couponType = true;
  b.finalPeriodStart = kFinalPeriodAtLastCoupon;
  b.adjustToEndOfMonth = false;
  b.holidays = HolidaysPtr(new CDateVector());
  CheckGenericBond(b, "SettlementDate", "DatedDate", "MaturityDate");
  return b;
}

// oBond3: HolidaySchedule, PPHRounding, Dates and DaysBasis in that order, every term as
// given.
#define QV_FULL_BOND_ARGUMENTS                                                                                   \
  QV_GARG_DATES QV_BARG_FACE_VALUE QV_BARG_COUPON_RATE QV_GARG_COUPON_FREQUENCY QV_GARG_COMPOUNDING_FREQUENCY    \
      QV_GARG_BUSINESS_DAYS QV_GARG_YIELD_METHOD QV_GARG_FIRST_PERIOD_METHOD QV_GARG_DAYS_BASIS                  \
          QV_GARG_EX_DATE_CONVENTION QV_GARG_EX_DAY_UNIT QV_GARG_COUPON_TYPE QV_GARG_ROUNDING                    \
              QV_GARG_END_OF_MONTH QV_GARG_FINAL_PERIOD_START QV_BARG_HOLIDAYS

TGenericBond FullBond(QV_ARGUMENT_LIST(QV_FULL_BOND_ARGUMENTS)) {
  TGenericBond b;
  b.holidays = ReadHolidays(HolidaySchedule);
  b.rounding = ReadPPHRounding(PPHRounding);
  b.dates = ReadBondDates(Dates);
  b.bases = ReadDaysBasisTriple(DaysBasis);
  b.faceValue = FaceValue;
  b.couponRate = CouponRate;
  b.couponFrequency = CouponFreq;
  b.compoundingFrequency = CompoundingFreq;
  b.businessDayConvention = BusinessDayCon;
  b.yieldMethod = YieldMethod;
  b.firstPeriodYieldMethod = FPYieldMethod;
  b.exDateConvention = ExDateConvention;
  b.exDayUnit = ExDayUnit;
  b.couponType = IsOne(CouponType);
  b.finalPeriodStart = FinalPeriodStart;
  b.adjustToEndOfMonth = IsOne(AdjEndOfMonth);
  CheckGenericBond(b, "settlement date (cell 1 of Dates)", "dated date (cell 2 of Dates)",
                   "maturity date (cell 5 of Dates)");
  return b;
}

// ---- the four shapes, each over a reader of the terms ----------------------------------------

template <class Export, class Read>
XLOPER* GenericPriceOrYield(const TOutputTable& figures, double priceOrYield, int32_t outputFlag,
                            Read&& read) noexcept {
  return WorksheetBody(kBondFamily, [&](CWorksheetCall& call) {
    const TGenericBond b = read();
    double prices[qvmod::bond::kPriceFigureCount] = {};
    call.Invoke<Export>(priceOrYield, QV_GENERIC_TERMS(b), prices, call.ErrorText());
    call.ShowFigures(outputFlag, figures, prices);
  });
}

template <class Read>
XLOPER* GenericPrice(double yield, int32_t outputFlag, Read&& read) noexcept {
  return GenericPriceOrYield<QV_EXPORT(GenericBond_Price)>(PriceFigures(), yield, outputFlag,
                                                           std::forward<Read>(read));
}

template <class Read>
XLOPER* GenericYield(double cleanPrice, int32_t outputFlag, Read&& read) noexcept {
  return GenericPriceOrYield<QV_EXPORT(GenericBond_Yield)>(YieldFigures(), cleanPrice, outputFlag,
                                                           std::forward<Read>(read));
}

template <class Read>
XLOPER* GenericCashflows(int32_t outputFlag, Read&& read) noexcept {
  return WorksheetBody(kBondFamily, [&](CWorksheetCall& call) {
    const TGenericBond b = read();
    if (outputFlag == 0) {
      // The calling range is asked for only here: the cash-flow data needs none.
      CTableRows<TBondCashflowRow> rows(call, kCashflowColumns);
      call.Invoke<QV_EXPORT(GenericBond_CashflowMap)>(QV_GENERIC_TERMS(b), rows.Buffer(), rows.Count(),
                                                      call.ErrorText());
      rows.Show(PutCashflowRow);
      return;
    }
    TBondCashflowInfo info{};
    call.Invoke<QV_EXPORT(GenericBond_CashflowInfo)>(QV_GENERIC_TERMS(b), &info, call.ErrorText());
    ShowCashflowInfo(call, info, outputFlag);
  });
}

template <class Read>
XLOPER* GenericEquivalentYield(int32_t priceMethod, double yieldOrPrice, int32_t outputFlag, Read&& read) noexcept {
  return WorksheetBody(kBondFamily, [&](CWorksheetCall& call) {
    if (!AcceptPriceMethod(call, priceMethod)) return;
    const TGenericBond b = read();
    double yields[qvmod::bond::kEquivalentYieldCount] = {};
    call.Invoke<QV_EXPORT(GenericBond_EquivalentYield)>(priceMethod, yieldOrPrice, QV_GENERIC_TERMS(b), yields,
                                                        call.ErrorText());
    call.ShowFigures(outputFlag, EquivalentYieldFigures(), yields);
  });
}

}  // namespace

// ---- the twelve entries ------------------------------------------------------------------------

// Help topics of the generic bonds follow the markets' (1369 to 1448).
#define QV_BOND1_TERMS                                                                                 \
  QV_GARG_SETTLEMENT QV_GARG_DATED QV_GARG_MATURITY QV_BARG_FACE_VALUE QV_BARG_COUPON_RATE \
      QV_GARG_COUPON_FREQUENCY
#define QV_BOND2_TERMS                                                                                        \
  QV_GARG_SETTLEMENT QV_GARG_DATED QV_GARG_FIRST_COUPON QV_GARG_PENULTIMATE_COUPON QV_GARG_MATURITY           \
      QV_BARG_FACE_VALUE QV_BARG_COUPON_RATE QV_GARG_COUPON_FREQUENCY

// The terms of oBond1 and oBond2 as their arguments give them.
#define QV_BOND1_READ(businessDays)                                                                     \
  [&] {                                                                                                 \
    return SimpleBond({SettlementDate, DatedDate, nullptr, nullptr, MaturityDate}, FaceValue, CouponRate, \
                      CouponFreq, businessDays, DaysBasis);                                             \
  }
#define QV_BOND2_READ(businessDays)                                                                            \
  [&] {                                                                                                        \
    return SimpleBond({SettlementDate, DatedDate, FirstCpnDate, PenultCpnDate, MaturityDate}, FaceValue,       \
                      CouponRate, CouponFreq, businessDays, DaysBasis);                                        \
  }
#define QV_BOND3_READ [&] { return FullBond(QV_FORWARD_ARGUMENTS(QV_FULL_BOND_ARGUMENTS)); }

#define QV_PRICE_HELP \
  "Calculates the price for a generic bond.  Returns the bond's clean price, accrued interest, dirty price and risk statistics"
#define QV_YIELD_HELP \
  "Calculates the yield for a generic bond.  Returns the bond's yield, accrued interest, dirty price and risk statistics."
#define QV_CASHFLOWS_HELP "Generates the cashflow map for a generic bond.  Returns either the cashflow map or cashflow data."
#define QV_EQUIVALENT_YIELD_HELP "Calculates a number of equivalent yields for a generic bond."

QV_FUNCTION(oBond1_Price, kBondPricingCategory, 1449, kBondPricingBit, kNeedsNothing, QV_PRICE_HELP ".",
            R, QV_BARG_YIELD QV_BOND1_TERMS QV_GARG_DAYS_BASIS QV_BARG_FLAG_PRICE) {
  return GenericPrice(Yield, OutputFlag, QV_BOND1_READ(kNoAdjustment));
}

QV_FUNCTION(oBond1_Yield, kBondPricingCategory, 1450, kBondPricingBit, kNeedsNothing, QV_YIELD_HELP,
            R, QV_BARG_CLEAN_PRICE QV_BOND1_TERMS QV_GARG_DAYS_BASIS QV_BARG_FLAG_YIELD) {
  return GenericYield(CleanPrice, OutputFlag, QV_BOND1_READ(kNoAdjustment));
}

QV_FUNCTION(oBond1_CFM, kBondPricingCategory, 1451, kBondPricingBit, kNeedsNothing, QV_CASHFLOWS_HELP,
            R, QV_BOND1_TERMS QV_GARG_DAYS_BASIS QV_BARG_FLAG_CASHFLOWS) {
  return GenericCashflows(OutputFlag, QV_BOND1_READ(kNoAdjustment));
}

QV_FUNCTION(oBond1_EYield, kBondPricingCategory, 1452, kBondPricingBit, kNeedsNothing, QV_EQUIVALENT_YIELD_HELP,
            R, QV_GARG_PRICE_METHOD QV_GARG_YIELD_OR_PRICE QV_BOND1_TERMS QV_GARG_BUSINESS_DAYS QV_GARG_DAYS_BASIS
                   QV_BARG_FLAG_EQUIVALENT_YIELD) {
  return GenericEquivalentYield(PriceMethod, YieldOrPrice, OutputFlag, QV_BOND1_READ(BusinessDayCon));
}

QV_FUNCTION(oBond2_Price, kBondPricingCategory, 1453, kBondPricingBit, kNeedsNothing, QV_PRICE_HELP ".",
            R, QV_BARG_YIELD QV_BOND2_TERMS QV_GARG_DAYS_BASIS QV_BARG_FLAG_PRICE) {
  return GenericPrice(Yield, OutputFlag, QV_BOND2_READ(kNoAdjustment));
}

QV_FUNCTION(oBond2_Yield, kBondPricingCategory, 1454, kBondPricingBit, kNeedsNothing, QV_YIELD_HELP,
            R, QV_BARG_CLEAN_PRICE QV_BOND2_TERMS QV_GARG_DAYS_BASIS QV_BARG_FLAG_YIELD) {
  return GenericYield(CleanPrice, OutputFlag, QV_BOND2_READ(kNoAdjustment));
}

QV_FUNCTION(oBond2_CFM, kBondPricingCategory, 1455, kBondPricingBit, kNeedsNothing, QV_CASHFLOWS_HELP,
            R, QV_BOND2_TERMS QV_GARG_DAYS_BASIS QV_BARG_FLAG_CASHFLOWS) {
  return GenericCashflows(OutputFlag, QV_BOND2_READ(kNoAdjustment));
}

QV_FUNCTION(oBond2_EYield, kBondPricingCategory, 1456, kBondPricingBit, kNeedsNothing, QV_EQUIVALENT_YIELD_HELP,
            R, QV_GARG_PRICE_METHOD QV_GARG_YIELD_OR_PRICE QV_BOND2_TERMS QV_GARG_BUSINESS_DAYS QV_GARG_DAYS_BASIS
                   QV_BARG_FLAG_EQUIVALENT_YIELD) {
  return GenericEquivalentYield(PriceMethod, YieldOrPrice, OutputFlag, QV_BOND2_READ(BusinessDayCon));
}

// oBond3_Price's help alone has no closing full stop.
QV_FUNCTION(oBond3_Price, kBondPricingCategory, 1457, kBondPricingBit, kNeedsNothing, QV_PRICE_HELP,
            R, QV_BARG_YIELD QV_FULL_BOND_ARGUMENTS QV_BARG_FLAG_PRICE) {
  return GenericPrice(Yield, OutputFlag, QV_BOND3_READ);
}

QV_FUNCTION(oBond3_Yield, kBondPricingCategory, 1458, kBondPricingBit, kNeedsNothing, QV_YIELD_HELP,
            R, QV_BARG_CLEAN_PRICE QV_FULL_BOND_ARGUMENTS QV_BARG_FLAG_YIELD) {
  return GenericYield(CleanPrice, OutputFlag, QV_BOND3_READ);
}

QV_FUNCTION(oBond3_CFM, kBondPricingCategory, 1459, kBondPricingBit, kNeedsNothing, QV_CASHFLOWS_HELP,
            R, QV_FULL_BOND_ARGUMENTS QV_BARG_FLAG_CASHFLOWS) {
  return GenericCashflows(OutputFlag, QV_BOND3_READ);
}

QV_FUNCTION(oBond3_EYield, kBondPricingCategory, 1460, kBondPricingBit, kNeedsNothing, QV_EQUIVALENT_YIELD_HELP,
            R, QV_GARG_PRICE_METHOD QV_GARG_YIELD_OR_PRICE QV_FULL_BOND_ARGUMENTS QV_BARG_FLAG_EQUIVALENT_YIELD) {
  return GenericEquivalentYield(PriceMethod, YieldOrPrice, OutputFlag, QV_BOND3_READ);
}
