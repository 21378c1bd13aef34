// Closed-form Asian options: the continuous arithmetic average by Levy's (and Turnbull
// and Wakeman's) two-moment lognormal match, the continuous geometric average (Kemna
// and Vorst), Curran's conditioning on the geometric mean for a discrete arithmetic
// average, and the discrete geometric average rate and strike options, each with its
// implied volatility.
#include <algorithm>
#include <cmath>

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include "AsianModels.h"
#include "ExoticFrame.h"
#include "qvshared/BracketedSolve.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

// Values European options on an average price, or on the final price against its average, with
// lognormal closed forms, and writes either the figures or an implied volatility. An exported
// function runs inside GuardedExport, has a Checked function turn its arguments into a deal
// struct, and passes that deal with its value function to WriteSingleAssetFigures or
// WriteImpliedVolatility. The value functions read nothing but the deal, and they divide and take
// logarithms without testing, so the checks must come first. The continuous and the discrete
// geometric values reduce to a forward and a total standard deviation priced by LognormalOption,
// while Curran's sums its own normal terms.
double LognormalOption(bool call, double forward, double strike, double sd, double df) {
  // A strike at or below zero is beaten by a positive average every time, so the call is a
  // discounted forward and the put is worth nothing. It also keeps the logarithm of the strike out
  // of Gbs.
  if (!(strike > 0.0)) return call ? df * (forward - strike) : 0.0;
  // The time is set to 1, so sd is the deviation over the whole life, not per year, and -log(df)
  // is the rate that discounts by exactly df over that unit of time.
  return Gbs(call, forward, strike, 1.0, -std::log(df), 0.0, sd);
}

// Gives the mean and variance of ln G over past and future fixings together. Past fixings enter
// the mean through their average and add no variance, but they do count in n. The times must be in
// ascending order, and there must be at least one fixing of either kind, since both results divide
// by n.
void GeometricMoments(const TGeometricFixings& f, double S, double b, double sigma,
                      double& mean, double& variance) {
  const double n = f.pastCount + static_cast<double>(f.times.size());
  const double nu = b - 0.5 * sigma * sigma;
  double sumTimes = 0.0, sumMin = 0.0;
  const std::size_t k = f.times.size();
  // The weights add up min(t_i, t_j) over all pairs in one pass: times 0.25, 0.5 and 0.75 get
  // weights 5, 3 and 1, giving 1.25 + 1.5 + 0.75 = 3.5. Unsorted times would give a wrong variance
  // without any error.
  for (std::size_t i = 0; i < k; ++i) {
    sumTimes += f.times[i];
    // Sorted: t_i is the smaller of itself and each of the k - 1 - i later times.
    sumMin += f.times[i] * (2.0 * static_cast<double>(k - i) - 1.0);
  }
  // The logarithm is skipped when nothing has fixed yet, because pastAverage is then not checked
  // to be positive.
  mean = (f.pastCount > 0 ? f.pastCount * std::log(f.pastAverage) : 0.0) +
         static_cast<double>(k) * std::log(S) + nu * sumTimes;
  mean /= n;
  variance = sigma * sigma * sumMin / (n * n);
}

// The covariance of ln S_T with ln G. Each future fixing shares its own time t_i with the terminal
// price, so this needs every t_i to be no later than expiry. Past fixings add nothing but dilute
// the average: one past fixing and one at 0.5 with sigma 0.2 give 0.04 x 0.5 / 2 = 0.01.
double GeometricCovarianceWithTerminal(const TGeometricFixings& f, double sigma) {
  const double n = f.pastCount + static_cast<double>(f.times.size());
  double sumTimes = 0.0;
  for (double t : f.times) sumTimes += t;
  return sigma * sigma * sumTimes / n;
}

