// The call contract of Belmund, the "Swap Pricing" module: the row records, the row
// buffer, the text-buffer sizes and every export, as a function type, a pointer type
// and an extern "C" declaration. Belmund and the add-in both include this header, so
// a change of signature or layout breaks the build on both sides instead of the stack
// at run time.
//
// Conventions of every pricing export:
// - The result is true when the export has written its results, false when it failed;
//   on false the error text holds the message and the other outputs are not to be used.
//   True comes only with finite figures: an export whose result, recorded figure or
//   row would not be finite fails and names the figure.
// - The last argument, errorText, points to a caller buffer of at least
//   kBelmundErrorTextSize bytes. Belmund writes at most kBelmundErrorTextMaxLength
//   characters and a terminating zero, and only on failure. A null pointer is allowed
//   (the message is then lost). A message names what is wrong in a few words, and a
//   figure in it is cut to six significant digits.
// - No exception ever leaves an export.
// - Dates are serial day numbers from 1 (the spreadsheet's 1 January 1900) to 2958465
//   (31 December 9999), the one date rule of every export (qvshared/ExportFrame.h);
//   anything else, 0, NaN and the infinities included, is refused. A first or
//   penultimate coupon (or payment) date of 0 is absent. Codes are 32-bit; objects
//   are shared pointers passed by value and kept only for the call.
// - Figures given as numbers (AssetSwapSpread's notionals, face value, spot rate and
//   premium, FindSwapLeg's values) must be finite.
// - Business-day counts (reset offsets, MakeCashSwapZC's settlement offset) are refused
//   beyond kMaxBusinessDayCount either way: no such walk stays in the calendar.
// - buildForward (every leg and schedule export): true builds the coupon schedule
//   forward from the effective date (the worksheet's DateGeneration 1), false builds
//   it backward from the maturity date (DateGeneration 2).
// - Row outputs: see TRowBuffer.
//
// Codes. Each table is the README's ("Code tables"); the base of each code is stated
// here once, for every export and for the records of SwapInputs.h.
// - Day-count codes (resetBasis, accrualBasis, couponBasis, yieldBasis,
//   resetAndAccrualBasis, the knock-out dayCount, CommonParameters::AccrualBasis,
//   FloatingLegParameters::ResetBasis): 0-based, the DaysBasisEnum enumerator, which is
//   the worksheet code minus 1 (0 30/360 US, 1 30E/360, 2 Act/360, 3 Act/365 Fixed, 4
//   Act/Act ISDA, 5 Act/Act ICMA, 6 Act/365L, 7 30E/360 ISDA, 8 Act/364, 9 NL/365,
//   10 30/365, 11 NL/360, 12 Act/Act AFB).
// - Business-day codes (businessDayConvention, CommonParameters::BusinessDayConvention):
//   1-based, the worksheet code unchanged, as GetBDC takes it (1 no adjustment,
//   2 following, 3 modified following, 4 preceding, 5 modified preceding, 6 to 8 the
//   end-of-month forms of 2 to 4). The end-of-month codes are refused with a frequency
//   code above 4.
// - Frequency codes (resetFrequency, paymentFrequency and the CommonParameters
//   frequencies): 1-based swap frequency codes, as GetSwapFrequency takes them
//   (1 annual, 2 semi-annual, 3 quarterly, 4 monthly, 5 weekly, 6 daily, 7 fortnightly,
//   8 term). The interest-rate legs (plain, knock-out and swap-definition) refuse a term
//   payment frequency, which has no coupon periods; the date lists and the commodity
//   legs accept it.
// - notionalPayment (and CommonParameters::NotionalPayment): 1 the face value is a
//   notional (its changes are not paid), 2 its changes are paid, 3 they are paid and the
//   face value is also paid out on the effective date.
// - MakeCashSwapZC receives its convention, basis and frequency as objects, not codes.
#pragma once

