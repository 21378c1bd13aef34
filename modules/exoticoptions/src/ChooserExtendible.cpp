// Holder- and writer-extendible options (Longstaff). At the first expiry the holder of a
// holder-extendible option may take the payoff at the first strike or pay a premium to
// extend it to the second expiry at the second strike; a writer-extendible option that
// ends out of the money at its first expiry is extended by the writer.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ExoticFrame.h"
#include "qvshared/BivariateNormal.h"
#include "qvshared/BracketedSolve.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

struct TExtendibleDeal {
  bool call;
  double spot, strikeOne, strikeTwo, extraPremium, riskFree, carry, volatility;
  double firstExpiryTime, secondExpiryTime;
};

constexpr TSingleAssetRoles<TExtendibleDeal> kExtendibleRoles = {
    &TExtendibleDeal::spot,     &TExtendibleDeal::volatility,
    &TExtendibleDeal::riskFree, &TExtendibleDeal::carry,
    &TExtendibleDeal::secondExpiryTime,
    &LengthenTimes<TExtendibleDeal,
                   &TExtendibleDeal::firstExpiryTime, &TExtendibleDeal::secondExpiryTime>};

// Discounted expectations at the first expiry t1 over the spots above (call side) or
// below (put side) a level K': of the spot less a strike, of one unit, and of the option
// struck at X2 to T2 (by the bivariate normal, the log spots at t1 and T2 being
// correlated sqrt(t1 / T2)). A level of 0 or +infinity takes in every spot or none.
class CExtensionBand {
 public:
  explicit CExtensionBand(const TExtendibleDeal& d)
      : m_d(d),
        m_sd1(d.volatility * std::sqrt(d.firstExpiryTime)),
        m_sd2(d.volatility * std::sqrt(d.secondExpiryTime)),
        m_rho(std::sqrt(d.firstExpiryTime / d.secondExpiryTime)),
        m_y2((std::log(d.spot / d.strikeTwo) +
              (d.carry + 0.5 * d.volatility * d.volatility) * d.secondExpiryTime) /
             m_sd2) {}

  // e^{-r t1} E[(S_t1 - K); S_t1 > K'] (call side) or E[(K - S_t1); S_t1 < K'] (put).
  double Forward(bool call, double K, double Kband) const {
    const TExtendibleDeal& d = m_d;
    const double e = call ? 1.0 : -1.0;
    const double forward = d.spot * std::exp((d.carry - d.riskFree) * d.firstExpiryTime);
    const double strike = K * std::exp(-d.riskFree * d.firstExpiryTime);
    switch (Reach(call, Kband)) {
      case kNone: return 0.0;
      case kAll: return e * (forward - strike);
      default: break;
    }
    const double z = Z(Kband);
    return e * (forward * CumNormal(e * z) - strike * CumNormal(e * (z - m_sd1)));
  }
  // e^{-r t1} P(S_t1 > K') (call side) or P(S_t1 < K').
  double Digital(bool call, double Kband) const {
    const double df = std::exp(-m_d.riskFree * m_d.firstExpiryTime);
    switch (Reach(call, Kband)) {
      case kNone: return 0.0;
      case kAll: return df;
      default: break;
    }
    const double e = call ? 1.0 : -1.0;
    return df * CumNormal(e * (Z(Kband) - m_sd1));
  }
  // e^{-r t1} E[V(S_t1); S_t1 > K'] for the call V struck at X2 expiring at T2 (call
  // side), or E[V(S_t1); S_t1 < K'] for the put.
  double Option(bool call, double Kband) const {
    const TExtendibleDeal& d = m_d;
    switch (Reach(call, Kband)) {
      case kNone: return 0.0;
      case kAll: return Gbs(call, d.spot, d.strikeTwo, d.secondExpiryTime, d.riskFree, d.carry, d.volatility);
      default: break;
    }
    const double z = Z(Kband), e = call ? 1.0 : -1.0;
    return e * (d.spot * std::exp((d.carry - d.riskFree) * d.secondExpiryTime) *
                    BivariateCumNormal(e * z, e * m_y2, m_rho) -
                d.strikeTwo * std::exp(-d.riskFree * d.secondExpiryTime) *
                    BivariateCumNormal(e * (z - m_sd1), e * (m_y2 - m_sd2), m_rho));
  }

