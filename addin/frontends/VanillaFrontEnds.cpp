#include "VanillaFrontEnds.h"

#include "tovic/Strings.h"

namespace quorvane {
namespace vanillafe {

namespace {

XLOPER* CellOf(const TRateCells& cells, ERatePlace place) noexcept {
  switch (place) {
    case kSpotPlace: return cells.spot;
    case kRiskFreePlace: return cells.riskFree;
    case kSecondPlace: return cells.second;
    default: return cells.observed;
  }
}

RatePtr& PlaceOf(TRateArguments& rates, ERatePlace place) noexcept {
  switch (place) {
    case kSpotPlace: return rates.spot;
    case kRiskFreePlace: return rates.riskFree;
    case kSecondPlace: return rates.second;
    default: return rates.observed;
  }
}

enum : int32_t { kValue, kDelta, kGamma, kTheta, kVega, kRho, kPhi };

// The module writes the figure a flag from 1 to N asks for in the first place.
constexpr TFlagFigures kSixFigureFlags[] = {
    {kValue, kDelta, kGamma, kTheta, kVega, kRho}, {kValue}, {kValue}, {kValue}, {kValue}, {kValue}, {kValue}};
constexpr TFlagFigures kSevenFigureFlags[] = {{kValue, kDelta, kGamma, kTheta, kVega, kRho, kPhi},
                                              {kValue}, {kValue}, {kValue}, {kValue}, {kValue}, {kValue}, {kValue}};

constexpr TOutputTable kSixFigures =
    OutputTable(kSixFigureFlags, "Invalid value for OutputFlag parameter - use a value between 0 and 6, inclusive.",
                EFlagMessage::TextValueInWizard);
constexpr TOutputTable kSevenFigures =
    OutputTable(kSevenFigureFlags, "Invalid value for OutputFlag parameter - use a value between 0 and 7, inclusive.",
                EFlagMessage::TextValueInWizard);

static_assert(sizeof kSixFigureFlags / sizeof kSixFigureFlags[0] == qvmod::vanilla::kFiguresWithoutPhi + 1,
              "flags 0 to 6");
static_assert(sizeof kSevenFigureFlags / sizeof kSevenFigureFlags[0] == qvmod::vanilla::kFiguresWithPhi + 1,
              "flags 0 to 7");

}  // namespace

TRateArguments ReadRates(const TReadingOrder& order, double valueDate, const TRateCells& cells) {
  const CTamberDate base(valueDate);
  TRateArguments rates;
  for (int32_t i = 0; i < order.count; ++i) {
    const TRateRead& read = order.reads[i];
    XLOPER* cell = CellOf(cells, read.place);
    RatePtr& rate = PlaceOf(rates, read.place);
    switch (read.reader) {
      case EReader::Rate: rate = ReadRateArgument(cell, base, false, read.name); break;
      case EReader::ZeroCurve: rate = ReadZeroCurve(cell, base, false, read.name); break;
      case EReader::Dividends: rate = ReadDividendSchedule(cell, base, read.name); break;
      case EReader::RiskFreeAgain:
        if (!rates.riskFree) throw CProgramFlowError("the riskfree rate is read before it is passed again", "VanillaOptions");
        rate = rates.riskFree;
        break;
    }
  }
  return rates;
}

RatePtr ReadBermudanDates(int32_t exerciseStyle, XLOPER* exerciseDates, double valueDate) {
  if (exerciseStyle == qvmod::vanilla::VanillaStyle_Bermudan)
    return ReadExerciseDates(exerciseDates, CTamberDate(valueDate));
  return RatePtr(new CRate(0.0));
}

void RequireLifeDates(double valueDate, double maturityDate) {
  RequireDate(valueDate, "ValueDate", "VanillaOptions");
  RequireDate(maturityDate, "MaturityDate", "VanillaOptions");
}

qvmod::vanilla::RateCurvePtr ReadWarrantDividends(XLOPER* dividendSchedule, double valueDate) {
  const qvmod::vanilla::RateCurvePtr curve = boost::dynamic_pointer_cast<CRateCurve>(
      ReadDividendSchedule(dividendSchedule, CTamberDate(valueDate), "DividendSchedule"));
  if (!curve) throw CInvalidParameterError(kDividendsNotACurveText, kWarrantSource);
  return curve;
}

int32_t CapStepsInWizard(const CWorksheetCall& call, int32_t steps, int32_t cap) noexcept {
  return steps > cap && call.InWizard() ? cap : steps;
}

void CheckSteps(int32_t steps) {
  if (steps < 1) throw CInvalidParameterError(STR_StepsLessThanOne, kVanillaFamily.source);
  if (steps > qvmod::vanilla::kVanillaMaxSteps) throw CInvalidParameterError(kTooManyStepsText, kVanillaFamily.source);
}

const TOutputTable& PriceOutputs(int32_t figureCount) {
  return figureCount == qvmod::vanilla::kFiguresWithPhi ? kSevenFigures : kSixFigures;
}

void ShowFlagOutOfRange(CWorksheetCall& call, const char* text) {
  if (call.InWizard())
    call.Result().SetError(xlerrValue);
  else
    call.ShowText(text);
}

void ShowFigureVector(CWorksheetCall& call, const std::vector<double>& figures) {
  if (figures.empty()) throw CInvalidParameterError(kNoFiguresText, kVanillaFamily.source);
  call.ShowColumn(figures.data(), figures.size());
}

}  // namespace vanillafe
}  // namespace quorvane
