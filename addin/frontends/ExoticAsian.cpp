// The closed-form Asian options: Levy's and Turnbull and Wakeman's arithmetic averages,
// Kemna and Vorst's continuous geometric average, Curran's discrete arithmetic average,
// and the discrete geometric average-rate and average-strike options, each with its
// implied-value twin (every one solves the Volatility). The continuous-average functions
// pass year fractions of the averaging period; the discrete geometric ones pass the three
// dates themselves and the fixing dates inside the option's window.
#include <cstdint>
#include <vector>

#include "ExoticFrame.h"
#include "ExoticFunctions.h"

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
  request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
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
  request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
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
  request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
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
  request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(DiscreteGeometricAvgStrike), QV_EXPORT(DiscreteGeometricAvgStrikeImp)>(
      call, isCall, issue, value, expiry, spot, averageSpot, riskFree, carry, volatility, pastFixes, &fixings);
}

}  // namespace

// ---- Levy -------------------------------------------------------------------------------------

QV_FUNCTION_ROW(oX_Asian_Levy, "oX_Asian_Levy", "RJPPPBBBBBBJ",
                "CallPut,ValueDate,IssueDate,ExpiryDate,Spot,AverageSpot,Strike,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates an option value for an arithmetic average-rate option using Levy's "
                "(1992) approximation.",
                QV_NO_HELPS, 2640, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Levy(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate, XLOPER* expiryDate,
                                         double spot, double averageSpot, double strike, double riskFree,
                                         double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(LevyAAO), QV_EXPORT(LevyAAOImp)>(call, CRequest::Valuation(outputFlag), callPut,
                                                                 valueDate, nullptr, issueDate, expiryDate, spot,
                                                                 averageSpot, strike, riskFree, carry, volatility);
  });
}

QV_FUNCTION_ROW(oX_Asian_Levy_Imp, "oX_Asian_Levy_Imp", "RBJPPPBBBBBBJ",
                "OptionValue,CallPut,ValueDate,IssueDate,ExpiryDate,Spot,AverageSpot,Strike,"
                "RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Given an option value, calculates an implied value for an arithmetic "
                "average-rate option using Levy's (1992) approximation.",
                QV_NO_HELPS, 2644, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Levy_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
                                             XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot,
                                             double strike, double riskFree, double carry, double volatility,
                                             int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(LevyAAO), QV_EXPORT(LevyAAOImp)>(
        call, CRequest::Implied(optionValue, outputFlag, "Volatility"), callPut, valueDate, nullptr, issueDate,
        expiryDate, spot, averageSpot, strike, riskFree, carry, volatility);
  });
}

// ---- Kemna and Vorst, continuous geometric average --------------------------------------------

QV_FUNCTION_ROW(oX_Asian_GAR1, "oX_Asian_GAR1", "RJPPPBBBBBBJ",
                "CallPut,ValueDate,IssueDate,ExpiryDate,Spot,AverageSpot,Strike,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates an option value for a continuously monitored geometric average-rate "
                "option using Kemna and Vorst's (1990) approximation.",
                QV_NO_HELPS, 2641, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAR1(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate, XLOPER* expiryDate,
                                         double spot, double averageSpot, double strike, double riskFree,
                                         double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(ContinuousGeometricAvgSpot), void>(
        call, CRequest::Valuation(outputFlag), callPut, valueDate, nullptr, issueDate, expiryDate, spot, averageSpot,
        strike, riskFree, carry, volatility);
  });
}

// ---- Turnbull and Wakeman: the averaging period runs from AverageStartDate --------------------

QV_FUNCTION_ROW(oX_Asian_TW, "oX_Asian_TW", "RJPPPPBBBBBBJ",
                "CallPut,ValueDate,IssueDate,AverageStartDate,ExpiryDate,Spot,AverageSpot,"
                "Strike,RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates an option value for an arithmetic average-rate option using the "
                "Turnbull-Wakeman (1991) approximation.",
                QV_NO_HELPS, 2647, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_TW(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
                                       XLOPER* averageStartDate, XLOPER* expiryDate, double spot, double averageSpot,
                                       double strike, double riskFree, double carry, double volatility,
                                       int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(TurnbullWakemanAAO), QV_EXPORT(TurnbullWakemanAAOImp)>(
        call, CRequest::Valuation(outputFlag), callPut, valueDate, issueDate, averageStartDate, expiryDate, spot,
        averageSpot, strike, riskFree, carry, volatility);
  });
}

QV_FUNCTION_ROW(oX_Asian_TW_Imp, "oX_Asian_TW_Imp", "RBJPPPPBBBBBBJ",
                "OptionValue,CallPut,ValueDate,IssueDate,AverageStartDate,ExpiryDate,Spot,"
                "AverageSpot,Strike,RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for an arithmetic "
                "average-rate option using the Turnbull-Wakeman (1991) approximation.",
                QV_NO_HELPS, 2648, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_TW_Imp(double optionValue, int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
                                           XLOPER* averageStartDate, XLOPER* expiryDate, double spot,
                                           double averageSpot, double strike, double riskFree, double carry,
                                           double volatility, int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    ContinuousAverage<QV_EXPORT(TurnbullWakemanAAO), QV_EXPORT(TurnbullWakemanAAOImp)>(
        call, CRequest::Implied(optionValue, outputFlag, "Volatility"), callPut, valueDate, issueDate,
        averageStartDate, expiryDate, spot, averageSpot, strike, riskFree, carry, volatility);
  });
}

// ---- Curran -----------------------------------------------------------------------------------

