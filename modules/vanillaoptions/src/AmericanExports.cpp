// The exports of the American-style models: BAW, BIN, BIN2 and RGW with their implied
// twins. The analytic figures of each model are used where it has them (BAW's delta and
// gamma, the lattices' delta, gamma and theta, RGW's delta); the rest are central
// differences of the same model.
#include <cmath>
#include <functional>
#include <limits>

#include "ExportSupport.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberError.h"

using namespace qvmod;
using namespace qvmod::vanilla;

namespace {

// ---- BAW (its deal is GBS's: CarryDeal) ----

TFigures BawFigures(const TGbsInputs& in, const TNeeds& needs) {
  if (!(in.time > 0.0)) return AtExpiry(in.call, in.spot, in.strike);
  const TBawValue base = BawValue(in);
  auto along = [&](double TGbsInputs::*field) { return Along(in, field, BawPrice); };
  double theta = 0.0, vega = 0.0, rho = 0.0, phi = 0.0;
  // Theta moves the time to expiry, which may not reach 0.
  if (needs.greeks) theta = -Slope(along(&TGbsInputs::time), in.time, TimeStep(in.time), base.price, 0.0);
  if (needs.vega)
    vega = Slope(along(&TGbsInputs::vol), in.vol, kParameterStep, base.price, VolatilityFloor(in.vol));
  if (needs.rho) rho = CentralDifference(along(&TGbsInputs::rate), in.rate, kParameterStep);
  if (needs.phi) phi = CentralDifference(along(&TGbsInputs::carry), in.carry, kParameterStep);
  return Scaled(base.price, base.delta, base.gamma, theta, vega, rho, phi);
}

// ---- BIN ----

bool ReadBinStyle(int32_t style) {
  if (style == VanillaStyle_European) return false;
  if (style == VanillaStyle_American) return true;
  throw CInvalidParameterError("Error - the Exercise Style must be 1 (European) or 2 (American)",
                               kSource);
}

TCrrDeal ReadBin(bool call, int32_t style, int32_t steps, const TLife& life,
                 const TOptionNumbers& n, const RatePtr& riskFree, const RatePtr& netCarry) {
  TCrrDeal d;
  d.call = call;
  d.american = ReadBinStyle(style);
  d.steps = CheckSteps(steps, 2);
  d.spot = n.spot;
  d.strike = n.strike;
  d.vol = n.vol;
  d.time = life.time;
  d.rate = LifeRate(riskFree, life, "RiskFree rate");
  d.carry = LifeRate(netCarry, life, "NetCarry");
  return d;
}

// ---- the binomial lattices (BIN and BIN2): value(deal, withGreeks) builds one ----

// The lattice's value, or the intrinsic value at expiry.
template <class Deal, class Value>
double LatticePrice(const Deal& d, Value value) {
  if (!(d.time > 0.0)) return AtExpiry(d.call, d.spot, d.strike).f[Figure_Value];
  return value(d, false).value;
}

// Delta, gamma and theta from the lattice itself; vega and rho by central differences of
// lattices on the moved deal.
template <class Deal, class Value>
TFigures LatticeFigures(const Deal& d, const TNeeds& needs, Value value) {
  if (!(d.time > 0.0)) return AtExpiry(d.call, d.spot, d.strike);
  const TLatticeValue base = value(d, needs.greeks);
  const auto price = [&value](const Deal& at) { return value(at, false).value; };
  auto along = [&](double Deal::*field) { return Along(d, field, price); };
  double vega = 0.0, rho = 0.0;
  if (needs.vega) vega = Slope(along(&Deal::vol), d.vol, kParameterStep, base.value, VolatilityFloor(d.vol));
  if (needs.rho) rho = CentralDifference(along(&Deal::rate), d.rate, kParameterStep);
  return Scaled(base.value, base.delta, base.gamma, base.theta, vega, rho, 0.0);
}

double BinPrice(const TCrrDeal& d) { return LatticePrice(d, CrrValue); }
TFigures BinFigures(const TCrrDeal& d, const TNeeds& needs) { return LatticeFigures(d, needs, CrrValue); }

// A lattice price for a solve: inputs where the lattice cannot be built have no value.
template <class Price>
double SolvablePrice(Price&& price) {
  try {
    return price();
  } catch (const CLatticeProbabilityError&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

void SolveBin(Solved solved, const TCrrDeal& deal, double observed, double* result1,
              double* result2) {
  SolveDeal(solved, deal, BoundsFor(solved, deal.strike, deal.spot), observed,
            [](const TCrrDeal& at) { return SolvablePrice([&] { return BinPrice(at); }); }, result1, result2);
}

// ---- BIN2 ----

// A variable-step binomial deal: its levels and exercise rule are fixed by the dates, the
// numbers may be moved for a difference or a solve.
struct TBin2 {
  bool call = true;
  int32_t style = VanillaStyle_European;
  double time = 0.0;
  double spot = 0.0;
  double strike = 0.0;
  double vol = 0.0;
  double rate = 0.0;
  TDividends dividends;
  TLevels levels;
  std::vector<unsigned char> allowed;
};

TBin2 ReadBin2(bool call, int32_t style, int32_t steps, const TLife& life,
               const TOptionNumbers& n, const RatePtr& riskFree, const RatePtr& dividends,
               const RatePtr& exerciseDates) {
  TBin2 d;
  d.call = call;
  if (style != VanillaStyle_European && style != VanillaStyle_American &&
      style != VanillaStyle_Bermudan)
    throw CInvalidParameterError(
        "Error - the Exercise Style must be 1 (European), 2 (American) or 3 (Bermudan)", kSource);
  d.style = style;
  CheckSteps(steps, 2);
  d.time = life.time;
  d.spot = n.spot;
  d.strike = n.strike;
  d.vol = n.vol;
  d.rate = LifeRate(riskFree, life, "RiskFree rate");
  d.dividends = ReadDividends(dividends, life, "Dividends");
  std::vector<double> exerciseTimes;
  if (style == VanillaStyle_Bermudan) {
    const auto* schedule = dynamic_cast<const CRateCurve*>(exerciseDates.get());
    if (!schedule)
      throw CInvalidParameterError("Error - a Bermudan option needs a schedule of Exercise Dates",
                                   kSource);
    for (int32_t i = 0; i < schedule->Count(); ++i) {
      const double date = schedule->GetDate(i).GetSerial();
      if (date >= life.valueDate && date <= life.maturityDate)
        exerciseTimes.push_back((date - life.valueDate) / kDaysInYear);
    }
    if (exerciseTimes.empty())
      throw CInvalidParameterError(
          "Error - no Exercise Date lies between the Value Date and the Maturity Date", kSource);
  }
  if (!(d.time > 0.0)) return d;
  std::vector<double> keys = exerciseTimes;
  for (const TCashDividend& c : d.dividends.cash) keys.push_back(c.time);
  d.levels = BuildLevels(d.time, steps, keys);
  const int32_t m = d.levels.Steps();
  d.allowed.assign(static_cast<size_t>(m) + 1, style == VanillaStyle_American ? 1 : 0);
  d.allowed[m] = 1;  // maturity is always an exercise date
  for (double t : exerciseTimes) d.allowed[d.levels.Nearest(t)] = 1;
  return d;
}

TLatticeValue Bin2Value(const TBin2& d, bool withGreeks) {
  TLevelExercise exercise;
  exercise.allowed = d.allowed;
  exercise.strike.assign(d.allowed.size(), d.strike);
  TVariableBinomialDeal deal;
  deal.call = d.call;
  deal.spot = d.spot;
  deal.rate = d.rate;
  deal.yield = d.dividends.yield;
  deal.cash = &d.dividends.cash;
  deal.levels = &d.levels;
  deal.exercise = &exercise;
  deal.vol = d.vol;
  return VariableBinomialValue(deal, withGreeks);
}

double Bin2Price(const TBin2& d) { return LatticePrice(d, Bin2Value); }
TFigures Bin2Figures(const TBin2& d, const TNeeds& needs) { return LatticeFigures(d, needs, Bin2Value); }

void SolveBin2(Solved solved, const TBin2& deal, double observed, double* result1,
               double* result2) {
  const TImpliedBounds bounds = AboveDividends(solved, BoundsFor(solved, deal.strike, deal.spot),
                                               PresentValue(deal.dividends.cash, deal.rate));
  SolveDeal(solved, deal, bounds, observed,
            [](const TBin2& at) { return SolvablePrice([&] { return Bin2Price(at); }); }, result1, result2);
}

// ---- RGW ----

struct TRgw {
  TRgwDeal deal;
  bool dividendInLife = false;
};

TRgw ReadRgw(const TLife& life, const TOptionNumbers& n, const RatePtr& riskFree,
             double dividendDate, double dividendAmount) {
  TRgw d;
  d.deal.spot = n.spot;
  d.deal.strike = n.strike;
  d.deal.vol = n.vol;
  d.deal.time = life.time;
  d.deal.rate = LifeRate(riskFree, life, "RiskFree rate");
  CheckFinite(dividendDate, "Dividend Date");
  if (!(std::isfinite(dividendAmount) && dividendAmount >= 0.0))
    throw CInvalidParameterError("Error - the Dividend Amount must be zero or more", kSource);
  // A dividend on the value date is in the spot already; one on maturity is never lost to
  // the holder, who can exercise just before it.
  d.dividendInLife =
      dividendAmount > 0.0 && dividendDate > life.valueDate && dividendDate < life.maturityDate;
  d.deal.divTime = (dividendDate - life.valueDate) / kDaysInYear;
  d.deal.divAmount = d.dividendInLife ? dividendAmount : 0.0;
  return d;
}

TGbsInputs RgwWithoutDividend(const TRgwDeal& d) { return StockCall(d.spot, d.strike, d.time, d.rate, d.vol); }

double RgwPrice(const TRgw& d) {
  if (!(d.deal.time > 0.0)) return AtExpiry(true, d.deal.spot, d.deal.strike).f[Figure_Value];
  if (!d.dividendInLife) return GbsPrice(RgwWithoutDividend(d.deal));
  return RgwValue(d.deal).price;
}

TFigures RgwFigures(const TRgw& d, const TNeeds& needs) {
  const TRgwDeal& deal = d.deal;
  if (!(deal.time > 0.0)) return AtExpiry(true, deal.spot, deal.strike);
  if (!d.dividendInLife) return FromGbs(GbsFigures(RgwWithoutDividend(deal)), 1.0, 1.0, 0.0);
  const TRgwValue base = RgwValue(deal);
  const auto price = [](const TRgwDeal& at) { return RgwValue(at).price; };
  auto along = [&](double TRgwDeal::*field) { return Along(deal, field, price); };
  double gamma = 0.0, theta = 0.0, vega = 0.0, rho = 0.0, phi = 0.0;
  if (needs.greeks) {
    const double h = kSpotStep * deal.spot;
    auto deltaAt = [&](double s) {
      TRgwDeal at = deal;
      at.spot = s;
      return RgwValue(at).delta;
    };
    gamma = CentralDifference(deltaAt, deal.spot, h);
    // Time passing brings the dividend and the expiry nearer together, the dividend no
    // nearer than the value date.
    const double ht = std::min(TimeStep(deal.divTime), TimeStep(deal.time - deal.divTime));
    auto later = [&](double shift) {
      TRgwDeal at = deal;
      at.time -= shift;
      at.divTime -= shift;
      return RgwValue(at).price;
    };
    theta = Slope(later, 0.0, ht, base.price, -HUGE_VAL, deal.divTime);
  }
  if (needs.vega) vega = Slope(along(&TRgwDeal::vol), deal.vol, kParameterStep, base.price, VolatilityFloor(deal.vol));
  if (needs.rho) rho = CentralDifference(along(&TRgwDeal::rate), deal.rate, kParameterStep);
  if (needs.phi) {
    // Per 1.00 of relative change of the dividend (scaled to 1% with the other figures).
    auto scaled = [&](double factor) {
      TRgwDeal at = deal;
      at.divAmount = deal.divAmount * factor;
      return RgwValue(at).price;
    };
    phi = CentralDifference(scaled, 1.0, kSpotStep);
  }
  return Scaled(base.price, base.delta, gamma, theta, vega, rho, phi);
}

void SolveRgw(Solved solved, const TRgw& deal, double observed, double* result1,
              double* result2) {
  TImpliedBounds bounds = BoundsFor(solved, deal.deal.strike, deal.deal.spot);
  if (deal.dividendInLife)
    bounds = AboveDividends(solved, bounds, deal.deal.divAmount * std::exp(-deal.deal.rate * deal.deal.divTime));
  SolveDeal(
      solved, deal.deal, bounds, observed,
      [&](const TRgwDeal& moved) {
        TRgw at = deal;
        at.deal = moved;
        return RgwPrice(at);
      },
      result1, result2);
}

// ---- the implied routines, each serving its model's three implied exports ----

bool BinImplied(const TUnknown& unknown, bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                const RatePtr& riskFree, const RatePtr& netCarry, int32_t steps, const TImpliedResults& results) {
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    const TCrrDeal d = ReadBin(call, exerciseStyle, steps, life, KnownNumbers(unknown, life), riskFree, netCarry);
    SolveBin(unknown.solved, d, observed, results.result1, results.result2);
  });
}

bool Bin2Implied(const TUnknown& unknown, bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                 const RatePtr& riskFree, const RatePtr& dividends, const RatePtr& exerciseDates, int32_t steps,
                 const TImpliedResults& results) {
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    const TBin2 d = ReadBin2(call, exerciseStyle, steps, life, KnownNumbers(unknown, life), riskFree, dividends,
                             exerciseDates);
    SolveBin2(unknown.solved, d, observed, results.result1, results.result2);
  });
}

