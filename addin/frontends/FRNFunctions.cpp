// Floating-rate notes. The standard note (oFRNstd_): four dates, one reset frequency, a
// quoted margin, the last reset rate, a forecast and a discount curve; its price from a
// discount margin, the margin from a clean price, and its date or coupon table. The
// customised notes (oFRNctm_, and oFRNctm2_ which also takes ExCpnDays, ExCpnType and
// ResetCycle): stubs, separate reset and payment frequencies, margin and notional
// schedules, past reset rates, a pair of day counts and of business-day conventions, a
// reset offset; their price, margin, dates, cash-flow map and reset map. The readers and
// checks are FRNHelpers'; what each export computes is the module's
// (qvmod/BondPricingExports.h).
#include <string>

#include "BondHelpers.h"
#include "FRNArguments.h"
#include "FRNHelpers.h"

using namespace quorvane;
using namespace quorvane::bondfe;
using qvmod::bond::RatePtr;

namespace {

// A table row as the row number, then its figures in order.
template <class Row>
void NumberedFigures(const Row& r, CTableLine& line) {
  line.Int(r.Row);
  for (double x : r.Figures) line.Number(x);
}

// A table whose calling range cannot be obtained shows nothing at all.
constexpr TBodyPolicy kFRNFamily = FrontEndPolicy("FRNFunctions").WhenNoCallerRange(ECallerRangeFailure::Empty);

// The date functions take 0 and 1 alike, so the message names all three.
constexpr char kTableFlagText[] = "Error - the Output Flag parameter must be 0, 1 or 2";
constexpr char kAccrualPairText[] = "Error - the Accrual Basis parameter must be a single value, or a pair of cells";
constexpr char kBusinessDayPairText[] =
    "Error - the Business Day Convention parameter must be a single value, or a pair of cells";

bool IsTableFlag(int32_t flag) { return flag >= 0 && flag <= 2; }
const char* RequiredText(bool required) { return required ? "Required" : "Projected"; }

// A worksheet flag that is true exactly when it is 1, passed as a whole number.
int32_t OneAsFlag(int32_t value) { return value == 1 ? 1 : 0; }

// The zero-curve reader's curve on the valuation date, held flat beyond its rows.
RatePtr ReadCurve(const XLOPER* value, double valuationDate) {
  return ReadZeroCurve(value, CTamberDate(valuationDate), false);
}

// ---- standard notes ------------------------------------------------------------------------

struct TStandardNote {
  double valuation = 0.0, settlement = 0.0, effective = 0.0, maturity = 0.0;
  RatePtr forecast, discount;
  HolidaysPtr holidays;
};

struct TStandardCells {
  XLOPER* valuation;
  XLOPER* settlement;
  XLOPER* effective;
  XLOPER* maturity;
  XLOPER* forecast;
  XLOPER* discount;  // null where the function has none
  XLOPER* holidays;
};

// The four dates (each required), the curves (the discount curve first where
// discountFirst), the holidays; then AccrualBasis and ResetFreq.
TStandardNote ReadStandard(const TStandardCells& cells, bool discountFirst, int32_t accrualBasis,
                           int32_t resetFrequency) {
  TStandardNote n;
  n.valuation = ReadDateArgument(cells.valuation);
  n.settlement = ReadDateArgument(cells.settlement);
  n.effective = ReadDateArgument(cells.effective);
  n.maturity = ReadDateArgument(cells.maturity);
  RequireDate(n.valuation, "ValuationDate");
  RequireDate(n.settlement, "SettlementDate");
  RequireDate(n.effective, "EffectiveDate");
  RequireDate(n.maturity, "MaturityDate");
  if (cells.discount && discountFirst) n.discount = ReadCurve(cells.discount, n.valuation);
  n.forecast = ReadCurve(cells.forecast, n.valuation);
  if (cells.discount && !discountFirst) n.discount = ReadCurve(cells.discount, n.valuation);
  n.holidays = ReadHolidays(cells.holidays);
  CheckAccrualBasis(accrualBasis);
  CheckFRNFrequency(resetFrequency);
  return n;
}

#define QV_STANDARD_NOTE_ARGUMENTS                                                                             \
  QV_FARG_VALUATION QV_FARG_SETTLEMENT QV_FARG_EFFECTIVE QV_FARG_MATURITY QV_FARG_RESET_FREQUENCY              \
      QV_FARG_QUOTED_MARGIN QV_FARG_NOTIONAL QV_FARG_LAST_RESET QV_FARG_FORECAST QV_FARG_DISCOUNT              \
          QV_FARG_ACCRUAL_BASIS QV_FARG_BUSINESS_DAYS QV_BARG_HOLIDAYS

// The price (from a discount margin) or the margin (from a clean price), with the figures
// of the output flag; the flag is looked at after the module call only.
template <class Export>
XLOPER* StandardPriceOrMargin(const TOutputTable& figures, bool discountFirst, int32_t Model, double input,
                              QV_ARGUMENT_LIST(QV_STANDARD_NOTE_ARGUMENTS), int32_t OutputFlag) noexcept {
  return WorksheetBody(kFRNFamily, [&](CWorksheetCall& call) {
    const TStandardNote n = ReadStandard(
        {ValuationDate, SettlementDate, EffectiveDate, MaturityDate, ForecastResetRate, DiscountRate, HolidaySchedule},
        discountFirst, AccrualBasis, ResetFreq);
    double prices[qvmod::bond::kPriceFigureCount] = {};
    call.Invoke<Export>(Model, input, n.valuation, n.settlement, n.effective, n.maturity, ResetFreq, QuotedMargin,
                        NotionalAmount, LastResetRate, n.forecast, n.discount, AccrualBasis - 1, BusDayConvention,
                        n.holidays, prices, call.ErrorText());
    call.ShowFigures(OutputFlag, figures, prices);
  });
}

// ---- customised notes ----------------------------------------------------------------------

struct TCustomNote {
  double dates[6] = {};  // valuation, settlement, effective, first coupon, penultimate coupon, maturity
  RatePtr zeroCurve, pastRates, resetMargin, couponMargin, notional;
  HolidaysPtr holidays;
  int32_t resetBasis = 0, accrualBasis = 0;  // 0-based
  int32_t resetConvention = 0, paymentConvention = 0;
};

// Dates, each required but the two coupon dates.
void ReadCustomDates(const XLOPER* value, double (&d)[6]) {
  ReadFourOrSixDates(value, d[0], d[1], d[2], d[3], d[4], d[5]);
  RequireDate(d[0], "valuation date (cell 1 of Dates)");
  RequireDate(d[1], "settlement date (cell 2 of Dates)");
  RequireDate(d[2], "effective date (cell 3 of Dates)");
  RequireDate(d[5], "maturity date (the last cell of Dates)");
}

// The zero curve on the valuation date; a true curve interpolates discount factors for
// InterpMethod 2, rates otherwise (a single rate has nothing to interpolate).
RatePtr ReadCustomCurve(const XLOPER* value, double valuationDate, int32_t interpMethod) {
  const RatePtr curve = ReadCurve(value, valuationDate);
  if (auto* zero = dynamic_cast<CZeroCurve*>(curve.get())) zero->SetInterpolateDiscountFactors(interpMethod == 2);
  return curve;
}

struct TCustomCells {
  XLOPER* dates;
  XLOPER* resetMargin;
  XLOPER* couponMargin;
  XLOPER* notional;
  XLOPER* pastRates;
  XLOPER* zeroCurve;
  XLOPER* accrualBasis;
  XLOPER* businessDays;
  XLOPER* holidays;
};

// In the order the first failure is shown: Dates, ZeroCurve, HolidaySchedule,
// PastResetRates, QuotedMarginRS, QuotedMarginCP, NotionalAmount, AccrualBasis,
// BusDayConv; then NotionalFlag, ResetCycle, the two day counts, ResetFreq,
// PaymentFreq, InterpMethod.
TCustomNote ReadCustom(const TCustomCells& cells, int32_t resetFrequency, int32_t paymentFrequency,
                       int32_t notionalFlag, int32_t interpMethod, int32_t resetCycle) {
  TCustomNote n;
  ReadCustomDates(cells.dates, n.dates);
  const double valuation = n.dates[0];
  n.zeroCurve = ReadCustomCurve(cells.zeroCurve, valuation, interpMethod);
  n.holidays = ReadHolidays(cells.holidays);
  n.pastRates = ReadPastResetRates(cells.pastRates, valuation);
  n.resetMargin = ReadMarginSchedule(cells.resetMargin, valuation);
  n.couponMargin = ReadMarginSchedule(cells.couponMargin, valuation);
  n.notional = ReadNotionalSchedule(cells.notional, valuation);
  int32_t first = 0, second = 0;
  ReadIntegerPair(cells.accrualBasis, first, second, kAccrualPairText);
  ReadIntegerPair(cells.businessDays, n.resetConvention, n.paymentConvention, kBusinessDayPairText);
  CheckNotionalFlag(notionalFlag);
  CheckResetCycle(resetCycle);
  CheckAccrualBasis(first);
  CheckAccrualBasis(second);
  CheckFRNFrequency(resetFrequency);
  CheckFRNFrequency(paymentFrequency);
  CheckInterpolationMethod(interpMethod);
  n.resetBasis = first - 1;
  n.accrualBasis = second - 1;
  return n;
}

// Every customised function but the date functions and the reset map takes these.
#define QV_CUSTOM_NOTE_ARGUMENTS                                                                                 \
  QV_CARG_DATES QV_CARG_RESET_FREQUENCY QV_CARG_PAYMENT_FREQUENCY QV_CARG_RESET_MARGIN QV_CARG_COUPON_MARGIN     \
      QV_CARG_NOTIONAL QV_CARG_NOTIONAL_FLAG QV_CARG_PAST_RATES QV_CARG_ZERO_CURVE QV_CARG_ACCRUAL_BASIS          \
          QV_CARG_BUSINESS_DAYS QV_CARG_RESET_OFFSET QV_BARG_HOLIDAYS QV_CARG_INTERPOLATION
#define QV_CUSTOM_NOTE_EXTRA QV_CARG_EX_COUPON_DAYS QV_CARG_EX_COUPON_TYPE QV_CARG_RESET_CYCLE

TCustomNote ReadCustomNote(QV_ARGUMENT_LIST(QV_CUSTOM_NOTE_ARGUMENTS), int32_t ResetCycle) {
  return ReadCustom({Dates, QuotedMarginRS, QuotedMarginCP, NotionalAmount, PastResetRates, ZeroCurve, AccrualBasis,
                     BusDayConv, HolidaySchedule},
                    ResetFreq, PaymentFreq, NotionalFlag, InterpMethod, ResetCycle);
}

// The customised terms in the order every FRNCustom export that values takes them; the
// second day count serves the accruals, the coupons and the discounting.
#define QV_CUSTOM_TERMS(n)                                                                                        \
  (n).dates[0], (n).dates[1], (n).dates[2], (n).dates[3], (n).dates[4], (n).dates[5], ResetFreq, PaymentFreq,   \
      (n).resetMargin, (n).couponMargin, (n).notional, OneAsFlag(NotionalFlag), 0, (n).pastRates, (n).zeroCurve, \
      (n).resetBasis, (n).accrualBasis, (n).accrualBasis, (n).accrualBasis, (n).resetConvention,                \
      (n).paymentConvention, ResetOffset, (n).holidays, ExCpnType, ExCpnDays, OneAsFlag(ResetCycle)

// The partially customised notes fix what the fully customised ones take.
constexpr int32_t kNoExCouponDays = 0;
constexpr int32_t kNoExCoupon = 1;
constexpr int32_t kForwardCycle = 1;

template <class Export>
XLOPER* CustomPriceOrMargin(const TOutputTable& figures, double input, QV_ARGUMENT_LIST(QV_CUSTOM_NOTE_ARGUMENTS),
                            QV_ARGUMENT_LIST(QV_CUSTOM_NOTE_EXTRA), int32_t OutputFlag) noexcept {
  return WorksheetBody(kFRNFamily, [&](CWorksheetCall& call) {
    const TCustomNote n = ReadCustomNote(QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS), ResetCycle);
    double prices[qvmod::bond::kPriceFigureCount] = {};
    call.Invoke<Export>(input, QV_CUSTOM_TERMS(n), prices, call.ErrorText());
    call.ShowFigures(OutputFlag, figures, prices);
  });
}

