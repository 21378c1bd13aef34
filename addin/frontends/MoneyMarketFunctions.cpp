// Money-market instruments: a coupon-bearing instrument priced from its yield or yielded
// from its clean price, a discount instrument priced from its yield or discount rate or
// yielded from its price, and the conversions between a discount rate and a redemption
// yield. Every function maps its accrual convention to the module's day count first;
// the dollar discount and the days to maturity of a discount instrument are the add-in's.
#include "BondArguments.h"
#include "BondHelpers.h"
#include "MoneyMarketFunctions.h"
#include "tovic/Strings.h"

using namespace quorvane;
using namespace quorvane::bondfe;

namespace quorvane {
namespace bondfe {

int32_t MapMoneyMarketBasis(int32_t accrualConvention) {
  switch (accrualConvention) {
    case 1: return qvmod::bond::kMoneyMarketAct360;
    case 2: return qvmod::bond::kMoneyMarketAct365;
    case 3: return qvmod::bond::kMoneyMarket30360;
    default: throw CInvalidParameterError(STR_InvalidMMDaysBasis, kMoneyMarketSource);
  }
}

}  // namespace bondfe
}  // namespace quorvane

namespace {

inline constexpr TBodyPolicy kMoneyMarketFamily = FrontEndPolicy(kMoneyMarketSource);

// ---- coupon instruments: the price vector and the coupon amount after it -------------------------

constexpr int32_t kCouponAmount = qvmod::bond::kPriceFigureCount;  // its place after the vector

const TFlagFigures kCouponPriceFlags[] = {
    {6, 0, 4, 2, kCouponAmount, 9, 10, 11, 12}, {0}, {4}, {2}, {kCouponAmount}, {9, 10, 11, 12}, {9}, {10}, {11}, {12},
};
const TFlagFigures kCouponYieldFlags[] = {
    {6, 0, 4, 2, kCouponAmount, 9, 10, 11, 12}, {6}, {4}, {2}, {kCouponAmount}, {9, 10, 11, 12}, {9}, {10}, {11}, {12},
};
constexpr char kCouponFlagText[] = "Error - the value of the Output Flag parameter must be between 0 and 9, inclusive";
const TOutputTable kCouponPriceTable = OutputTable(kCouponPriceFlags, kCouponFlagText).MainFigureOnlyInWizard();
const TOutputTable kCouponYieldTable = OutputTable(kCouponYieldFlags, kCouponFlagText).MainFigureOnlyInWizard();

// The settlement and maturity dates and the principal, before the module is called.
void CheckInstrument(double settlement, double maturity, double principal) {
  RequireDate(settlement, "SettlementDate");
  RequireDate(maturity, "MaturityDate");
  RequirePositiveAmount(principal, "Principal");
}

template <class Export>
XLOPER* CouponInstrument(const TOutputTable& table, double priceOrYield, double settlement, double dated,
                         double maturity, double principal, double couponRate, int32_t accrualConvention,
                         int32_t outputFlag) noexcept {
  return WorksheetBody(kMoneyMarketFamily, [&](CWorksheetCall& call) {
    const int32_t basis = MapMoneyMarketBasis(accrualConvention);
    CheckInstrument(settlement, maturity, principal);
    RequireDate(dated, "DatedDate");
    double figures[qvmod::bond::kPriceFigureCount + 1] = {};
    call.Invoke<Export>(priceOrYield, settlement, dated, maturity, principal, couponRate, basis, figures,
                        &figures[kCouponAmount], call.ErrorText());
    call.ShowFigures(outputFlag, table, figures);
  });
}

// ---- discount instruments: the main figure, the add-in's two, the risk figures ---------------------

enum EDiscountFigure { kMainFigure, kDollarDiscount, kDaysToMaturity, kMacaulay, kModified, kConvexity, kPVBP, kDiscountFigures };

const TFlagFigures kDiscountFlags[] = {
    {kMainFigure, kDollarDiscount, kDaysToMaturity, kMacaulay, kModified, kConvexity, kPVBP},
    {kMainFigure}, {kDollarDiscount}, {kDaysToMaturity}, {kMacaulay, kModified, kConvexity, kPVBP},
    {kMacaulay}, {kModified}, {kConvexity}, {kPVBP},
};
constexpr char kDiscountFlagText[] =
    "Error - the value of the Output Flag parameter must be between 0 and 8, inclusive";
const TOutputTable kDiscountTable = OutputTable(kDiscountFlags, kDiscountFlagText).MainFigureOnlyInWizard();

// mainPlace: where the price vector holds the main figure (the yield, or the fair value).
template <class Export>
XLOPER* DiscountInstrument(int32_t mainPlace, double priceOrYield, int32_t yieldType, double settlement,
                           double maturity, double principal, int32_t accrualConvention, int32_t outputFlag) noexcept {
  return WorksheetBody(kMoneyMarketFamily, [&](CWorksheetCall& call) {
    const int32_t basis = MapMoneyMarketBasis(accrualConvention);
    CheckInstrument(settlement, maturity, principal);
    double v[qvmod::bond::kPriceFigureCount] = {};
    call.Invoke<Export>(priceOrYield, yieldType, settlement, maturity, principal, basis, v, call.ErrorText());
    const double figures[kDiscountFigures] = {
        v[mainPlace],
        principal - v[qvmod::bond::Price_Clean],
        maturity - settlement,
        v[qvmod::bond::Price_MacaulayDuration],
        v[qvmod::bond::Price_ModifiedDuration],
        v[qvmod::bond::Price_Convexity],
        v[qvmod::bond::Price_PVBP],
    };
    call.ShowFigures(outputFlag, kDiscountTable, figures);
  });
}

// ---- conversions ---------------------------------------------------------------------------------

template <class Export>
XLOPER* Conversion(double rate, double settlement, double maturity, int32_t accrualConvention) noexcept {
  return WorksheetBody(kMoneyMarketFamily, [&](CWorksheetCall& call) {
    const int32_t basis = MapMoneyMarketBasis(accrualConvention);
    RequireDate(settlement, "SettlementDate");
    RequireDate(maturity, "MaturityDate");
    double result = 0.0;
    call.Invoke<Export>(rate, settlement, maturity, basis, &result, call.ErrorText());
    call.ShowFigure(result);
  });
}

}  // namespace

