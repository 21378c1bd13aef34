// The Monte Carlo Asian options, average rate and average strike: the module simulates;
// the front-end passes the fixing dates exactly as read (no window, no sorting, repeats
// kept), refuses a simulation count below one, runs two simulations while the Function
// Arguments dialog is open, and asks before a run of more than 100,000 fixing dates x
// simulations (the confirmation of ExoticFrame.h; "Cancelled" when it says no).
#include <cstdint>
#include <vector>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kAsianMCFamily;

inline constexpr char kSimulationsText[] = "Error - The number of Simulations must be greater than zero";

// The dates, fixing dates and simulation count of a run.
struct TMonteCarloRun {
  bool isCall = true;
  double value = 0.0, issue = 0.0, expiry = 0.0;
  std::vector<double> fixings;
  int32_t simulations = 0;
};

// Reads and checks a run in the family's order and puts it to the confirmation; false when
// the run is cancelled (the result is then "Cancelled" and the module is not called).
bool PrepareRun(CWorksheetCall& call, const CRequest& request, TMonteCarloRun& run, int32_t callPut,
                XLOPER* valueDate, XLOPER* issueDate, XLOPER* expiryDate, double volatility, XLOPER* fixDates,
                int32_t simulations) {
  run.isCall = Flag(callPut, "CallPut");
  run.value = ReadDateArgument(valueDate);
  run.issue = ReadDateArgument(issueDate);
  run.expiry = ReadDateArgument(expiryDate);
  ReadNumberVector(fixDates, "FixDates", run.fixings);
  if (simulations < 1) throw CInvalidParameterError(kSimulationsText, exotic::kAsianMCUnit);
  request.Checks(call, run.value, run.expiry).Date(run.issue, "IssueDate").Volatility(volatility, "Volatility");
  run.simulations = call.InWizard() ? exotic::kSimulationsInWizard : simulations;
  if (!exotic::ConfirmRun(run.fixings.size(), run.simulations)) {
    call.ShowText(exotic::kCancelledText);
    return false;
  }
  return true;
}

}  // namespace

QV_FUNCTION(oX_Asian_ARO_MC, kExoticOptionsCategory, 2649, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of an arithmetic average rate Asian option using a Monte Carlo simulation",
            R, QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_AVERAGE_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY
               QV_XARG_FIX_DATES QV_XARG_SIMULATIONS QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kAsianMCFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    TMonteCarloRun run;
    if (!PrepareRun(call, request, run, CallPut, ValueDate, IssueDate, ExpiryDate, Volatility, FixDates,
                    Simulations))
      return;
    const std::vector<double>* fixings = &run.fixings;
    request.Price<QV_EXPORT(ArithmeticAverageRateMC), void>(call, run.isCall, run.value, run.issue, run.expiry,
                                                            Spot, AverageSpot, Strike, RiskFree, Carry,
                                                            Volatility, run.simulations, fixings);
  });
}

QV_FUNCTION(oX_Asian_ASO_MC, kExoticOptionsCategory, 2650, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of an arithmetic average strike Asian option using a Monte Carlo simulation",
            R, QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT
               QV_XARG_AVERAGE_SPOT QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_FIX_DATES
               QV_XARG_SIMULATIONS QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kAsianMCFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    TMonteCarloRun run;
    if (!PrepareRun(call, request, run, CallPut, ValueDate, IssueDate, ExpiryDate, Volatility, FixDates,
                    Simulations))
      return;
    const std::vector<double>* fixings = &run.fixings;
    request.Price<QV_EXPORT(ArithmeticAverageStrikeMC), void>(call, run.isCall, run.value, run.issue, run.expiry,
                                                              Spot, AverageSpot, RiskFree, Carry, Volatility,
                                                              run.simulations, fixings);
  });
}

}  // namespace quorvane
