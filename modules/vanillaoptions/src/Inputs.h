// How the exports' arguments become model inputs: the option's life, rates as continuously
// compounded life rates, spot and observed values, cash dividends, and the argument checks.
#pragma once

#include <cstdint>
#include <vector>

#include "qvmod/VanillaOptionsExports.h"

class CTamberDate;

namespace qvmod {
namespace vanilla {

inline constexpr char kSource[] = "VanillaOptions";
inline constexpr double kDaysInYear = 365.0;

// The option's life: the two serial dates and T = (maturity - value) / 365 >= 0.
struct TLife {
  double valueDate = 0.0;
  double maturityDate = 0.0;
  double time = 0.0;
};

// Refuses dates that are not finite numbers, a maturity before the value date, and (for
// an option, `option`) a life over kVanillaMaximumYears, the longest both option modules
// price: what a date left empty gives (serial 0, some 120 years before a present-day date).
TLife ReadLife(double valueDate, double maturityDate, bool option = true);
// The date `years` after the value date.
CTamberDate DateAt(const TLife& life, double years);

// The fixed whole number the add-in always sets to 1.
void CheckContractVersion(int32_t version);

// "Error - the <what> must be greater than zero" unless x is finite and positive.
double CheckPositive(double x, const char* what);
// "Error - the <what> is not a finite number" (the shared frame's).
using qvshared::CheckFinite;
// The steps of a lattice, minimum..kVanillaMaxSteps.
int32_t CheckSteps(int32_t steps, int32_t minimum);

// A rate object as the continuously compounded rate r with exp(-r T) equal to its own
// discount factor over the life (over one day when the life is empty). `what` names the
// argument in messages (a null object is refused).
double LifeRate(const RatePtr& rate, const TLife& life, const char* what);
// A rate object's value on the value date (spot, observed values): Rate(ValueDate).
double ValueOnValueDate(const RatePtr& rate, const TLife& life, const char* what);
// Its value on the maturity date (the forward of the Black model).
double ValueOnMaturity(const RatePtr& rate, const TLife& life, const char* what);

// One cash dividend: years from the value date, amount.
struct TCashDividend {
  double time;
  double amount;
};

// The payouts of the underlying: a continuous yield, or cash dividends dated after the
// value date and on or before maturity, in date order.
struct TDividends {
  double yield = 0.0;
  std::vector<TCashDividend> cash;
};

// Cash dividends from the rows of a schedule (a negative amount is refused).
std::vector<TCashDividend> CashDividends(const CRateCurve& schedule, const TLife& life);
// A dividends argument: a CRateCurve is a cash schedule, anything else a continuous yield.
TDividends ReadDividends(const RatePtr& dividends, const TLife& life, const char* what);
// The present value at the value date of the cash dividends, discounted at r.
double PresentValue(const std::vector<TCashDividend>& cash, double rate);
// Sum of time x present value (the dividends' sensitivity to r, with a minus sign).
double PresentValueTimes(const std::vector<TCashDividend>& cash, double rate);

// The quoted spot less the dividends' present value, refused when not positive.
double EscrowedSpot(double spot, double presentValue);

}  // namespace vanilla
}  // namespace qvmod