// ---- the six entries (help topics after the generic bonds') --------------------------------------

#define QV_COUPON_INSTRUMENT_TERMS \
  QV_MARG_SETTLEMENT QV_MARG_DATED QV_MARG_MATURITY QV_MARG_PRINCIPAL QV_MARG_COUPON_RATE QV_MARG_ACCRUAL QV_MARG_FLAG
#define QV_DISCOUNT_INSTRUMENT_TERMS \
  QV_MARG_SETTLEMENT QV_MARG_MATURITY QV_MARG_PRINCIPAL QV_MARG_ACCRUAL QV_MARG_FLAG
#define QV_CONVERSION_TERMS QV_MARG_SETTLEMENT QV_MARG_MATURITY QV_MARG_ACCRUAL

QV_FUNCTION(oMMcpn_Price, kBondPricingCategory, 1461, kBondPricingBit, kNeedsNothing,
            "Returns the clean price, dirty price, accrued interest, coupon amount and risk statistics for a Money "
            "Market instrument",
            R, QV_MARG_YIELD QV_COUPON_INSTRUMENT_TERMS) {
  return CouponInstrument<QV_EXPORT(MoneyMarketCouponPrice)>(kCouponPriceTable, Yield, SettlementDate, DatedDate,
                                                             MaturityDate, Principal, CouponRate, AccrualConvention,
                                                             OutputFlag);
}

QV_FUNCTION(oMMcpn_Yield, kBondPricingCategory, 1462, kBondPricingBit, kNeedsNothing,
            "Returns the yield, dirty price, accrued interest, coupon amount and risk statistics for a Money Market "
            "instrument",
            R, QV_MARG_CLEAN_PRICE QV_COUPON_INSTRUMENT_TERMS) {
  return CouponInstrument<QV_EXPORT(MoneyMarketCouponYield)>(kCouponYieldTable, CleanPrice, SettlementDate,
                                                             DatedDate, MaturityDate, Principal, CouponRate,
                                                             AccrualConvention, OutputFlag);
}

QV_FUNCTION(oMMdisc_Yield, kBondPricingCategory, 1463, kBondPricingBit, kNeedsNothing,
            "Returns the yield, dollar discount, days to maturity and risk statistics for a discount Money Market "
            "instrument",
            R, QV_MARG_PRICE
               (J, YieldType, "Signals whether the yield returned is a yield or a discount rate")
               QV_DISCOUNT_INSTRUMENT_TERMS) {
  return DiscountInstrument<QV_EXPORT(MoneyMarketDiscountYield)>(qvmod::bond::Price_Yield, Price, YieldType,
                                                                 SettlementDate, MaturityDate, Principal,
                                                                 AccrualConvention, OutputFlag);
}

QV_FUNCTION(oMMdisc_Price, kBondPricingCategory, 1464, kBondPricingBit, kNeedsNothing,
            "Returns the fair value, dollar discount, days to maturity and risk statistics for a discount Money "
            "Market instrument",
            R, QV_MARG_YIELD
               (J, YieldType, "Signals whether the yield parameter contains a yield or a discount rate")
               QV_DISCOUNT_INSTRUMENT_TERMS) {
  return DiscountInstrument<QV_EXPORT(MoneyMarketDiscountPrice)>(qvmod::bond::Price_Clean, Yield, YieldType,
                                                                 SettlementDate, MaturityDate, Principal,
                                                                 AccrualConvention, OutputFlag);
}

QV_FUNCTION(oMM_ConvertYld, kBondPricingCategory, 1465, kBondPricingBit, kNeedsNothing,
            "Returns the equivalent redemption yield for a Money Market instrument",
            R, QV_MARG_DISCOUNT_RATE QV_CONVERSION_TERMS) {
  return Conversion<QV_EXPORT(MoneyMarketConvertToYield)>(DiscountRate, SettlementDate, MaturityDate,
                                                          AccrualConvention);
}

QV_FUNCTION(oMM_ConvertDR, kBondPricingCategory, 1466, kBondPricingBit, kNeedsNothing,
            "Returns the equivalent discount rate for a Money Market instrument",
            R, QV_MARG_YIELD QV_CONVERSION_TERMS) {
  return Conversion<QV_EXPORT(MoneyMarketConvertToDiscountRate)>(Yield, SettlementDate, MaturityDate,
                                                                 AccrualConvention);
}
