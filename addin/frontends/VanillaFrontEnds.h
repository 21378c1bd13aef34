// What the "Quorvane - Vanilla Options" front-ends share: the rate readers in a member's
// reading order, the lattice steps rule, and the three result shapes (a price export's
// figures array, a figure vector, an implied export's two results). Exports are called
// as every front-end calls them, call.Invoke<QV_EXPORT(BAW)>(...).
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "BriskletUtility.h"
#include "RateArguments.h"
#include "WorksheetFrame.h"
#include "qvmod/VanillaOptionsExports.h"
#include "tovic/ExerciseStyle.h"

namespace quorvane {
namespace vanillafe {

using qvmod::vanilla::RatePtr;

// Errors the frame raises name this unit; module texts and readers' messages are theirs.
inline constexpr TBodyPolicy kVanillaFamily = FrontEndPolicy("VanillaOptions");

// The whole number every price, implied and collar export takes after its model inputs.
inline constexpr int32_t kFixedOne = qvmod::vanilla::kVanillaContractVersion;

// ---- rate arguments ------------------------------------------------------------------------

// Where a rate argument goes in the export: the spot (Forward for Black), the riskfree
// rate, the model's second rate (NetCarry, the foreign rate, the dividends, or for BS
// the riskfree rate read again as a rate) and the observed value read as a rate.
enum ERatePlace : uint8_t { kSpotPlace, kRiskFreePlace, kSecondPlace, kObservedPlace, kRatePlaceCount };

enum class EReader : uint8_t {
  Rate,           // ReadRateArgument, annual compounding
  ZeroCurve,      // ReadZeroCurve
  Dividends,      // ReadDividendSchedule
  RiskFreeAgain,  // the riskfree place's object, read once before it: one argument, one rate
};

// A read: where it goes, by which reader, and the worksheet argument it reads, which the
// reader's messages name.
struct TRateRead {
  ERatePlace place;
  EReader reader;
  const char* name;
};

// A member's rate arguments in its reading order: the first reader that fails decides
// the message the user sees.
struct TReadingOrder {
  int32_t count = 0;
  TRateRead reads[kRatePlaceCount] = {};
};

template <class... R>
constexpr TReadingOrder Order(R... reads) {
  static_assert(sizeof...(R) >= 1 && sizeof...(R) <= kRatePlaceCount, "one to four rate arguments");
  TReadingOrder order;
  order.count = static_cast<int32_t>(sizeof...(R));
  const TRateRead list[] = {reads...};
  for (int32_t i = 0; i < order.count; ++i) order.reads[i] = list[i];
  return order;
}

// The reads of the family, named after the worksheet arguments they read.
inline constexpr TRateRead kSpot{kSpotPlace, EReader::Rate, "Spot"};
inline constexpr TRateRead kForward{kSpotPlace, EReader::Rate, "Forward"};  // Black
inline constexpr TRateRead kRiskFree{kRiskFreePlace, EReader::ZeroCurve, "RiskFree"};
inline constexpr TRateRead kDomesticRiskFree{kRiskFreePlace, EReader::ZeroCurve, "RiskFree_D"};
inline constexpr TRateRead kCarry{kSecondPlace, EReader::Rate, "NetCarry"};
inline constexpr TRateRead kForeignRiskFree{kSecondPlace, EReader::ZeroCurve, "RiskFree_F"};
inline constexpr TRateRead kDividends{kSecondPlace, EReader::Dividends, "Dividends"};
// BS: the carry is the riskfree rate itself, the zero curve read once (a range read again
// as a rate curve would extrapolate differently past its last row, so the carry would not
// be the rate).
inline constexpr TRateRead kRiskFreeAsRate{kSecondPlace, EReader::RiskFreeAgain, "RiskFree"};
inline constexpr TRateRead kObserved{kObservedPlace, EReader::Rate, "OptionValue"};

struct TRateArguments {
  RatePtr spot, riskFree, second, observed;
};

// The worksheet arguments of each place (null where the member has none).
struct TRateCells {
  XLOPER* spot = nullptr;
  XLOPER* riskFree = nullptr;
  XLOPER* second = nullptr;
  XLOPER* observed = nullptr;
};

// Reads the places of the order, in its order, on the valuation date; RiskFreeAgain takes
// the riskfree place's object, which the order must read before it.
TRateArguments ReadRates(const TReadingOrder& order, double valueDate, const TRateCells& cells);

// The exercise dates of the variable-timestep binomial: read only for a Bermudan option
// (style 3); for any other style the argument is left unread and a flat 0.0 goes in its
// place.
RatePtr ReadBermudanDates(int32_t exerciseStyle, XLOPER* exerciseDates, double valueDate);

// The dates every member needs: a ValueDate or MaturityDate that reads as 0 (an empty cell,
// an omitted argument) is refused naming it, "Error - the ValueDate is missing", before the
// module would value a life from 30 December 1899.
void RequireLifeDates(double valueDate, double maturityDate);

// The warrant model's dividends, which must be a (date, amount) curve: a single number is
// refused with kDividendsNotACurveText.
inline constexpr char kWarrantSource[] = "ZelnorBlackScholesWarrants";
inline constexpr char kDividendsNotACurveText[] = "Error - The Dividends parameter must be a curve";
qvmod::vanilla::RateCurvePtr ReadWarrantDividends(XLOPER* dividendSchedule, double valueDate);

// ---- lattice steps ---------------------------------------------------------------------------

// The most steps while the Function Arguments dialog is open.
inline constexpr int32_t kBinomialStepsInWizard = 200;
inline constexpr int32_t kTrinomialStepsInWizard = 100;

inline constexpr char kTooManyStepsText[] = "Error - the number of Steps must be at most 10000";
static_assert(qvmod::vanilla::kVanillaMaxSteps == 10000, "the message names the module's most steps");

// In the dialog a larger count becomes the cap; done before any argument is read.
int32_t CapStepsInWizard(const CWorksheetCall& call, int32_t steps, int32_t cap) noexcept;
// A lattice takes at least one step and at most kVanillaMaxSteps: anything else is refused
// before the module would build (or fail to build) it.
void CheckSteps(int32_t steps);

// ---- results ---------------------------------------------------------------------------------

// What the output flag of a price export with 6 or 7 figures shows: 0 all of them as a
// column, 1 to N the figure the module put first; any other value the family's message
// (#VALUE! in the dialog). The flag is never used as a place in the array.
const TOutputTable& PriceOutputs(int32_t figureCount);

// The one body of the price members: a zeroed figures array that price(call, figures)
// fills through its export, then what the output flag shows of figureCount figures.
template <class Price>
XLOPER* PriceBody(int32_t figureCount, int32_t outputFlag, Price&& price) noexcept {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    double figures[qvmod::vanilla::kFiguresWithPhi] = {};
    price(call, figures);
    call.ShowFigures(outputFlag, PriceOutputs(figureCount), figures, static_cast<std::size_t>(figureCount));
  });
}