XLOPER* CustomCashflows(double DiscountMargin, QV_ARGUMENT_LIST(QV_CUSTOM_NOTE_ARGUMENTS),
                        QV_ARGUMENT_LIST(QV_CUSTOM_NOTE_EXTRA)) noexcept {
  return WorksheetBody(kFRNFamily, [&](CWorksheetCall& call) {
    const TCustomNote n = ReadCustomNote(QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS), ResetCycle);
    CTableRows<TFRNCustomCashflowRow> rows(call, 7);
    call.Invoke<QV_EXPORT(FRNCustomCashflowMap)>(DiscountMargin, QV_CUSTOM_TERMS(n), rows.Buffer(), rows.Count(),
                                                 call.ErrorText());
    rows.Show(NumberedFigures<TFRNCustomCashflowRow>);
  });
}

// Reset dates (flags 0 and 1) or coupon dates (2): Dates, HolidaySchedule,
// BusDayConvention, ResetCycle, ResetFreq, PaymentFreq; then the calling range, then the
// flag, before the module is called.
XLOPER* CustomDates(XLOPER* Dates, int32_t ResetFreq, int32_t PaymentFreq, XLOPER* BusDayConvention,
                    int32_t ResetOffset, XLOPER* HolidaySchedule, int32_t ResetCycle, int32_t OutputFlag) noexcept {
  return WorksheetBody(kFRNFamily, [&](CWorksheetCall& call) {
    double d[6] = {};
    ReadCustomDates(Dates, d);
    const HolidaysPtr holidays = ReadHolidays(HolidaySchedule);
    int32_t resetConvention = 0, paymentConvention = 0;
    ReadIntegerPair(BusDayConvention, resetConvention, paymentConvention, kBusinessDayPairText);
    CheckResetCycle(ResetCycle);
    CheckFRNFrequency(ResetFreq);
    CheckFRNFrequency(PaymentFreq);
    call.CallerRows();
    if (!IsTableFlag(OutputFlag)) {
      call.ShowText(kTableFlagText);
      return;
    }
    if (OutputFlag != 2) {
      CTableRows<TFRNCustomResetDateRow> rows(call, 5);
      call.Invoke<QV_EXPORT(FRNCustomResetDates)>(d[0], d[1], d[2], d[3], d[4], d[5], ResetFreq, PaymentFreq,
                                                  resetConvention, paymentConvention, ResetOffset, holidays,
                                                  OneAsFlag(ResetCycle), rows.Buffer(), rows.Count(),
                                                  call.ErrorText());
      rows.Show([](const TFRNCustomResetDateRow& r, CTableLine& line) {
        line.Int(r.Row).Number(r.Dates[0]).Number(r.Dates[1]).Number(r.Dates[2]).Text(RequiredText(r.Required));
      });
      return;
    }
    CTableRows<TFRNCustomCouponDateRow> rows(call, 3);
    call.Invoke<QV_EXPORT(FRNCustomCouponDates)>(d[0], d[1], d[2], d[3], d[4], d[5], ResetFreq, PaymentFreq,
                                                 paymentConvention, holidays, OneAsFlag(ResetCycle), rows.Buffer(),
                                                 rows.Count(), call.ErrorText());
    rows.Show([](const TFRNCustomCouponDateRow& r, CTableLine& line) {
      line.Int(r.Row).Number(r.Dates[0]).Number(r.Dates[1]);
    });
  });
}

}  // namespace