namespace {

// (e^{xL} - 1) / x, L at x = 0.
double GrowthIntegral(double x, double L) { return x == 0.0 ? L : std::expm1(x * L) / x; }

// (E(a) - E(c)) / (a - c) with E(x) = GrowthIntegral(x, L): directly while a and c are
// apart, else as the integral of e^{ct} (e^{(a-c)t} - 1) / (a - c), which has no
// cancellation.
double GrowthDifference(double a, double c, double L) {
  // The quotient loses its digits as the gap closes and is 0/0 at a gap of zero, which happens in
  // ContinuousAsianValue when the carry equals minus sigma squared. The integral stays finite
  // there, since GrowthIntegral(0, t) is t: with a = c = 0 and L = 1 it gives 0.5.
  const double gap = a - c;
  if (std::fabs(gap) * L > 1e-3) return (GrowthIntegral(a, L) - GrowthIntegral(c, L)) / gap;
  return boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
      [&](double t) { return std::exp(c * t) * GrowthIntegral(gap, t); }, 0.0, L, 10, 1e-15);
}

// ----------------------------------------------------------------------------------
// Continuous averages (Levy, Turnbull-Wakeman, Kemna-Vorst).

enum class AverageKind { Arithmetic, Geometric };

// averagingTime is the length of the whole averaging period and expiryTime is the time left from
// now, so averagingTime greater than expiryTime means averaging is under way. averageSpot is the
// average so far and matters only in that case.
struct TContinuousAsianDeal {
  AverageKind kind;
  bool call;
  double spot, averageSpot, strike, averagingTime, expiryTime, riskFree, carry, volatility;
};

constexpr auto kContinuousRoles = PlainSingleAssetRoles<TContinuousAsianDeal>();

// The arithmetic branch prices only the future part of the average, against an adjusted strike,
// and scales the result by that part's weight. The geometric branch needs no such split, because
// the logarithm of the whole average is normal, with the past part as a constant in its mean.
double ContinuousAsianValue(const TContinuousAsianDeal& d) {
  const double S = d.spot, X = d.strike, TA = d.averagingTime, T = d.expiryTime,
               r = d.riskFree, b = d.carry, sigma = d.volatility;
  const double df = std::exp(-r * T), sigma2 = sigma * sigma;
  // The part of the averaging still to come: [start, T] from now, of length `window`.
  const bool started = TA >= T;
  // With TA = 1 and T = 0.25 averaging is under way: start is 0, the window 0.25, elapsed 0.75 and
  // the weight 0.25. With TA = 0.25 and T = 1 it begins at 0.75 and the weight is 1.
  const double start = started ? 0.0 : T - TA, window = started ? T : TA;
  const double elapsed = started ? TA - T : 0.0;
  const double weight = window / TA;  // of the future part in the whole average
  // Once averaging has begun the future part has to make up for the past one. With X = 100, an
  // average so far of 98, TA = 1 and T = 0.25, it must beat (100 - 0.75 x 98) / 0.25 = 106. A high
  // enough past average makes this strike negative, which LognormalOption handles.
  double strike = X;
  if (d.kind == AverageKind::Arithmetic) {
    // The window is zero only at expiry with averaging complete. The average is then known, and
    // the divisions by window below must not be reached.
    if (window <= 0.0) return std::max(0.0, d.call ? d.averageSpot - X : X - d.averageSpot);
    // The future part's average A: the strike it must beat, and its moments over S.
    if (elapsed > 0.0) strike = (TA * X - elapsed * d.averageSpot) / window;
    // First moment of the future average per unit of spot: the growth to the start of the window
    // times the mean growth across it.
    const double m1 = std::exp(b * start) * GrowthIntegral(b, window) / window;
    // Second moment per unit of spot squared. The factor 2 counts both orders of each pair of
    // times in the double integral. With no carry and no volatility GrowthDifference is window
    // squared over 2, so m2 comes to 1, as it should for a constant price.
    const double m2 = std::exp((2.0 * b + sigma2) * start) * 2.0 *
                      GrowthDifference(2.0 * b + sigma2, b, window) / (window * window);
    // Matches a lognormal to the two moments. Without volatility m2 equals m1 squared, and
    // rounding can take the logarithm just below zero, so it is floored before the square root.
    const double sd = std::sqrt(std::max(0.0, std::log(m2 / (m1 * m1))));
    return weight * LognormalOption(d.call, S * m1, strike, sd, df);
  }
  // Geometric: ln G is normal. Its mean and variance from the integral of ln S_t.
  const double nu = b - 0.5 * sigma2;
  double mean, variance;
  if (started) {
    // The integral of ln S_t over the remaining T is normal with mean T ln S + nu T^2 / 2 and
    // variance sigma^2 T^3 / 3. The past part is a constant, and dividing by TA, not T, averages
    // over the whole period.
    mean = ((elapsed > 0.0 ? elapsed * std::log(d.averageSpot) : 0.0) + T * std::log(S) +
            nu * T * T / 2.0) / TA;
    variance = sigma2 * T * T * T / (3.0 * TA * TA);
  } else {
    // The mean log price over [start, T] is taken at the middle of that window. The variance is
    // the full sigma^2 start built up before averaging, plus a third of what builds up during it.
    // At start = 0 both agree with the branch above.
    mean = std::log(S) + nu * (T + start) / 2.0;
    variance = sigma2 * (start + TA / 3.0);
  }
  // The strike stays X here, as mean and variance already describe the whole average. Adding half
  // the variance turns the mean of ln G into the forward of G.
  return LognormalOption(d.call, std::exp(mean + variance / 2.0), X, std::sqrt(variance), df);
}