 private:
  enum TReach { kNone, kSome, kAll };
  // Whether the spots beyond K' on the side are none, all or some of them.
  static TReach Reach(bool call, double Kband) {
    if (Kband <= 0.0) return call ? kAll : kNone;
    if (std::isinf(Kband)) return call ? kNone : kAll;
    return kSome;
  }
  // z(K): the share-measure argument of P(S_t1 > K).
  double Z(double K) const {
    const TExtendibleDeal& d = m_d;
    return (std::log(d.spot / K) + (d.carry + 0.5 * d.volatility * d.volatility) *
                                       d.firstExpiryTime) /
           m_sd1;
  }

  const TExtendibleDeal& m_d;
  double m_sd1, m_sd2, m_rho, m_y2;
};

// What the holder takes at t1 on a band of spots: nothing, the exercise payoff, or the
// extension less its premium.
enum class TCourse { Lapse, Exercise, Extend };

// The one root of f in (low, high) (0 <= low, high possibly infinite), whose sign just
// above low the caller knows from f's limit there: from `start` inside the interval the
// bracket is widened by doubling towards the side where the sign changes, to the end
// itself where that end is a finite spot. A root beyond a double's range of spots lies
// where no spot at t1 reaches: the end is returned for it.
double RootBetween(const std::function<double(double)>& f, double low, double high, double start,
                   bool positiveAtLow) {
  const double fStart = f(start);
  if (fStart == 0.0) return start;
  const bool up = (fStart > 0.0) == positiveAtLow;
  double near = start, fNear = fStart, far = start, fFar = fStart;
  for (int i = 0; i < 2100; ++i) {
    far = up ? near * 2.0 : near * 0.5;
    if (up ? far >= high : far <= low) far = up ? high : low;
    if (!(far > 0x1p-1000 && far < 0x1p1000)) return up ? high : low;
    fFar = f(far);
    if (fFar == 0.0) return far;
    if ((fFar > 0.0) != (fStart > 0.0)) break;
    if (far == (up ? high : low)) return far;
    near = far;
    fNear = fFar;
  }
  if ((fFar > 0.0) == (fStart > 0.0)) return up ? high : low;
  const bool nearBelow = near < far;
  return qvshared::SolveBracketed(f, nearBelow ? near : far, nearBelow ? far : near, nearBelow ? fNear : fFar,
                                  nearBelow ? fFar : fNear,
                                  {"Error - a critical spot price at the FirstExpiryDate could not be found", kSource});
}

