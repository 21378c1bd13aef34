// The call contract of Korrint, the "IRO Pricing" module: its export list, the records its
// exports write and every export's function type. Korrint and the add-in both include this
// header, so a change of signature or layout breaks the build on both sides instead of the
// stack at run time.
//
// Conventions of every pricing export:
// - A plain C function: inputs by value (32-bit whole numbers for codes, flags and some
//   dates; doubles for the other dates, rates and amounts; one-byte booleans for flags;
//   shared pointers to objects the add-in made, kept by Korrint only for the call), then
//   pointers to result storage the caller owns, then the caller's error text buffer.
// - The result is true on success. On false the error text holds the message (at most
//   kKorrintErrorTextMaxLength characters and a terminating zero) and no result is to be
//   used. No exception leaves an export; nothing is kept between calls.
// - Dates are serial day numbers; each export says whether it takes them as int32_t or as
//   double (doubles are truncated to whole days where compared). Every date follows the
//   one date rule of every export (qvshared/ExportFrame.h): from 1 (the spreadsheet's
//   1 January 1900) to 2958465 (31 December 9999). A first or penultimate coupon date of 0
//   is absent.
// - Day-count codes arrive 0-based (the worksheet code minus 1); business-day conventions,
//   frequencies and reset offsets as the worksheet codes.
// - Result sets (COptionResultSet, tovic/ResultSet.h): the export replaces every item of
//   the caller's set with its own, in its order. ResultItemBuffer: entry i is written for
//   i from 0 while i is below both the number of results and the buffer's Count; the
//   pointer and the count are never changed.
// - Row outputs: TRowBuffer (tovic/RowBuffer.h) and a row count the caller sets to 0.
//
// Result ids (ResultItem::ResultId), shared with the add-in's output flags:
//   0 value (premium)  1 delta  2 gamma  3 rho (closed forms only)  4 theta  5 vega
//   7 to 12 the Black cap and floor model's solved or stored values
//   13 clean, 14 dirty price of the underlying bond  15 its accrued interest
//   16 clean, 17 dirty price of the bond with the option  18 modified duration
//   19 convexity  20 price value of a basis point
#pragma once

// Every pricing export the add-in binds, in binding order: the one list that Korrint's
// declarations, the add-in's binder and the test modules are built from. X(name) for each
// export; the export's function type is name##_Fn.
#define KORRINT_EXPORTS(X) \
    X(IRODealPrice) \
    X(IRODealCFM) \
    X(ZeroCostCollar) \
    X(IRODealDates) \
    X(SwaptionPrice) \
    X(SwaptionIV) \
    X(CreateSwapMap) \
    X(IROTreeOption) \
    X(IROBarrierPrice) \
    X(IROBarrierCFM) \
    X(OptionAdjustedSpread)

// The types and declarations follow unless a test module asks for the names alone.
#if !defined(QVMOD_NAMES_ONLY)

#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "tovic/PricingModules.h"
#include "tovic/ResultSet.h"
#include "tovic/RowBuffer.h"

class IRate;
class CRateList;
class CRateCurve;
class CDateVector;

#if defined(KORRINT_BUILDING)
#define KORRINT_API __attribute__((visibility("default")))
#else
#define KORRINT_API
#endif

// Size of the error text buffer every caller passes, terminating zero included.
inline constexpr int32_t kKorrintErrorTextSize = 252;
inline constexpr int32_t kKorrintErrorTextMaxLength = kKorrintErrorTextSize - 1;

// The module's version and build date (GetVersionInfo); its title, "IRO Pricing", is its
// row's of the module table (tovic/PricingModules.h), and each buffer holds
// kServiceTextSize bytes (the add-in passes larger ones).
inline constexpr char kKorrintVersion[] = "3.0.0.0";
inline constexpr char kKorrintBuildDate[] = "30 September 2013";

// ---------------------------------------------------------------------------------
// Records.

// The caller's result entries for IROTreeOption: Count entries at Items (the add-in
// allocates one more).
struct ResultItemBuffer
{
    ResultItem* Items;
    int32_t Count;
};
static_assert(offsetof(ResultItemBuffer, Items) == 0, "ResultItemBuffer layout");
static_assert(offsetof(ResultItemBuffer, Count) == sizeof(void*), "ResultItemBuffer layout");
static_assert(sizeof(ResultItemBuffer) == 2 * sizeof(void*), "ResultItemBuffer layout");
static_assert(offsetof(ResultItem, Value) == 8 && sizeof(ResultItem) == 16, "ResultItem layout");