TContinuousAsianDeal CheckedContinuous(AverageKind kind, bool call, double spot,
                                       double averageSpot, double strike, double averagingTime,
                                       double expiryTime, double riskFree, double carry,
                                       double volatility, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckTime(averagingTime, "averaging period (IssueDate to ExpiryDate)");
  // TA is a divisor in the weight and in both geometric variances, so a period of zero length has
  // no value to return.
  if (!(averagingTime > 0.0))
    Refuse("Error - the averaging period (IssueDate to ExpiryDate) must be longer than zero");
  CheckExpiryTime(expiryTime);
  // averageSpot is required only when some averaging lies in the past. At exact equality the
  // averaging starts now, elapsed is zero and ContinuousAsianValue never reads it.
  if (averagingTime > expiryTime) CheckPositive(averageSpot, "AverageSpot");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  // Filled by position, so this list must keep the order of the fields in TContinuousAsianDeal.
  // Most of them are doubles, and a swap would compile.
  return {kind,          call,       spot,     averageSpot, strike,
          averagingTime, expiryTime, riskFree, carry,       volatility};
}

bool ValueContinuous(AverageKind kind, bool call, double spot, double averageSpot,
                     double strike, double averagingTime, double expiryTime, double riskFree,
                     double carry, double volatility, QvExoticFigures* figures,
                     char* errorText, int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, kExoticSingleAssetLayout);
    const TContinuousAsianDeal deal =
        CheckedContinuous(kind, call, spot, averageSpot, strike, averagingTime, expiryTime,
                          riskFree, carry, volatility, true);
    WriteSingleAssetFigures(request, deal, ContinuousAsianValue, kContinuousRoles);
  });
}

// The volatility is the unknown here, so the deal carries zero with its check switched off, and
// WriteImpliedVolatility gets the value function and the price to match.
bool ImplyContinuous(AverageKind kind, bool call, double spot, double averageSpot,
                     double strike, double averagingTime, double expiryTime, double riskFree,
                     double carry, double optionValue, double* impliedValue, char* errorText,
                     int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const TContinuousAsianDeal deal =
        CheckedContinuous(kind, call, spot, averageSpot, strike, averagingTime, expiryTime,
                          riskFree, carry, 0.0, false);
    WriteImpliedVolatility(deal, ContinuousAsianValue, optionValue, impliedValue, outputFlag);
  });
}

// ----------------------------------------------------------------------------------
// Curran: a discrete arithmetic average of n equally spaced fixings.

