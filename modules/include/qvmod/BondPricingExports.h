// The exports of the outside pricing module "Bond Pricing", as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
//
// The add-in cannot see the module's extern "C" declarations (its entries could share their
// names): it gets one function type per export (qvmod::bond::BondXX_Price_Fn) and casts its
// bound slot to a pointer of that type. The module declares each export through the same
// type, so a change of signature breaks the build on both sides. Code that links the module
// directly (its tests and benchmarks) defines QVMOD_BOND_DIRECT to see the declarations.
//
// ---------------------------------------------------------------------------------------
// Conventions of every export
//
// Dates      Serial day numbers as doubles (whole days count; a time of day is cut off),
//            of the years 1900 to 9999. Settlement must be before maturity, and for a bond
//            on or after its dated date; a first coupon date (0 = none) must lie after the
//            dated date and before maturity; the penultimate coupon date (0 = none) after
//            the first.
// Amounts    Prices and accrued interest per 100 of face value; coupon rates and yields
//            as fractions (0.0575 is 5.75%); "amounts" are in the money of the face value
//            (Principal for the money-market exports). Face value and Principal must be
//            greater than zero, a coupon rate zero or more.
// Results    True only when every figure written is finite; on false the message (it
//            begins "Error - ") is in errorText and the caller's storage is left as it was.
//            Every yield solve that does not converge fails, as does a price that is zero,
//            negative or not finite.
// Holidays   Payment dates and business-day ex-dividend dates skip the week-end and the
//            holiday set; a null set is read as an empty one.
// Rows       A table export writes at most rows->Capacity rows into rows->Rows and sets
//            *rowCount to the rows written (0 with a capacity of 0 or less); it never uses
//            the caller's spare row. A bond with more rows than the capacity shows its first.
//
// Price vector (double[13]), of the price, yield and money-market price exports:
//   0 clean price        1 clean amount     2 dirty price    3 dirty amount
//   4 accrued interest   5 accrued amount   6 yield (the market's or the bond's convention)
//   7 dP/dy, 8 d2P/dy2: of the dirty price per 100, the yield in percent points
//   9 Macaulay duration: the flows' present-value-weighted time in years (for the Japanese
//     simple yield at the compound yield of the coupon frequency that gives the price)
//   10 modified duration -(dP/dy)/P   11 convexity (d2P/dy2)/P, P the dirty price
//   12 price value of a basis point: the money value of the face (Principal) for 1 bp.
//   Discount money-market instruments: 0 and 2 the fair value in money (Principal x price
//   / 100), 1 and 3 the price per 100, 4 and 5 zero, 6 the yield or discount rate as
//   YieldType asks.
//
// Equivalent-yield vector (double[11]), from the dirty price that the market's (or the
// bond's) own yield gives or that the clean price makes:
//   0 the quoted yield (the market's or the bond's own convention)
//   1 annually, 2 semi-annually, 3 quarterly, 4 monthly compounded: one rate discounting
//     every flow over its coupon periods from settlement, at that compounding
//   5 true yield: as the bond's own compounding, each flow discounted to its payment date
//     (business-day adjusted) instead of its scheduled date
//   6 US street: compounded at the coupon frequency, simple interest in the final period
//   7 US Treasury: as 6, the broken first period on simple interest
//   8 JGB simple: (annual coupon + (100 - clean price) / years left) / clean price
//   9, 10 money-market Act/360 and Act/365: the simple rate that discounts every flow from
//     settlement to its payment date to the dirty price
//
// Cash-flow row (TBondCashflowRow, 48 bytes): the flows the holder receives after settlement,
// in date order: payment date (business-day adjusted), accrual start, accrual end (the
// scheduled date), coupon amount, principal amount, their sum. A coupon the seller keeps
// (settlement in its ex-dividend period) is not listed.
//
// Cash-flow information (TBondCashflowInfo, 80 bytes), at settlement:
//   D0 next coupon date   D1 previous coupon date (the current period's start)
//   D2 ex-dividend date of the next coupon   D3 accrued days (negative when ex-dividend)
//   D4 days in the current coupon period (the accrual day count's)
//   N0 coupons still to be received   N1 coupons a year
//   D5 days from settlement to the next coupon   D6 the part of the current coupon period
//   still to run (the discounting day count's fraction)
//   D7 years from settlement to maturity (Act/365)   Cum: the next coupon is the buyer's
//
// Country index (BondXX_*): a market's place in QV_BOND_COUNTRIES below (0 AT, 1 AU, ...,
// 19 US); each market's conventions are the module's (its README lists them). The
// penultimate coupon date is always 0 for a market bond.
//
// Generic-bond terms (QVMOD_GENERIC_BOND_TERMS, in order):
//   couponFrequency, compoundingFrequency  1 annual, 2 semi-annual, 3 quarterly, 4 monthly
//   businessDayConvention  of payment dates: the worksheet code (1 none ... 8)
//   yieldMethod            1 street (compounded, simple interest in the final period),
//                          2 compounded in every period, 3 Japanese simple yield
//   firstPeriodYieldMethod 1 the broken first period compounded, 2 on simple interest
//   accrualBasis, couponBasis, yieldBasis  0-based day counts (worksheet code minus 1): of
//                          accrued interest, of coupons (couponType false), of discounting
//   exDateConvention, exDayUnit  1 none; 2 unit calendar days, 3 unit business days
//                          before the coupon; 4 the last unit-th day of a month before it,
//                          5 the same a month earlier; 6 unit months before
//   rounding               decimal places of the clean price, the dirty price, the accrued
//                          interest (12 or more: none)
//   couponType             true: every regular coupon rate / frequency; false: the coupon
//                          day count's share of the year
//   finalPeriodStart       1 the final period starts at the last coupon before maturity,
//                          0 at that coupon's ex-dividend date
//   adjustToEndOfMonth     coupon dates on the month's last day
//
// Money market (MoneyMarket*): basis 2 Act/360, 3 Act/365, 0 30/360 (the add-in's mapping);
// YieldType 1 a redemption yield, 2 a discount rate. A coupon instrument pays its principal
// and one coupon (couponRate over the dated date to maturity) at maturity; a discount
// instrument pays its principal.
// Floating-rate notes (FRNStandard*, FRNCustom*). Margins are in basis points: the
// quoted margin of a standard note, the discount margin in and out (place 6 of the price
// vector); the customised notes' margin schedules come as fractions (the add-in has scaled
// them). Rates are fractions. The notional is an amount of money; prices and accrued
// interest per 100 of the notional in force at settlement, places 1, 3, 5 the amounts.
//   model                  1 every flow discounted on the discount curve shifted by the
//                          discount margin (IRate::Shift); 2 iterative: the period running at
//                          settlement at the discount curve's forward rate plus the margin,
//                          every later period at its own coupon rate less the coupon margin
//                          plus the margin. The customised notes value as model 1 on their
//                          zero curve.
//   resetFrequency, paymentFrequency  1 annual, 2 semi-annual, 3 quarterly, 4 monthly,
//                          5 weekly, 6 daily
//   lastResetRate          the rate of every reset on or before the valuation date (the
//                          standard notes; the customised ones take a dated schedule)
//   forecastRate           projects the later resets: simple forward rates over each reset
//                          period on the reset day count; the coupon is the rate (plus the
//                          reset margin, compounded over the coupon's resets) plus the coupon
//                          margin, times the coupon day count's fraction, on the face value
//   businessDayConvention  worksheet codes 1 to 8; the customised notes take one for the
//                          reset periods' dates and one for the coupon dates
//   notionalFlag           1 each fall of the notional schedule is repaid when it happens,
//                          0 only the notional in force at maturity is repaid
//   resetCycle             1 the schedule runs forward from the effective date, 0 backward
//                          from maturity (the standard notes: backward); the last argument but
//                          the rows of FRNCustomResetMap is this flag
//   exCouponType, exCouponDays  the generic bonds' ex-date convention and unit (1 none)
//   reserved               not read
// Places 9 to 12 are the framework's: modified duration -(dP/dm)/P and convexity
// (d2P/dm2)/P on the dirty amount P, m the margin as a fraction; the Macaulay duration is
// the modified duration times (1 + m / (100 p)), p coupons a year; PVBP is dP/dm x -0.0001
// in money. 7 and 8 are dP/dm and d2P/dm2 per 100. A discount margin must be above -10000
// basis points (-100%); a clean price that no margin from there to 100000 gives fails
// ("the discount margin solve did not converge"), and so does a margin at which the note
// is worth nothing or less.
// Table rows, each numbered from 1 (Row), of the flows or dates still to come at settlement:
//   TFRNStandardDateRow    each coupon: Date1 its reset date, Date2 its payment date;
//                          Required: the reset is on or before the valuation date
//   TFRNStandardCouponRow  each flow: payment date, coupon rate, coupon, coupon + principal
//   TFRNCustomResetDateRow each reset: reset date, rate start, rate end; Required as above
//   TFRNCustomCouponDateRow  each coupon: accrual start (the effective date for a first
//                          stub), payment date
//   TFRNCustomCashflowRow  each flow: payment date, accrual start, accrual end (the date it
//                          is discounted from), coupon rate, coupon, principal
//   TFRNCustomResetRow     each reset: reset date, rate start, rate end, rate (the past or
//                          forecast rate plus the reset margin)
// The resets listed are those of the coupons still to be paid, from the start of the
// coupon period running at settlement. A coupon the seller keeps (settlement ex-coupon)
// is no flow.
//
// ---------------------------------------------------------------------------------------
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_BOND_PRICING_EXPORTS(X) \
  X(BondXX_Price) \
  X(BondXX_Yield) \
  X(BondXX_CashflowMap) \
  X(BondXX_CashflowInfo) \
  X(BondXX_EquivalentYield) \
  X(GenericBond_Price) \
  X(GenericBond_Yield) \
  X(GenericBond_CashflowMap) \
  X(GenericBond_CashflowInfo) \
  X(GenericBond_EquivalentYield) \
  X(MoneyMarketCouponYield) \
  X(MoneyMarketCouponPrice) \
  X(MoneyMarketDiscountYield) \
  X(MoneyMarketDiscountPrice) \
  X(MoneyMarketConvertToYield) \
  X(MoneyMarketConvertToDiscountRate) \
  X(FRNStandardPrice) \
  X(FRNStandardDiscountMargin) \
  X(FRNStandardDateTable) \
  X(FRNStandardCouponTable) \
  X(FRNCustomPrice) \
  X(FRNCustomDiscountMargin) \
  X(FRNCustomResetDates) \
  X(FRNCustomCouponDates) \
  X(FRNCustomCashflowMap) \
  X(FRNCustomResetMap)

