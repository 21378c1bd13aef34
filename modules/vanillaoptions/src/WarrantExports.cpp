// Warrants with dilution: BSw and its implied spot, standard deviation and strike. The
// sensitivities are the call's at the diluted underlying carried through the fixed point
// (implicit differentiation), so they are analytic; phi is per 1% larger cash dividends,
// as BSdd's with a schedule.
#include <cmath>

#include "ExportSupport.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberError.h"

using namespace qvmod;
using namespace qvmod::vanilla;

namespace {

struct TWarrant {
  TWarrantDeal deal;  // spot: quoted until Escrow
  std::vector<TCashDividend> cash;
};

TWarrant ReadWarrant(const TLife& life, const TOptionNumbers& n, const RatePtr& riskFree,
                     double outstandingShares, double warrants, double sharesPerWarrant,
                     const RateCurvePtr& dividendSchedule) {
  TWarrant w;
  w.deal.spot = n.spot;
  w.deal.strike = n.strike;
  w.deal.vol = n.vol;
  w.deal.time = life.time;
  w.deal.rate = LifeRate(riskFree, life, "RiskFree rate");
  w.deal.shares = CheckPositive(outstandingShares, "number of Outstanding Shares");
  if (!(std::isfinite(warrants) && warrants >= 0.0))
    throw CInvalidParameterError("Error - the number of Warrants must be zero or more", kSource);
  w.deal.warrants = warrants;
  w.deal.perWarrant = CheckPositive(sharesPerWarrant, "number of Shares Per Warrant");
  if (!dividendSchedule)
    throw CNullPointerError("Error - the Dividend Schedule was not supplied", kSource);
  w.cash = CashDividends(*dividendSchedule, life);
  return w;
}

TWarrantDeal Escrow(const TWarrant& w, const TWarrantDeal& quoted) {
  TWarrantDeal d = quoted;
  d.spot = EscrowedSpot(quoted.spot, PresentValue(w.cash, quoted.rate));
  return d;
}

// At expiry the warrant is its exercise value on the diluted equity, w = scale (S + (M / N) w
// - X)+, solved for w: scale (S - X) / (1 - k M / (N + k M)) in the money.
TFigures WarrantAtExpiry(const TWarrantDeal& d) {
  TFigures f;
  const double scale = d.perWarrant * d.shares / (d.shares + d.perWarrant * d.warrants);
  const double feedback = 1.0 - scale * d.warrants / d.shares;
  if (d.spot > d.strike) {
    f.f[Figure_Value] = scale * (d.spot - d.strike) / feedback;
    f.f[Figure_Delta] = scale / feedback;
  }
  return f;
}

double WarrantPrice(const TWarrant& w, const TWarrantDeal& quoted) {
  const TWarrantDeal d = Escrow(w, quoted);
  if (!(d.time > 0.0)) return WarrantAtExpiry(d).f[Figure_Value];
  return WarrantValue(d).price;
}

TFigures WarrantFigures(const TWarrant& w) {
  const TWarrantDeal d = Escrow(w, w.deal);
  if (!(d.time > 0.0)) return WarrantAtExpiry(d);
  const TWarrantValue v = WarrantValue(d);
  const TGbsFigures& c = v.call;
  const double k = v.scale / v.feedback;
  const double pv = PresentValue(w.cash, d.rate);
  const double delta = k * c.delta;
  const double gamma = k * c.gamma * (1.0 + v.dilution * delta) * (1.0 + v.dilution * delta);
  const double theta = k * (c.theta - c.delta * d.rate * pv);
  const double rho = k * (c.rhoRate + c.rhoCarry + c.delta * PresentValueTimes(w.cash, d.rate));
  // Every cash dividend larger by a share lambda lowers the escrowed spot by lambda PV.
  const double phi = -pv * delta;
  return Scaled(v.price, delta, gamma, theta, k * c.vega, rho, phi);
}

void CheckWarrantFlag(int32_t outputFlag) {
  if (outputFlag < 0 || outputFlag > kFiguresWithPhi)
    throw CInvalidParameterError(
        "Error - Invalid value for OutputFlag parameter - use a value between 0 and 7, inclusive.", kSource);
}

void SolveWarrant(Solved solved, const TWarrant& w, double observed, double* result1,
                  double* result2) {
  const TImpliedBounds bounds = AboveDividends(solved, BoundsFor(solved, w.deal.strike, w.deal.spot),
                                               PresentValue(w.cash, w.deal.rate));
  SolveDeal(solved, w.deal, bounds, observed, [&](const TWarrantDeal& at) { return WarrantPrice(w, at); }, result1,
            result2);
}

// BSw_IS, BSw_Isd and BSw_IX: the volatility is the Standard Deviation.
bool WarrantImplied(const TUnknown& unknown, double valueDate, double maturityDate, const RatePtr& riskFree,
                    double outstandingShares, double warrants, double sharesPerWarrant,
                    const RateCurvePtr& dividendSchedule, const TImpliedResults& results) {
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    const TWarrant w = ReadWarrant(life, KnownNumbers(unknown, life, ReadSpot, "Standard Deviation"), riskFree,
                                   outstandingShares, warrants, sharesPerWarrant, dividendSchedule);
    SolveWarrant(unknown.solved, w, observed, results.result1, results.result2);
  });
}

}  // namespace