struct TCurranDeal {
  bool call;
  double spot, strike, riskFree, carry, volatility, expiryTime, firstTime, interval;
  int32_t count;
};

// Only expiryTime and firstTime are named. The later fixings are computed as firstTime plus
// multiples of interval, so moving firstTime moves them all by the same amount.
constexpr auto kCurranRoles = PlainSingleAssetRoles<TCurranDeal>(
    &LengthenTimes<TCurranDeal, &TCurranDeal::expiryTime, &TCurranDeal::firstTime>);

// Splits on the geometric mean G: the option counts as exercised when G is above a boundary, and
// E[S_ti; G above it] has a closed form for each fixing. Exercising by G instead of by the average
// itself cannot gain value, so in the model the call is a lower bound whatever the boundary, and a
// slightly wrong boundary costs little.
double CurranValue(const TCurranDeal& d) {
  const double S = d.spot, X = d.strike, r = d.riskFree, b = d.carry, sigma = d.volatility;
  const double sigma2 = sigma * sigma, nu = b - 0.5 * sigma2, df = std::exp(-r * d.expiryTime);
  const int64_t n = d.count;
  const double nn = static_cast<double>(n);
  auto time = [&](int64_t i) { return d.firstTime + static_cast<double>(i) * d.interval; };
  // c_i = sum_j min(t_i, t_j) over the ascending fixing times.
  auto sumMin = [&](int64_t i) {
    const double ii = static_cast<double>(i);
    // The fixings up to i contribute their own times, and the n - 1 - i later ones contribute t_i
    // each. With firstTime and interval 0.25 and n = 3, i = 1 gives 0.5 + 0.25 + 1 x 0.5 = 1.25.
    // The closed form keeps the loops below linear in n.
    return (ii + 1.0) * d.firstTime + d.interval * ii * (ii + 1.0) / 2.0 +
           static_cast<double>(n - 1 - i) * time(i);
  };
  double meanAverage = 0.0, sumC = 0.0, mu = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    meanAverage += S * std::exp(b * time(i));
    sumC += sumMin(i);
    mu += std::log(S) + nu * time(i);
  }
  meanAverage /= nn;
  mu /= nn;
  const double varG = sigma2 * sumC / (nn * nn);  // variance of ln G
  // The discounted forward on the average, exact in the model. It serves both the case without
  // variance and the parity step at the end.
  const double forwardValue = df * (meanAverage - X);
  // G has no variance when the volatility is zero or the one fixing is due now. The average is
  // then certain, so its intrinsic value is returned before anything divides by varG or sdG.
  if (!(varG > 1e-300)) return std::max(0.0, d.call ? forwardValue : -forwardValue);
  const double sdG = std::sqrt(varG);
  // E[A | ln G = g], increasing in g.
  auto conditional = [&](double g) {
    double sum = 0.0;
    for (int64_t i = 0; i < n; ++i) {
      // Given ln G, each ln S_ti stays normal: its mean moves by cov / varG per unit of g, and its
      // variance drops by cov^2 / varG. The exponent adds half of what variance remains.
      const double cov = sigma2 * sumMin(i) / nn;  // Cov(ln S_ti, ln G)
      sum += std::exp(std::log(S) + nu * time(i) + cov / varG * (g - mu) +
                      0.5 * (sigma2 * time(i) - cov * cov / varG));
    }
    return sum / nn;
  };
  // The geometric mean above which the average beats the strike: Curran's first-order
  // estimate, or, where that estimate is not positive, the exact root.
  double boundary = 2.0 * X - conditional(std::log(X));
  double logBoundary;
  if (boundary > 0.0) {
    logBoundary = std::log(boundary);
  } else {
    auto f = [&](double g) { return conditional(g) - X; };
    // In this branch the conditional average at ln X is at least 2X, so f is positive at hi and
    // the root lies below. Each step triples the distance of lo from hi (1, 3, 9, ...), and the
    // limit of 60 deviations under the mean makes the loop end even if f never turns negative.
    double lo = std::log(X) - 1.0, hi = std::log(X);
    while (f(lo) > 0.0 && lo > mu - 60.0 * sdG) lo -= 2.0 * (hi - lo);
    logBoundary = qvshared::SolveBracketed(
        f, lo, hi, {"Error - the average's exercise boundary could not be found for these inputs", kSource},
        0x1p-49);
  }
  double call = 0.0;
  // CumNormal(z) is the probability that G ends above the boundary. Weighting by S_ti shifts z by
  // cov / sdG, which gives each fixing its own term in the sum.
  const double z = (mu - logBoundary) / sdG;
  for (int64_t i = 0; i < n; ++i) {
    const double cov = sigma2 * sumMin(i) / nn;
    call += S * std::exp(b * time(i)) * CumNormal(z + cov / sdG);
  }
  // The local call is a price, while d.call is the flag. The put comes from parity, call minus
  // discounted forward: a call of 6 and a forward value of 2 give a put of 4. The floors remove
  // small negative results.
  call = df * (call / nn - X * CumNormal(z));
  return d.call ? std::max(0.0, call) : std::max(0.0, call - forwardValue);
}