// One optlet of a cap, floor or barrier strip (IRODealCFM, IROBarrierCFM).
struct OptletCashflowRow
{
    int32_t RowNumber;       // from 1
    double ResetDate;
    double PeriodStart;      // adjusted to a business day
    double PeriodEnd;        // adjusted
    double PaymentDate;
    double DaysInPeriod;     // adjusted end less adjusted start
    double DaysToReset;      // from the pricing date to the reset date
    double FaceValue;        // the optlet's notional
    double Volatility;
    double StrikeRate;
    double ResetRate;
    double DiscountFactor;
    double OptletValue;
    double Delta;
    double Gamma;
    double Theta;
    double Vega;
    uint8_t CapFlag;         // 1 cap, 0 floor (a barrier row leaves it undefined)
};
static_assert(offsetof(OptletCashflowRow, ResetDate) == 8, "OptletCashflowRow layout");
static_assert(offsetof(OptletCashflowRow, DaysToReset) == 48, "OptletCashflowRow layout");
static_assert(offsetof(OptletCashflowRow, Vega) == 128, "OptletCashflowRow layout");
static_assert(offsetof(OptletCashflowRow, CapFlag) == 136, "OptletCashflowRow layout");
static_assert(sizeof(OptletCashflowRow) == 144, "OptletCashflowRow layout");

// The dates of one optlet (IRODealDates).
struct OptletDatesRow
{
    double ResetDate;
    double PeriodStart;      // adjusted
    double PeriodEnd;        // adjusted
    double PaymentDate;
};
static_assert(sizeof(OptletDatesRow) == 32, "OptletDatesRow layout");

// One coupon period of a swaption's underlying swap (CreateSwapMap writes them; the
// swaption exports read them back).
struct TSwaptionMapRow
{
    double AccrualFraction;  // the period's year fraction on the swap's basis
    double Notional;         // in force for the period
    double DiscountFactor;   // from the value date to the period's payment date
};
static_assert(offsetof(TSwaptionMapRow, Notional) == 8, "TSwaptionMapRow layout");
static_assert(sizeof(TSwaptionMapRow) == 24, "TSwaptionMapRow layout");

// Shared-pointer types of the arguments.
typedef boost::shared_ptr<IRate> KorrintRatePtr;
typedef boost::shared_ptr<CRateList> KorrintRateListPtr;
typedef boost::shared_ptr<CRateCurve> KorrintRateCurvePtr;
typedef boost::shared_ptr<CDateVector> KorrintHolidaysPtr;
typedef boost::shared_ptr<std::vector<TSwaptionMapRow>> KorrintSwapMapPtr;

extern "C" {

// ---------------------------------------------------------------------------------
// Caps, floors and collars. Notional and strike: one value per optlet, or one for all;
// the volatility is read at each reset date; past fixings, forecast and discount curves
// as rates.

// Value of a cap (cap true) or floor: result ids 0, 1, 2, 4, 5. Dates as int32_t.
typedef bool IRODealPrice_Fn(
    bool cap, int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
    int32_t firstCouponDate, int32_t penultimateDate, int32_t maturityDate,
    int32_t basis, int32_t businessDayConvention, int32_t resetFrequency, int32_t resetOffset,
    bool forwardGeneration, bool paymentAtPeriodEnd,
    KorrintRateListPtr notional, KorrintRateListPtr strike, KorrintRatePtr volatility,
    KorrintRatePtr pastFixings, KorrintRatePtr forecastCurve, KorrintRatePtr discountCurve,
    KorrintHolidaysPtr holidays, COptionResultSet* results, char* errorText);

// The optlets of the same strip, as OptletCashflowRow rows. Dates as doubles.
typedef bool IRODealCFM_Fn(
    bool cap, double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateDate, double maturityDate,
    int32_t basis, int32_t businessDayConvention, int32_t resetFrequency, int32_t resetOffset,
    bool forwardGeneration, bool paymentAtPeriodEnd,
    KorrintRateListPtr notional, KorrintRateListPtr strike, KorrintRatePtr volatility,
    KorrintRatePtr pastFixings, KorrintRatePtr forecastCurve, KorrintRatePtr discountCurve,
    KorrintHolidaysPtr holidays, TRowBuffer* rows, int32_t* count, char* errorText);

// The strip's dates alone, as OptletDatesRow rows. Dates as doubles.
typedef bool IRODealDates_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateDate, double maturityDate,
    int32_t businessDayConvention, int32_t resetFrequency, int32_t resetOffset,
    bool forwardGeneration, bool paymentAtPeriodEnd,
    KorrintHolidaysPtr holidays, TRowBuffer* rows, int32_t* count, char* errorText);

// The strike of a collar's other leg that makes a long cap less a short floor cost
// targetPremium; the known leg's strike is given (knownLegIsCap: the cap's). Dates as
// doubles. *strike receives the solved strike.
typedef bool ZeroCostCollar_Fn(
    bool knownLegIsCap, double targetPremium, double valueDate, double settlementDate,
    double effectiveDate, double firstCouponDate, double penultimateDate, double maturityDate,
    int32_t basis, int32_t businessDayConvention, int32_t resetFrequency, int32_t resetOffset,
    bool forwardGeneration, bool paymentAtPeriodEnd,
    KorrintRateListPtr notional, KorrintRateListPtr knownStrike, KorrintRatePtr volatility,
    KorrintRatePtr pastFixings, KorrintRatePtr forecastCurve, KorrintRatePtr discountCurve,
    KorrintHolidaysPtr holidays, double* strike, char* errorText);

// ---------------------------------------------------------------------------------
// Barrier caps and floors: barrierStyle 0 to 15 (the worksheet option type minus 1); the
// two barrier levels are read at each reset date. Dates as doubles.