// Every pricing export the add-in binds, in binding order: the one list that the
// module's declarations, the add-in's binder and the test modules are built from.
// X(name) for each export; the export's function type is name##_Fn.
#define BELMUND_EXPORTS(X) \
    X(FloatingLegPrice) \
    X(FloatingLegCFM) \
    X(FixedLegPrice) \
    X(FixedLegCFM) \
    X(SwapResetDates) \
    X(SwapCouponDates) \
    X(CommodityFloatingLeg) \
    X(CommodityFixedLeg) \
    X(CommodityFloatingLegCFM) \
    X(CommodityFixedLegCFM) \
    X(MakeCashSwapZC) \
    X(KnockoutFloatingLegPrice) \
    X(KnockoutFixedLegPrice) \
    X(KnockoutFloatingLegCFM) \
    X(KnockoutFixedLegCFM) \
    X(FindSwapLeg) \
    X(SwapMap) \
    X(SwapLegValue) \
    X(AssetSwapSpread)

// The types and declarations follow unless a test module asks for the names alone
// (QVMOD_NAMES_ONLY, as for the outside modules).
#if !defined(QVMOD_NAMES_ONLY)

#include <cstddef>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "belmund/SwapInputs.h"
#include "framework/BondPriceResult.h"
#include "tovic/PricingModules.h"
#include "tovic/RowBuffer.h"

class IRate;
class CDateVector;
class IBusinessDayConvention;
class IDaysBasis;
class IPeriodFrequency;

#if defined(BELMUND_BUILDING)
#define BELMUND_API __attribute__((visibility("default")))
#else
#define BELMUND_API
#endif

// The largest business-day count an export accepts, either way: the days of the
// calendar's years 1 to 9999.
inline constexpr int32_t kMaxBusinessDayCount = 3652058;

// Size of the error-text buffer every caller passes, terminating zero included.
inline constexpr int32_t kBelmundErrorTextSize = 252;
inline constexpr int32_t kBelmundErrorTextMaxLength = kBelmundErrorTextSize - 1;

// The module's version and build date (GetVersionInfo); its title, "Swap Pricing", is its
// row's of the module table (tovic/PricingModules.h), and each buffer holds
// kServiceTextSize bytes. The texts are 12, 7 and 17 characters long.
inline constexpr char kBelmundVersion[] = "3.0.0.0";
inline constexpr char kBelmundBuildDate[] = "30 September 2013";

// ---------------------------------------------------------------------------------
// Row output (tovic/RowBuffer.h: TRowBuffer).
//
// Exports that continue the caller's count refuse a negative starting count. No export
// writes more than Capacity rows, the notional-exchange row of the cash-flow maps (row 0
// of FloatingLegCFM, FixedLegCFM, the knock-out maps, SwapMap) included: with Capacity 0
// nothing is written.

// One row of a leg cash-flow map (also of the knock-out maps).
struct TLegCashflowRow
{
    int32_t PeriodNumber;   // from 1
    double AccrualStart;
    double PaymentDate;
    double RateUsed;
    double FaceValue;       // in force just before the payment date
    double CouponAmount;
    double CashFlow;        // coupon plus the fall of the face value paid on the date
    double PresentValue;
};
static_assert(offsetof(TLegCashflowRow, AccrualStart) == 8, "TLegCashflowRow layout");
static_assert(offsetof(TLegCashflowRow, PresentValue) == 56, "TLegCashflowRow layout");
static_assert(sizeof(TLegCashflowRow) == 64, "TLegCashflowRow layout");

// One coupon period of SwapCouponDates.
struct TCouponDateRow
{
    int32_t PeriodNumber;   // from 1; a quasi-coupon period shares the next row's number
    double AccrualStart;    // not before the effective date
    double AccrualEnd;      // not after the maturity date
};
static_assert(offsetof(TCouponDateRow, AccrualStart) == 8, "TCouponDateRow layout");
static_assert(offsetof(TCouponDateRow, AccrualEnd) == 16, "TCouponDateRow layout");
static_assert(sizeof(TCouponDateRow) == 24, "TCouponDateRow layout");