// Checks one Curran deal. A single fixing may have an interval of zero, since the interval is then
// never used to place a later one.
TCurranDeal CheckedCurran(bool call, double spot, double strike, double riskFree, double carry,
                          double volatility, double expiryTime, double firstTime,
                          double interval, int32_t count, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  CheckTime(firstTime, "time to the first average (ValueDate to FirstAvgDate)");
  // Finiteness comes first because a NaN would pass the test for a negative interval.
  CheckFinite(interval, "TimeBetweenAvgs");
  if (interval < 0.0) Refuse("Error - the TimeBetweenAvgs must not be negative");
  if (count < 1) Refuse("Error - the NumberOfAvgs must be at least 1");
  // Several averages on one date are one fixing counted several times: not the equally
  // spaced fixings the approximation is for.
  if (count > 1 && !(interval > 0.0))
    Refuse("Error - the TimeBetweenAvgs must be greater than zero when the NumberOfAvgs is more than 1");
  // Four averages from 0.25 at steps of 0.25 end at 0.25 + 3 x 0.25 = 1. The small relative and
  // absolute allowances keep a last fixing on the expiry date from being refused through rounding
  // of the year fractions.
  const double last = firstTime + (count - 1.0) * interval;
  if (last > expiryTime * (1.0 + 1e-12) + 1e-12)
    Refuse("Error - the last average (FirstAvgDate + (NumberOfAvgs - 1) x TimeBetweenAvgs "
           "years) falls after the ExpiryDate");
  return {call, spot, strike, riskFree, carry, volatility, expiryTime, firstTime, interval, count};
}

// ----------------------------------------------------------------------------------
// Discrete geometric average rate and strike options on dated fixings.

struct TDiscreteGeometricDeal {
  bool call;
  bool averageStrike;
  double spot, strike, riskFree, carry, volatility, expiryTime;
  TGeometricFixings fixings;
};

// Moves expiry and every future fixing together, so their order and the gaps between them stay as
// they were. Past fixings have no time to move and remain in pastCount and pastAverage.
void LengthenDiscrete(TDiscreteGeometricDeal& d, double years) {
  d.expiryTime += years;
  for (double& t : d.fixings.times) t += years;
}

constexpr auto kDiscreteRoles = PlainSingleAssetRoles<TDiscreteGeometricDeal>(&LengthenDiscrete);

