// The closed-form exports on the generalised Black-Scholes model: BS, GBS, GK, BLACK and
// BSdd, each with its implied twins. Every sensitivity here is analytic.
#include <cmath>

#include "ExportSupport.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberError.h"

using namespace qvmod;
using namespace qvmod::vanilla;

namespace {

// rho and phi weights of TGbsFigures per model (Figures.h).
TFigures BsFigures(const TGbsInputs& in) { return FromGbs(GbsFigures(in), 1.0, 1.0, 0.0); }
// Here the carry is an input of its own, so rho holds the rate alone and phi is the sensitivity to
// the carry itself.
TFigures GbsModelFigures(const TGbsInputs& in) { return FromGbs(GbsFigures(in), 1.0, 0.0, 1.0); }
// The carry is the domestic less the foreign rate. A move in the domestic rate therefore shifts
// both rate and carry, hence two weights of 1 in rho, while a move in the foreign rate shifts the
// carry the other way, hence -1 in phi.
TFigures GkFigures(const TGbsInputs& in) { return FromGbs(GbsFigures(in), 1.0, 1.0, -1.0); }
// The carry is held at 0 and does not follow the rate, so only the discounting sensitivity enters
// rho and nothing is left for phi.
TFigures BlackFigures(const TGbsInputs& in) { return FromGbs(GbsFigures(in), 1.0, 0.0, 0.0); }

// ---- BSdd: Black-Scholes on the escrowed spot, or with a dividend yield ----

struct TDividendDeal {
  // Kept before any cash dividend is taken off; Escrowed makes the reduced copy when a price or
  // figure is needed, so the reduction must not be applied here as well.
  TGbsInputs quoted;  // spot as quoted, carry r - yield
  TDividends dividends;
  // Value of the cash dividends at the deal's own risk-free rate. DividendImplied adds it back to
  // a solved spot, so it has to come from the same rate as the pricing.
  double presentValue = 0.0;
};

// Turns the market objects into one deal that pricing and the implied routines share. The numbers
// may come from KnownNumbers, in which case the one being solved for is still 0 and must not be
// priced as it stands.
TDividendDeal ReadDividendDeal(bool call, const TLife& life, const TOptionNumbers& n,
                               const RatePtr& riskFree, const RatePtr& dividends) {
  TDividendDeal d;
  d.dividends = ReadDividends(dividends, life, "Dividends");
  const double r = LifeRate(riskFree, life, "RiskFree rate");
  // The yield enters only through the carry: a rate of 0.05 and a yield of 0.02 give a carry of
  // 0.03. Cash dividends leave the carry alone and act through the spot.
  d.quoted = GbsDeal(call, life, {n.spot, n.strike, n.vol, r, r - d.dividends.yield});
  d.presentValue = PresentValue(d.dividends.cash, r);
  return d;
}

// The deal on the escrowed spot for a quoted spot.
TGbsInputs Escrowed(const TDividendDeal& d, const TGbsInputs& quoted) {
  // Works on a copy, so strike, time, rate, carry and volatility pass through unchanged and the
  // caller's quoted deal can be used again for the next trial.
  TGbsInputs e = quoted;
  e.spot = EscrowedSpot(quoted.spot, PresentValue(d.dividends.cash, quoted.rate));
  return e;
}

// Takes the generalised Black-Scholes figures at the escrowed spot and carries them back to the
// quoted deal by the chain rule. Delta and gamma need no correction, because with the dividends
// fixed the escrowed spot moves one for one with the quoted spot; theta, rho and phi do, since the
// dividends' value depends on time, rate and dividend size.
TFigures DividendFigures(const TDividendDeal& d) {
  const TGbsFigures g = GbsFigures(Escrowed(d, d.quoted));
  const double r = d.quoted.rate;
  const double pv = d.presentValue;
  // The dividends' present value grows at r as time passes and falls as r rises.
  const double theta = g.theta - g.delta * r * pv;
  // The rate acts in three ways: through discounting, through the carry (rate less yield), and
  // through the dividends, whose value falls as the rate rises and so lifts the escrowed spot. A
  // dividend worth 1.95 due in half a year lifts it by 0.975 per unit of rate; with a delta of 0.6
  // that adds 0.585 to rho.
  const double rho = g.rhoRate + g.rhoCarry + g.delta * PresentValueTimes(d.dividends.cash, r);
  // Phi has two meanings. Without cash dividends it is the sensitivity to the yield, which lowers
  // the carry, hence the minus sign. With them it is the sensitivity to scaling all the dividends
  // in proportion: with a delta of 0.6 and a present value of 2, raising each dividend by 1% moves
  // the price by about -0.012.
  const double phi = d.dividends.cash.empty() ? -g.rhoCarry : -g.delta * pv;
  return Scaled(g.price, g.delta, g.gamma, theta, g.vega, rho, phi);
}

// Price as a function of quoted inputs, in the shape SolveGbs asks for. The solver can then vary
// strike or volatility on the quoted deal while the dividends are taken off inside each trial.
double DividendPrice(const TDividendDeal& d, const TGbsInputs& quoted) {
  return GbsPrice(Escrowed(d, quoted));
}

// ---- GK and BLACK ----

TGbsInputs GkDeal(bool call, const TLife& life, const TOptionNumbers& n,
                  const RatePtr& domestic, const RatePtr& foreign) {
  // The domestic rate is used twice, for discounting and as the first part of the carry, so
  // swapping the two curves changes both the discounting and the sign of the carry. Rates of 0.05
  // domestic and 0.03 foreign give a carry of 0.02.
  const double rd = LifeRate(domestic, life, "domestic RiskFree rate");
  const double rf = LifeRate(foreign, life, "foreign RiskFree rate");
  return GbsDeal(call, life, {n.spot, n.strike, n.vol, rd, rd - rf});
}

// Reads the object at maturity, where ReadSpot reads it on the value date. It has the same
// signature as ReadSpot so that it can be passed as the spot reader to PriceExport and
// KnownNumbers; leaving it out there would read a forward curve at the wrong date.
double ReadForward(const RatePtr& forward, const TLife& life) {
  return CheckPositive(ValueOnMaturity(forward, life, "Forward"), "Forward");
}

// Black's deal: the forward in the spot's place, no carry.
TGbsInputs BlackDeal(bool call, const TLife& life, const TOptionNumbers& n, const RatePtr& riskFree) {
  // With a carry of 0 the underlying is not grown over the life, which is right for a forward
  // since it already is the price for maturity. The rate then serves for discounting only.
  return GbsDeal(call, life, {n.spot, n.strike, n.vol, LifeRate(riskFree, life, "RiskFree rate"), 0.0});
}

// ---- the implied routines, each serving its model's three implied exports ----

bool GkImplied(const TUnknown& unknown, bool call, double valueDate, double maturityDate,
               const RatePtr& domestic, const RatePtr& foreign, const TImpliedResults& results) {
  // The lambda receives the life and the observed option value already read, and writes the answer
  // straight to the caller's result pointers.
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    // KnownNumbers leaves the unknown at 0 and reads the rest, so this deal is a template for the
    // solver and not yet something to price.
    const TGbsInputs in = GkDeal(call, life, KnownNumbers(unknown, life), domestic, foreign);
    // GkDeal has already put the foreign rate into the carry, so the plain GbsPrice serves as the
    // price function.
    SolveGbs(unknown.solved, in, observed, GbsPrice, results.result1, results.result2);
  });
}

