// oIRoas: the spread over a zero curve at which a fixed-coupon bond prices at its quoted
// (clean) price, through Korrint's OptionAdjustedSpread. Korrint's message shows in the
// Function Arguments dialog too.
#include <cstdint>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "RateArguments.h"
#include "WorksheetFrame.h"

namespace quorvane {

// Reads the dates first, then checks the frequency, then reads the curve and the holidays, so with
// several bad arguments the error shown follows that order. The spread comes back through an out
// parameter of a single export call and is the function's one result.
QV_FUNCTION(oIRoas, kIROPricingCategory, 3499, kIROPricingBit, kNeedsNothing,
            "Calculates the option adjusted spread for a bond-based instrument",
            R, (B, QuotedPrice, "The bond's quoted price: its clean price per 100 of face value")
               (P, ValueDate, "The value date, on which the bond is bought and the curve starts")
               (P, DatedDate, "The dated date, from which the first coupon accrues")
               (P, FirstCpnDate, "The first coupon date (empty: the coupon dates are the maturity date's "
                                 "anniversaries, counted back from it, a short first period from the dated date)")
               (P, PenultCpnDate, "The penultimate coupon date (empty: none, the last period is regular)")
               (P, MaturityDate, "The maturity date")
               (B, CouponRate, "The coupon rate (0.05 is 5%)")
               (J, Frequency, "Coupon frequency: 1 annual, 2 semi-annual, 3 quarterly, 4 monthly, 5 weekly, 6 daily")
               (J, AccrualBasis, "Day count: 1 30/360 US, 2 30E/360, 3 Act/360, 4 Act/365 Fixed, 5 Act/Act ISDA, 6 "
                                 "Act/Act ICMA, 7 Act/365L, 8 30E/360 ISDA, 9 Act/364, 10 NL/365, 11 30/365, 12 "
                                 "NL/360, 13 Act/Act AFB")
               (J, BusDayConv, "Business day convention: 1 none, 2 following, 3 modified following, 4 preceding, "
                               "5 modified preceding, 6 to 8 the end-of-month forms of 2 to 4")
               (J, InterpMethod, "2 interpolate the zero curve's discount factors; any other value its rates")
               (R, ZeroCurve, "The zero curve: rows of (date, rate) or (date, rate, discount factor)")
               (R, Holidays, "The holidays: a one-column range of dates (may be empty)")) {
  return WorksheetBody(kOptionAdjustedSpreadFamily, [&](CWorksheetCall& call) {
    // The cast drops any time of day, so 45000.75 becomes 45000. The curve below is started from
    // this same whole serial, which keeps its start and the bond's value date on one day.
    const int32_t valueDate = static_cast<int32_t>(ReadDateArgument(ValueDate));
    const int32_t datedDate = static_cast<int32_t>(ReadDateArgument(DatedDate));
    const int32_t maturityDate = static_cast<int32_t>(ReadDateArgument(MaturityDate));
    const int32_t firstCoupon = static_cast<int32_t>(ReadDateArgument(FirstCpnDate));
    const int32_t penultimateCoupon = static_cast<int32_t>(ReadDateArgument(PenultCpnDate));
    CheckFRNFrequency(Frequency);
    const boost::shared_ptr<CZeroCurve> curve = ReadZeroCurveRange(ZeroCurve, CTamberDate(valueDate));
    // Just the value 2 selects discount factors: 0, 1 and 7 all leave the curve on rates, and no
    // code is refused here. It has to be set before the call, which receives this same curve
    // object.
    curve->SetInterpolateDiscountFactors(InterpMethod == 2);
    const boost::shared_ptr<CDateVector> holidays = ReadHolidays(Holidays);
    double spread = 0.0;
    // The five dates share one type, so two of them swapped would still compile; the order is
    // value, dated, first coupon, penultimate coupon, maturity. The day count is converted while
    // the arguments are being built, before the export runs, whereas the business-day code and the
    // frequency go in as typed.
    call.Invoke<QV_EXPORT(OptionAdjustedSpread)>(valueDate, datedDate, firstCoupon, penultimateCoupon, maturityDate,
                                                 ZeroBasedDayCount(AccrualBasis, "AccrualBasis"), BusDayConv, Frequency,
                                                 CouponRate, QuotedPrice, curve, holidays, &spread, call.ErrorText());
    call.ShowFigure(spread);
  });
}

}  // namespace quorvane
