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
TFigures GbsModelFigures(const TGbsInputs& in) { return FromGbs(GbsFigures(in), 1.0, 0.0, 1.0); }
TFigures GkFigures(const TGbsInputs& in) { return FromGbs(GbsFigures(in), 1.0, 1.0, -1.0); }
TFigures BlackFigures(const TGbsInputs& in) { return FromGbs(GbsFigures(in), 1.0, 0.0, 0.0); }

// ---- BSdd: Black-Scholes on the escrowed spot, or with a dividend yield ----

struct TDividendDeal {
  TGbsInputs quoted;  // spot as quoted, carry r - yield
  TDividends dividends;
  double presentValue = 0.0;
};

TDividendDeal ReadDividendDeal(bool call, const TLife& life, const TOptionNumbers& n,
                               const RatePtr& riskFree, const RatePtr& dividends) {
  TDividendDeal d;
  d.dividends = ReadDividends(dividends, life, "Dividends");
  const double r = LifeRate(riskFree, life, "RiskFree rate");
  d.quoted = GbsDeal(call, life, {n.spot, n.strike, n.vol, r, r - d.dividends.yield});
  d.presentValue = PresentValue(d.dividends.cash, r);
  return d;
}

// The deal on the escrowed spot for a quoted spot.
TGbsInputs Escrowed(const TDividendDeal& d, const TGbsInputs& quoted) {
  TGbsInputs e = quoted;
  e.spot = EscrowedSpot(quoted.spot, PresentValue(d.dividends.cash, quoted.rate));
  return e;
}

TFigures DividendFigures(const TDividendDeal& d) {
  const TGbsFigures g = GbsFigures(Escrowed(d, d.quoted));
  const double r = d.quoted.rate;
  const double pv = d.presentValue;
  // The dividends' present value grows at r as time passes and falls as r rises.
  const double theta = g.theta - g.delta * r * pv;
  const double rho = g.rhoRate + g.rhoCarry + g.delta * PresentValueTimes(d.dividends.cash, r);
  const double phi = d.dividends.cash.empty() ? -g.rhoCarry : -g.delta * pv;
  return Scaled(g.price, g.delta, g.gamma, theta, g.vega, rho, phi);
}

double DividendPrice(const TDividendDeal& d, const TGbsInputs& quoted) {
  return GbsPrice(Escrowed(d, quoted));
}

}  // namespace

// ---- BS ----

QVMOD_API bool BS(bool call, double valueDate, double maturityDate, RatePtr spot,
                  double exercise, double volatility, RatePtr riskFree, RatePtr riskFreeCarry,
                  int32_t contractVersion, int32_t outputFlag, double* figures,
                  char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    const TGbsInputs in =
        GbsDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), ReadVolatility(volatility),
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(riskFreeCarry, life, "RiskFree rate")});
    WriteFigures(BsFigures(in), kFiguresWithoutPhi, outputFlag, figures);
  });
}

QVMOD_API bool BS_IS(bool call, double valueDate, double maturityDate, double optionValue,
                     double exercise, double volatility, RatePtr riskFree, RatePtr riskFreeCarry,
                     int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Spot);
    const TGbsInputs in =
        GbsDeal(call, life, {0.0, ReadStrike(exercise), ReadVolatility(volatility),
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(riskFreeCarry, life, "RiskFree rate")});
    SolveGbs(Solved::Spot, in, optionValue, GbsPrice, result1, result2);
  });
}

QVMOD_API bool BS_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double exercise, double optionValue, RatePtr riskFree, RatePtr riskFreeCarry,
                     int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Volatility);
    const TGbsInputs in =
        GbsDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), 0.0,
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(riskFreeCarry, life, "RiskFree rate")});
    SolveGbs(Solved::Volatility, in, optionValue, GbsPrice, result1, result2);
  });
}

QVMOD_API bool BS_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double optionValue, double volatility, RatePtr riskFree, RatePtr riskFreeCarry,
                     int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Strike);
    const TGbsInputs in =
        GbsDeal(call, life, {ReadSpot(spot, life), 0.0, ReadVolatility(volatility),
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(riskFreeCarry, life, "RiskFree rate")});
    SolveGbs(Solved::Strike, in, optionValue, GbsPrice, result1, result2);
  });
}

// ---- GBS ----