// Holder-extendible: at t1 the holder takes the most of nothing, exercise (S - X1 for a
// call, X1 - S for a put) and the extension less its premium, g(S) = V(S; X2, T2 - t1) -
// A. The spots at t1 fall into bands by the points where two of these are equal: X1; the
// one root of g, monotone in S (always there for a call; for a put only when the put can
// be worth A, X2 e^{-r tau} > A); and the roots of k = g - exercise, which is convex (its
// second derivative is V's gamma) and so has at most two, one either side of its least
// value where the option's delta is -+1 (only when b > r; otherwise k is monotone). Each
// band's course is the largest of the three there, and the value is the sum of the bands'
// discounted expectations. With the classic band (extension between two critical prices,
// exercise beyond) this is Longstaff's formula; where no critical price exists (a premium
// too high, or a carry at or above the rate so that extension beats exercise at every
// high spot) it is the formula's limit, down to the vanilla option at t1.
double HolderExtendibleValue(const TExtendibleDeal& d) {
  const bool call = d.call;
  const double S = d.spot, X1 = d.strikeOne, X2 = d.strikeTwo, A = d.extraPremium;
  const double r = d.riskFree, b = d.carry, v = d.volatility;
  const double tau = d.secondExpiryTime - d.firstExpiryTime;
  if (d.firstExpiryTime <= 0.0)
    return std::max({call ? S - X1 : X1 - S, Gbs(call, S, X2, d.secondExpiryTime, r, b, v) - A, 0.0});
  // Extended with no time left, the holder takes the better of two strikes at once.
  if (!(tau > 0.0)) return Gbs(call, S, call ? std::min(X1, X2 + A) : std::max(X1, X2 - A), d.firstExpiryTime, r, b, v);

  const double carryDf = std::exp((b - r) * tau), strikeDf = X2 * std::exp(-r * tau);
  auto exercised = [&](double x) { return call ? x - X1 : X1 - x; };
  auto extended = [&](double x) { return Gbs(call, x, X2, tau, r, b, v) - A; };
  // k = g - exercise. For a call above X2 by parity, C - S = P + S (e^{(b-r) tau} - 1) - X2
  // e^{-r tau}, so that no large spot cancels against itself.
  auto excess = [&](double x) {
    if (call && x > X2) return Gbs(false, x, X2, tau, r, b, v) + x * (carryDf - 1.0) + X1 - strikeDf - A;
    return extended(x) - exercised(x);
  };

  std::vector<double> points = {X1};
  // g rises from -A (call) or falls from X2 e^{-r tau} - A (put).
  if (call || strikeDf > A) points.push_back(RootBetween(extended, 0.0, HUGE_VAL, X2, !call));
  // k's limits: at spot 0, X1 - A (call) or X2 e^{-r tau} - A - X1 (put); at infinity,
  // -infinity (call, b < r), X1 - X2 e^{-r tau} - A (call, b = r), +infinity otherwise.
  const double atZero = call ? X1 - A : strikeDf - A - X1;
  const double turn = b > r ? std::exp(-(r - b) * tau) : 1.0;  // e^{(b - r) tau} > 1 when k turns
  double lowest = NAN;  // where k is least, when it turns
  if (turn > 1.0) {
    const double p = 1.0 / turn;  // N(+-d1) at the turn
    if (p > 0.0 && p < 1.0) {
      const double d1 = (call ? 1.0 : -1.0) * InverseCumNormal(p);
      lowest = X2 * std::exp(d1 * v * std::sqrt(tau) - (b + 0.5 * v * v) * tau);
    }
  }
  if (std::isfinite(lowest) && lowest > 0.0) {
    if (excess(lowest) < 0.0) {
      if (atZero > 0.0) points.push_back(RootBetween(excess, 0.0, lowest, lowest * 0.5, true));
      points.push_back(RootBetween(excess, lowest, HUGE_VAL, lowest * 2.0, false));
    }
  } else {
    const double atInfinity = call ? (b < r ? -1.0 : X1 - strikeDf - A) : 1.0;
    if ((atZero > 0.0) != (atInfinity > 0.0) && atZero != 0.0 && atInfinity != 0.0)
      points.push_back(RootBetween(excess, 0.0, HUGE_VAL, X2, atZero > 0.0));
  }
  std::sort(points.begin(), points.end());
  points.insert(points.begin(), 0.0);
  points.push_back(HUGE_VAL);

  // The course on each band, from a spot inside it.
  auto course = [&](double x) {
    const double e = exercised(x), g = extended(x);
    if (g > e && g > 0.0) return TCourse::Extend;
    return e > 0.0 ? TCourse::Exercise : TCourse::Lapse;
  };
  std::vector<TCourse> courses;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double lo = points[i], hi = points[i + 1];
    courses.push_back(course(lo <= 0.0 ? 0.5 * hi : std::isinf(hi) ? 2.0 * lo : std::sqrt(lo * hi)));
  }
  const CExtensionBand band(d);
  // A run of bands on one course: the tail from its lower end less the tail from its
  // upper (call side), or the other way round (put side).
  auto tail = [&](TCourse c, double level) {
    switch (c) {
      case TCourse::Exercise: return band.Forward(call, X1, level);
      case TCourse::Extend: return band.Option(call, level) - A * band.Digital(call, level);
      case TCourse::Lapse: break;
    }
    return 0.0;
  };
  double value = 0.0;
  for (std::size_t first = 0, i = 0; i < courses.size(); ++i) {
    if (i + 1 < courses.size() && courses[i + 1] == courses[i]) continue;
    const double from = points[first], to = points[i + 1];
    value += call ? tail(courses[i], from) - tail(courses[i], to) : tail(courses[i], to) - tail(courses[i], from);
    first = i + 1;
  }
  return value;
}

