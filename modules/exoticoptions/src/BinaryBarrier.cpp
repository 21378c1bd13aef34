// Binary barrier options: Reiner and Rubinstein's 28 types, told apart by five flags
// (ExoticOptionsExports.h), as sums of the single-barrier digitals.
#include <cmath>

#include "BarrierReflection.h"
#include "ExoticFrame.h"

namespace qvmod::exotic {
namespace {

// Values options that pay cash or the asset depending on whether a barrier is touched and, if
// asked, on which side of the strike the spot ends. Both exports go through ValueBinaryBarrier,
// which checks the inputs, builds the deal and passes BinaryBarrierValue to
// WriteSingleAssetFigures. That function settles touched and expired deals directly and takes the
// rest from CBarrierReflection. Knock-ins paid at expiry come from the unbarred value less the
// knock-out.
struct TBinaryBarrierDeal {
  bool asset;      // pays the asset (or, at the touch, the barrier level) instead of cash
  // atExpiry is read only for a knock-in without a strike; the other kinds pay at expiry whatever
  // it says.
  bool noStrike, atExpiry, callSide, up, in;
  double spot, strike, barrier, payoff, riskFree, carry, volatility, expiryTime;
};

constexpr auto kBinaryBarrierRoles = PlainSingleAssetRoles<TBinaryBarrierDeal>();

// The order of the cases matters: the reflection needs T > 0 and a spot strictly on the live side,
// so touched and expired deals must return before it is built.
double BinaryBarrierValue(const TBinaryBarrierDeal& d) {
  const double S = d.spot, X = d.strike, H = d.barrier, r = d.riskFree, b = d.carry,
               sigma = d.volatility, T = d.expiryTime;
  const bool down = !d.up;
  const bool touched = down ? S <= H : S >= H;
  const bool atTouch = d.noStrike && d.in && !d.atExpiry;
  // What one unit of the payoff is worth at expiry, with no barrier: the asset or the
  // cash, with the strike condition or without.
  auto plain = [&]() {
    if (T <= 0.0) {
      // Both comparisons are strict, so a spot equal to the strike pays neither side.
      const bool paid = d.noStrike || (d.callSide ? S > X : S < X);
      return paid ? (d.asset ? S : d.payoff) : 0.0;
    }
    if (d.noStrike) return d.asset ? S * std::exp((b - r) * T) : d.payoff * std::exp(-r * T);
    return d.asset ? AssetDigital(d.callSide, S, X, r, b, sigma, T)
                   : d.payoff * CashDigital(d.callSide, S, X, r, b, sigma, T);
  };
  if (touched) {
    if (!d.in) return 0.0;
    // The touch has happened, so the payment is due now and is not discounted.
    if (atTouch) return d.asset ? H : d.payoff;
    return plain();
  }
  if (T <= 0.0) return d.in ? 0.0 : plain();
  const CBarrierReflection reflection(down, S, H, r, b, sigma, T);
  // The asset is worth H at the moment of touch, so both kinds are a fixed amount times the value
  // of one unit paid then.
  if (atTouch) return (d.asset ? H : d.payoff) * reflection.AtTouch();
  double out;
  if (d.noStrike)
    out = d.asset ? reflection.AssetNoTouch() : d.payoff * reflection.CashNoTouch();
  else
    out = d.asset ? reflection.AssetKnockOut(d.callSide, X)
                  : d.payoff * reflection.CashKnockOut(d.callSide, X);
  if (!d.in) return out;
  // Each path either touches or does not, so knock-in and knock-out add up to the unbarred value.
  // With r = 0, no strike, a payoff of 10 and a no-touch chance of 0.7, that is 10 - 7 = 3.
  return plain() - out;
}

bool ValueBinaryBarrier(bool asset, bool noStrike, bool atExpiry, bool callSide, bool up,
                        bool in, double spot, double strike, double barrier, double payoff,
                        double riskFree, double carry, double volatility, double expiryTime,
                        QvExoticFigures* figures, char* errorText, int32_t outputFlag) {
  return GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, kExoticSingleAssetLayout);
    CheckPositive(spot, "Spot");
    // Without a strike condition the valuation does not read the strike, so the caller may pass
    // any number.
    if (!noStrike) CheckPositive(strike, "Strike");
    CheckPositive(barrier, "Barrier");
    // The payoff may be zero or negative; the value scales with it, and no floor is applied.
    CheckFinite(payoff, "Payoff");
    CheckSingleAssetMarket(riskFree, carry, volatility);
    CheckExpiryTime(expiryTime);
    const TBinaryBarrierDeal deal{asset,  noStrike, atExpiry, callSide, up,
                                  in,     spot,     strike,   barrier,  payoff,
                                  riskFree, carry,  volatility, expiryTime};
    WriteSingleAssetFigures(request, deal, BinaryBarrierValue, kBinaryBarrierRoles);
  });
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool CashBinaryBarrierOption(bool noStrike, bool atExpiry, bool callSide, bool up,
                                       bool in, double spot, double strike, double barrier,
                                       double payoff, double riskFree, double carry,
                                       double volatility, double expiryTime,
                                       QvExoticFigures* figures, char* errorText,
                                       int32_t outputFlag) {
  return ValueBinaryBarrier(false, noStrike, atExpiry, callSide, up, in, spot, strike, barrier,
                            payoff, riskFree, carry, volatility, expiryTime, figures,
                            errorText, outputFlag);
}

QVMOD_API bool AssetBinaryBarrierOption(bool noStrike, bool atExpiry, bool callSide, bool up,
                                        bool in, double spot, double strike, double barrier,
                                        double riskFree, double carry, double volatility,
                                        double expiryTime, QvExoticFigures* figures,
                                        char* errorText, int32_t outputFlag) {
  // The payoff of 0 is a filler: the asset branches use the spot or the barrier level instead.
  return ValueBinaryBarrier(true, noStrike, atExpiry, callSide, up, in, spot, strike, barrier,
                            0.0, riskFree, carry, volatility, expiryTime, figures, errorText,
                            outputFlag);
}
