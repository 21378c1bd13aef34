// The closed-form Asian options: Levy's and Turnbull and Wakeman's arithmetic averages,
// Kemna and Vorst's continuous geometric average, Curran's discrete arithmetic average,
// and the discrete geometric average-rate and average-strike options, each with its
// implied-value twin (every one solves the Volatility). The continuous-average functions
// pass year fractions of the averaging period; the discrete geometric ones pass the three
// dates themselves and the fixing dates inside the option's window.
#include <cstdint>
#include <vector>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kAsianFamily;
using exotic::YearFraction;

// LevyAAO, ContinuousGeometricAvgSpot and TurnbullWakemanAAO take the same list: the
// averaging period (from averagingStart to ExpiryDate) before the time to expiry. The
// Turnbull-Wakeman functions also have an IssueDate (unpassedDate), read as a date in its
// place but passed to nothing: the export's list has no place for it.
template <class ValueExport, class ImpliedExport>
void ContinuousAverage(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                       XLOPER* unpassedDate, XLOPER* averagingStart, XLOPER* expiryDate, double spot,
                       double averageSpot, double strike, double riskFree, double carry, double volatility) {
  const bool isCall = Flag(callPut, "CallPut");
  const double value = ReadDateArgument(valueDate);
  if (unpassedDate) ReadDateArgument(unpassedDate);
  const double start = ReadDateArgument(averagingStart);
  const double expiry = ReadDateArgument(expiryDate);
  const double ta = YearFraction(start, expiry);
  const double t = YearFraction(value, expiry);
  // The averaging starts on the IssueDate (Levy, GAR1), or on the AverageStartDate after it
  // (Turnbull and Wakeman, whose IssueDate is read and passed nowhere).
  const char* startName = unpassedDate ? "AverageStartDate" : "IssueDate";
  request.Checks(call, value, expiry).Date(start, startName).Volatility(volatility, "Volatility");
  request.Price<ValueExport, ImpliedExport>(call, isCall, spot, averageSpot, strike, ta, t, riskFree, carry,
                                            volatility);
}

void Curran(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
            XLOPER* firstAvgDate, XLOPER* expiryDate, double timeBetweenAvgs, int32_t numberOfAvgs, double spot,
            double strike, double riskFree, double carry, double volatility) {
  const bool isCall = Flag(callPut, "CallPut");
  const double value = ReadDateArgument(valueDate);
  const double first = ReadDateArgument(firstAvgDate);
  const double expiry = ReadDateArgument(expiryDate);
  const double t = YearFraction(value, expiry);
  const double tf = YearFraction(value, first);
  request.Checks(call, value, expiry).Date(first, "FirstAvgDate").Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(CurranAAO), QV_EXPORT(CurranAAOImp)>(call, isCall, spot, strike, riskFree, carry,
                                                              volatility, t, tf, timeBetweenAvgs, numberOfAvgs);
}

// The discrete geometric average rate: fixing dates from IssueDate to ExpiryDate.
void DiscreteAverageRate(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                         XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot, double strike,
                         double riskFree, double carry, double volatility, XLOPER* fixDates) {
  const bool isCall = Flag(callPut, "CallPut");
  const double value = ReadDateArgument(valueDate);
  const double issue = ReadDateArgument(issueDate);
  const double expiry = ReadDateArgument(expiryDate);
  const std::vector<double> fixings = exotic::FixingWindow(fixDates, issue, expiry);
  request.Checks(call, value, expiry).Date(issue, "IssueDate").Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(DiscreteGeometricAvgSpot), QV_EXPORT(DiscreteGeometricAvgSpotImp)>(
      call, isCall, issue, value, expiry, spot, averageSpot, strike, riskFree, carry, volatility, &fixings);
}