// One rate reset of SwapResetDates.
struct TResetDateRow
{
    int32_t PeriodNumber;   // coupon period the reset serves, from 1
    double ResetDate;
    double RateStartDate;
    double RateEndDate;
    bool Fixed;             // the reset date (whole days) is on or before the value date
};
static_assert(offsetof(TResetDateRow, ResetDate) == 8, "TResetDateRow layout");
static_assert(offsetof(TResetDateRow, RateEndDate) == 24, "TResetDateRow layout");
static_assert(offsetof(TResetDateRow, Fixed) == 32, "TResetDateRow layout");
static_assert(sizeof(TResetDateRow) == 40, "TResetDateRow layout");

// One row of SwapMap. The add-in reads the low 16 bits of PeriodNumber.
struct TSwapMapRow
{
    int32_t PeriodNumber;   // from 1; the notional-exchange row also carries 1
    double PeriodStartDate;
    double PaymentDate;
    double RateUsed;
    double FaceValue;
    double CouponAmount;
    double FxRate;
    double CashFlow;        // coupon and notional flow, converted by the exchange rate
    double PresentValue;
};
static_assert(offsetof(TSwapMapRow, PeriodStartDate) == 8, "TSwapMapRow layout");
static_assert(offsetof(TSwapMapRow, PresentValue) == 64, "TSwapMapRow layout");
static_assert(sizeof(TSwapMapRow) == 72, "TSwapMapRow layout");

// One payment of a commodity leg's schedule.
struct TCommodityCashflowRow
{
    int32_t PeriodNumber;
    double PaymentDate;
    double PeriodEndDate;
    double Price;
    double Quantity;
    double Amount;
    double PaymentDiscountFactor;
    double PresentValue;
};
static_assert(offsetof(TCommodityCashflowRow, PaymentDate) == 8, "TCommodityCashflowRow layout");
static_assert(offsetof(TCommodityCashflowRow, PresentValue) == 56, "TCommodityCashflowRow layout");
static_assert(sizeof(TCommodityCashflowRow) == 64, "TCommodityCashflowRow layout");

// One point of a bootstrapped zero curve.
struct ZeroCurvePoint
{
    int32_t maturity;       // serial day number
    double rate;            // annually compounded zero rate from the value date
    double discountFactor;  // from the value date
    double years;           // deposit: (maturity - value date) / 365; swap: its period's accrual fraction
    int32_t days;           // maturity - value date (a lone deposit: its own length)
    int32_t status;         // 0 deposit point, 2 swap point
};
static_assert(offsetof(ZeroCurvePoint, rate) == 8, "ZeroCurvePoint layout");
static_assert(offsetof(ZeroCurvePoint, discountFactor) == 16, "ZeroCurvePoint layout");
static_assert(offsetof(ZeroCurvePoint, years) == 24, "ZeroCurvePoint layout");
static_assert(offsetof(ZeroCurvePoint, days) == 32, "ZeroCurvePoint layout");
static_assert(offsetof(ZeroCurvePoint, status) == 36, "ZeroCurvePoint layout");
static_assert(sizeof(ZeroCurvePoint) == 40, "ZeroCurvePoint layout");

inline constexpr int32_t kZeroCurvePointDeposit = 0;
inline constexpr int32_t kZeroCurvePointSwap = 2;

// The price record of a bond, note or swap leg (framework/BondPriceResult.h), copied
// unchanged from the instrument's calculation.
static_assert(offsetof(BondPriceResult, DirtyAmount) == 2 * sizeof(double), "BondPriceResult layout");
static_assert(offsetof(BondPriceResult, MacaulayDuration) == 9 * sizeof(double), "BondPriceResult layout");
static_assert(offsetof(BondPriceResult, PVBP) == 12 * sizeof(double), "BondPriceResult layout");
static_assert(sizeof(BondPriceResult) == 13 * sizeof(double), "BondPriceResult layout");