// ---- the twelve entries --------------------------------------------------------------------

// Help topics follow the money market's (1461 to 1466); oFRNctm_Resets keeps the shared one.

QV_FUNCTION(oFRNstd_Price, kBondPricingCategory, 1467, kBondPricingBit, kNeedsNothing,
            "Given discount margin, calculates clean price for a standard floating rate note.", R,
            QV_FARG_MODEL QV_FARG_DISCOUNT_MARGIN QV_STANDARD_NOTE_ARGUMENTS QV_FARG_FLAG_PRICE) {
  return StandardPriceOrMargin<QV_EXPORT(FRNStandardPrice)>(
      PriceFigures(), false, Model, DiscountMargin, QV_FORWARD_ARGUMENTS(QV_STANDARD_NOTE_ARGUMENTS), OutputFlag);
}

QV_FUNCTION(oFRNstd_DM, kBondPricingCategory, 1468, kBondPricingBit, kNeedsNothing,
            "Given clean price, calculates discount margin for a standard floating rate note.", R,
            QV_FARG_MODEL QV_FARG_CLEAN_PRICE QV_STANDARD_NOTE_ARGUMENTS QV_FARG_FLAG_MARGIN) {
  return StandardPriceOrMargin<QV_EXPORT(FRNStandardDiscountMargin)>(
      YieldFigures(), true, Model, CleanPrice, QV_FORWARD_ARGUMENTS(QV_STANDARD_NOTE_ARGUMENTS), OutputFlag);
}

