#include "SwapHelpers.h"

#include <cmath>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "tovic/BusinessDay.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/MessageText.h"
#include "tovic/RateCurve.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace quorvane {

void ValidateSwapFrequency(int32_t code) {
  if (code < 1 || code > 8)
    throw CInvalidParameterError("Error - The Frequency must be between 1 and 8, inclusive", kSwapHelpersSource);
}

void ValidateNotionalPayment(int32_t code) {
  if (code < 1 || code > 3)
    throw CInvalidParameterError("Error - the NotionalPayment parameter must be either 1, 2 or 3",
                                 kSwapHelpersSource);
}

void SetCurveInterpolation(const IRatePtr& zeroCurve, int32_t interpMethod) {
  if (const boost::shared_ptr<CZeroCurve> curve = boost::dynamic_pointer_cast<CZeroCurve>(zeroCurve))
    curve->SetInterpolateDiscountFactors(interpMethod == 2);
}

void CheckLegCodes(const TLegCodes& c) {
  // The codes are worksheet integers: each is refused outside its range before any of
  // them is used, so that no arithmetic sees one (INT_MIN less 1 would overflow).
  ValidateNotionalPayment(c.notionalPayment);
  CheckLegDayCounts(c);
  CheckLegFrequencies(c);
  CheckDateGeneration(c.dateGeneration, c.dateGenerationName);
}

void CheckLegDayCounts(const TLegCodes& c) {
  if (c.resetDayCount) CheckAccrualBasis(*c.resetDayCount);
  CheckAccrualBasis(c.dayCount);
  if (c.couponDayCount) CheckAccrualBasis(*c.couponDayCount);
  if (c.yieldDayCount) CheckAccrualBasis(*c.yieldDayCount);
}

void CheckLegFrequencies(const TLegCodes& c) {
  ValidateSwapFrequency(c.paymentFrequency);
  if (c.resetFrequency) ValidateSwapFrequency(*c.resetFrequency);
}

namespace {

// Belmund's day counts follow the basis' own leap-year rule; the worksheet code is 1-based.
boost::shared_ptr<IDaysBasis> LegDayCount(int32_t code) {
  return CDaysBasisFactory::GetDaysBasis(static_cast<DaysBasisEnum>(code - 1), LeapYear_BasisDefault);
}

}  // namespace

TLegSchedule ReadLegSchedule(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                             double penultimateCouponDate, double maturityDate, const TLegCodes& c,
                             const IRatePtr& notional, const HolidaysPtr& holidays) {
  CheckLegCodes(c);
  TLegSchedule s;
  s.ValueDate = valueDate;
  s.SettlementDate = settlementDate;
  s.EffectiveDate = effectiveDate;
  s.FirstCouponDate = firstCouponDate;
  s.PenultimateCouponDate = penultimateCouponDate;
  s.MaturityDate = maturityDate;
  s.BuildForward = BuildForward(c.dateGeneration);
  s.PaymentFrequency = GetSwapFrequency(c.paymentFrequency);
  s.ResetFrequency = c.resetFrequency ? GetSwapFrequency(*c.resetFrequency) : s.PaymentFrequency;
  s.BusinessDayConvention = GetBDC(c.businessDayConvention, holidays);
  s.ResetOffsetDays = c.resetOffset;
  s.AccrualBasis = LegDayCount(c.dayCount);
  s.ResetBasis = c.resetDayCount ? LegDayCount(*c.resetDayCount) : s.AccrualBasis;
  s.CouponBasis = c.couponDayCount ? LegDayCount(*c.couponDayCount) : s.AccrualBasis;
  s.YieldBasis = c.yieldDayCount ? LegDayCount(*c.yieldDayCount) : s.AccrualBasis;
  s.NotionalPayment = c.notionalPayment;
  s.NotionalSchedule = notional;
  s.Holidays = holidays;
  return s;
}

namespace {

template <class T>
const T& Required(const boost::shared_ptr<T>& p) {
  if (!p) throw CInvalidParameterError(STR_NullPointer, kSwapHelpersSource);
  return *p;
}

// The swap code of a frequency object: its library code, the term frequency's being 8.
int32_t SwapFrequencyCode(const IPeriodFrequency& f) {
  const int32_t code = f.GetFrequency();
  return code == Freq_Term ? 8 : code;
}

}  // namespace

TLegExportCodes ExportCodesOf(const TLegSchedule& s) {
  TLegExportCodes c;
  c.paymentFrequency = SwapFrequencyCode(Required(s.PaymentFrequency));
  c.resetFrequency = SwapFrequencyCode(Required(s.ResetFrequency));
  c.businessDayConvention = Required(s.BusinessDayConvention).GetCode();
  c.resetBasis = Required(s.ResetBasis).GetBasis();
  c.accrualBasis = Required(s.AccrualBasis).GetBasis();
  c.couponBasis = Required(s.CouponBasis).GetBasis();
  c.yieldBasis = Required(s.YieldBasis).GetBasis();
  return c;
}