// Shared-pointer types of the arguments.
typedef boost::shared_ptr<IRate> BelmundRatePtr;
typedef boost::shared_ptr<CDateVector> BelmundHolidaysPtr;
typedef boost::shared_ptr<IBusinessDayConvention> BelmundBDCPtr;
typedef boost::shared_ptr<IDaysBasis> BelmundDaysBasisPtr;
typedef boost::shared_ptr<IPeriodFrequency> BelmundFrequencyPtr;

extern "C" {

// ---------------------------------------------------------------------------------
// Service exports. They cannot fail. Each buffer must hold kServiceTextSize bytes; at
// most that many are written, the terminating zero included.

// GetDllName (tovic/PricingModules.h: GetDllName__Fn) copies the module title "Swap
// Pricing"; GetVersionInfo (GetVersionInfo__Fn) the version "3.0.0.0" and the build date
// "30 September 2013".
// Bounded forms for callers with buffers of their own size (a size of 0 or less
// writes nothing; a text that does not fit is cut and still terminated).
typedef void GetDllNameEx_Fn(char* title, int32_t titleSize);
typedef void GetVersionInfoEx_Fn(char* version, int32_t versionSize, char* buildDate,
                                int32_t buildDateSize);

// ---------------------------------------------------------------------------------
// Plain interest-rate swap legs (codes: see the top of this header).

typedef bool FloatingLegPrice_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate,            // 0.0: regular first period
    double penultimateCouponDate,      // 0.0: regular last period
    double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency,
    BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule,
    int32_t notionalPayment,           // 1, 2 or 3
    BelmundRatePtr pastResetRates,
    BelmundRatePtr projectionCurve,    // projects the later resets
    BelmundRatePtr discountCurve,      // discounts the flows
    int32_t resetBasis, int32_t accrualBasis, int32_t couponBasis, int32_t yieldBasis,
    int32_t businessDayConvention, int32_t resetOffset,
    bool buildForward,                 // true: forward from the effective date
    BelmundHolidaysPtr holidays,
    bool risk,                         // replace the four risk fields by shifted-curve figures
    bool shiftProjection,              // with risk: shift the projection curve with the discount curve
    double* capturedValue, BondPriceResult* result, char* errorText);

typedef bool FixedLegPrice_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency,
    BelmundRatePtr notionalSchedule, int32_t notionalPayment,
    BelmundRatePtr couponRate,
    BelmundRatePtr curve,              // discounts the flows and projects the resets
    int32_t resetAndAccrualBasis, int32_t couponBasis, int32_t yieldBasis,
    int32_t businessDayConvention,
    bool equalCoupons,                 // true: equal coupons; false: coupons by accrual
    bool buildForward,                 // true: forward from the effective date
    BelmundHolidaysPtr holidays,
    bool risk,
    double* annuity, double* ratio, BondPriceResult* result, char* errorText);

// Cash-flow maps: TLegCashflowRow rows; *count is set to 0 first. A notional-exchange
// row is row 0 and counts against Capacity.
typedef bool FloatingLegCFM_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency,
    BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule, int32_t notionalPayment,
    BelmundRatePtr pastResetRates, BelmundRatePtr projectionCurve, BelmundRatePtr discountCurve,
    int32_t resetBasis, int32_t accrualBasis, int32_t couponBasis, int32_t yieldBasis,
    int32_t businessDayConvention, int32_t resetOffset,
    bool buildForward, BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

typedef bool FixedLegCFM_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency,
    BelmundRatePtr notionalSchedule, int32_t notionalPayment,
    BelmundRatePtr couponRate, BelmundRatePtr curve,
    int32_t resetAndAccrualBasis, int32_t couponBasis, int32_t yieldBasis,
    int32_t businessDayConvention, bool equalCoupons,
    bool buildForward, BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