QV_FUNCTION(oFRNstd_CFM, kBondPricingCategory, 1469, kBondPricingBit, kNeedsNothing,
            "Generates either reset/coupon dates or the cashflow map for a standard floating rate note.", R,
            QV_FARG_MODEL QV_FARG_VALUATION QV_FARG_SETTLEMENT QV_FARG_EFFECTIVE QV_FARG_MATURITY
                QV_FARG_RESET_FREQUENCY QV_FARG_QUOTED_MARGIN QV_FARG_NOTIONAL QV_FARG_LAST_RESET QV_FARG_FORECAST
                    QV_FARG_ACCRUAL_BASIS QV_FARG_BUSINESS_DAYS QV_BARG_HOLIDAYS QV_FARG_FLAG_TABLES) {
  return WorksheetBody(kFRNFamily, [&](CWorksheetCall& call) {
    const TStandardNote n = ReadStandard(
        {ValuationDate, SettlementDate, EffectiveDate, MaturityDate, ForecastResetRate, nullptr, HolidaySchedule},
        false, AccrualBasis, ResetFreq);
    call.CallerRows();
    if (!IsTableFlag(OutputFlag)) {
      call.ShowText(kTableFlagText);
      return;
    }
    if (OutputFlag != 2) {
      CTableRows<TFRNStandardDateRow> rows(call, 4);
      call.Invoke<QV_EXPORT(FRNStandardDateTable)>(Model, n.valuation, n.settlement, n.effective, n.maturity,
                                                   ResetFreq, QuotedMargin, NotionalAmount, LastResetRate, n.forecast,
                                                   BusDayConvention, n.holidays, rows.Buffer(), rows.Count(),
                                                   call.ErrorText());
      rows.Show([](const TFRNStandardDateRow& r, CTableLine& line) {
        line.Int(r.Row).Number(r.Date1).Number(r.Date2).Text(RequiredText(r.Required));
      });
      return;
    }
    CTableRows<TFRNStandardCouponRow> rows(call, 5);
    call.Invoke<QV_EXPORT(FRNStandardCouponTable)>(Model, n.valuation, n.settlement, n.effective, n.maturity,
                                                   ResetFreq, QuotedMargin, NotionalAmount, LastResetRate, n.forecast,
                                                   AccrualBasis - 1, BusDayConvention, n.holidays, rows.Buffer(),
                                                   rows.Count(), call.ErrorText());
    rows.Show(NumberedFigures<TFRNStandardCouponRow>);
  });
}

