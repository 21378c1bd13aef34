/*
 * Turns deal map events into one-line debug text and sets their starting values. Each DebugText
 * override here begins with the text of CDealMapEvent and appends its own labelled fields, so the
 * shared dates, value and flags come first. Numbers and flags pass through DoubleDebugText and
 * BoolDebugText, which keeps their wrapping uniform. The Dump methods put a type label around that
 * text.
 */
#include "framework/DealMapEvents.h"
#include "framework/DateUtil.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

std::string DoubleDebugText(double x)
{
    char buf[64];
    // The magnitude is formatted without its sign so that the test for a leading zero can look at
    // fixed positions. For -0.25 the digits are 0.2500, then .2500, and the result is (double) {
    // -.2500 }; 0.05 stays 0.0500 because its first decimal is zero.
    std::snprintf(buf, sizeof buf, "%.4f", std::fabs(x));
    std::string digits(buf);
    // Below one, a non-zero first decimal is written without the leading zero.
    if (digits.size() > 2 && digits[0] == '0' && digits[1] == '.' && digits[2] != '0')
        digits.erase(0, 1);
    std::string text = "(double) { ";
    // The sign comes from x, not from the rounded digits: -0.00001 gives -0.0000, while negative
    // zero gets no sign.
    if (x < 0.0)
        text += "-";
    text += digits;
    text += " }";
    return text;
}

std::string BoolDebugText(bool b)
{
    return b ? "(bool) { true }" : "(bool) { false }";
}

CDealMapEvent::CDealMapEvent()
    : StartDate(0.0), EndDate(0.0), NominalEventDate(0.0), ActualEventDate(0.0),
      Virtual(false), Customised(false), Value(0.0)
{
}

CDealMapEvent::~CDealMapEvent() {}

std::string CDealMapEvent::DebugText() const
{
    std::string t;
    t += "StartDate: " + StartDate.DebugText();
    t += " EndDate: " + EndDate.DebugText();
    t += " NominalEventDate: " + NominalEventDate.DebugText();
    t += " ActualEventDate: " + ActualEventDate.DebugText();
    t += " Value: " + DoubleDebugText(Value);
    t += " Virtual: " + BoolDebugText(Virtual);
    t += " Customised: " + BoolDebugText(Customised);
    return t;
}

// ExchangeRate starts at one, which leaves an amount unchanged when multiplied; the other fields
// set here start at zero.
CCouponEvent::CCouponEvent()
    : AccrualStartDate(0.0), AccrualEndDate(0.0), DiscountDate(0.0), StubStartDate(0.0), Percentage(0.0),
      ActualDays(0.0), AccrualDays(0.0), RateUsed(0.0), DiscountFactor(0.0), ExchangeRate(1.0)
{
}

std::string CCouponEvent::DebugText() const
{
    // The class name is needed in this call: a plain DebugText() would find this override again
    // and recurse.
    std::string t = CDealMapEvent::DebugText();
    t += " AccrualStartDate: " + AccrualStartDate.DebugText();
    t += " AccrualEndDate: " + AccrualEndDate.DebugText();
    t += " DiscountDate: " + DiscountDate.DebugText();
    t += " Percentage: " + DoubleDebugText(Percentage);
    t += " ActualDays: " + DoubleDebugText(ActualDays);
    t += " AccrualDays: " + DoubleDebugText(AccrualDays);
    t += " RateUsed: " + DoubleDebugText(RateUsed);
    t += " ExchangeRate: " + DoubleDebugText(ExchangeRate);
    return t;
}

// Dump builds the labelled text and discards it: the system writes no log.
void CCouponEvent::Dump() const
{
    std::string t = "(CCouponEvent) { " + DebugText() + " }\n";
    (void)t;
}

void CRateEvent::Dump() const
{
    std::string t = "(CRateEvent) { " + DebugText() + " }\n";
    (void)t;
}

CRateSetEvent::CRateSetEvent()
    : ResetDate(0.0), RateStartDate(0.0), RateEndDate(0.0), CouponYear(0.0), Projected(false), ProjectedDays(0.0),
      ProjectedYear(0.0)
{
}

void CRateSetEvent::Dump() const
{
    std::string t = "(CRateSetEvent) { " + DebugText() + " }\n";
    (void)t;
}

// Only the dates and the notional flag come from the caller; both change figures stay zero until
// they are set.
CFaceValueEvent::CFaceValueEvent(const CTamberDate& start, const CTamberDate& end, bool notional)
    : CDealMapEvent(start, end), PercentageChange(0.0), Change(0.0), Notional(notional)
{
}

std::string CFaceValueEvent::DebugText() const
{
    std::string t = CDealMapEvent::DebugText();
    t += " Percentage Change: " + DoubleDebugText(PercentageChange);
    t += " Change: " + DoubleDebugText(Change);
    t += " Notional: " + BoolDebugText(Notional);
    return t;
}

void CFaceValueEvent::Dump() const
{
    std::string t = "(CFaceValueEvent) { " + DebugText() + " }\n";
    (void)t;
}