typedef bool IROBarrierPrice_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateDate, double maturityDate,
    int32_t barrierStyle, int32_t basis, int32_t businessDayConvention, int32_t resetFrequency,
    int32_t resetOffset, bool forwardGeneration, bool paymentAtPeriodEnd,
    KorrintRateListPtr notional, KorrintRateListPtr strike, KorrintRatePtr lowerBarrier,
    KorrintRatePtr upperBarrier, KorrintRatePtr volatility, KorrintRatePtr pastFixings,
    KorrintRatePtr forecastCurve, KorrintRatePtr discountCurve, KorrintHolidaysPtr holidays,
    COptionResultSet* results, char* errorText);

typedef bool IROBarrierCFM_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateDate, double maturityDate,
    int32_t barrierStyle, int32_t basis, int32_t businessDayConvention, int32_t resetFrequency,
    int32_t resetOffset, bool forwardGeneration, bool paymentAtPeriodEnd,
    KorrintRateListPtr notional, KorrintRateListPtr strike, KorrintRatePtr lowerBarrier,
    KorrintRatePtr upperBarrier, KorrintRatePtr volatility, KorrintRatePtr pastFixings,
    KorrintRatePtr forecastCurve, KorrintRatePtr discountCurve, KorrintHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

// ---------------------------------------------------------------------------------
// Black swaptions on a swap map (TSwaptionMapRow rows). Dates as doubles; payer true for
// a payer swaption; paymentFrequency a worksheet frequency code.

// Result ids 0, 1, 2, 4, 5.
typedef bool SwaptionPrice_Fn(
    bool payer, double valueDate, double expiryDate, double parSwapRate, double fixedRate,
    double volatility, int32_t paymentFrequency, int32_t basis, KorrintSwapMapPtr swapMap,
    COptionResultSet* results, char* errorText);

// *volatility receives the implied volatility, *errorAmount the solver's last error.
typedef bool SwaptionIV_Fn(
    bool payer, double valueDate, double expiryDate, double swaptionValue, double parSwapRate,
    double fixedRate, int32_t paymentFrequency, int32_t basis, KorrintSwapMapPtr swapMap,
    double* volatility, double* errorAmount, char* errorText);

// The swap map of the underlying swap, as TSwaptionMapRow rows. The notional schedule is
// a flat amount or a dated schedule.
typedef bool CreateSwapMap_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateDate, double maturityDate,
    int32_t paymentFrequency, int32_t resetFrequency, KorrintRatePtr notionalSchedule,
    KorrintRatePtr zeroCurve, int32_t basis, int32_t businessDayConvention,
    bool generateFromEffectiveDate, KorrintHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

// ---------------------------------------------------------------------------------
// Options on a short-rate lattice: bond options, callable and puttable bonds, swaptions
// and cancellable swaps. Dates as int32_t. modelCode 0 to 4, valuerKind 0 to 5 (other
// values: 0); exerciseStyle 1 European, 2 American, 3 Bermudan; the exercise schedule's
// rows are (exercise date, strike). allResults false: entry 0 gets resultId and its
// value; true: every result of the valuer. Values and prices are scaled to the notional,
// the other figures are per 100 of face.
typedef bool IROTreeOption_Fn(
    int32_t valueDate, int32_t datedDate, int32_t firstCouponDate, int32_t penultimateCouponDate,
    int32_t maturityDate, int32_t basis, int32_t businessDayConvention, int32_t frequency,
    int32_t stepsPerCouponPeriod, int32_t exerciseStyle, int32_t modelCode, int32_t valuerKind,
    int32_t resultId, double notional, double couponRate, double meanReversion, bool call,
    bool allResults, KorrintRateCurvePtr exerciseSchedule, KorrintRatePtr volatility,
    KorrintRatePtr zeroCurve, KorrintHolidaysPtr holidays, ResultItemBuffer* results,
    char* errorText);

// The shift of the zero curve at which a fixed-coupon bond (face 100) prices at
// quotedPrice (per 100 of face); *spread receives it. Dates as int32_t.
typedef bool OptionAdjustedSpread_Fn(
    int32_t valueDate, int32_t datedDate, int32_t firstCouponDate, int32_t penultimateDate,
    int32_t maturityDate, int32_t basis, int32_t businessDayConvention, int32_t couponFrequency,
    double couponRate, double quotedPrice, KorrintRatePtr zeroCurve, KorrintHolidaysPtr holidays,
    double* spread, char* errorText);

// Declarations: each export through its function type, so a definition that drifts from
// the contract fails to compile. The add-in binds by name and needs none of them; it may
// define KORRINT_NO_PROTOTYPES to keep its own names free.
#if !defined(KORRINT_NO_PROTOTYPES)
KORRINT_API GetDllName_Fn GetDllName;
KORRINT_API GetVersionInfo_Fn GetVersionInfo;
#define KORRINT_DECLARATION(name) KORRINT_API name##_Fn name;
KORRINT_EXPORTS(KORRINT_DECLARATION)
#undef KORRINT_DECLARATION
#endif

}  // extern "C"

#endif  // !QVMOD_NAMES_ONLY