// The discrete geometric average strike: fixing dates from ValueDate to ExpiryDate (the
// past ones are PastFixes and AverageSpot).
void DiscreteAverageStrike(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                           XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot, double riskFree,
                           double carry, double volatility, int32_t pastFixes, XLOPER* fixDates) {
  const bool isCall = Flag(callPut, "CallPut");
  const double value = ReadDateArgument(valueDate);
  const double issue = ReadDateArgument(issueDate);
  const double expiry = ReadDateArgument(expiryDate);
  const std::vector<double> fixings = exotic::FixingWindow(fixDates, value, expiry);
  request.Checks(call, value, expiry).Date(issue, "IssueDate").Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(DiscreteGeometricAvgStrike), QV_EXPORT(DiscreteGeometricAvgStrikeImp)>(
      call, isCall, issue, value, expiry, spot, averageSpot, riskFree, carry, volatility, pastFixes, &fixings);
}

}  // namespace

// ---- Levy -------------------------------------------------------------------------------------

// The arguments of oX_Asian_Levy and of its implied twin, which takes OptionValue first.
#define QV_X_ASIAN_LEVY_ARGUMENTS                                                                            \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT                    \
  QV_XARG_AVERAGE_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Asian_Levy, kExoticOptionsCategory, 2640, kExoticOptionsBit, kNeedsNothing,
            "Calculates an option value for an arithmetic average-rate option using Levy's (1992) "
            "approximation.",
            R, QV_X_ASIAN_LEVY_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(LevyAAO), QV_EXPORT(LevyAAOImp)>(call, CRequest::Valuation(OutputFlag), CallPut,
                                                                 ValueDate, nullptr, IssueDate, ExpiryDate, Spot,
                                                                 AverageSpot, Strike, RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_Asian_Levy_Imp, kExoticOptionsCategory, 2644, kExoticOptionsBit, kNeedsNothing,
            "Given an option value, calculates an implied value for an arithmetic average-rate option using "
            "Levy's (1992) approximation.",
            R, QV_XARG_OPTION_VALUE QV_X_ASIAN_LEVY_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(LevyAAO), QV_EXPORT(LevyAAOImp)>(
        call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, nullptr, IssueDate,
        ExpiryDate, Spot, AverageSpot, Strike, RiskFree, Carry, Volatility);
  });
}

// ---- Kemna and Vorst, continuous geometric average --------------------------------------------

QV_FUNCTION(oX_Asian_GAR1, kExoticOptionsCategory, 2641, kExoticOptionsBit, kNeedsNothing,
            "Calculates an option value for a continuously monitored geometric average-rate option using Kemna "
            "and Vorst's (1990) approximation.",
            R, QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_AVERAGE_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY
               QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(ContinuousGeometricAvgSpot), void>(
        call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, nullptr, IssueDate, ExpiryDate, Spot, AverageSpot,
        Strike, RiskFree, Carry, Volatility);
  });
}

// ---- Turnbull and Wakeman: the averaging period runs from AverageStartDate --------------------

// The arguments of oX_Asian_TW and of its implied twin, which takes OptionValue first.
#define QV_X_ASIAN_TW_ARGUMENTS                                                                         \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_AVERAGE_START_DATE QV_XARG_EXPIRY_DATE \
  QV_XARG_SPOT QV_XARG_AVERAGE_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY   \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Asian_TW, kExoticOptionsCategory, 2647, kExoticOptionsBit, kNeedsNothing,
            "Calculates an option value for an arithmetic average-rate option using the Turnbull-Wakeman "
            "(1991) approximation.",
            R, QV_X_ASIAN_TW_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(TurnbullWakemanAAO), QV_EXPORT(TurnbullWakemanAAOImp)>(
        call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, IssueDate, AverageStartDate, ExpiryDate, Spot,
        AverageSpot, Strike, RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_Asian_TW_Imp, kExoticOptionsCategory, 2648, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for an arithmetic average-rate option using "
            "the Turnbull-Wakeman (1991) approximation.",
            R, QV_XARG_OPTION_VALUE QV_X_ASIAN_TW_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(TurnbullWakemanAAO), QV_EXPORT(TurnbullWakemanAAOImp)>(
        call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, IssueDate,
        AverageStartDate, ExpiryDate, Spot, AverageSpot, Strike, RiskFree, Carry, Volatility);
  });
}

