// The government bonds of twenty markets: for each market a price from a yield, a yield
// from a clean price, the cash-flow map or data, and the equivalent yields. The market's
// conventions are the module's; each entry adds its country index to its arguments and
// hands them to the forwarder of its shape, so the four bodies below serve all eighty.
#include <boost/preprocessor/cat.hpp>

#include "BondArguments.h"
#include "BondHelpers.h"

using namespace quorvane;
using namespace quorvane::bondfe;

namespace {

// A market bond never has a penultimate coupon date of its own.
constexpr double kNoPenultimateCoupon = 0.0;

void CheckMarketBond(double settlement, double dated, double maturity, double faceValue) {
  TBondDates dates;
  dates.settlement = settlement;
  dates.dated = dated;
  dates.maturity = maturity;
  CheckBondTerms(dates, faceValue, "SettlementDate", "DatedDate", "MaturityDate");
}

// Price from a yield, or yield from a clean price: the export and its main figure.
template <class Export>
XLOPER* PriceOrYield(const TOutputTable& figures, int32_t country, double priceOrYield, double settlement,
                     double dated, double firstCoupon, double maturity, double faceValue, double couponRate,
                     XLOPER* holidayValue, int32_t outputFlag) noexcept {
  return WorksheetBody(kBondFamily, [&](CWorksheetCall& call) {
    const HolidaysPtr holidays = ReadHolidays(holidayValue);
    CheckMarketBond(settlement, dated, maturity, faceValue);
    double prices[qvmod::bond::kPriceFigureCount] = {};
    call.Invoke<Export>(country, priceOrYield, settlement, dated, firstCoupon, kNoPenultimateCoupon, maturity,
                        faceValue, couponRate, holidays, prices, call.ErrorText());
    call.ShowFigures(outputFlag, figures, prices);
  });
}

}  // namespace

namespace quorvane {
namespace bondfe {

XLOPER* BondByCountryPrice(int32_t country, double yield, double settlement, double dated, double firstCoupon,
                           double maturity, double faceValue, double couponRate, XLOPER* holidays,
                           int32_t outputFlag) noexcept {
  return PriceOrYield<QV_EXPORT(BondXX_Price)>(PriceFigures(), country, yield, settlement, dated, firstCoupon,
                                                maturity, faceValue, couponRate, holidays, outputFlag);
}

XLOPER* BondByCountryYield(int32_t country, double cleanPrice, double settlement, double dated, double firstCoupon,
                           double maturity, double faceValue, double couponRate, XLOPER* holidays,
                           int32_t outputFlag) noexcept {
  return PriceOrYield<QV_EXPORT(BondXX_Yield)>(YieldFigures(), country, cleanPrice, settlement, dated, firstCoupon,
                                                maturity, faceValue, couponRate, holidays, outputFlag);
}

XLOPER* BondByCountryCashflows(int32_t country, double settlement, double dated, double firstCoupon, double maturity,
                               double faceValue, double couponRate, XLOPER* holidayValue,
                               int32_t outputFlag) noexcept {
  return WorksheetBody(kBondFamily, [&](CWorksheetCall& call) {
    const HolidaysPtr holidays = ReadHolidays(holidayValue);
    // Asked for every flag: without a calling range the cash-flow data is refused too.
    call.CallerRows();
    CheckMarketBond(settlement, dated, maturity, faceValue);
    if (outputFlag == 0) {
      CTableRows<TBondCashflowRow> rows(call, kCashflowColumns);
      call.Invoke<QV_EXPORT(BondXX_CashflowMap)>(country, settlement, dated, firstCoupon, kNoPenultimateCoupon,
                                                 maturity, faceValue, couponRate, holidays, rows.Buffer(),
                                                 rows.Count(), call.ErrorText());
      rows.Show(PutCashflowRow);
      return;
    }
    TBondCashflowInfo info{};
    call.Invoke<QV_EXPORT(BondXX_CashflowInfo)>(country, settlement, dated, firstCoupon, kNoPenultimateCoupon,
                                                maturity, holidays, &info, call.ErrorText());
    ShowCashflowInfo(call, info, outputFlag);
  });
}

XLOPER* BondByCountryEquivalentYield(int32_t country, int32_t priceMethod, double priceOrYield, double settlement,
                                     double dated, double firstCoupon, double maturity, double faceValue,
                                     double couponRate, XLOPER* holidayValue, int32_t outputFlag) noexcept {
  return WorksheetBody(kBondFamily, [&](CWorksheetCall& call) {
    if (!AcceptPriceMethod(call, priceMethod)) return;
    const HolidaysPtr holidays = ReadHolidays(holidayValue);
    CheckMarketBond(settlement, dated, maturity, faceValue);
    double yields[qvmod::bond::kEquivalentYieldCount] = {};
    call.Invoke<QV_EXPORT(BondXX_EquivalentYield)>(country, priceMethod, priceOrYield, settlement, dated,
                                                   firstCoupon, kNoPenultimateCoupon, maturity, faceValue,
                                                   couponRate, holidays, yields, call.ErrorText());
    call.ShowFigures(outputFlag, EquivalentYieldFigures(), yields);
  });
}

}  // namespace bondfe
}  // namespace quorvane