QV_FUNCTION_ROW(oX_Asian_Curran, "oX_Asian_Curran", "RJPPPBJBBBBBJ",
                "CallPut,ValueDate,FirstAvgDate,ExpiryDate,TimeBetweenAvgs,NumberOfAvgs,Spot,"
                "Strike,RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the value of a discretely-monitored arithmetic average-rate option "
                "using Curran's (1992) approximation.",
                QV_NO_HELPS, 2643, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Curran(int32_t callPut, XLOPER* valueDate, XLOPER* firstAvgDate,
                                           XLOPER* expiryDate, double timeBetweenAvgs, int32_t numberOfAvgs,
                                           double spot, double strike, double riskFree, double carry,
                                           double volatility, int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    Curran(call, CRequest::Valuation(outputFlag), callPut, valueDate, firstAvgDate, expiryDate, timeBetweenAvgs,
           numberOfAvgs, spot, strike, riskFree, carry, volatility);
  });
}

QV_FUNCTION_ROW(oX_Asian_Curran_Imp, "oX_Asian_Curran_Imp", "RBJPPPBJBBBBBJ",
                "OptionValue,CallPut,ValueDate,FirstAvgDate,ExpiryDate,TimeBetweenAvgs,"
                "NumberOfAvgs,Spot,Strike,RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a discretely-monitored "
                "arithmetic average-rate option using Curran's (1992) approximation.",
                QV_NO_HELPS, 2646, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Curran_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
                                               XLOPER* firstAvgDate, XLOPER* expiryDate, double timeBetweenAvgs,
                                               int32_t numberOfAvgs, double spot, double strike, double riskFree,
                                               double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    Curran(call, CRequest::Implied(optionValue, outputFlag, "Volatility"), callPut, valueDate, firstAvgDate,
           expiryDate, timeBetweenAvgs, numberOfAvgs, spot, strike, riskFree, carry, volatility);
  });
}

// ---- discrete geometric average rate ----------------------------------------------------------

QV_FUNCTION_ROW(oX_Asian_GAR2, "oX_Asian_GAR2", "RJPPPBBBBBBRJ",
                "CallPut,ValueDate,IssueDate,ExpiryDate,Spot,AverageSpot,Strike,RiskFree,Carry,"
                "Volatility,FixDates,OutputFlag",
                kCategoryExotic,
                "Calculates the value of a discretely monitored geometric average rate option "
                "using Levy's (1996) approximation",
                QV_NO_HELPS, 2642, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAR2(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate, XLOPER* expiryDate,
                                         double spot, double averageSpot, double strike, double riskFree,
                                         double carry, double volatility, XLOPER* fixDates, int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageRate(call, CRequest::Valuation(outputFlag), callPut, valueDate, issueDate, expiryDate, spot,
                        averageSpot, strike, riskFree, carry, volatility, fixDates);
  });
}

QV_FUNCTION_ROW(oX_Asian_GAR2_Imp, "oX_Asian_GAR2_Imp", "RBJPPPBBBBBBRJ",
                "OptionValue,CallPut,ValueDate,IssueDate,ExpiryDate,Spot,AverageSpot,Strike,"
                "RiskFree,Carry,Volatility,FixDates,OutputFlag",
                kCategoryExotic,
                "Given an option value, calculates an implied value for a discretely monitored "
                "geometric average rate option using the Levy's (1996) approximation",
                QV_NO_HELPS, 2645, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAR2_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
                                             XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot,
                                             double strike, double riskFree, double carry, double volatility,
                                             XLOPER* fixDates, int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageRate(call, CRequest::Implied(optionValue, outputFlag, "Volatility"), callPut, valueDate,
                        issueDate, expiryDate, spot, averageSpot, strike, riskFree, carry, volatility, fixDates);
  });
}

// ---- discrete geometric average strike --------------------------------------------------------

QV_FUNCTION_ROW(oX_Asian_GAS1, "oX_Asian_GAS1", "RJPPPBBBBBJRJ",
                "CallPut,ValueDate,IssueDate,ExpiryDate,Spot,AverageSpot,RiskFree,Carry,"
                "Volatility,PastFixes,FixDates,OutputFlag",
                kCategoryExotic,
                "Calculates the value of a discretely monitored geometric average strike option "
                "using Levy's (1996) approximation",
                QV_NO_HELPS, 0, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAS1(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate, XLOPER* expiryDate,
                                         double spot, double averageSpot, double riskFree, double carry,
                                         double volatility, int32_t pastFixes, XLOPER* fixDates,
                                         int32_t outputFlag) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageStrike(call, CRequest::Valuation(outputFlag), callPut, valueDate, issueDate, expiryDate, spot,
                          averageSpot, riskFree, carry, volatility, pastFixes, fixDates);
  });
}

// OutputFlag comes before FixDates here, unlike its valuation twin.
QV_FUNCTION_ROW(oX_Asian_GAS1_Imp, "oX_Asian_GAS1_Imp", "RBJPPPBBBBBJJR",
                "OptionValue,CallPut,ValueDate,IssueDate,ExpiryDate,Spot,AverageSpot,RiskFree,"
                "Carry,Volatility,PastFixes,OutputFlag,FixDates",
                kCategoryExotic,
                "Given an option value, calculates an implied value for a discretely monitored "
                "geometric average strike option using the Levy's (1996) approximation",
                QV_NO_HELPS, 0, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAS1_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
                                             XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot,
                                             double riskFree, double carry, double volatility, int32_t pastFixes,
                                             int32_t outputFlag, XLOPER* fixDates) {
  return WorksheetBody(kAsianFamily, [&](CWorksheetCall& call) {
    DiscreteAverageStrike(call, CRequest::Implied(optionValue, outputFlag, "Volatility"), callPut, valueDate,
                          issueDate, expiryDate, spot, averageSpot, riskFree, carry, volatility, pastFixes, fixDates);
  });
}

}  // namespace quorvane