QVMOD_API bool BSw(double valueDate, double maturityDate, RatePtr spot, double exercise,
                   double stdDev, RatePtr riskFree, double outstandingShares, double warrants,
                   double sharesPerWarrant, RateCurvePtr dividendSchedule,
                   int32_t contractVersion, int32_t outputFlag, std::vector<double>* figures,
                   char* errorText) {
  return GuardedExport(errorText, [&] {
    CheckContractVersion(contractVersion);
    CheckWarrantFlag(outputFlag);
    const TLife life = ReadLife(valueDate, maturityDate);
    const TWarrant w = ReadWarrant(
        life, {ReadSpot(spot, life), ReadStrike(exercise), CheckPositive(stdDev, "Standard Deviation")},
        riskFree, outstandingShares, warrants, sharesPerWarrant, dividendSchedule);
    WriteFigureVector(WarrantFigures(w), kFiguresWithPhi, outputFlag, figures);
  });
}

QVMOD_API bool BSw_IS(double valueDate, double maturityDate, double warrantPrice,
                      double exercise, double stdDev, RatePtr riskFree,
                      double outstandingShares, double warrants, double sharesPerWarrant,
                      RateCurvePtr dividendSchedule, int32_t contractVersion, double* result1,
                      double* result2, char* errorText) {
  return WarrantImplied(SolveSpot(warrantPrice, exercise, stdDev), valueDate, maturityDate, riskFree,
                        outstandingShares, warrants, sharesPerWarrant, dividendSchedule,
                        {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BSw_Isd(double valueDate, double maturityDate, RatePtr spot, double exercise,
                       double warrantPrice, RatePtr riskFree, double outstandingShares,
                       double warrants, double sharesPerWarrant, RateCurvePtr dividendSchedule,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  return WarrantImplied(SolveVolatility(spot, exercise, warrantPrice), valueDate, maturityDate, riskFree,
                        outstandingShares, warrants, sharesPerWarrant, dividendSchedule,
                        {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BSw_IX(double valueDate, double maturityDate, RatePtr spot, double warrantPrice,
                      double stdDev, RatePtr riskFree, double outstandingShares,
                      double warrants, double sharesPerWarrant, RateCurvePtr dividendSchedule,
                      int32_t contractVersion, double* result1, double* result2,
                      char* errorText) {
  return WarrantImplied(SolveStrike(spot, warrantPrice, stdDev), valueDate, maturityDate, riskFree,
                        outstandingShares, warrants, sharesPerWarrant, dividendSchedule,
                        {contractVersion, result1, result2, errorText});
}
