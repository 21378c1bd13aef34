/*
 * Builds and describes the deal-map record of one optlet. Construction fixes the dates and the
 * period length and zeroes the pricing figures, which the strip's behaviour later writes straight
 * into the public fields. The text form extends the base event's own.
 */
#include "optlets/OptletEvent.h"

namespace korrint {

// DaysInPeriod comes from the adjusted dates, so a period adjusted to run from serial 100 to 192
// gives 92 whatever its unadjusted dates.
COptletEvent::COptletEvent(const CTamberDate& start, const CTamberDate& end, const CTamberDate& resetDate,
                           const CTamberDate& adjustedStart, const CTamberDate& adjustedEnd,
                           const CTamberDate& paymentDate)
    : CDealMapEvent(start, end, 0.0), ResetDate(resetDate), PaymentDate(paymentDate),
      AdjustedStartDate(adjustedStart), AdjustedEndDate(adjustedEnd), DiscountFactor(0.0), FaceValue(0.0),
      Volatility(0.0), StrikeRate(0.0), ResetRate(0.0), Delta(0.0), Gamma(0.0), Theta(0.0), Vega(0.0),
      DaysInPeriod(adjustedEnd.GetSerial() - adjustedStart.GetSerial()), DaysToReset(0.0)
{
    // The base constructor is not given the payment date, so it is set here.
    ActualEventDate = paymentDate;
}

std::string COptletEvent::DebugText() const
{
    std::string t = "(COptletEvent) { " + CDealMapEvent::DebugText();
    t += " ResetDate: " + ResetDate.DebugText();
    t += " PaymentDate: " + PaymentDate.DebugText();
    t += " DaysInPeriod: " + DoubleDebugText(DaysInPeriod);
    t += " DaysToMaturity: " + DoubleDebugText(DaysToReset);
    t += " FaceValue: " + DoubleDebugText(FaceValue);
    t += " Volatility: " + DoubleDebugText(Volatility);
    t += " StrikeRate: " + DoubleDebugText(StrikeRate);
    t += " ResetRate: " + DoubleDebugText(ResetRate);
    t += " Delta: " + DoubleDebugText(Delta);
    t += " Gamma: " + DoubleDebugText(Gamma);
    t += " Theta: " + DoubleDebugText(Theta);
    t += " Vega: " + DoubleDebugText(Vega);
    t += " }\n";
    return t;
}

// Builds the text and discards it: the system writes no log.
void COptletEvent::Dump() const
{
    std::string t = DebugText();
    (void)t;
}

} // namespace korrint