// Date lists: TCouponDateRow / TResetDateRow rows, continuing from the caller's *count
// (the add-in passes 0).
typedef bool SwapCouponDates_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency, int32_t businessDayConvention,
    bool buildForward, BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

typedef bool SwapResetDates_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency, int32_t businessDayConvention,
    int32_t resetOffset, bool buildForward, BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

// ---------------------------------------------------------------------------------
// Commodity swap legs: dates are whole serials (0 for an absent payment date). The
// maps write TCommodityCashflowRow rows.

typedef bool CommodityFloatingLeg_Fn(
    int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
    int32_t firstPaymentDate, int32_t penultimatePaymentDate, int32_t maturityDate,
    int32_t paymentFrequency, int32_t businessDayConvention,
    bool buildForward,                 // true: forward from the effective date
    BelmundRatePtr quantity, BelmundRatePtr forwardPrices, BelmundRatePtr zeroCurve,
    BelmundHolidaysPtr holidays,
    double* recordedValue, BondPriceResult* result, char* errorText);

typedef bool CommodityFixedLeg_Fn(
    int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
    int32_t firstPaymentDate, int32_t penultimatePaymentDate, int32_t maturityDate,
    int32_t paymentFrequency, int32_t businessDayConvention, bool buildForward,
    BelmundRatePtr quantity, BelmundRatePtr fixedPrice, BelmundRatePtr zeroCurve,
    BelmundHolidaysPtr holidays,
    double* recordedAnnuity, double* recordedRatio, BondPriceResult* result, char* errorText);

typedef bool CommodityFloatingLegCFM_Fn(
    int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
    int32_t firstPaymentDate, int32_t penultimatePaymentDate, int32_t maturityDate,
    int32_t paymentFrequency, int32_t businessDayConvention, bool buildForward,
    BelmundRatePtr quantity, BelmundRatePtr forwardPrices, BelmundRatePtr zeroCurve,
    BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

typedef bool CommodityFixedLegCFM_Fn(
    int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
    int32_t firstPaymentDate, int32_t penultimatePaymentDate, int32_t maturityDate,
    int32_t paymentFrequency, int32_t businessDayConvention, bool buildForward,
    BelmundRatePtr quantity, BelmundRatePtr fixedPrice, BelmundRatePtr zeroCurve,
    BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

// ---------------------------------------------------------------------------------
// Knock-out swap legs. One day-count code serves all four day counts. The maps write
// TLegCashflowRow rows, at most Capacity of them.

typedef bool KnockoutFloatingLegPrice_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
    int32_t dayCount, int32_t businessDayConvention,
    int32_t resetOffset,
    BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule, BelmundRatePtr pastResetRate,
    BelmundRatePtr projectionCurve, BelmundRatePtr discountCurve, BelmundRatePtr knockoutRate,
    BelmundHolidaysPtr holidays,
    bool buildForward, bool risk, bool shiftProjection,
    double* recordedValue, BondPriceResult* result, char* errorText);

typedef bool KnockoutFixedLegPrice_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
    int32_t dayCount, int32_t businessDayConvention,
    bool buildForward, bool risk,
    BelmundRatePtr fixedCouponRate, BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule,
    BelmundRatePtr pastResetRate, BelmundRatePtr projectionCurve, BelmundRatePtr discountCurve,
    BelmundRatePtr knockoutRate, BelmundHolidaysPtr holidays,
    double* recordedAnnuity, double* recordedRatio, BondPriceResult* result, char* errorText);

typedef bool KnockoutFloatingLegCFM_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
    int32_t dayCount, int32_t businessDayConvention,
    bool buildForward,
    BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule, BelmundRatePtr pastResetRate,
    BelmundRatePtr projectionCurve, BelmundRatePtr discountCurve, BelmundRatePtr knockoutRate,
    BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