double DiscreteGeometricValue(const TDiscreteGeometricDeal& d) {
  const double df = std::exp(-d.riskFree * d.expiryTime);
  double mean, variance;
  GeometricMoments(d.fixings, d.spot, d.carry, d.volatility, mean, variance);
  const double forwardG = std::exp(mean + 0.5 * variance);
  if (!d.averageStrike) return LognormalOption(d.call, forwardG, d.strike, std::sqrt(variance), df);
  // S_T against G: an exchange of two joint lognormals.
  const double sigma2 = d.volatility * d.volatility;
  const double cov = GeometricCovarianceWithTerminal(d.fixings, d.volatility);
  // The variance of ln(S_T / G). With a single fixing at expiry all three terms match and it is
  // zero, as G is then S_T itself; rounding could leave it slightly negative, hence the floor.
  const double spread = std::max(0.0, sigma2 * d.expiryTime + variance - 2.0 * cov);
  const double forwardS = d.spot * std::exp(d.carry * d.expiryTime);
  // The forward of G stands in the strike's place, and the volatility is that of the ratio, so the
  // call pays S_T - G. Both forwards are already grown to expiry, and df discounts the difference
  // once.
  return LognormalOption(d.call, forwardS, forwardG, std::sqrt(spread), df);
}

// The dated fixings, checked and split at ValueDate: before it they are past, from it
// on to come (one on ValueDate fixes at Spot).
TGeometricFixings DatedFixings(const std::vector<double>* dates, double firstAllowed,
                               const char* firstName, double valueDate, double expiryDate,
                               double averageSpot, int pastFixings) {
  const std::vector<double>& list = Require(dates, "fixing dates list");
  if (list.empty())
    Refuse(std::string("Error - no fixing date falls between the ") + firstName +
           " and the ExpiryDate");
  TGeometricFixings f;
  // Starts from the fixings the caller reports as past, and the loop adds each listed date before
  // valueDate. With valueDate 130 and dates 110, 130 and 160, one is added to the past and two go
  // into times, the first at time 0.
  f.pastCount = pastFixings;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const double d = list[i];
    CheckFinite(d, "fixing date");
    // GeometricMoments relies on this order for its pair weights. Writing the test as a negated
    // comparison refuses equal dates as well as descending ones.
    if (i > 0 && !(d > list[i - 1]))
      Refuse("Error - the fixing dates must be in increasing order without repeats");
    if (d < firstAllowed || d > expiryDate)
      Refuse(std::string("Error - a fixing date falls outside the ") + firstName +
             " to ExpiryDate");
    if (d < valueDate)
      ++f.pastCount;
    else
      f.times.push_back((d - valueDate) * kExoticYearsPerDay);
  }
  // Has to follow the loop, which settles whether there are past fixings at all. Without any,
  // averageSpot is stored unchecked and GeometricMoments does not read it.
  if (f.pastCount > 0) CheckPositive(averageSpot, "AverageSpot");
  f.pastAverage = averageSpot;
  return f;
}

TDiscreteGeometricDeal CheckedDiscreteRate(bool call, double issueDate, double valueDate,
                                           double expiryDate, double spot, double averageSpot,
                                           double strike, double riskFree, double carry,
                                           double volatility,
                                           const std::vector<double>* fixingDates,
                                           bool checkVolatility) {
  const double T = CheckedYears(valueDate, expiryDate, "ValueDate", "ExpiryDate");
  // Called only for its check; the result is dropped, because the option's life runs from
  // valueDate and issueDate merely bounds the fixing dates.
  CheckedYears(issueDate, expiryDate, "IssueDate", "ExpiryDate");
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  TDiscreteGeometricDeal deal{call, false, spot, strike, riskFree, carry, volatility, T, {}};
  deal.fixings =
      DatedFixings(fixingDates, issueDate, "IssueDate", valueDate, expiryDate, averageSpot, 0);
  return deal;
}