// The markets of the BondXX_ exports, X(code) for each in country-index order: the one
// list that pairs an index with its market. The module's table of conventions and the
// add-in's functions by market are checked against it when they compile, so a row moved
// in either (or here) fails to build instead of pricing one market by another's rules.
#define QV_BOND_COUNTRIES(X) \
  X(AT) X(AU) X(BE) X(CA) X(CH) X(DE) X(DK) X(ES) X(FI) X(FR) \
  X(IE) X(IT) X(JP) X(NL) X(NZ) X(PT) X(ZA) X(SE) X(GB) X(US)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY). Each export's function type will be
// qvmod::bond::<name>_Fn, the rule of every module (ModuleContract.h); the module's row
// in tovic/PricingModules.h then says the header is typed.
#if !defined(QVMOD_NAMES_ONLY)
#include <cstddef>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "qvmod/ModuleContract.h"

#include "tovic/RowBuffer.h"

class CDateVector;
class IRate;

// Three price-rounding settings, passed by value: decimal places of the clean price, the
// dirty price and the accrued interest.
struct TPPHRounding {
  int32_t Clean;
  int32_t Dirty;
  int32_t Accrued;
};
static_assert(sizeof(TPPHRounding) == 12, "TPPHRounding layout");

// One row of a bond's cash-flow map (see the conventions above).
struct TBondCashflowRow {
  double PaymentDate;
  double AccrualStart;
  double AccrualEnd;
  double Coupon;
  double Principal;
  double Total;
};
static_assert(sizeof(TBondCashflowRow) == 48, "TBondCashflowRow layout");

