// Compounding arithmetic shared by the rate classes (internal to the library).
#pragma once

#include <boost/shared_ptr.hpp>

#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/TamberDate.h"

namespace tovic_rate_math {

// How a rate grows: continuously, n times a year, or simply (n = 0: term frequency).
struct TCompounding {
    bool Continuous;
    double PeriodsInYear;
};

// Compounding of a frequency for a period measured on a basis (the daily frequency
// counts the basis' days).
TCompounding CompoundingOf(const IPeriodFrequency& frequency, const IDaysBasis& basis,
                           const CTamberDate& start, const CTamberDate& end);

inline TCompounding AnnualCompounding() { return TCompounding{false, 1.0}; }

// Growth of 1 over t years. CInvalidParameterError when the rate leaves nothing to grow
// (1 + r/n <= 0) or the result is not finite.
double Growth(double rate, const TCompounding& c, double t, const char* source);

// The rate that grows 1 into `growth` over t years (t != 0, growth > 0).
double RateFromGrowth(double growth, const TCompounding& c, double t, const char* source);

// Year fraction of the basis; start after end gives a negative fraction.
double YearFraction(const IDaysBasis& basis, const CTamberDate& start, const CTamberDate& end);

// Restates a rate: the same growth over the period [start, end], each side measured on
// its own basis. When either side's year fraction is 0 the period is one reference year
// (2001-01-01 to 2002-01-01), so a pure compounding conversion results.
double ConvertRate(double rate, const IPeriodFrequency& inFrequency, const IDaysBasis& inBasis,
                   const IPeriodFrequency& outFrequency, const IDaysBasis& outBasis,
                   const CTamberDate& start, const CTamberDate& end, const char* source);

// The same with the input already reduced to compounding and a year fraction.
double ConvertRate(double rate, const TCompounding& in, double tIn,
                   const IPeriodFrequency& outFrequency, const IDaysBasis& outBasis,
                   const CTamberDate& start, const CTamberDate& end, const char* source);

// The actual/365 basis of the default flat rate (basis code 3, leap-year convention 4).
boost::shared_ptr<IDaysBasis> Actual365Basis();

void CheckFinite(double value, const char* what, const char* source);

}  // namespace tovic_rate_math
