// One optlet of a cap, floor or barrier strip in the deal map: its dates and, when
// priced, its pricing inputs, value and greeks. The base event's start and end are the
// unadjusted period dates, its actual event date the payment date, its value the
// optlet's value.
#pragma once

#include <string>

#include <framework/DealMapEvents.h>

namespace korrint {

class COptletEvent : public CDealMapEvent {
public:
    static constexpr int32_t Kind = EVENT_OPTLET;

    CTamberDate ResetDate;
    CTamberDate PaymentDate;
    CTamberDate AdjustedStartDate;
    CTamberDate AdjustedEndDate;
    double DiscountFactor;
    double FaceValue;
    double Volatility;
    double StrikeRate;
    double ResetRate;
    double Delta;
    double Gamma;
    double Theta;
    double Vega;
    double DaysInPeriod; // adjusted end less adjusted start
    double DaysToReset; // reset date less pricing date

    // Dates only: every figure 0.0.
    COptletEvent(const CTamberDate& start, const CTamberDate& end, const CTamberDate& resetDate,
                 const CTamberDate& adjustedStart, const CTamberDate& adjustedEnd, const CTamberDate& paymentDate);

    void Dump() const override;
    // "(COptletEvent) { ", the base event's text, each field labelled, " }\n".
    std::string DebugText() const override;
    int32_t GetEventType() const override { return EVENT_OPTLET; }
};

typedef boost::shared_ptr<COptletEvent> COptletEventPtr;

} // namespace korrint