QVMOD_API bool GBS(bool call, double valueDate, double maturityDate, RatePtr spot,
                   double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                   int32_t contractVersion, int32_t outputFlag, double* figures,
                   char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    const TGbsInputs in =
        GbsDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), ReadVolatility(volatility),
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(netCarry, life, "NetCarry")});
    WriteFigures(GbsModelFigures(in), kFiguresWithPhi, outputFlag, figures);
  });
}

QVMOD_API bool GBS_IS(bool call, double valueDate, double maturityDate, RatePtr optionValue,
                      double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Spot);
    const double observed = ValueOnValueDate(optionValue, life, "Option Value");
    const TGbsInputs in =
        GbsDeal(call, life, {0.0, ReadStrike(exercise), ReadVolatility(volatility),
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(netCarry, life, "NetCarry")});
    SolveGbs(Solved::Spot, in, observed, GbsPrice, result1, result2);
  });
}

QVMOD_API bool GBS_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double exercise, RatePtr optionValue, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Volatility);
    const double observed = ValueOnValueDate(optionValue, life, "Option Value");
    const TGbsInputs in =
        GbsDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), 0.0,
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(netCarry, life, "NetCarry")});
    SolveGbs(Solved::Volatility, in, observed, GbsPrice, result1, result2);
  });
}

QVMOD_API bool GBS_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                      RatePtr optionValue, double volatility, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Strike);
    const double observed = ValueOnValueDate(optionValue, life, "Option Value");
    const TGbsInputs in =
        GbsDeal(call, life, {ReadSpot(spot, life), 0.0, ReadVolatility(volatility),
                LifeRate(riskFree, life, "RiskFree rate"), LifeRate(netCarry, life, "NetCarry")});
    SolveGbs(Solved::Strike, in, observed, GbsPrice, result1, result2);
  });
}

// ---- GK ----

namespace {
TGbsInputs GkDeal(bool call, const TLife& life, const TOptionNumbers& n,
                  const RatePtr& domestic, const RatePtr& foreign) {
  const double rd = LifeRate(domestic, life, "domestic RiskFree rate");
  const double rf = LifeRate(foreign, life, "foreign RiskFree rate");
  return GbsDeal(call, life, {n.spot, n.strike, n.vol, rd, rd - rf});
}
}  // namespace

QVMOD_API bool GK(bool call, double valueDate, double maturityDate, RatePtr spot,
                  double exercise, double volatility, RatePtr riskFreeDomestic,
                  RatePtr riskFreeForeign, int32_t contractVersion, int32_t outputFlag,
                  double* figures, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    const TGbsInputs in = GkDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), ReadVolatility(volatility)}, riskFreeDomestic, riskFreeForeign);
    WriteFigures(GkFigures(in), kFiguresWithPhi, outputFlag, figures);
  });
}

QVMOD_API bool GK_IS(bool call, double valueDate, double maturityDate, double optionValue,
                     double exercise, double volatility, RatePtr riskFreeDomestic,
                     RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                     double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Spot);
    const TGbsInputs in = GkDeal(call, life, {0.0, ReadStrike(exercise), ReadVolatility(volatility)},
                                 riskFreeDomestic, riskFreeForeign);
    SolveGbs(Solved::Spot, in, optionValue, GbsPrice, result1, result2);
  });
}

QVMOD_API bool GK_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double exercise, double optionValue, RatePtr riskFreeDomestic,
                     RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                     double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Volatility);
    const TGbsInputs in = GkDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), 0.0},
                                 riskFreeDomestic, riskFreeForeign);
    SolveGbs(Solved::Volatility, in, optionValue, GbsPrice, result1, result2);
  });
}

QVMOD_API bool GK_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                     double optionValue, double volatility, RatePtr riskFreeDomestic,
                     RatePtr riskFreeForeign, int32_t contractVersion, double* result1,
                     double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Strike);
    const TGbsInputs in = GkDeal(call, life, {ReadSpot(spot, life), 0.0, ReadVolatility(volatility)},
                                 riskFreeDomestic, riskFreeForeign);
    SolveGbs(Solved::Strike, in, optionValue, GbsPrice, result1, result2);
  });
}

// ---- BLACK ----

namespace {
double ReadForward(const RatePtr& forward, const TLife& life) {
  return CheckPositive(ValueOnMaturity(forward, life, "Forward"), "Forward");
}
}  // namespace

QVMOD_API bool BLACK(bool call, double valueDate, double maturityDate, RatePtr forward,
                     double exercise, double volatility, RatePtr riskFree,
                     int32_t contractVersion, int32_t outputFlag, double* figures,
                     char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    const TGbsInputs in = GbsDeal(call, life, {ReadForward(forward, life), ReadStrike(exercise),
                                  ReadVolatility(volatility), LifeRate(riskFree, life, "RiskFree rate"), 0.0});
    WriteFigures(BlackFigures(in), kFiguresWithoutPhi, outputFlag, figures);
  });
}

