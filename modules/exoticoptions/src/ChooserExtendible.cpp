// Holder- and writer-extendible options (Longstaff). At the first expiry the holder of a
// holder-extendible option may take the payoff at the first strike or pay a premium to
// extend it to the second expiry at the second strike; a writer-extendible option that
// ends out of the money at its first expiry is extended by the writer.
#include <algorithm>
#include <cmath>

#include "ChooserSolves.h"
#include "ExoticFrame.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;

namespace {

struct TExtendibleDeal {
  bool call;
  double spot, strikeOne, strikeTwo, extraPremium, riskFree, carry, volatility;
  double firstExpiryTime, secondExpiryTime;
};

void LengthenExtendible(TExtendibleDeal& d, double years) {
  d.firstExpiryTime += years;
  d.secondExpiryTime += years;
}

constexpr TSingleAssetRoles<TExtendibleDeal> kExtendibleRoles = {
    &TExtendibleDeal::spot,     &TExtendibleDeal::volatility,
    &TExtendibleDeal::riskFree, &TExtendibleDeal::carry,
    &TExtendibleDeal::secondExpiryTime, &LengthenExtendible};

// Discounted expectations at the first expiry t1 over the spots above or below a level:
// of the spot less a strike, of one unit, and of the option struck at X2 to T2 (by the
// bivariate normal, the log spots at t1 and T2 being correlated sqrt(t1 / T2)).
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

  // z(K): the share-measure argument of P(S_t1 > K).
  double Z(double K) const {
    const TExtendibleDeal& d = m_d;
    return (std::log(d.spot / K) + (d.carry + 0.5 * d.volatility * d.volatility) *
                                       d.firstExpiryTime) /
           m_sd1;
  }
  // e^{-r t1} E[(S_t1 - K); S_t1 > K'] (call side) or E[(K - S_t1); S_t1 < K'] (put).
  double Forward(bool call, double K, double Kband) const {
    const TExtendibleDeal& d = m_d;
    const double z = Z(Kband), e = call ? 1.0 : -1.0;
    return e * (d.spot * std::exp((d.carry - d.riskFree) * d.firstExpiryTime) *
                    CumNormal(e * z) -
                K * std::exp(-d.riskFree * d.firstExpiryTime) * CumNormal(e * (z - m_sd1)));
  }
  // e^{-r t1} P(S_t1 > K') (call side) or P(S_t1 < K').
  double Digital(bool call, double Kband) const {
    const double e = call ? 1.0 : -1.0;
    return std::exp(-m_d.riskFree * m_d.firstExpiryTime) * CumNormal(e * (Z(Kband) - m_sd1));
  }
  // e^{-r t1} E[V(S_t1); S_t1 > K'] for the call V struck at X2 expiring at T2 (call
  // side), or E[V(S_t1); S_t1 < K'] for the put.
  double Option(bool call, double Kband) const {
    const TExtendibleDeal& d = m_d;
    const double z = Z(Kband), e = call ? 1.0 : -1.0;
    return e * (d.spot * std::exp((d.carry - d.riskFree) * d.secondExpiryTime) *
                    BivariateCumNormal(e * z, e * m_y2, m_rho) -
                d.strikeTwo * std::exp(-d.riskFree * d.secondExpiryTime) *
                    BivariateCumNormal(e * (z - m_sd1), e * (m_y2 - m_sd2), m_rho));
  }

 private:
  const TExtendibleDeal& m_d;
  double m_sd1, m_sd2, m_rho, m_y2;
};

constexpr char kLower[] = "lower critical spot price at the FirstExpiryDate";
constexpr char kUpper[] = "upper critical spot price at the FirstExpiryDate";
constexpr char kNeverExtended[] =
    "the ExtraPremium is more than extension is worth wherever it would be chosen, so the "
    "option is never extended";

// Holder-extendible: at t1 the holder takes max(exercise, extend - premium, 0). Extension
// is chosen on one band of spots (I1, I2) between the critical prices; exercise beyond
// it (above I2 for a call, below I1 for a put).
double HolderExtendibleValue(const TExtendibleDeal& d) {
  const bool call = d.call;
  const double S = d.spot, X1 = d.strikeOne, X2 = d.strikeTwo, A = d.extraPremium;
  const double r = d.riskFree, b = d.carry, v = d.volatility;
  const double tau = d.secondExpiryTime - d.firstExpiryTime;
  auto extended = [&](double x) { return Gbs(call, x, X2, tau, r, b, v); };
  auto exercised = [&](double x) { return call ? x - X1 : X1 - x; };
  if (d.firstExpiryTime <= 0.0)
    return std::max({exercised(S), Gbs(call, S, X2, d.secondExpiryTime, r, b, v) - A, 0.0});

  double I1 = 0.0, I2 = 0.0;
  if (call) {
    // Extension (worth C - A) beats nothing above I1, where C = A; it beats exercise
    // below I2, where C - A = S - X1. C - A - (S - X1) falls in S only while b <= r, and
    // must end below zero for the band to close.
    I1 = CriticalSpot([&](double x) { return extended(x) - A; }, X2 + A, kLower,
                      "the extension is never worth the ExtraPremium");
    if (I1 >= X1) NoCriticalSpot(kUpper, kNeverExtended);
    if (b > r || (b == r && X1 - X2 * std::exp(-r * tau) - A >= 0.0))
      NoCriticalSpot(kUpper,
                     "extension beats exercise at every high spot (the Carry is at or above "
                     "the RiskFree rate), so the extension band does not close");
    I2 = CriticalSpot([&](double x) { return extended(x) - A - exercised(x); }, 2.0 * I1,
                      kUpper, "extension beats exercise at every high spot");
  } else {
    // The put extended is worth at most X2 e^{-r tau}, reached as the spot falls to 0.
    if (A >= X2 * std::exp(-r * tau))
      NoCriticalSpot(kUpper,
                     "the ExtraPremium is at least what the extended put can be worth, so "
                     "the option is never extended");
    I2 = CriticalSpot([&](double x) { return extended(x) - A; }, X2, kUpper,
                      "the extension is never worth the ExtraPremium");
    if (I2 <= X1) NoCriticalSpot(kLower, kNeverExtended);
    if (X2 * std::exp(-r * tau) - A - X1 >= 0.0)
      NoCriticalSpot(kLower,
                     "extension beats exercise at every low spot, so the extension band "
                     "does not close");
    I1 = CriticalSpot([&](double x) { return extended(x) - A - exercised(x); }, 0.5 * I2,
                      kLower, "extension beats exercise at every low spot");
  }

  const CExtensionBand band(d);
  if (call)
    return band.Forward(true, X1, I2) + band.Option(true, I1) - band.Option(true, I2) -
           A * (band.Digital(true, I1) - band.Digital(true, I2));
  return band.Forward(false, X1, I1) + band.Option(false, I2) - band.Option(false, I1) -
         A * (band.Digital(false, I2) - band.Digital(false, I1));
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
  CheckFinite(riskFree, "RiskFree");
  CheckFinite(carry, "Carry");
  CheckVolatility(volatility);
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
