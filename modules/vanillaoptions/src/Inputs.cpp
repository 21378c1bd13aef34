#include "Inputs.h"

#include <cmath>
#include <string>

#include "tovic/Rate.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberDate.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

namespace {

std::string Named(const char* before, const char* what, const char* after) {
  return std::string(before) + what + after;
}

void CheckSupplied(const RatePtr& rate, const char* what) {
  if (!rate) throw CNullPointerError(Named("Error - the ", what, " was not supplied"), kSource);
}

}  // namespace

TLife ReadLife(double valueDate, double maturityDate, bool option) {
  if (!std::isfinite(valueDate) || !std::isfinite(maturityDate) ||
      valueDate < CTamberDate::MinSerial || valueDate > CTamberDate::MaxSerial ||
      maturityDate < CTamberDate::MinSerial || maturityDate > CTamberDate::MaxSerial)
    throw CInvalidParameterError("Error - the Value Date and the Maturity Date must be valid dates",
                                 kSource);
  if (maturityDate < valueDate)
    throw CInvalidParameterError("Error - the Maturity Date must not be before the Value Date",
                                 kSource);
  TLife life;
  life.valueDate = valueDate;
  life.maturityDate = maturityDate;
  life.time = (maturityDate - valueDate) / kDaysInYear;
  if (option && life.time > kVanillaMaximumYears)
    throw CInvalidParameterError(
        "Error - the life from the Value Date to the Maturity Date is over 100 years: is a date missing?", kSource);
  return life;
}

CTamberDate DateAt(const TLife& life, double years) {
  return CTamberDate(life.valueDate + years * kDaysInYear);
}

void CheckContractVersion(int32_t version) {
  if (version != kVanillaContractVersion)
    throw CInvalidParameterError(
        "Error - the module was called with an unknown calling convention (the fixed argument must be 1)",
        kSource);
}

double CheckPositive(double x, const char* what) {
  if (!(std::isfinite(x) && x > 0.0))
    throw CInvalidParameterError(Named("Error - the ", what, " must be greater than zero"), kSource);
  return x;
}

int32_t CheckSteps(int32_t steps, int32_t minimum) {
  if (steps < minimum || steps > kVanillaMaxSteps)
    throw CInvalidParameterError("Error - the number of Steps must be between " +
                                     std::to_string(minimum) + " and " +
                                     std::to_string(kVanillaMaxSteps) + ", inclusive",
                                 kSource);
  return steps;
}

double LifeRate(const RatePtr& rate, const TLife& life, const char* what) {
  CheckSupplied(rate, what);
  const bool empty = !(life.time > 0.0);
  const double years = empty ? 1.0 / kDaysInYear : life.time;
  const double end = empty ? life.valueDate + 1.0 : life.maturityDate;
  const double df = rate->DiscountFactor(CTamberDate(life.valueDate), CTamberDate(end));
  if (!(std::isfinite(df) && df > 0.0))
    throw CInvalidParameterError(
        Named("Error - the ", what, " gives no positive discount factor over the option's life"),
        kSource);
  const double r = -std::log(df) / years;
  if (!std::isfinite(r))
    throw CInvalidParameterError(Named("Error - the ", what, " is not a usable rate"), kSource);
  return r;
}

double ValueOnValueDate(const RatePtr& rate, const TLife& life, const char* what) {
  CheckSupplied(rate, what);
  return rate->Rate(CTamberDate(life.valueDate));
}

double ValueOnMaturity(const RatePtr& rate, const TLife& life, const char* what) {
  CheckSupplied(rate, what);
  return rate->Rate(CTamberDate(life.maturityDate));
}

std::vector<TCashDividend> CashDividends(const CRateCurve& schedule, const TLife& life) {
  std::vector<TCashDividend> cash;
  const int32_t n = schedule.Count();
  for (int32_t i = 0; i < n; ++i) {
    const double date = schedule.GetDate(i).GetSerial();
    const double amount = schedule.GetValue(i);
    if (!(amount >= 0.0))
      throw CInvalidParameterError("Error - a dividend amount cannot be negative", kSource);
    // A dividend on the value date is in the quoted spot already; one on maturity is paid
    // before the option expires.
    if (date > life.valueDate && date <= life.maturityDate && amount > 0.0)
      cash.push_back({(date - life.valueDate) / kDaysInYear, amount});
  }
  return cash;  // the curve's dates increase, so these are in time order
}

TDividends ReadDividends(const RatePtr& dividends, const TLife& life, const char* what) {
  CheckSupplied(dividends, what);
  TDividends d;
  if (const auto* schedule = dynamic_cast<const CRateCurve*>(dividends.get()))
    d.cash = CashDividends(*schedule, life);
  else
    d.yield = LifeRate(dividends, life, what);
  return d;
}

double PresentValue(const std::vector<TCashDividend>& cash, double rate) {
  double pv = 0.0;
  for (const TCashDividend& c : cash) pv += c.amount * std::exp(-rate * c.time);
  return pv;
}

double PresentValueTimes(const std::vector<TCashDividend>& cash, double rate) {
  double s = 0.0;
  for (const TCashDividend& c : cash) s += c.time * c.amount * std::exp(-rate * c.time);
  return s;
}

double EscrowedSpot(double spot, double presentValue) {
  const double s = spot - presentValue;
  if (!(s > 0.0))
    throw CInvalidParameterError(
        "Error - the present value of the dividends before expiry is not less than the Spot",
        kSource);
  return s;
}

}  // namespace vanilla
}  // namespace qvmod