// Differs from GkImplied in how the underlying is read and in the carry of 0; the solving step is
// the same.
bool BlackImplied(const TUnknown& unknown, bool call, double valueDate, double maturityDate,
                  const RatePtr& riskFree, const TImpliedResults& results) {
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    // ReadForward is called only when volatility or strike is the unknown. When the forward itself
    // is solved for, KnownNumbers skips the reader, as there is no object to read.
    const TGbsInputs in = BlackDeal(call, life, KnownNumbers(unknown, life, ReadForward), riskFree);
    SolveGbs(unknown.solved, in, observed, GbsPrice, results.result1, results.result2);
  });
}

// Uses two routes: strike and volatility are solved on the quoted deal with dividends taken off in
// each trial, while the spot is solved on the escrowed level and then converted back.
bool DividendImplied(const TUnknown& unknown, bool call, double valueDate, double maturityDate,
                     const RatePtr& riskFree, const RatePtr& dividends, const TImpliedResults& results) {
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    const TDividendDeal d = ReadDividendDeal(call, life, KnownNumbers(unknown, life), riskFree, dividends);
    // Only the spot is altered by the escrow, so only a solved spot needs the conversion below. If
    // the escrowed spot solves to 97 and the dividends are worth 3, the quoted spot is 100.
    if (unknown.solved != Solved::Spot) {
      // The search bounds come from the quoted deal, while the prices compared with the observed
      // value come from the escrowed one.
      SolveGbs(unknown.solved, d.quoted, observed,
               [&](const TGbsInputs& at) { return DividendPrice(d, at); }, results.result1, results.result2);
      // Ends here so that the dividends' present value is never added to a strike or a volatility.
      return;
    }
    // Solved on the escrowed spot, which may be any positive number; the quoted spot adds
    // the dividends back.
    SolveGbs(Solved::Spot, d.quoted, observed, GbsPrice, results.result1, results.result2);
    *results.result1 += d.presentValue;
  });
}

}  // namespace