QV_FUNCTION(oFRNctm_Price, kBondPricingCategory, 1470, kBondPricingBit, kNeedsNothing,
            "Given discount margin, calculates clean price for a partially customised floating rate note.", R,
            QV_FARG_DISCOUNT_MARGIN QV_CUSTOM_NOTE_ARGUMENTS QV_FARG_FLAG_PRICE) {
  return CustomPriceOrMargin<QV_EXPORT(FRNCustomPrice)>(PriceFigures(), DiscountMargin,
                                                        QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS),
                                                        kNoExCouponDays, kNoExCoupon, kForwardCycle, OutputFlag);
}

QV_FUNCTION(oFRNctm_DM, kBondPricingCategory, 1471, kBondPricingBit, kNeedsNothing,
            "Given clean price, calculates the discount margin for a partially customised floating rate note.", R,
            QV_FARG_CLEAN_PRICE QV_CUSTOM_NOTE_ARGUMENTS QV_FARG_FLAG_MARGIN) {
  return CustomPriceOrMargin<QV_EXPORT(FRNCustomDiscountMargin)>(YieldFigures(), CleanPrice,
                                                                 QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS),
                                                                 kNoExCouponDays, kNoExCoupon, kForwardCycle,
                                                                 OutputFlag);
}

QV_FUNCTION(oFRNctm_Dates, kBondPricingCategory, 1472, kBondPricingBit, kNeedsNothing,
            "Generates payment or reset dates for a partially customised floating rate note.", R,
            QV_CARG_DATES QV_CARG_RESET_FREQUENCY QV_CARG_PAYMENT_FREQUENCY QV_CARG_DATES_BUSINESS_DAYS
                QV_CARG_RESET_OFFSET QV_BARG_HOLIDAYS QV_CARG_FLAG_DATES) {
  return CustomDates(Dates, ResetFreq, PaymentFreq, BusDayConvention, ResetOffset, HolidaySchedule, kForwardCycle,
                     OutputFlag);
}

QV_FUNCTION(oFRNctm_CFM, kBondPricingCategory, 1473, kBondPricingBit, kNeedsNothing,
            "Generates cashflow information for a partially customised floating rate note.", R,
            QV_FARG_DISCOUNT_MARGIN QV_CUSTOM_NOTE_ARGUMENTS) {
  return CustomCashflows(DiscountMargin, QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS), kNoExCouponDays, kNoExCoupon,
                         kForwardCycle);
}

