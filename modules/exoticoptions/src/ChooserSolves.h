// Solves shared by the options valued on a holder's choice (choosers, extendibles,
// options on options, exchange options) and by the currency-linked, lookback, two-asset
// and forward-start families: the implied value of one pricing input, and the critical
// spot price at which a holder is indifferent between two courses.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>

#include "ExoticFrame.h"
#include "qvmod/GeneralizedBlackScholes.h"

namespace qvmod::exotic {

// The generalised Black-Scholes value (carry b), for the closed forms built on it.
inline double Gbs(bool call, double spot, double strike, double time, double rate,
                  double carry, double volatility) {
  TGbsInputs in;
  in.call = call;
  in.spot = spot;
  in.strike = strike;
  in.time = time;
  in.rate = rate;
  in.carry = carry;
  in.vol = volatility;
  return GbsPrice(in);
}

enum class ImpliedInput { Volatility, Correlation };

// One implied-value call: checks the output flag, the result pointer and the observed
// value before any pricing, then solves one member of a checked deal.
class CImpliedRequest {
 public:
  CImpliedRequest(double* impliedValue, int32_t outputFlag, double optionValue)
      : m_implied(impliedValue), m_optionValue(optionValue) {
    CheckImpliedFlag(outputFlag);
    Require(impliedValue, "implied value");
    CheckFinite(optionValue, "OptionValue");
  }

  // Solves deal.*member (its value in `deal` is ignored) so that value(deal) is the
  // observed option value, and writes it. No solution, or more than one, throws
  // CFailedToConverge.
  // An input at which the model itself fails (a critical price that does not exist
  // there) is no candidate; when the model fails at every input tried, its own failure
  // is the message.
  template <class Deal, class Model>
  void Solve(Deal deal, double Deal::*member, ImpliedInput input, const Model& value) const {
    std::exception_ptr failure;
    long tried = 0, failed = 0;
    const std::function<double(double)> at = [&](double x) {
      deal.*member = x;
      ++tried;
      try {
        return value(deal);
      } catch (const CTamberError&) {
        if (!failure) failure = std::current_exception();
        ++failed;
        return std::numeric_limits<double>::quiet_NaN();
      }
    };
    double solved = 0.0;
    try {
      solved = input == ImpliedInput::Volatility ? ImpliedVolatility(at, m_optionValue)
                                                 : ImpliedCorrelation(at, m_optionValue);
    } catch (const CFailedToConverge&) {
      if (failure && failed == tried) std::rethrow_exception(failure);
      throw;
    }
    WriteImplied(m_implied, solved);
  }

 private:
  double* m_implied;
  double m_optionValue;
};

// The spot at which excess(S), increasing or decreasing in S, changes sign: searched
// outwards from `guess` over [guess x 1e-30, guess x 1e30]. A sign that never changes
// there, or a search that does not settle, throws CFailedToConverge with "Error - no
// <what>: <why>" (the caller's words for why none exists). Callers rule out the cases
// where no critical price can exist before they solve, with the same kind of message.
double CriticalSpot(const std::function<double(double)>& excess, double guess,
                    const char* what, const char* why);

// CFailedToConverge "Error - no <what>: <why>", for a critical price that cannot exist.
[[noreturn]] void NoCriticalSpot(const char* what, const char* why);

}  // namespace qvmod::exotic