// Here the listed dates may not lie before valueDate, so past fixings come in only as a count with
// their average, unlike in CheckedDiscreteRate, where they are counted from the list.
TDiscreteGeometricDeal CheckedDiscreteStrike(bool call, double valueDate, double expiryDate,
                                             double spot, double averageSpot, double riskFree,
                                             double carry, double volatility,
                                             int32_t pastFixings,
                                             const std::vector<double>* fixingDates,
                                             bool checkVolatility) {
  const double T = CheckedYears(valueDate, expiryDate, "ValueDate", "ExpiryDate");
  CheckPositive(spot, "Spot");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  if (pastFixings < 0) Refuse("Error - the PastFixes must not be negative");
  const std::vector<double>& list = Require(fixingDates, "fixing dates list");
  if (list.empty() && pastFixings == 0)
    Refuse("Error - no fixing date falls between the ValueDate and the ExpiryDate");
  TDiscreteGeometricDeal deal{call, true, spot, 0.0, riskFree, carry, volatility, T, {}};
  // An empty list with past fixings is a finished average, which DatedFixings would refuse, so the
  // fixings are filled in directly. The average then has no variance, and DiscreteGeometricValue
  // prices a plain option on S_T struck at averageSpot.
  if (list.empty()) {
    CheckPositive(averageSpot, "AverageSpot");
    deal.fixings.pastCount = pastFixings;
    deal.fixings.pastAverage = averageSpot;
  } else {
    deal.fixings = DatedFixings(fixingDates, valueDate, "ValueDate", valueDate, expiryDate,
                                averageSpot, pastFixings);
  }
  return deal;
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool LevyAAO(bool call, double spot, double averageSpot, double strike,
                       double averagingTime, double expiryTime, double riskFree, double carry,
                       double volatility, QvExoticFigures* figures, char* errorText,
                       int32_t outputFlag) {
  return ValueContinuous(AverageKind::Arithmetic, call, spot, averageSpot, strike,
                         averagingTime, expiryTime, riskFree, carry, volatility, figures,
                         errorText, outputFlag);
}

// The unnamed double sits where LevyAAO takes its volatility and is ignored, since the volatility
// is what is solved for.
QVMOD_API bool LevyAAOImp(bool call, double spot, double averageSpot, double strike,
                          double averagingTime, double expiryTime, double riskFree,
                          double carry, double, double optionValue, double* impliedValue,
                          char* errorText, int32_t outputFlag) {
  return ImplyContinuous(AverageKind::Arithmetic, call, spot, averageSpot, strike,
                         averagingTime, expiryTime, riskFree, carry, optionValue,
                         impliedValue, errorText, outputFlag);
}

// For a continuous average the Turnbull-Wakeman match is Levy's lognormal: one body.
QVMOD_API bool TurnbullWakemanAAO(bool call, double spot, double averageSpot, double strike,
                                  double averagingTime, double expiryTime, double riskFree,
                                  double carry, double volatility, QvExoticFigures* figures,
                                  char* errorText, int32_t outputFlag) {
  return ValueContinuous(AverageKind::Arithmetic, call, spot, averageSpot, strike,
                         averagingTime, expiryTime, riskFree, carry, volatility, figures,
                         errorText, outputFlag);
}

QVMOD_API bool TurnbullWakemanAAOImp(bool call, double spot, double averageSpot, double strike,
                                     double averagingTime, double expiryTime, double riskFree,
                                     double carry, double, double optionValue,
                                     double* impliedValue, char* errorText,
                                     int32_t outputFlag) {
  return ImplyContinuous(AverageKind::Arithmetic, call, spot, averageSpot, strike,
                         averagingTime, expiryTime, riskFree, carry, optionValue,
                         impliedValue, errorText, outputFlag);
}

QVMOD_API bool ContinuousGeometricAvgSpot(bool call, double spot, double averageSpot,
                                          double strike, double averagingTime,
                                          double expiryTime, double riskFree, double carry,
                                          double volatility, QvExoticFigures* figures,
                                          char* errorText, int32_t outputFlag) {
  return ValueContinuous(AverageKind::Geometric, call, spot, averageSpot, strike, averagingTime,
                         expiryTime, riskFree, carry, volatility, figures, errorText,
                         outputFlag);
}

QVMOD_API bool CurranAAO(bool call, double spot, double strike, double riskFree, double carry,
                         double volatility, double expiryTime, double firstAveragingTime,
                         double averagingInterval, int32_t averageCount,
                         QvExoticFigures* figures, char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TCurranDeal deal =
        CheckedCurran(call, spot, strike, riskFree, carry, volatility, expiryTime,
                      firstAveragingTime, averagingInterval, averageCount, true);
    WriteSingleAssetFigures(request, deal, CurranValue, kCurranRoles);
  });
}