// A bond's cash-flow information at settlement (see the conventions above).
struct TBondCashflowInfo {
  double D0;
  double D1;
  double D2;
  double D3;
  double D4;
  double D5;
  double D6;
  double D7;
  int32_t N0;
  int32_t N1;
  bool Cum;
};
static_assert(offsetof(TBondCashflowInfo, N0) == 64 && offsetof(TBondCashflowInfo, N1) == 68 &&
                  offsetof(TBondCashflowInfo, Cum) == 72 && sizeof(TBondCashflowInfo) == 80,
              "TBondCashflowInfo layout");

// The rows of the floating-rate-note tables: a row number, then the row's figures.
struct TFRNStandardDateRow {
  int32_t Row;
  double Date1;
  double Date2;
  bool Required;
};
struct TFRNStandardCouponRow {
  int32_t Row;
  double Figures[4];
};
struct TFRNCustomResetDateRow {
  int32_t Row;
  double Dates[3];
  bool Required;
};
struct TFRNCustomCouponDateRow {
  int32_t Row;
  double Dates[2];
};
struct TFRNCustomCashflowRow {
  int32_t Row;
  double Figures[6];
};
struct TFRNCustomResetRow {
  int32_t Row;
  double Figures[4];
};
static_assert(sizeof(TFRNStandardDateRow) == 32 && offsetof(TFRNStandardDateRow, Required) == 24,
              "TFRNStandardDateRow layout");