QV_FUNCTION(oFRNctm_Resets, kBondPricingCategory, 3499, kBondPricingBit, kNeedsNothing,
            "Generates a reset map for a partially customised floating rate note.", R,
            QV_CARG_DATES QV_CARG_RESET_FREQUENCY QV_CARG_RESET_MARGIN QV_CARG_PAST_RATES QV_CARG_ZERO_CURVE
                QV_CARG_RESETS_BASIS QV_CARG_RESETS_BUSINESS_DAYS QV_CARG_RESET_OFFSET QV_BARG_HOLIDAYS
                    QV_CARG_INTERPOLATION) {
  return WorksheetBody(kFRNFamily, [&](CWorksheetCall& call) {
    double d[6] = {};
    ReadCustomDates(Dates, d);
    const RatePtr zeroCurve = ReadCustomCurve(ZeroCurve, d[0], InterpMethod);
    const HolidaysPtr holidays = ReadHolidays(HolidaySchedule);
    const RatePtr pastRates = ReadPastResetRates(PastResetRates, d[0]);
    const RatePtr resetMargin = ReadMarginSchedule(QuotedMarginRS, d[0]);
    CheckAccrualBasis(AccrualBasis);
    CheckFRNFrequency(ResetFreq);
    CheckInterpolationMethod(InterpMethod);
    // Seven columns: the row number and the four figures, then two left empty.
    CTableRows<TFRNCustomResetRow> rows(call, 7);
    call.Invoke<QV_EXPORT(FRNCustomResetMap)>(d[0], d[1], d[2], d[3], d[4], d[5], ResetFreq, resetMargin, pastRates,
                                              zeroCurve, AccrualBasis - 1, AccrualBasis - 1, AccrualBasis - 1,
                                              BusDayConv, ResetOffset, holidays, kForwardCycle, rows.Buffer(),
                                              rows.Count(), call.ErrorText());
    rows.Show(NumberedFigures<TFRNCustomResetRow>);
  });
}

QV_FUNCTION(oFRNctm2_Price, kBondPricingCategory, 1474, kBondPricingBit, kNeedsNothing,
            "Given discount margin, calculates clean price for a fully customized floating rate note.", R,
            QV_FARG_DISCOUNT_MARGIN QV_CUSTOM_NOTE_ARGUMENTS QV_CUSTOM_NOTE_EXTRA QV_FARG_FLAG_PRICE) {
  return CustomPriceOrMargin<QV_EXPORT(FRNCustomPrice)>(PriceFigures(), DiscountMargin,
                                                        QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS),
                                                        QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_EXTRA), OutputFlag);
}

QV_FUNCTION(oFRNctm2_DM, kBondPricingCategory, 1475, kBondPricingBit, kNeedsNothing,
            "Given clean price, calculates discount margin for a fully customized floating rate note.", R,
            QV_FARG_CLEAN_PRICE QV_CUSTOM_NOTE_ARGUMENTS QV_CUSTOM_NOTE_EXTRA QV_FARG_FLAG_MARGIN) {
  return CustomPriceOrMargin<QV_EXPORT(FRNCustomDiscountMargin)>(YieldFigures(), CleanPrice,
                                                                 QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS),
                                                                 QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_EXTRA), OutputFlag);
}

QV_FUNCTION(oFRNctm2_Dates, kBondPricingCategory, 1476, kBondPricingBit, kNeedsNothing,
            "Generates reset/payment dates for a fully customized floating rate note.", R,
            QV_CARG_DATES QV_CARG_RESET_FREQUENCY QV_CARG_PAYMENT_FREQUENCY QV_CARG_DATES_BUSINESS_DAYS
                QV_CARG_RESET_OFFSET QV_BARG_HOLIDAYS QV_CARG_RESET_CYCLE QV_CARG_FLAG_DATES) {
  return CustomDates(Dates, ResetFreq, PaymentFreq, BusDayConvention, ResetOffset, HolidaySchedule, ResetCycle,
                     OutputFlag);
}

QV_FUNCTION(oFRNctm2_CFM, kBondPricingCategory, 1477, kBondPricingBit, kNeedsNothing,
            "Generates cashflow information for a fully customized floating rate note.", R,
            QV_FARG_DISCOUNT_MARGIN QV_CUSTOM_NOTE_ARGUMENTS QV_CUSTOM_NOTE_EXTRA) {
  return CustomCashflows(DiscountMargin, QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_ARGUMENTS),
                         QV_FORWARD_ARGUMENTS(QV_CUSTOM_NOTE_EXTRA));
}
