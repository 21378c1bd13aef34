// Forward-start, ratchet, time-switch and executive stock options, each with its
// implied-value twin (every one solves the Volatility). The time switch is the one place
// where the front-end derives a period length from a count: it passes the length DT of
// one of its Periods in years, never Periods itself.
#include <cstdint>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kVariousFamily;
using exotic::YearFraction;

inline constexpr char kPeriodsText[] = "Error - The number of Periods must be greater than 0";
inline constexpr char kCurrentPayoffsText[] =
    "Error - the CurrentPayoffs must not be more than the Periods: it counts the periods already passed whose "
    "payoff was earned";

// CallPut, ValueDate, ExpiryDate and T, with the checks of the deal.
struct TDeal {
  bool isCall;
  double t;
};
TDeal ReadDeal(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
               XLOPER* expiryDate, double volatility) {
  const bool isCall = Flag(callPut, "CallPut");
  const exotic::TExpiryDates e = exotic::ReadExpiryDates(valueDate, expiryDate);
  request.Checks(call, e.value, e.expiry).Volatility(volatility, "Volatility");
  return {isCall, e.t};
}

void ExecutiveStock(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                    XLOPER* expiryDate, double spot, double strike, double riskFree, double carry, double volatility,
                    double jumpRate) {
  const TDeal d = ReadDeal(call, request, callPut, valueDate, expiryDate, volatility);
  request.Price<QV_EXPORT(ExecutiveStockOption), QV_EXPORT(ExecutiveStockOptionImp)>(
      call, d.isCall, spot, strike, riskFree, carry, volatility, d.t, jumpRate);
}

void Ratchet(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
             double spot, double moneyness, double riskFree, double carry, double volatility, int32_t payments) {
  const TDeal d = ReadDeal(call, request, callPut, valueDate, expiryDate, volatility);
  request.Price<QV_EXPORT(RatchetOption), QV_EXPORT(RatchetOptionImp)>(call, d.isCall, spot, moneyness, riskFree,
                                                                      carry, volatility, d.t, payments);
}

// StartDate is read between ValueDate and ExpiryDate; TS goes before T.
void ForwardStart(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate,
                  XLOPER* startDate, XLOPER* expiryDate, double spot, double moneyness, double riskFree,
                  double carry, double volatility) {
  const bool isCall = Flag(callPut, "CallPut");
  const double value = ReadDateArgument(valueDate);
  const double start = ReadDateArgument(startDate);
  const double expiry = ReadDateArgument(expiryDate);
  const double t = YearFraction(value, expiry);
  const double ts = YearFraction(value, start);
  request.Checks(call, value, expiry).Date(start, "StartDate").Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(ForwardStartOption), QV_EXPORT(ForwardStartOptionImp)>(call, isCall, spot, moneyness,
                                                                                riskFree, carry, volatility, ts, t);
}

// DT = ((ExpiryDate - IssueDate) x 1/365) / Periods, Periods checked after the dates.
void TimeSwitch(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
                XLOPER* expiryDate, double spot, double strike, double riskFree, double carry, double volatility,
                double payoff, int32_t periods, int32_t currentPayoffs) {
  const bool isCall = Flag(callPut, "CallPut");
  const double value = ReadDateArgument(valueDate);
  const double issue = ReadDateArgument(issueDate);
  const double expiry = ReadDateArgument(expiryDate);
  if (periods <= 0) throw CInvalidParameterError(kPeriodsText, exotic::kVariousUnit);
  // The payoffs already earned count periods of the deal: no more than it has.
  if (currentPayoffs > periods) throw CInvalidParameterError(kCurrentPayoffsText, exotic::kVariousUnit);
  const double t = YearFraction(value, expiry);
  const double dt = YearFraction(issue, expiry) / periods;
  request.Checks(call, value, expiry).Date(issue, "IssueDate").Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(TimeSwitchOption), QV_EXPORT(TimeSwitchOptionImp)>(
      call, isCall, spot, strike, payoff, dt, riskFree, carry, volatility, t, currentPayoffs);
}

}  // namespace