// Takes the arguments of CurranAAO in the same order, with the volatility unnamed and ignored,
// followed by the option value to match.
QVMOD_API bool CurranAAOImp(bool call, double spot, double strike, double riskFree,
                            double carry, double, double expiryTime,
                            double firstAveragingTime, double averagingInterval,
                            int32_t averageCount, double optionValue, double* impliedValue,
                            char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const TCurranDeal deal =
        CheckedCurran(call, spot, strike, riskFree, carry, 0.0, expiryTime, firstAveragingTime,
                      averagingInterval, averageCount, false);
    WriteImpliedVolatility(deal, CurranValue, optionValue, impliedValue, outputFlag);
  });
}

QVMOD_API bool DiscreteGeometricAvgSpot(bool call, double issueDate, double valueDate,
                                        double expiryDate, double spot, double averageSpot,
                                        double strike, double riskFree, double carry,
                                        double volatility,
                                        const std::vector<double>* fixingDates,
                                        QvExoticFigures* figures, char* errorText,
                                        int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TDiscreteGeometricDeal deal =
        CheckedDiscreteRate(call, issueDate, valueDate, expiryDate, spot, averageSpot, strike,
                            riskFree, carry, volatility, fixingDates, true);
    WriteSingleAssetFigures(request, deal, DiscreteGeometricValue, kDiscreteRoles);
  });
}

QVMOD_API bool DiscreteGeometricAvgSpotImp(bool call, double issueDate, double valueDate,
                                           double expiryDate, double spot,
                                           double averageSpot, double strike,
                                           double riskFree, double carry, double,
                                           const std::vector<double>* fixingDates,
                                           double optionValue, double* impliedValue,
                                           char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const TDiscreteGeometricDeal deal =
        CheckedDiscreteRate(call, issueDate, valueDate, expiryDate, spot, averageSpot, strike,
                            riskFree, carry, 0.0, fixingDates, false);
    WriteImpliedVolatility(deal, DiscreteGeometricValue, optionValue, impliedValue, outputFlag);
  });
}

// The unnamed double after call is ignored. Fixings before valueDate are described by pastFixings
// and averageSpot alone, and there is no strike argument because the average takes its place.
QVMOD_API bool DiscreteGeometricAvgStrike(bool call, double, double valueDate,
                                          double expiryDate, double spot, double averageSpot,
                                          double riskFree, double carry, double volatility,
                                          int32_t pastFixings,
                                          const std::vector<double>* fixingDates,
                                          QvExoticFigures* figures, char* errorText,
                                          int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TDiscreteGeometricDeal deal =
        CheckedDiscreteStrike(call, valueDate, expiryDate, spot, averageSpot, riskFree, carry,
                              volatility, pastFixings, fixingDates, true);
    WriteSingleAssetFigures(request, deal, DiscreteGeometricValue, kDiscreteRoles);
  });
}

// Ignores two unnamed doubles, the one after call and the one in the volatility's position, and
// solves for the volatility that reproduces optionValue.
QVMOD_API bool DiscreteGeometricAvgStrikeImp(bool call, double, double valueDate,
                                             double expiryDate, double spot,
                                             double averageSpot, double riskFree,
                                             double carry, double, int32_t pastFixings,
                                             const std::vector<double>* fixingDates,
                                             double optionValue, double* impliedValue,
                                             char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const TDiscreteGeometricDeal deal =
        CheckedDiscreteStrike(call, valueDate, expiryDate, spot, averageSpot, riskFree, carry,
                              0.0, pastFixings, fixingDates, false);
    WriteImpliedVolatility(deal, DiscreteGeometricValue, optionValue, impliedValue, outputFlag);
  });
}