typedef bool KnockoutFixedLegCFM_Fn(
    double valueDate, double settlementDate, double effectiveDate,
    double firstCouponDate, double penultimateCouponDate, double maturityDate,
    int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
    int32_t dayCount, int32_t businessDayConvention,
    bool buildForward,
    BelmundRatePtr fixedCouponRate, BelmundRatePtr couponMargin, BelmundRatePtr notionalSchedule,
    BelmundRatePtr pastResetRate, BelmundRatePtr projectionCurve, BelmundRatePtr discountCurve,
    BelmundRatePtr knockoutRate, BelmundHolidaysPtr holidays,
    TRowBuffer* rows, int32_t* count, char* errorText);

// ---------------------------------------------------------------------------------
// Legs described by swap-definition tables; dates are whole serials.

// Solves the unknown leg's coupon rate (fixed) or margin (floating) for the target
// swap value against the known leg's value.
typedef bool FindSwapLeg_Fn(
    int32_t valueDate, int32_t settlementDate, SwapDefinitionPtr unknownLeg,
    double knownValue, double targetValue, bool payLegKnown,
    double* result, char* errorText);

// TSwapMapRow rows, at most Capacity of them, every one in the leg's currency.
typedef bool SwapMap_Fn(
    int32_t valueDate, int32_t settlementDate, SwapDefinitionPtr leg,
    TRowBuffer* rows, int32_t* count, char* errorText);

// A fixed leg writes the annuity and the ratio, a floating leg its value.
typedef bool SwapLegValue_Fn(
    int32_t valueDate, int32_t settlementDate, SwapDefinitionPtr leg,
    double* fixedAnnuity, double* fixedRatio, double* floatingValue,
    BondPriceResult* result, char* errorText);

// The spread in basis points; the premium is in per cent.
typedef bool AssetSwapSpread_Fn(
    int32_t valueDate, int32_t settlementDate,
    SwapDefinitionPtr fixedLeg, SwapDefinitionPtr floatingLeg,
    double notional, double averageNotional, double faceValue, double spotRate,
    double premium, double* spread, char* errorText);

// ---------------------------------------------------------------------------------
// Zero curve from deposits and par swaps. Writes ZeroCurvePoint rows: *count is set to
// 0 and at most Capacity points are written, deposits first. On false neither the rows
// nor *count have been touched.
typedef bool MakeCashSwapZC_Fn(
    int32_t valueDate,
    CCashRateInputVectorPtr cashRows, CSwapRateInputVectorPtr swapRows,
    int32_t settlementOffset,          // business days from the value date to spot (absolute value used)
    BelmundBDCPtr businessDayConvention, BelmundDaysBasisPtr dayBasis,
    BelmundFrequencyPtr frequency,
    TRowBuffer* rows, int32_t* count, char* errorText);

// Pointer types, as the add-in binds them by name.
typedef GetDllName_Fn* GetDllNamePtr;
typedef GetVersionInfo_Fn* GetVersionInfoPtr;
typedef GetDllNameEx_Fn* GetDllNameExPtr;
typedef GetVersionInfoEx_Fn* GetVersionInfoExPtr;
#define BELMUND_POINTER_TYPE(name) typedef name##_Fn* name##Ptr;
BELMUND_EXPORTS(BELMUND_POINTER_TYPE)
#undef BELMUND_POINTER_TYPE

// Declarations: each export is declared through its function type, so a definition
// that drifts from the contract fails to compile. The add-in binds by name and needs
// none of them; it may define BELMUND_NO_PROTOTYPES to keep its own names free.
#if !defined(BELMUND_NO_PROTOTYPES)
BELMUND_API GetDllName_Fn GetDllName;
BELMUND_API GetVersionInfo_Fn GetVersionInfo;
BELMUND_API GetDllNameEx_Fn GetDllNameEx;
BELMUND_API GetVersionInfoEx_Fn GetVersionInfoEx;
#define BELMUND_DECLARATION(name) BELMUND_API name##_Fn name;
BELMUND_EXPORTS(BELMUND_DECLARATION)
#undef BELMUND_DECLARATION
#endif

}  // extern "C"

#endif  // !QVMOD_NAMES_ONLY