QVMOD_API bool BLACK_IF(bool call, double valueDate, double maturityDate, double optionValue,
                        double exercise, double volatility, RatePtr riskFree,
                        int32_t contractVersion, double* result1, double* result2,
                        char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Forward);
    const TGbsInputs in = GbsDeal(call, life, {0.0, ReadStrike(exercise), ReadVolatility(volatility),
                                  LifeRate(riskFree, life, "RiskFree rate"), 0.0});
    SolveGbs(Solved::Forward, in, optionValue, GbsPrice, result1, result2);
  });
}

QVMOD_API bool BLACK_IV(bool call, double valueDate, double maturityDate, RatePtr forward,
                        double exercise, double optionValue, RatePtr riskFree,
                        int32_t contractVersion, double* result1, double* result2,
                        char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Volatility);
    const TGbsInputs in = GbsDeal(call, life, {ReadForward(forward, life), ReadStrike(exercise), 0.0,
                                  LifeRate(riskFree, life, "RiskFree rate"), 0.0});
    SolveGbs(Solved::Volatility, in, optionValue, GbsPrice, result1, result2);
  });
}

QVMOD_API bool BLACK_IX(bool call, double valueDate, double maturityDate, RatePtr forward,
                        double optionValue, double volatility, RatePtr riskFree,
                        int32_t contractVersion, double* result1, double* result2,
                        char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Strike);
    const TGbsInputs in = GbsDeal(call, life, {ReadForward(forward, life), 0.0, ReadVolatility(volatility),
                                  LifeRate(riskFree, life, "RiskFree rate"), 0.0});
    SolveGbs(Solved::Strike, in, optionValue, GbsPrice, result1, result2);
  });
}

// ---- BSdd ----

QVMOD_API bool BSdd(bool call, double valueDate, double maturityDate, RatePtr spot,
                    double exercise, double volatility, RatePtr riskFree, RatePtr dividends,
                    int32_t contractVersion, int32_t outputFlag, double* figures,
                    char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    const TDividendDeal d = ReadDividendDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), ReadVolatility(volatility)}, riskFree, dividends);
    WriteFigures(DividendFigures(d), kFiguresWithPhi, outputFlag, figures);
  });
}

QVMOD_API bool BSdd_IS(bool call, double valueDate, double maturityDate, RatePtr optionValue,
                       double exercise, double volatility, RatePtr riskFree, RatePtr dividends,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Spot);
    const double observed = ValueOnValueDate(optionValue, life, "Option Value");
    const TDividendDeal d = ReadDividendDeal(call, life, {0.0, ReadStrike(exercise), ReadVolatility(volatility)}, riskFree, dividends);
    // Solved on the escrowed spot, which may be any positive number; the quoted spot adds
    // the dividends back.
    if (!result1 || !result2) throw CNullPointerError("Error - no result storage was supplied", kSource);
    double escrowed = 0.0, value = 0.0;
    SolveGbs(Solved::Spot, d.quoted, observed, GbsPrice, &escrowed, &value);
    *result1 = escrowed + d.presentValue;
    *result2 = value;
  });
}

QVMOD_API bool BSdd_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                       double exercise, RatePtr optionValue, RatePtr riskFree, RatePtr dividends,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Volatility);
    const double observed = ValueOnValueDate(optionValue, life, "Option Value");
    const TDividendDeal d = ReadDividendDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), 0.0}, riskFree, dividends);
    SolveGbs(Solved::Volatility, d.quoted, observed,
             [&](const TGbsInputs& at) { return DividendPrice(d, at); }, result1, result2);
  });
}

QVMOD_API bool BSdd_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                       RatePtr optionValue, double volatility, RatePtr riskFree,
                       RatePtr dividends, int32_t contractVersion, double* result1,
                       double* result2, char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    CheckSolvable(life, Solved::Strike);
    const double observed = ValueOnValueDate(optionValue, life, "Option Value");
    const TDividendDeal d = ReadDividendDeal(call, life, {ReadSpot(spot, life), 0.0, ReadVolatility(volatility)}, riskFree, dividends);
    SolveGbs(Solved::Strike, d.quoted, observed,
             [&](const TGbsInputs& at) { return DividendPrice(d, at); }, result1, result2);
  });
}
