// The zero-cost collar on the generalised Black-Scholes model, the FX forward, and the
// module's service exports.
#include <cmath>
#include <cstring>

#include "ExportSupport.h"
#include "tovic/DaysBasis.h"
#include "tovic/Rate.h"
#include "tovic/TamberDate.h"
#include "tovic/TamberError.h"

using namespace qvmod;
using namespace qvmod::vanilla;

namespace {

// One leg of the collar: strike and the seven GBS figures.
void PutLeg(double* record, int32_t strikePlace, int32_t firstFigure, double strike,
            const TFigures& f) {
  // A leg is one strike place plus a run of kFiguresWithPhi places starting at firstFigure, in the
  // order of TFigures; the record's layout constants must keep that run unbroken.
  record[strikePlace] = strike;
  for (int32_t i = 0; i < kFiguresWithPhi; ++i) record[firstFigure + i] = f.f[i];
}

// The growth of 1 at a money-market rate over tau years of its accrual basis: simple
// interest up to a year, annual compounding beyond it (the two agree at one year).
double Growth(double rate, double tau, const char* what) {
  // At a rate of 0.05, half a year gives 1.025 and two years give 1.1025; at exactly one year both
  // branches give 1.05.
  const double g = tau <= 1.0 ? 1.0 + rate * tau : std::pow(1.0 + rate, tau);
  // Zero is refused as well as negative and non-finite growth, because FxFwd divides by the
  // foreign growth. A rate of -1 over one year gives 0 and stops here.
  if (!(std::isfinite(g) && g > 0.0))
    throw CInvalidParameterError(std::string("Error - the ") + what +
                                     " gives no positive growth over the period",
                                 kSource);
  return g;
}

}  // namespace

QVMOD_API bool GBS_ZCC(bool call, double valueDate, double maturityDate, RatePtr spot,
                       double exercise, double volatility, RatePtr riskFree, RatePtr netCarry,
                       int32_t contractVersion, CollarResultsPtr results, char* errorText) {
  return GuardedExport(errorText, [&] {
    // Has to come first, as the next step writes through the pointer.
    if (!results) throw CNullPointerError("Error - no collar results record was supplied", kSource);
    // Nothing of a failed call is left for a reader to mistake for figures.
    for (double& x : results->Figures) x = 0.0;
    CheckContractVersion(contractVersion);
    const TLife life = ReadLife(valueDate, maturityDate);
    // The braces are evaluated from left to right, so a bad spot is reported before a bad strike,
    // and that before a bad volatility.
    const TGbsInputs bought = CarryDeal(call, life, {ReadSpot(spot, life), ReadStrike(exercise), ReadVolatility(volatility)},
                                        riskFree, netCarry, "NetCarry");
    if (!(life.time > 0.0))
      throw CInvalidParameterError(
          "Error - a zero-cost collar cannot be calculated on or after the expiry date", kSource);
    const TGbsFigures boughtFigures = GbsFigures(bought);
    if (!std::isfinite(boughtFigures.price))
      throw CInvalidParameterError("Error - the option bought has no finite value for these inputs", kSource);
    // Worth nothing, it is matched by every sold strike far enough out of the money: none
    // is the strike.
    if (!(boughtFigures.price > 0.0))
      throw CFailedToConverge(
          "Error - the option bought is worth 0, so every strike at which the option sold is worth 0 too makes "
          "the collar cost nothing: no one strike is implied",
          kSource);
    // The sold option shares spot, life, rate, carry and volatility with the bought one. Only the
    // side is flipped, a bought call being financed by a sold put and the reverse, and the strike
    // is solved for.
    TGbsInputs sold = bought;
    sold.call = !call;
    double soldStrike = 0.0, soldValue = 0.0;
    // Looks for the strike at which the sold option is worth exactly what the bought one costs.
    // The bounds are set around the spot, since the strike is the unknown.
    SolveInto(
        [&](double strike) {
          // Each trial prices its own copy, so sold still holds the bought strike until the search
          // has ended.
          TGbsInputs at = sold;
          at.strike = strike;
          return GbsPrice(at);
        },
        boughtFigures.price, LevelBounds(sold.spot),
        "Error - no strike of the option sold makes the collar cost nothing", &soldStrike, &soldValue);
    // Must precede the GbsFigures call for the sold leg, which would otherwise be computed at the
    // bought strike.
    sold.strike = soldStrike;
    // Filled locally and copied out only after the finite check, so a failure leaves the caller's
    // zeros in place. It starts uninitialised, so the two PutLeg calls must fill every place.
    double record[kCollarFigureCount];
    PutLeg(record, Collar_BoughtStrike, Collar_BoughtValue, bought.strike,
           FromGbs(boughtFigures, 1.0, 0.0, 1.0));
    // These are the figures of the option itself, with no sign change for its being sold; a reader
    // netting the collar must subtract this leg.
    PutLeg(record, Collar_SoldStrike, Collar_SoldValue, soldStrike,
           FromGbs(GbsFigures(sold), 1.0, 0.0, 1.0));
    for (double x : record)
      if (!std::isfinite(x))
        throw CInvalidParameterError(
            "Error - the model gave a figure that is not a finite number for these inputs", kSource);
    std::memcpy(results->Figures, record, sizeof record);
  });
}