// ---- Curran -----------------------------------------------------------------------------------

// The arguments of oX_Asian_Curran and of its implied twin, which takes OptionValue first.
#define QV_X_ASIAN_CURRAN_ARGUMENTS                                                                        \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_FIRST_AVG_DATE QV_XARG_EXPIRY_DATE QV_XARG_TIME_BETWEEN_AVGS \
  QV_XARG_NUMBER_OF_AVGS QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY    \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Asian_Curran, kExoticOptionsCategory, 2643, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a discretely-monitored arithmetic average-rate option using Curran's "
            "(1992) approximation.",
            R, QV_X_ASIAN_CURRAN_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    Curran(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, FirstAvgDate, ExpiryDate, TimeBetweenAvgs,
           NumberOfAvgs, Spot, Strike, RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_Asian_Curran_Imp, kExoticOptionsCategory, 2646, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a discretely-monitored arithmetic "
            "average-rate option using Curran's (1992) approximation.",
            R, QV_XARG_OPTION_VALUE QV_X_ASIAN_CURRAN_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    Curran(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, FirstAvgDate,
           ExpiryDate, TimeBetweenAvgs, NumberOfAvgs, Spot, Strike, RiskFree, Carry, Volatility);
  });
}

// ---- discrete geometric average rate ----------------------------------------------------------

// The arguments of oX_Asian_GAR2 and of its implied twin, which takes OptionValue first.
#define QV_X_ASIAN_GAR2_ARGUMENTS                                                                          \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT                  \
  QV_XARG_AVERAGE_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_FIX_DATES \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Asian_GAR2, kExoticOptionsCategory, 2642, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a discretely monitored geometric average rate option using Levy's (1996) "
            "approximation",
            R, QV_X_ASIAN_GAR2_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageRate(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, IssueDate, ExpiryDate, Spot,
                        AverageSpot, Strike, RiskFree, Carry, Volatility, FixDates);
  });
}

QV_FUNCTION(oX_Asian_GAR2_Imp, kExoticOptionsCategory, 2645, kExoticOptionsBit, kNeedsNothing,
            "Given an option value, calculates an implied value for a discretely monitored geometric average "
            "rate option using the Levy's (1996) approximation",
            R, QV_XARG_OPTION_VALUE QV_X_ASIAN_GAR2_ARGUMENTS) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageRate(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate,
                        IssueDate, ExpiryDate, Spot, AverageSpot, Strike, RiskFree, Carry, Volatility, FixDates);
  });
}

// ---- discrete geometric average strike --------------------------------------------------------

QV_FUNCTION(oX_Asian_GAS1, kExoticOptionsCategory, 0, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a discretely monitored geometric average strike option using Levy's "
            "(1996) approximation",
            R, QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_AVERAGE_SPOT QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_PAST_FIXES
               QV_XARG_FIX_DATES QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageStrike(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, IssueDate, ExpiryDate, Spot,
                          AverageSpot, RiskFree, Carry, Volatility, PastFixes, FixDates);
  });
}

// OutputFlag comes before FixDates here, unlike its valuation twin.
QV_FUNCTION(oX_Asian_GAS1_Imp, kExoticOptionsCategory, 0, kExoticOptionsBit, kNeedsNothing,
            "Given an option value, calculates an implied value for a discretely monitored geometric average "
            "strike option using the Levy's (1996) approximation",
            R, QV_XARG_OPTION_VALUE QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE
               QV_XARG_SPOT QV_XARG_AVERAGE_SPOT QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY
               QV_XARG_PAST_FIXES QV_XARG_OUTPUT_FLAG QV_XARG_FIX_DATES) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageStrike(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate,
                          IssueDate, ExpiryDate, Spot, AverageSpot, RiskFree, Carry, Volatility, PastFixes, FixDates);
  });
}

}  // namespace quorvane