static_assert(sizeof(TFRNStandardCouponRow) == 40, "TFRNStandardCouponRow layout");
static_assert(sizeof(TFRNCustomResetDateRow) == 40 && offsetof(TFRNCustomResetDateRow, Required) == 32,
              "TFRNCustomResetDateRow layout");
static_assert(sizeof(TFRNCustomCouponDateRow) == 24, "TFRNCustomCouponDateRow layout");
static_assert(sizeof(TFRNCustomCashflowRow) == 56, "TFRNCustomCashflowRow layout");
static_assert(sizeof(TFRNCustomResetRow) == 40, "TFRNCustomResetRow layout");

namespace qvmod {
namespace bond {

typedef boost::shared_ptr<CDateVector> HolidaysPtr;
typedef boost::shared_ptr<IRate> RatePtr;

// Export indices: position in the binding list.
enum class BondExport : int {
#define QVMOD_BOND_INDEX(name) name,
  QV_BOND_PRICING_EXPORTS(QVMOD_BOND_INDEX)
#undef QVMOD_BOND_INDEX
  Count
};
static_assert(static_cast<int>(BondExport::Count) == 26, "the module has 26 exports");

// Places of the price vector.
enum PriceFigure : int32_t {
  Price_Clean = 0,
  Price_CleanAmount = 1,
  Price_Dirty = 2,
  Price_DirtyAmount = 3,
  Price_Accrued = 4,
  Price_AccruedAmount = 5,
  Price_Yield = 6,
  Price_FirstDerivative = 7,
  Price_SecondDerivative = 8,
  Price_MacaulayDuration = 9,
  Price_ModifiedDuration = 10,
  Price_Convexity = 11,
  Price_PVBP = 12
};
inline constexpr int32_t kPriceFigureCount = 13;

// Places of the equivalent-yield vector.
enum EquivalentYieldFigure : int32_t {
  Yield_Quoted = 0,
  Yield_Annual = 1,
  Yield_SemiAnnual = 2,
  Yield_Quarterly = 3,
  Yield_Monthly = 4,
  Yield_True = 5,
  Yield_USStreet = 6,
  Yield_USTreasury = 7,
  Yield_JGBSimple = 8,
  Yield_MoneyMarket360 = 9,
  Yield_MoneyMarket365 = 10
};
inline constexpr int32_t kEquivalentYieldCount = 11;

// The markets, by country index (Country_AT = 0, ...), and the code of each index.
enum BondCountry : int32_t {
#define QVMOD_BOND_COUNTRY_ENUMERATOR(code) Country_##code,
  QV_BOND_COUNTRIES(QVMOD_BOND_COUNTRY_ENUMERATOR)
#undef QVMOD_BOND_COUNTRY_ENUMERATOR
};
inline constexpr char kBondCountryCodes[][3] = {
#define QVMOD_BOND_COUNTRY_CODE(code) #code,
    QV_BOND_COUNTRIES(QVMOD_BOND_COUNTRY_CODE)
#undef QVMOD_BOND_COUNTRY_CODE
};
inline constexpr int32_t kBondCountryCount =
    static_cast<int32_t>(sizeof(kBondCountryCodes) / sizeof(kBondCountryCodes[0]));
static_assert(kBondCountryCount == 20, "the module prices twenty markets");

// True when code names the market of country index `country` (for the compile-time checks
// of the lists built on QV_BOND_COUNTRIES).
constexpr bool IsCountryCode(int32_t country, const char* code) {
  if (country < 0 || country >= kBondCountryCount) return false;
  const char* listed = kBondCountryCodes[country];
  return code[0] == listed[0] && code[1] == listed[1] && code[2] == '\0';
}

// PriceMethod of the equivalent-yield exports.
enum PriceMethod : int32_t { PriceMethod_CleanPrice = 1, PriceMethod_Yield = 2 };

// Codes of the generic-bond terms.
enum GenericYieldMethod : int32_t {
  YieldMethod_Street = 1,
  YieldMethod_Compound = 2,
  YieldMethod_JapaneseSimple = 3
};
enum GenericFirstPeriodMethod : int32_t {
  FirstPeriod_Compound = 1,
  FirstPeriod_Simple = 2
};

// Money market: YieldType, and the day counts the add-in's mapping gives.
enum MoneyMarketYieldType : int32_t { MoneyMarket_Yield = 1, MoneyMarket_DiscountRate = 2 };
inline constexpr int32_t kMoneyMarketAct360 = 2;
inline constexpr int32_t kMoneyMarketAct365 = 3;
inline constexpr int32_t kMoneyMarket30360 = 0;

// Rounding that the generic functions without a PPHRounding argument pass: none.
inline constexpr TPPHRounding kNoPriceRounding = {12, 12, 12};

// The module's version and build date (GetVersionInfo); its title is its row's of the
// module table. Each buffer holds kServiceTextSize bytes (tovic/PricingModules.h).
inline constexpr char kBondVersion[] = "1.0.0.0";
inline constexpr char kBondBuildDate[] = "2 June 2025";

// The 22 terms every GenericBond_ export takes, in order.
#define QVMOD_GENERIC_BOND_TERMS                                                                   \
  double settlementDate, double datedDate, double firstCouponDate, double penultimateCouponDate,   \
      double maturityDate, double faceValue, double couponRate, int32_t couponFrequency,           \
      int32_t compoundingFrequency, int32_t businessDayConvention, int32_t yieldMethod,            \
      int32_t firstPeriodYieldMethod, int32_t accrualBasis, int32_t couponBasis, int32_t yieldBasis, \
      int32_t exDateConvention, int32_t exDayUnit, TPPHRounding rounding, bool couponType,         \
      int32_t finalPeriodStart, bool adjustToEndOfMonth, ::qvmod::bond::HolidaysPtr holidays

// The dates and terms of a market bond, after the country index.
#define QVMOD_MARKET_BOND_DATES                                                                    \
  double settlementDate, double datedDate, double firstCouponDate, double penultimateCouponDate,   \
      double maturityDate

// The terms of a customised floating-rate note (FRNCustomPrice, FRNCustomDiscountMargin,
// FRNCustomCashflowMap), after the discount margin or clean price.
#define QVMOD_FRN_CUSTOM_TERMS                                                                     \
  double valuationDate, double settlementDate, double effectiveDate, double firstCouponDate,       \
      double penultimateCouponDate, double maturityDate, int32_t resetFrequency,                   \
      int32_t paymentFrequency, ::qvmod::bond::RatePtr resetMargin,                                \
      ::qvmod::bond::RatePtr couponMargin, ::qvmod::bond::RatePtr notional, int32_t notionalFlag,  \
      int32_t reserved, ::qvmod::bond::RatePtr pastResetRates, ::qvmod::bond::RatePtr zeroCurve,   \
      int32_t resetBasis, int32_t accrualBasis, int32_t couponBasis, int32_t yieldBasis,           \
      int32_t resetBusinessDayConvention, int32_t paymentBusinessDayConvention,                    \
      int32_t resetOffset, ::qvmod::bond::HolidaysPtr holidays, int32_t exCouponType,             \
      int32_t exCouponDays, int32_t resetCycle

extern "C" {

typedef void GetDllName_Fn(char* title);
typedef void GetVersionInfo_Fn(char* version, char* buildDate);

// ---------------------------------------------------------------------------------------
// Government bonds by market. priceVector: double[13]; the yield in the market's
// convention.
typedef bool BondXX_Price_Fn(int32_t country, double yield, QVMOD_MARKET_BOND_DATES, double faceValue,
                             double couponRate, HolidaysPtr holidays, double* priceVector,
                             char* errorText);
typedef bool BondXX_Yield_Fn(int32_t country, double cleanPrice, QVMOD_MARKET_BOND_DATES,
                             double faceValue, double couponRate, HolidaysPtr holidays,
                             double* priceVector, char* errorText);
typedef bool BondXX_CashflowMap_Fn(int32_t country, QVMOD_MARKET_BOND_DATES, double faceValue,
                                   double couponRate, HolidaysPtr holidays, TRowBuffer* rows,
                                   int32_t* rowCount, char* errorText);
// No face value or coupon: the record holds dates, days and counts only.
typedef bool BondXX_CashflowInfo_Fn(int32_t country, QVMOD_MARKET_BOND_DATES, HolidaysPtr holidays,
                                    TBondCashflowInfo* info, char* errorText);
// priceMethod 1: priceOrYield is the clean price; 2: the market's yield.
// equivalentYields: double[11].
typedef bool BondXX_EquivalentYield_Fn(int32_t country, int32_t priceMethod, double priceOrYield,
                                       QVMOD_MARKET_BOND_DATES, double faceValue,
                                       double couponRate, HolidaysPtr holidays,
                                       double* equivalentYields, char* errorText);

// ---------------------------------------------------------------------------------------
// Generic bonds, on the terms above.
typedef bool GenericBond_Price_Fn(double yield, QVMOD_GENERIC_BOND_TERMS, double* priceVector,
                                  char* errorText);
typedef bool GenericBond_Yield_Fn(double cleanPrice, QVMOD_GENERIC_BOND_TERMS,
                                  double* priceVector, char* errorText);
typedef bool GenericBond_CashflowMap_Fn(QVMOD_GENERIC_BOND_TERMS, TRowBuffer* rows,
                                        int32_t* rowCount, char* errorText);
typedef bool GenericBond_CashflowInfo_Fn(QVMOD_GENERIC_BOND_TERMS, TBondCashflowInfo* info,
                                         char* errorText);
typedef bool GenericBond_EquivalentYield_Fn(int32_t priceMethod, double priceOrYield,
                                            QVMOD_GENERIC_BOND_TERMS, double* equivalentYields,
                                            char* errorText);

// ---------------------------------------------------------------------------------------
// Money market. Coupon instruments: prices per 100, couponAmount the coupon in money.
typedef bool MoneyMarketCouponPrice_Fn(double yield, double settlementDate, double datedDate,
                                       double maturityDate, double principal, double couponRate,
                                       int32_t basis, double* priceVector, double* couponAmount,
                                       char* errorText);
typedef bool MoneyMarketCouponYield_Fn(double cleanPrice, double settlementDate, double datedDate,
                                       double maturityDate, double principal, double couponRate,
                                       int32_t basis, double* priceVector, double* couponAmount,
                                       char* errorText);
// Discount instruments: price per 100 in, fair value in money at position 0.
typedef bool MoneyMarketDiscountYield_Fn(double price, int32_t yieldType, double settlementDate,
                                         double maturityDate, double principal, int32_t basis,
                                         double* priceVector, char* errorText);
typedef bool MoneyMarketDiscountPrice_Fn(double yield, int32_t yieldType, double settlementDate,
                                         double maturityDate, double principal, int32_t basis,
                                         double* priceVector, char* errorText);
// The redemption yield of a discount rate, and the discount rate of a yield.
typedef bool MoneyMarketConvertToYield_Fn(double discountRate, double settlementDate,
                                          double maturityDate, int32_t basis, double* result,
                                          char* errorText);
typedef bool MoneyMarketConvertToDiscountRate_Fn(double yield, double settlementDate,
                                                 double maturityDate, int32_t basis,
                                                 double* result, char* errorText);

// ---------------------------------------------------------------------------------------
// Floating-rate notes (see the conventions above). priceVector: double[13].
typedef bool FRNStandardPrice_Fn(int32_t model, double discountMargin, double valuationDate,
                                 double settlementDate, double effectiveDate, double maturityDate,
                                 int32_t resetFrequency, double quotedMargin, double notional,
                                 double lastResetRate, RatePtr forecastRate, RatePtr discountRate,
                                 int32_t accrualBasis, int32_t businessDayConvention,
                                 HolidaysPtr holidays, double* priceVector, char* errorText);
typedef bool FRNStandardDiscountMargin_Fn(int32_t model, double cleanPrice, double valuationDate,
                                          double settlementDate, double effectiveDate,
                                          double maturityDate, int32_t resetFrequency,
                                          double quotedMargin, double notional,
                                          double lastResetRate, RatePtr forecastRate,
                                          RatePtr discountRate, int32_t accrualBasis,
                                          int32_t businessDayConvention, HolidaysPtr holidays,
                                          double* priceVector, char* errorText);
// Rows: TFRNStandardDateRow.
typedef bool FRNStandardDateTable_Fn(int32_t model, double valuationDate, double settlementDate,
                                     double effectiveDate, double maturityDate,
                                     int32_t resetFrequency, double quotedMargin, double notional,
                                     double lastResetRate, RatePtr forecastRate,
                                     int32_t businessDayConvention, HolidaysPtr holidays,
                                     TRowBuffer* rows, int32_t* rowCount, char* errorText);
// Rows: TFRNStandardCouponRow.
typedef bool FRNStandardCouponTable_Fn(int32_t model, double valuationDate, double settlementDate,
                                       double effectiveDate, double maturityDate,
                                       int32_t resetFrequency, double quotedMargin,
                                       double notional, double lastResetRate,
                                       RatePtr forecastRate, int32_t accrualBasis,
                                       int32_t businessDayConvention, HolidaysPtr holidays,
                                       TRowBuffer* rows, int32_t* rowCount, char* errorText);
typedef bool FRNCustomPrice_Fn(double discountMargin, QVMOD_FRN_CUSTOM_TERMS, double* priceVector,
                               char* errorText);
typedef bool FRNCustomDiscountMargin_Fn(double cleanPrice, QVMOD_FRN_CUSTOM_TERMS,
                                        double* priceVector, char* errorText);
// Rows: TFRNCustomCashflowRow.
typedef bool FRNCustomCashflowMap_Fn(double discountMargin, QVMOD_FRN_CUSTOM_TERMS,
                                     TRowBuffer* rows, int32_t* rowCount, char* errorText);
// Rows: TFRNCustomResetDateRow.
typedef bool FRNCustomResetDates_Fn(double valuationDate, double settlementDate, double effectiveDate,
                                    double firstCouponDate, double penultimateCouponDate,
                                    double maturityDate, int32_t resetFrequency,
                                    int32_t paymentFrequency, int32_t resetBusinessDayConvention,
                                    int32_t paymentBusinessDayConvention, int32_t resetOffset,
                                    HolidaysPtr holidays, int32_t resetCycle, TRowBuffer* rows,
                                    int32_t* rowCount, char* errorText);
// Rows: TFRNCustomCouponDateRow.
typedef bool FRNCustomCouponDates_Fn(double valuationDate, double settlementDate,
                                     double effectiveDate, double firstCouponDate,
                                     double penultimateCouponDate, double maturityDate,
                                     int32_t resetFrequency, int32_t paymentFrequency,
                                     int32_t paymentBusinessDayConvention, HolidaysPtr holidays,
                                     int32_t resetCycle, TRowBuffer* rows, int32_t* rowCount,
                                     char* errorText);
// Rows: TFRNCustomResetRow.
typedef bool FRNCustomResetMap_Fn(double valuationDate, double settlementDate, double effectiveDate,
                                  double firstCouponDate, double penultimateCouponDate,
                                  double maturityDate, int32_t resetFrequency,
                                  RatePtr resetMargin, RatePtr pastResetRates, RatePtr zeroCurve,
                                  int32_t resetBasis, int32_t accrualBasis, int32_t yieldBasis,
                                  int32_t businessDayConvention, int32_t resetOffset,
                                  HolidaysPtr holidays, int32_t resetCycle, TRowBuffer* rows,
                                  int32_t* rowCount, char* errorText);

}  // extern "C"

// A bound slot as its typed pointer, e.g. Entry<BondXX_Price_Fn>(slot).
template <class Fn>
inline Fn* Entry(void* slot) noexcept {
  return reinterpret_cast<Fn*>(slot);
}

}  // namespace bond
}  // namespace qvmod

#if defined(QVMOD_BUILDING) || defined(QVMOD_BOND_DIRECT)
// The exports themselves, declared through their types.
#define QVMOD_BOND_DECLARE(name) QVMOD_API qvmod::bond::name##_Fn name;
QVMOD_BOND_DECLARE(GetDllName)
QVMOD_BOND_DECLARE(GetVersionInfo)
QV_BOND_PRICING_EXPORTS(QVMOD_BOND_DECLARE)
#undef QVMOD_BOND_DECLARE
#endif

#endif  // !QVMOD_NAMES_ONLY