TwoLegSwapFigures PriceInterestRateSwapLegs(CWorksheetCall& call, const TInterestRateSwapTerms& t) {
  const TLegSchedule& fl = t.floatingLeg;
  const TLegSchedule& fx = t.fixedLeg;
  const TLegExportCodes flc = ExportCodesOf(fl);
  const TLegExportCodes fxc = ExportCodesOf(fx);

  double floatingAnnuity = 0.0;
  BondPriceResult floating = {};
  call.Invoke<QV_EXPORT(FloatingLegPrice)>(
      fl.ValueDate, fl.SettlementDate, fl.EffectiveDate, fl.FirstCouponDate, fl.PenultimateCouponDate,
      fl.MaturityDate, flc.resetFrequency, flc.paymentFrequency, t.margin, fl.NotionalSchedule, fl.NotionalPayment,
      t.pastResetRate, t.zeroCurve, t.zeroCurve, flc.resetBasis, flc.accrualBasis, flc.couponBasis, flc.yieldBasis,
      flc.businessDayConvention, fl.ResetOffsetDays, fl.BuildForward, fl.Holidays, /*risk*/ false,
      /*shift the forecast curve with the discount curve*/ true, &floatingAnnuity, &floating, call.ErrorText());

  double fixedAnnuity = 0.0, fixedRatio = 0.0;
  BondPriceResult fixed = {};
  call.Invoke<QV_EXPORT(FixedLegPrice)>(
      fx.ValueDate, fx.SettlementDate, fx.EffectiveDate, fx.FirstCouponDate, fx.PenultimateCouponDate,
      fx.MaturityDate, fxc.resetFrequency, fxc.paymentFrequency, fx.NotionalSchedule, fx.NotionalPayment,
      t.fixedRate, t.zeroCurve, fxc.accrualBasis, fxc.couponBasis, fxc.yieldBasis, fxc.businessDayConvention,
      /*equal coupons*/ false, fx.BuildForward, fx.Holidays, /*risk*/ false, &fixedAnnuity, &fixedRatio, &fixed,
      call.ErrorText());

  return CombineSwapLegs(fixed, fixedAnnuity, fixedRatio, floating, floatingAnnuity, t.swapType);
}

TwoLegSwapFigures CombineSwapLegs(const BondPriceResult& fixed, double fixedAnnuity, double fixedRatio,
                                  const BondPriceResult& floating, double floatingAnnuity, int32_t swapType) {
  const double a = swapType == 1 ? -1.0 : 1.0;  // the fixed leg's sign
  const double b = -a;
  TwoLegSwapFigures s;
  s.fixedLegValue = fixed.DirtyAmount;
  s.floatingLegValue = floating.DirtyAmount;
  s.swapValue = a * s.fixedLegValue + b * s.floatingLegValue;
  s.fixedLegAccrued = fixed.AccruedAmount;
  s.floatingLegAccrued = floating.AccruedAmount;
  s.swapAccrued = a * s.fixedLegAccrued + b * s.floatingLegAccrued;
  s.parRate = fixedAnnuity != 0.0 ? floatingAnnuity / fixedAnnuity - fixedRatio : 0.0;
  return s;
}

void ShowCashflowRow(const TLegCashflowRow& row, CTableLine& line) {
  line.Int(row.PeriodNumber)
      .Number(row.AccrualStart)
      .Number(row.PaymentDate)
      .Number(row.RateUsed)
      .Number(row.FaceValue)
      .Number(row.CouponAmount)
      .Number(row.CashFlow)
      .Number(row.PresentValue);
}

void ShowCouponDateRow(const TCouponDateRow& row, CTableLine& line) {
  line.Int(row.PeriodNumber).Number(row.AccrualStart).Number(row.AccrualEnd);
}

void ShowResetDateRow(const TResetDateRow& row, CTableLine& line) {
  line.Int(row.PeriodNumber)
      .Number(row.ResetDate)
      .Number(row.RateStartDate)
      .Number(row.RateEndDate)
      .Text(row.Fixed ? "Required" : "Projected");
}

void CheckBusinessDayCode(int32_t code, const char* name) { CheckIntegerRange(code, 1, 8, name); }

IRatePtr ShiftedZeroCurve(const IRatePtr& zeroCurve, double basisPoints) {
  return Required(zeroCurve).Shift(basisPoints);
}

namespace {

void Refuse(const std::string& argument, const std::string& requirement) {
  throw CInvalidParameterError("Error - the " + argument + " " + requirement, kSwapHelpersSource);
}

// The values of a rate argument as read: one number (a flat rate), or a dated
// schedule's rows. Calls each(value, where), `where` naming a row's date for a message
// ("" for one number).
template <class Each>
void ForEachValue(const IRatePtr& rate, const char* noun, Each&& each) {
  if (const auto schedule = boost::dynamic_pointer_cast<CRateCurve>(rate)) {
    for (int32_t i = 0; i < schedule->Count(); ++i)
      each(schedule->GetValue(i), std::string(": its ") + noun + " from " + schedule->GetDate(i).ToText() + " is " +
                                      MessageNumber(schedule->GetValue(i)));
    return;
  }
  if (const auto flat = boost::dynamic_pointer_cast<CRate>(rate)) each(flat->GetUnshiftedRate(), std::string());
}

}  // namespace

void CheckNotionalAmount(double amount, const std::string& argument) {
  if (!(amount > 0.0) || !std::isfinite(amount)) Refuse(argument, "must be greater than zero");
}

void CheckNotionalSchedule(const IRatePtr& notional, const std::string& argument) {
  bool anyAboveZero = false;
  ForEachValue(notional, "amount", [&](double amount, const std::string& where) {
    if (!(amount >= 0.0) || !std::isfinite(amount)) Refuse(argument, "must not be negative" + where);
    anyAboveZero = anyAboveZero || amount > 0.0;
  });
  if (!anyAboveZero) Refuse(argument, "must be greater than zero");
}

void CheckNotNegative(double value, const std::string& argument) {
  if (!(value >= 0.0) || !std::isfinite(value)) Refuse(argument, "must not be negative");
}

void CheckExchangeRate(const IRatePtr& rate, const std::string& argument) {
  ForEachValue(rate, "rate", [&](double value, const std::string& where) {
    if (!(value >= 0.0) || !std::isfinite(value)) Refuse(argument, "must not be negative" + where);
  });
}

}  // namespace quorvane