// ---- executive stock options --------------------------------------------------------------------

// The arguments of oX_ExecStockOptn and of its implied twin, which takes OptionValue first.
#define QV_X_EXECSTOCKOPTN_ARGUMENTS                                                                    \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE \
  QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_JUMP_RATE QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_ExecStockOptn, kExoticOptionsCategory, 2693, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for an executive stock option using Jennergren and "
            "Naslund's (1993) method",
            R, QV_X_EXECSTOCKOPTN_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ExecutiveStock(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, ExpiryDate, Spot, Strike, RiskFree,
                   Carry, Volatility, JumpRate);
  });
}

QV_FUNCTION(oX_ExecStockOptn_Imp, kExoticOptionsCategory, 2694, kExoticOptionsBit, kNeedsNothing,
            "Give the option value, calculates an implied value for an executive stock option using Jennergren "
            "and Naslund's (1993) method",
            R, QV_XARG_OPTION_VALUE QV_X_EXECSTOCKOPTN_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ExecutiveStock(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, ExpiryDate,
                   Spot, Strike, RiskFree, Carry, Volatility, JumpRate);
  });
}

// ---- forward-start options ----------------------------------------------------------------------

// The arguments of oX_ForwardStart and of its implied twin, which takes OptionValue first.
#define QV_X_FORWARDSTART_ARGUMENTS                                                                         \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_START_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_MONEYNESS \
  QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_ForwardStart, kExoticOptionsCategory, 2695, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a forward start option using Rubinstein's (1990) method",
            R, QV_X_FORWARDSTART_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ForwardStart(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, StartDate, ExpiryDate, Spot, Moneyness,
                 RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_ForwardStart_Imp, kExoticOptionsCategory, 2696, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a forward start option using Rubinstein's "
            "(1990) method",
            R, QV_XARG_OPTION_VALUE QV_X_FORWARDSTART_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ForwardStart(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, StartDate,
                 ExpiryDate, Spot, Moneyness, RiskFree, Carry, Volatility);
  });
}

// ---- ratchet options ----------------------------------------------------------------------------

// The arguments of oX_Ratchet and of its implied twin, which takes OptionValue first.
#define QV_X_RATCHET_ARGUMENTS                                                                             \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_MONEYNESS QV_XARG_RISK_FREE \
  QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_PAYMENTS QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Ratchet, kExoticOptionsCategory, 2697, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a ratchet option",
            R, QV_X_RATCHET_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Ratchet(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, ExpiryDate, Spot, Moneyness, RiskFree, Carry,
            Volatility, Payments);
  });
}

QV_FUNCTION(oX_Ratchet_Imp, kExoticOptionsCategory, 2698, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a ratchet option",
            R, QV_XARG_OPTION_VALUE QV_X_RATCHET_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Ratchet(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, ExpiryDate, Spot,
            Moneyness, RiskFree, Carry, Volatility, Payments);
  });
}

// ---- time-switch options ------------------------------------------------------------------------

// The arguments of oX_TimeSwitch and of its implied twin, which takes OptionValue first.
#define QV_X_TIMESWITCH_ARGUMENTS                                                                           \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_ISSUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_STRIKE    \
  QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_PAYOFF QV_XARG_PERIODS QV_XARG_CURRENT_PAYOFFS \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_TimeSwitch, kExoticOptionsCategory, 2699, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a time-switch option using Pechtl's (1995) method",
            R, QV_X_TIMESWITCH_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    TimeSwitch(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, IssueDate, ExpiryDate, Spot, Strike,
               RiskFree, Carry, Volatility, Payoff, Periods, CurrentPayoffs);
  });
}

QV_FUNCTION(oX_TimeSwitch_Imp, kExoticOptionsCategory, 2700, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a time-switch option using Pechtl's "
            "(1995) method",
            R, QV_XARG_OPTION_VALUE QV_X_TIMESWITCH_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    TimeSwitch(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, IssueDate,
               ExpiryDate, Spot, Strike, RiskFree, Carry, Volatility, Payoff, Periods, CurrentPayoffs);
  });
}

}  // namespace quorvane