// The one body of the implied members: both results set to 0.0, solve(call, first,
// second) calls the export, and the two results are shown as a column, first on top.
template <class Solve>
XLOPER* ImpliedBody(Solve&& solve) noexcept {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    double results[2] = {0.0, 0.0};
    solve(call, &results[0], &results[1]);
    call.ShowColumn(results, 2);
  });
}

// An output flag out of range where the member checks it itself: the text, #VALUE! in
// the dialog (as PriceOutputs answers it).
void ShowFlagOutOfRange(CWorksheetCall& call, const char* text);

inline constexpr char kNoFiguresText[] = "Error - the pricing module returned no figures";

// A figure vector as the module returned it, one row per figure; a module that succeeded
// without a figure gets kNoFiguresText, never an array of no rows.
void ShowFigureVector(CWorksheetCall& call, const std::vector<double>& figures);

// ---- exercise styles -------------------------------------------------------------------------

inline constexpr char kTrinomialSource[] = "ZelnorTrinomial";
inline constexpr char kUnknownExerciseStyleText[] = "Error - The Exercise Style parameter must be 1, 2 or 3";

// The exercise style of oTRI from the whole-day start and expiry, the style code (1
// European, 2 American, 3 Bermudan) and the ExerciseSchedule argument: one strike, or
// (date, strike) rows. The schedule is read first, so a bad one is reported before an
// unknown style.
IExerciseStylePtr MakeExerciseStyle(int32_t startDay, int32_t expiryDay, int32_t style, XLOPER* schedule);

}  // namespace vanillafe
}  // namespace quorvane