// Writer-extendible: the option at t1 plus, where it ends out of the money, the option
// struck at X2 to T2.
double WriterExtendibleValue(const TExtendibleDeal& d) {
  const bool call = d.call;
  const double S = d.spot, X1 = d.strikeOne, X2 = d.strikeTwo;
  const double r = d.riskFree, b = d.carry, v = d.volatility;
  if (d.firstExpiryTime <= 0.0) {
    const bool inTheMoney = call ? S > X1 : S < X1;
    return inTheMoney ? (call ? S - X1 : X1 - S) : Gbs(call, S, X2, d.secondExpiryTime, r, b, v);
  }
  // Out of the money at t1 is the far side of X1: for the call E[V; S_t1 < X1] =
  // E[V] - E[V; S_t1 > X1], and the mirror for the put.
  const CExtensionBand band(d);
  return Gbs(call, S, X1, d.firstExpiryTime, r, b, v) +
         Gbs(call, S, X2, d.secondExpiryTime, r, b, v) - band.Option(call, X1);
}

TExtendibleDeal CheckedExtendible(bool call, double spot, double strikeOne, double strikeTwo,
                                  double extraPremium, bool holder, double riskFree,
                                  double carry, double volatility, double firstExpiryTime,
                                  double secondExpiryTime) {
  CheckPositive(spot, "Spot");
  CheckPositive(strikeOne, "FirstStrike");
  CheckPositive(strikeTwo, "SecondStrike");
  if (holder) CheckPositive(extraPremium, "ExtraPremium");
  CheckSingleAssetMarket(riskFree, carry, volatility);
  CheckTime(firstExpiryTime, "time to the first expiry (ValueDate to FirstExpiryDate)");
  CheckTime(secondExpiryTime, "time to the second expiry (ValueDate to SecondExpiryDate)");
  if (secondExpiryTime < firstExpiryTime)
    Refuse("Error - the SecondExpiryDate must not be before the FirstExpiryDate");
  return {call,     spot,  strikeOne,  strikeTwo,       holder ? extraPremium : 0.0,
          riskFree, carry, volatility, firstExpiryTime, secondExpiryTime};
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool HolderExtendibleOption(bool call, double spot, double strikeOne,
                                      double strikeTwo, double extraPremium,
                                      double riskFree, double carry, double volatility,
                                      double firstExpiryTime, double secondExpiryTime,
                                      QvExoticFigures* figures, char* errorText,
                                      int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TExtendibleDeal deal =
        CheckedExtendible(call, spot, strikeOne, strikeTwo, extraPremium, true, riskFree,
                          carry, volatility, firstExpiryTime, secondExpiryTime);
    WriteSingleAssetFigures(request, deal, HolderExtendibleValue, kExtendibleRoles);
  });
}

QVMOD_API bool WriterExtendibleOption(bool call, double spot, double strikeOne,
                                      double strikeTwo, double riskFree, double carry,
                                      double volatility, double firstExpiryTime,
                                      double secondExpiryTime, QvExoticFigures* figures,
                                      char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TExtendibleDeal deal =
        CheckedExtendible(call, spot, strikeOne, strikeTwo, 0.0, false, riskFree, carry,
                          volatility, firstExpiryTime, secondExpiryTime);
    WriteSingleAssetFigures(request, deal, WriterExtendibleValue, kExtendibleRoles);
  });
}