// ---- the eighty entries ----------------------------------------------------------------------

// The markets: X(code, market in the price and yield helps, in the cash-flow help, in the
// equivalent-yield help, holidays of the price and yield functions: PLAIN none, HOLIDAYS a
// HolidaySchedule argument), in the order of the contract's QV_BOND_COUNTRIES, which gives
// each code its country index.
#define QV_BOND_MARKETS(X)                                                                                \
  X(AT, "an Austrian Government bond (Bund)", "an Austrian Government bond (Bund)",                       \
    "an Austrian Government bond (Bund)", PLAIN)                                                          \
  X(AU, "an Australian Government bond (CGB)", "an Australian Government bond (CGB)",                     \
    "an Australian Government bond (CGB)", PLAIN)                                                         \
  X(BE, "a Belgian Government bond (OLO)", "a Belgian Government bond (OLO)",                             \
    "a Belgian Government bond (OLO)", PLAIN)                                                             \
  X(CA, "a Canadian Government bond", "a Canadian Government bond", "a Canadian Government bond", PLAIN)  \
  X(CH, "a Swiss Government bond (SGB)", "a Swiss Government bond", "a Swiss Government bond", PLAIN)     \
  X(DE, "a German Government bond (Bund)", "a German Government bond (Bund)", "a German Government bond", \
    PLAIN)                                                                                                \
  X(DK, "a Danish Government bond", "a Danish Government bond", "a Danish Government bond", PLAIN)        \
  X(ES, "a Spanish Government bond (BONO)", "a Spanish Government bond (BONO)",                           \
    "a Spanish Government bond (BONO)", PLAIN)                                                            \
  X(FI, "a Finnish Government bond", "a Finnish Government bond", "a Finnish Government bond", PLAIN)     \
  X(FR, "a French Government bond (OAT)", "a French Government bond (OAT)",                               \
    "a French Government bond (OAT)", PLAIN)                                                              \
  X(IE, "an Irish Government bond (IGB)", "an Irish Government bond (IGB)",                               \
    "an Irish Government bond (IGB)", PLAIN)                                                              \
  X(IT, "an Italian Government bond (BTP)", "an Italian Government bond (BTP)",                           \
    "an Italian Government bond (BTP)", PLAIN)                                                            \
  X(JP, "a Japanese Government bond (JGB)", "a Japanese Government bond (JGB)",                           \
    "a Japanese Government bond (JGB)", PLAIN)                                                            \
  X(NL, "a Dutch Government bond (DSL)", "a Dutch Government bond (DSL)",                                 \
    "a Dutch Government bond (DSL)", PLAIN)                                                               \
  X(NZ, "a New Zealand Government bond", "a New Zealand Government bond",                                 \
    "a New Zealand Government bond", HOLIDAYS)                                                            \
  X(PT, "a Portuguese Government bond", "a Portuguese Government bond", "a Portuguese Government bond",   \
    PLAIN)                                                                                                \
  X(ZA, "a South African Government bond", "a South African Government bond",                             \
    "a South African Government bond", PLAIN)                                                             \
  X(SE, "a Swedish Government bond", "a Swedish Government bond", "a Swedish Government bond", HOLIDAYS)  \
  X(GB, "a UK Government bond (Gilt)", "a UK Government bond (Gilt)", "a UK Government bond (Gilt)",      \
    HOLIDAYS)                                                                                             \
  X(US, "a US Government bond (T-Bond)", "a US Government bond (T-Bond)",                                 \
    "a US Government bond (T-Bond)", PLAIN)

// A market's country index, from its code.
#define QV_MARKET_INDEX(code) (::qvmod::bond::Country_##code)

// The rows must be the contract's markets in its order (the functions register market by
// market in country-index order): a row moved here, or there, fails to compile.
namespace {
#define QV_MARKET_LISTED_INDEX(code, ...) QV_MARKET_INDEX(code),
constexpr int32_t kListedMarkets[] = {QV_BOND_MARKETS(QV_MARKET_LISTED_INDEX)};
#undef QV_MARKET_LISTED_INDEX
constexpr bool ListedInCountryOrder() {
  if (sizeof(kListedMarkets) / sizeof(kListedMarkets[0]) != qvmod::bond::kBondCountryCount) return false;
  for (int32_t i = 0; i < qvmod::bond::kBondCountryCount; ++i)
    if (kListedMarkets[i] != i) return false;
  return true;
}
static_assert(ListedInCountryOrder(), "QV_BOND_MARKETS must list every market of QV_BOND_COUNTRIES, in its order");
}  // namespace

// Help topics: four a market from here, in the order Price, Yield, CFM, EYield.
#define QV_BOND_MARKET_TOPIC(index, shape) (1369 + 4 * (index) + (shape))

#define QV_MARKET_TERMS QV_BARG_SETTLEMENT QV_BARG_DATED QV_BARG_FIRST_COUPON QV_BARG_MATURITY \
  QV_BARG_FACE_VALUE QV_BARG_COUPON_RATE