QVMOD_API bool FxFwd(double settlementDate, double maturityDate, double exchangeRate,
                     FlatRatePtr domesticRate, FlatRatePtr foreignRate,
                     DaysBasisPtr domesticBasis, DaysBasisPtr foreignBasis, int32_t outputFlag,
                     std::vector<double>* figures, char* errorText) {
  return GuardedExport(errorText, [&] {
    if (outputFlag < 0 || outputFlag > 2)
      throw CInvalidParameterError(
          "Error - Invalid value for Output parameter. Use 0 (all values), 1 (fair forward value) or 2 (fair basis point value)",
          kSource);
    // A null vector is refused before any rate is read.
    if (!figures) throw CNullPointerError("Error - no figure vector was supplied", kSource);
    const TLife life = ReadLife(settlementDate, maturityDate, false);
    const double spot = CheckPositive(exchangeRate, "Exchange Rate");
    if (!domesticRate) throw CNullPointerError("Error - the domestic rate was not supplied", kSource);
    if (!foreignRate) throw CNullPointerError("Error - the foreign rate was not supplied", kSource);
    if (!domesticBasis)
      throw CNullPointerError("Error - the domestic accrual basis was not supplied", kSource);
    if (!foreignBasis)
      throw CNullPointerError("Error - the foreign accrual basis was not supplied", kSource);
    // Both accrual fractions run between the same two dates, though each currency counts them on
    // its own basis.
    const CTamberDate start(life.valueDate), end(life.maturityDate);
    const double growthDomestic = Growth(domesticRate->Rate(start),
                                         domesticBasis->DayCountFraction(start, end), "domestic rate");
    const double growthForeign = Growth(foreignRate->Rate(start),
                                        foreignBasis->DayCountFraction(start, end), "foreign rate");
    // Covered interest parity: with a spot of 1.10, domestic growth of 1.05 and foreign growth of
    // 1.03, the forward is about 1.12136 and the points about 213.6.
    const double forward = spot * growthDomestic / growthForeign;
    const double points = (forward - spot) * 10000.0;
    if (!std::isfinite(forward) || !std::isfinite(points))
      throw CInvalidParameterError(
          "Error - the model gave a figure that is not a finite number for these inputs", kSource);
    // Built aside and swapped in last, so a failed check leaves the caller's vector as it was.
    // Flag 0 gives the forward and then the points; flag 2 gives the points alone, at index 0.
    std::vector<double> out;
    if (outputFlag != 2) out.push_back(forward);
    if (outputFlag != 1) out.push_back(points);
    figures->swap(out);
  });
}

QV_SERVICE_EXPORTS(QVMOD_API, VanillaOptions, kVanillaVersion, kVanillaBuildDate)