// ---- BS ----

QVMOD_API bool BS(bool call, double valueDate, double maturityDate, RatePtr spot,
                  double exercise, double volatility, RatePtr riskFree, RatePtr riskFreeCarry,
                  int32_t contractVersion, int32_t outputFlag, double* figures,
                  char* errorText) {
  // The lambda runs with the life and the numbers already read; only the rates and the model
  // itself are left to it.
  return PriceExport(contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
                     [&](const TLife& life, const TOptionNumbers& n) {
                       // The carry comes from a curve of its own, yet errors in either curve are
                       // reported under the name of the risk-free rate.
                       const TGbsInputs in = CarryDeal(call, life, n, riskFree, riskFreeCarry, "RiskFree rate");
                       // This model has no phi: BsFigures gives it a weight of 0, and the shorter
                       // count keeps it out of the output. The caller's array must match that
                       // count.
                       WriteFigures(BsFigures(in), kFiguresWithoutPhi, outputFlag, figures);
                     });
}

QVMOD_API bool BS_IS(bool call, double valueDate, double maturityDate, double optionValue,
                     double exercise, double volatility, RatePtr riskFree, RatePtr riskFreeCarry,
                     int32_t contractVersion, double* result1, double* result2, char* errorText) {
  // No spot object is taken, since it is the unknown; SolveSpot stores a null one that
  // KnownNumbers never passes to the reader.
  return CarryImplied(SolveSpot(optionValue, exercise, volatility), call, valueDate, maturityDate, riskFree,
                      riskFreeCarry, "RiskFree rate", GbsPrice, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BS_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double exercise, double optionValue, RatePtr riskFree, RatePtr riskFreeCarry,
                     int32_t contractVersion, double* result1, double* result2, char* errorText) {
  // SolveVolatility stores 0 for the volatility, and KnownNumbers leaves it unchecked because it
  // is the unknown.
  return CarryImplied(SolveVolatility(spot, exercise, optionValue), call, valueDate, maturityDate, riskFree,
                      riskFreeCarry, "RiskFree rate", GbsPrice, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BS_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double optionValue, double volatility, RatePtr riskFree, RatePtr riskFreeCarry,
                     int32_t contractVersion, double* result1, double* result2, char* errorText) {
  // The strike is the unknown, so the search is bounded around the spot and not around the strike,
  // which is still 0.
  return CarryImplied(SolveStrike(spot, optionValue, volatility), call, valueDate, maturityDate, riskFree,
                      riskFreeCarry, "RiskFree rate", GbsPrice, {contractVersion, result1, result2, errorText});
}

// ---- GBS ----

QVMOD_API bool GBS(bool call, double valueDate, double maturityDate, RatePtr spot,
                   double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                   int32_t contractVersion, int32_t outputFlag, double* figures,
                   char* errorText) {
  return PriceExport(contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
                     [&](const TLife& life, const TOptionNumbers& n) {
                       // Named NetCarry in errors, unlike in BS, because here the carry is a
                       // separate quantity the caller supplies.
                       const TGbsInputs in = CarryDeal(call, life, n, riskFree, netCarry, "NetCarry");
                       // Phi is written here, so the figures take one more place than those of BS.
                       WriteFigures(GbsModelFigures(in), kFiguresWithPhi, outputFlag, figures);
                     });
}

// The option value arrives as an object, where BS_IS takes a plain number. TObserved accepts both,
// and an object is read on the value date.
QVMOD_API bool GBS_IS(bool call, double valueDate, double maturityDate, RatePtr optionValue,
                      double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return CarryImplied(SolveSpot(optionValue, exercise, volatility), call, valueDate, maturityDate, riskFree,
                      netCarry, "NetCarry", GbsPrice, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool GBS_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double exercise, RatePtr optionValue, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return CarryImplied(SolveVolatility(spot, exercise, optionValue), call, valueDate, maturityDate, riskFree,
                      netCarry, "NetCarry", GbsPrice, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool GBS_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                      RatePtr optionValue, double volatility, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return CarryImplied(SolveStrike(spot, optionValue, volatility), call, valueDate, maturityDate, riskFree,
                      netCarry, "NetCarry", GbsPrice, {contractVersion, result1, result2, errorText});
}

// ---- GK ----

QVMOD_API bool GK(bool call, double valueDate, double maturityDate, RatePtr spot,
                  double exercise, double volatility, RatePtr riskFreeDomestic,
                  RatePtr riskFreeForeign, int32_t contractVersion, int32_t outputFlag,
                  double* figures, char* errorText) {
  return PriceExport(contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
                     [&](const TLife& life, const TOptionNumbers& n) {
                       const TGbsInputs in = GkDeal(call, life, n, riskFreeDomestic, riskFreeForeign);
                       // GkFigures and kFiguresWithPhi belong together: phi is the sensitivity to
                       // the foreign rate, which the caller cannot get from rho.
                       WriteFigures(GkFigures(in), kFiguresWithPhi, outputFlag, figures);
                     });
}

QVMOD_API bool GK_IS(bool call, double valueDate, double maturityDate, double optionValue,
                     double exercise, double volatility, RatePtr riskFreeDomestic,
                     RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                     double* result2, char* errorText) {
  // The argument order of the Solve functions follows the price exports with the option value in
  // the unknown's place, so optionValue stands first here, third for volatility and second for
  // strike.
  return GkImplied(SolveSpot(optionValue, exercise, volatility), call, valueDate, maturityDate, riskFreeDomestic,
                   riskFreeForeign, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool GK_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double exercise, double optionValue, RatePtr riskFreeDomestic,
                     RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                     double* result2, char* errorText) {
  return GkImplied(SolveVolatility(spot, exercise, optionValue), call, valueDate, maturityDate, riskFreeDomestic,
                   riskFreeForeign, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool GK_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double optionValue, double volatility, RatePtr riskFreeDomestic,
                     RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                     double* result2, char* errorText) {
  return GkImplied(SolveStrike(spot, optionValue, volatility), call, valueDate, maturityDate, riskFreeDomestic,
                   riskFreeForeign, {contractVersion, result1, result2, errorText});
}

// ---- BLACK ----

QVMOD_API bool BLACK(bool call, double valueDate, double maturityDate, RatePtr forward,
                     double exercise, double volatility, RatePtr riskFree,
                     int32_t contractVersion, int32_t outputFlag, double* figures,
                     char* errorText) {
  // Same path as the other price exports except for the last argument, ReadForward, which replaces
  // the default reader.
  return PriceExport(
      contractVersion, valueDate, maturityDate, forward, exercise, volatility, errorText,
      [&](const TLife& life, const TOptionNumbers& n) {
        WriteFigures(BlackFigures(BlackDeal(call, life, n, riskFree)), kFiguresWithoutPhi, outputFlag, figures);
      },
      ReadForward);
}

QVMOD_API bool BLACK_IF(bool call, double valueDate, double maturityDate, double optionValue,
                        double exercise, double volatility, RatePtr riskFree,
                        int32_t contractVersion, double* result1, double* result2,
                        char* errorText) {
  // SolveForward and not SolveSpot, so that an expired deal or an impossible option value is
  // reported in terms of a forward. The search bounds are the same for both.
  return BlackImplied(SolveForward(optionValue, exercise, volatility), call, valueDate, maturityDate, riskFree,
                      {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BLACK_IV(bool call, double valueDate, double maturityDate, RatePtr forward,
                        double exercise, double optionValue, RatePtr riskFree,
                        int32_t contractVersion, double* result1, double* result2,
                        char* errorText) {
  return BlackImplied(SolveVolatility(forward, exercise, optionValue), call, valueDate, maturityDate, riskFree,
                      {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BLACK_IX(bool call, double valueDate, double maturityDate, RatePtr forward,
                        double optionValue, double volatility, RatePtr riskFree,
                        int32_t contractVersion, double* result1, double* result2,
                        char* errorText) {
  return BlackImplied(SolveStrike(forward, optionValue, volatility), call, valueDate, maturityDate, riskFree,
                      {contractVersion, result1, result2, errorText});
}

// ---- BSdd ----

QVMOD_API bool BSdd(bool call, double valueDate, double maturityDate, RatePtr spot,
                    double exercise, double volatility, RatePtr riskFree, RatePtr dividends,
                    int32_t contractVersion, int32_t outputFlag, double* figures,
                    char* errorText) {
  return PriceExport(contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
                     [&](const TLife& life, const TOptionNumbers& n) {
                       // Read once per call; the figures then reuse its rate and present value, so
                       // both rest on the same curve reading.
                       const TDividendDeal d = ReadDividendDeal(call, life, n, riskFree, dividends);
                       // Phi is written whether it refers to a yield or to cash dividends;
                       // DividendFigures decides which by whether there are cash dividends.
                       WriteFigures(DividendFigures(d), kFiguresWithPhi, outputFlag, figures);
                     });
}

QVMOD_API bool BSdd_IS(bool call, double valueDate, double maturityDate, RatePtr optionValue,
                       double exercise, double volatility, RatePtr riskFree, RatePtr dividends,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  // The result is the quoted spot, dividends included, and so can be passed back to BSdd as it is.
  return DividendImplied(SolveSpot(optionValue, exercise, volatility), call, valueDate, maturityDate, riskFree,
                         dividends, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BSdd_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                       double exercise, RatePtr optionValue, RatePtr riskFree, RatePtr dividends,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  return DividendImplied(SolveVolatility(spot, exercise, optionValue), call, valueDate, maturityDate, riskFree,
                         dividends, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BSdd_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                       RatePtr optionValue, double volatility, RatePtr riskFree,
                       RatePtr dividends, int32_t contractVersion, double* result1,
                       double* result2, char* errorText) {
  // The solved strike needs no dividend adjustment, as the escrow touches the spot only.
  return DividendImplied(SolveStrike(spot, optionValue, volatility), call, valueDate, maturityDate, riskFree,
                         dividends, {contractVersion, result1, result2, errorText});
}