#define QV_MARKET_PRICE_ARGUMENTS_PLAIN QV_BARG_YIELD QV_MARKET_TERMS QV_BARG_FLAG_PRICE
#define QV_MARKET_PRICE_ARGUMENTS_HOLIDAYS QV_BARG_YIELD QV_MARKET_TERMS QV_BARG_HOLIDAYS QV_BARG_FLAG_PRICE
#define QV_MARKET_YIELD_ARGUMENTS_PLAIN QV_BARG_CLEAN_PRICE QV_MARKET_TERMS QV_BARG_FLAG_YIELD
#define QV_MARKET_YIELD_ARGUMENTS_HOLIDAYS QV_BARG_CLEAN_PRICE QV_MARKET_TERMS QV_BARG_HOLIDAYS QV_BARG_FLAG_YIELD
// The holiday value a price or yield entry passes: none (read as the empty set), or its own.
#define QV_MARKET_HOLIDAYS_PLAIN nullptr
#define QV_MARKET_HOLIDAYS_HOLIDAYS HolidaySchedule

// The entry name is made before QV_FUNCTION sees it, so the registered name is the made one.
#define QV_MARKET_FUNCTION(entry, ...) QV_FUNCTION(entry, __VA_ARGS__)
#define QV_MARKET_ENTRY(code, shape) BOOST_PP_CAT(BOOST_PP_CAT(oBond, code), shape)

#define QV_MARKET_FUNCTIONS_AT(code, index, market, cashflowMarket, yieldsMarket, holidays)                        \
  QV_MARKET_FUNCTION(QV_MARKET_ENTRY(code, _Price), kBondPricingCategory, QV_BOND_MARKET_TOPIC(index, 0),          \
                     kBondPricingBit, kNeedsNothing,                                                               \
                     "Calculates the price for " market                                                            \
                     ".  Returns the bond's clean price, accrued interest, dirty price and risk statistics",       \
                     R, BOOST_PP_CAT(QV_MARKET_PRICE_ARGUMENTS_, holidays)) {                                      \
    return BondByCountryPrice(index, Yield, SettlementDate, DatedDate, FirstCpnDate, MaturityDate, FaceValue,      \
                              CouponRate, BOOST_PP_CAT(QV_MARKET_HOLIDAYS_, holidays), OutputFlag);                \
  }                                                                                                                \
  QV_MARKET_FUNCTION(QV_MARKET_ENTRY(code, _Yield), kBondPricingCategory, QV_BOND_MARKET_TOPIC(index, 1),          \
                     kBondPricingBit, kNeedsNothing,                                                               \
                     "Calculates the yield for " market                                                            \
                     ".  Returns the bond's yield, accrued interest, dirty price and risk statistics",             \
                     R, BOOST_PP_CAT(QV_MARKET_YIELD_ARGUMENTS_, holidays)) {                                      \
    return BondByCountryYield(index, CleanPrice, SettlementDate, DatedDate, FirstCpnDate, MaturityDate,            \
                              FaceValue, CouponRate, BOOST_PP_CAT(QV_MARKET_HOLIDAYS_, holidays), OutputFlag);     \
  }                                                                                                                \
  QV_MARKET_FUNCTION(QV_MARKET_ENTRY(code, _CFM), kBondPricingCategory, QV_BOND_MARKET_TOPIC(index, 2),            \
                     kBondPricingBit, kNeedsNothing,                                                               \
                     "Generates the cashflow map for " cashflowMarket                                              \
                     ".  Returns either the cashflow map or cashflow data",                                        \
                     R, QV_MARKET_TERMS QV_BARG_HOLIDAYS QV_BARG_FLAG_CASHFLOWS) {                                 \
    return BondByCountryCashflows(index, SettlementDate, DatedDate, FirstCpnDate, MaturityDate, FaceValue,         \
                                  CouponRate, HolidaySchedule, OutputFlag);                                        \
  }                                                                                                                \
  QV_MARKET_FUNCTION(QV_MARKET_ENTRY(code, _EYield), kBondPricingCategory, QV_BOND_MARKET_TOPIC(index, 3),         \
                     kBondPricingBit, kNeedsNothing, "Calculates a number of equivalent yields for " yieldsMarket, \
                     R, QV_BARG_PRICE_METHOD QV_BARG_PRICE_OR_YIELD QV_MARKET_TERMS QV_BARG_HOLIDAYS               \
                            QV_BARG_FLAG_EQUIVALENT_YIELD) {                                                       \
    return BondByCountryEquivalentYield(index, PriceMethod, PriceOrYield, SettlementDate, DatedDate,               \
                                        FirstCpnDate, MaturityDate, FaceValue, CouponRate, HolidaySchedule,        \
                                        OutputFlag);                                                               \
  }

// The four functions of a market, at its country index.
#define QV_MARKET_FUNCTIONS(code, ...) QV_MARKET_FUNCTIONS_AT(code, QV_MARKET_INDEX(code), __VA_ARGS__)

QV_BOND_MARKETS(QV_MARKET_FUNCTIONS)