bool RgwImplied(const TUnknown& unknown, double valueDate, double maturityDate, const RatePtr& riskFree,
                double dividendDate, double dividendAmount, const TImpliedResults& results) {
  return ImpliedExport(unknown, valueDate, maturityDate, results, [&](const TLife& life, double observed) {
    const TRgw d = ReadRgw(life, KnownNumbers(unknown, life), riskFree, dividendDate, dividendAmount);
    SolveRgw(unknown.solved, d, observed, results.result1, results.result2);
  });
}

}  // namespace

// ---- BAW exports ----

QVMOD_API bool BAW(bool call, double valueDate, double maturityDate, RatePtr spot,
                   double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                   int32_t contractVersion, int32_t outputFlag, double* figures,
                   char* errorText) {
  return PriceExport(contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
                     [&](const TLife& life, const TOptionNumbers& n) {
                       const TGbsInputs in = CarryDeal(call, life, n, riskFree, netCarry, "NetCarry");
                       WriteFigures(BawFigures(in, NeedsFor(outputFlag, kFiguresWithPhi)), kFiguresWithPhi,
                                    outputFlag, figures);
                     });
}

QVMOD_API bool BAW_IS(bool call, double valueDate, double maturityDate, double optionValue,
                      double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return CarryImplied(SolveSpot(optionValue, exercise, volatility), call, valueDate, maturityDate, riskFree,
                      netCarry, "NetCarry", BawPrice, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BAW_IV(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double exercise, double optionValue, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return CarryImplied(SolveVolatility(spot, exercise, optionValue), call, valueDate, maturityDate, riskFree,
                      netCarry, "NetCarry", BawPrice, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BAW_IX(bool call, double valueDate, double maturityDate, RatePtr spot,
                      double optionValue, double volatility, RatePtr riskFree, RatePtr netCarry,
                      int32_t contractVersion, double* result1, double* result2, char* errorText) {
  return CarryImplied(SolveStrike(spot, optionValue, volatility), call, valueDate, maturityDate, riskFree,
                      netCarry, "NetCarry", BawPrice, {contractVersion, result1, result2, errorText});
}

// ---- BIN exports ----

QVMOD_API bool BIN(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                   RatePtr spot, double exercise, double volatility, RatePtr riskFree,
                   RatePtr netCarry, int32_t steps, int32_t contractVersion, int32_t outputFlag,
                   double* figures, char* errorText) {
  return PriceExport(contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
                     [&](const TLife& life, const TOptionNumbers& n) {
                       const TCrrDeal d = ReadBin(call, exerciseStyle, steps, life, n, riskFree, netCarry);
                       WriteFigures(BinFigures(d, NeedsFor(outputFlag, kFiguresWithoutPhi)), kFiguresWithoutPhi,
                                    outputFlag, figures);
                     });
}

QVMOD_API bool BIN_IS(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                      double optionValue, double exercise, double volatility, RatePtr riskFree,
                      RatePtr netCarry, int32_t steps, int32_t contractVersion, double* result1,
                      double* result2, char* errorText) {
  return BinImplied(SolveSpot(optionValue, exercise, volatility), call, exerciseStyle, valueDate, maturityDate,
                    riskFree, netCarry, steps, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BIN_IV(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                      RatePtr spot, double exercise, double optionValue, RatePtr riskFree,
                      RatePtr netCarry, int32_t steps, int32_t contractVersion, double* result1,
                      double* result2, char* errorText) {
  return BinImplied(SolveVolatility(spot, exercise, optionValue), call, exerciseStyle, valueDate, maturityDate,
                    riskFree, netCarry, steps, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BIN_IX(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                      RatePtr spot, double optionValue, double volatility, RatePtr riskFree,
                      RatePtr netCarry, int32_t steps, int32_t contractVersion, double* result1,
                      double* result2, char* errorText) {
  return BinImplied(SolveStrike(spot, optionValue, volatility), call, exerciseStyle, valueDate, maturityDate,
                    riskFree, netCarry, steps, {contractVersion, result1, result2, errorText});
}

// ---- BIN2 exports ----

QVMOD_API bool BIN2(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                    RatePtr spot, double exercise, double volatility, RatePtr riskFree,
                    RatePtr dividends, RatePtr exerciseDates, int32_t steps,
                    int32_t contractVersion, int32_t outputFlag, double* figures,
                    char* errorText) {
  return PriceExport(
      contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
      [&](const TLife& life, const TOptionNumbers& n) {
        const TBin2 d = ReadBin2(call, exerciseStyle, steps, life, n, riskFree, dividends, exerciseDates);
        WriteFigures(Bin2Figures(d, NeedsFor(outputFlag, kFiguresWithoutPhi)), kFiguresWithoutPhi, outputFlag,
                     figures);
      });
}

QVMOD_API bool BIN2_IS(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                       double optionValue, double exercise, double volatility, RatePtr riskFree,
                       RatePtr dividends, RatePtr exerciseDates, int32_t steps,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  return Bin2Implied(SolveSpot(optionValue, exercise, volatility), call, exerciseStyle, valueDate, maturityDate,
                     riskFree, dividends, exerciseDates, steps, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BIN2_IV(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                       RatePtr spot, double exercise, double optionValue, RatePtr riskFree,
                       RatePtr dividends, RatePtr exerciseDates, int32_t steps,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  return Bin2Implied(SolveVolatility(spot, exercise, optionValue), call, exerciseStyle, valueDate, maturityDate,
                     riskFree, dividends, exerciseDates, steps, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool BIN2_IX(bool call, int32_t exerciseStyle, double valueDate, double maturityDate,
                       RatePtr spot, double optionValue, double volatility, RatePtr riskFree,
                       RatePtr dividends, RatePtr exerciseDates, int32_t steps,
                       int32_t contractVersion, double* result1, double* result2,
                       char* errorText) {
  return Bin2Implied(SolveStrike(spot, optionValue, volatility), call, exerciseStyle, valueDate, maturityDate,
                     riskFree, dividends, exerciseDates, steps, {contractVersion, result1, result2, errorText});
}

// ---- RGW exports ----

QVMOD_API bool RGW(double valueDate, double maturityDate, RatePtr spot, double exercise,
                   double volatility, RatePtr riskFree, double dividendDate,
                   double dividendAmount, int32_t contractVersion, int32_t outputFlag,
                   double* figures, char* errorText) {
  return PriceExport(contractVersion, valueDate, maturityDate, spot, exercise, volatility, errorText,
                     [&](const TLife& life, const TOptionNumbers& n) {
                       const TRgw d = ReadRgw(life, n, riskFree, dividendDate, dividendAmount);
                       WriteFigures(RgwFigures(d, NeedsFor(outputFlag, kFiguresWithPhi)), kFiguresWithPhi,
                                    outputFlag, figures);
                     });
}

QVMOD_API bool RGW_IS(double valueDate, double maturityDate, double optionValue, double exercise,
                      double volatility, RatePtr riskFree, double dividendDate,
                      double dividendAmount, int32_t contractVersion, double* result1,
                      double* result2, char* errorText) {
  return RgwImplied(SolveSpot(optionValue, exercise, volatility), valueDate, maturityDate, riskFree, dividendDate,
                    dividendAmount, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool RGW_IV(double valueDate, double maturityDate, RatePtr spot, double exercise,
                      double optionValue, RatePtr riskFree, double dividendDate,
                      double dividendAmount, int32_t contractVersion, double* result1,
                      double* result2, char* errorText) {
  return RgwImplied(SolveVolatility(spot, exercise, optionValue), valueDate, maturityDate, riskFree, dividendDate,
                    dividendAmount, {contractVersion, result1, result2, errorText});
}

QVMOD_API bool RGW_IX(double valueDate, double maturityDate, RatePtr spot, double optionValue,
                      double volatility, RatePtr riskFree, double dividendDate,
                      double dividendAmount, int32_t contractVersion, double* result1,
                      double* result2, char* errorText) {
  return RgwImplied(SolveStrike(spot, optionValue, volatility), valueDate, maturityDate, riskFree, dividendDate,
                    dividendAmount, {contractVersion, result1, result2, errorText});
}
