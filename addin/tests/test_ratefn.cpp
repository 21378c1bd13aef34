// The rate and curve functions against hand computations from the library's conventions
// (common/RATES.md): zero rates are annually compounded actual/365, DF = (1 + r)^(-d/365);
// a forward rate is simple, F = (DF(start) / DF(end) - 1) * year / days; a rate with n
// periods a year grows as (1 + r/n)^(n t), a continuous one as exp(r t).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FunctionRows.h"
#include "RateFunctions.h"
#include "UtilityEntries.h"
#include "test_readers_sheet.h"
#include "tovic/Strings.h"

namespace {

using namespace readertest;
using quorvane::ConvertCompoundedRate;

CXlValue Result(XLOPER* returned) { return CXlValue(*returned); }

IPeriodFrequencyPtr Freq(int32_t code) { return GetFrequencyEx(code, true, true, true); }
IDaysBasisPtr Basis(int32_t worksheetCode) { return CDaysBasisFactory::GetDaysBasis(worksheetCode - 1, 4); }

// ---- conversion -----------------------------------------------------------------------------

TEST(RateConversion, HandComputedConversions)
{
  const double r = 0.05;
  struct Case {
    const char* what;
    int32_t fIn, bIn, fOut, bOut;
    double expected;
  } cases[] = {
      {"same conventions: unchanged", 2, 4, 2, 4, r},
      {"annual to continuous", 1, 4, 8, 4, std::log(1.05)},
      {"continuous to annual", 8, 4, 1, 4, std::exp(0.05) - 1.0},
      {"semi-annual to annual", 2, 4, 1, 4, 1.025 * 1.025 - 1.0},
      // The day count enters only through the periods a year: no rescaling.
      {"semi-annual Act/365 to annual Act/360", 2, 4, 1, 3, 1.025 * 1.025 - 1.0},
      {"annual 30/360 to annual Act/365: same periods, same value", 1, 1, 1, 4, r},
      {"quarterly to monthly", 3, 4, 4, 4, 12.0 * (std::pow(1.0125, 4.0 / 12.0) - 1.0)},
      {"continuous to semi-annual", 8, 4, 2, 4, 2.0 * (std::exp(0.025) - 1.0)},
      {"semi-annual to continuous", 2, 4, 8, 3, 2.0 * std::log(1.025)},
      // Daily periods are the basis year's days (2001: 365 actual, 360 on Act/360).
      {"daily Act/360 to daily Act/365", 6, 3, 6, 4, 365.0 * (std::pow(1.0 + r / 360.0, 360.0 / 365.0) - 1.0)},
      {"daily Act/365 to annual", 6, 4, 1, 4, std::pow(1.0 + r / 365.0, 365.0) - 1.0},
      {"continuous to continuous across bases", 8, 3, 8, 4, r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(ConvertCompoundedRate(r, Freq(c.fIn), Basis(c.bIn), Freq(c.fOut), Basis(c.bOut)),
                c.expected, 1e-15);
  }
  // Exactly unchanged, not merely close.
  EXPECT_EQ(0.05, ConvertCompoundedRate(0.05, Freq(3), Basis(5), Freq(3), Basis(5)));
}

TEST(RateConversion, RoundTripSemiAnnualAct365ToAnnualAct360)
{
  const double semi = 0.0437;
  const double annual = ConvertCompoundedRate(semi, Freq(2), Basis(4), Freq(1), Basis(3));
  EXPECT_NEAR(annual, std::pow(1.0 + semi / 2.0, 2.0) - 1.0, 1e-15);
  EXPECT_NEAR(ConvertCompoundedRate(annual, Freq(1), Basis(3), Freq(2), Basis(4)), semi, 1e-15);
}

TEST(RateConversion, RefusesWhatHasNoFiniteRate)
{
  // A term rate has no periods a year: no conversion, rather than a silent 0.
  for (auto [fIn, fOut] : {std::pair{0, 1}, {1, 0}, {0, 8}, {8, 0}, {0, 2}}) {
    SCOPED_TRACE(std::to_string(fIn) + " -> " + std::to_string(fOut));
    int32_t code = 0;
    const std::string m = MessageOf(
        [&] { ConvertCompoundedRate(0.05, Freq(fIn), Basis(4), Freq(fOut), Basis(4)); }, &code);
    EXPECT_EQ(1, code);
    EXPECT_EQ(0u, m.find("Error - ")) << m;
  }
  // ln of a negative growth.
  EXPECT_NE("<no error>", MessageOf([] { ConvertCompoundedRate(-1.5, Freq(1), Basis(4), Freq(8), Basis(4)); }));
  // A negative growth to a fractional power.
  EXPECT_NE("<no error>", MessageOf([] { ConvertCompoundedRate(-2.5, Freq(1), Basis(4), Freq(2), Basis(4)); }));
}

// A rate whose one period's growth 1 + r/n is not positive is impossible: refused by the
// conversion as by every curve, never squared or rooted into a figure. Just above the
// floor the textbook conversion nOut((1 + r/nIn)^(nIn/nOut) - 1) still applies.
TEST(RateConversion, ImpossibleRatesAreRefusedAtTheCurvesFloor)
{
  const struct {
    double rate;
    int32_t fIn, fOut;
    bool refused;
    double expected;
  } table[] = {
      {-3.0, 2, 1, true, 0},  // (1 - 1.5)^2 - 1 would be -0.75
      {-2.0, 2, 2, true, 0},  // refused even where it would pass unchanged
      {-1.0, 1, 8, true, 0},
      {-1.5, 1, 2, true, 0},
      {-12.5, 4, 1, true, 0},
      {-1.99, 2, 1, false, std::pow(1.0 - 0.995, 2.0) - 1.0},
      {-0.99, 1, 2, false, 2.0 * (std::sqrt(0.01) - 1.0)},
      {-5.0, 8, 1, false, std::exp(-5.0) - 1.0},  // continuous: no floor
  };
  for (const auto& row : table) {
    SCOPED_TRACE(std::to_string(row.rate) + ": " + std::to_string(row.fIn) + " -> " + std::to_string(row.fOut));
    if (row.refused) {
      const std::string m =
          MessageOf([&] { ConvertCompoundedRate(row.rate, Freq(row.fIn), Basis(4), Freq(row.fOut), Basis(4)); });
      EXPECT_EQ(0u, m.find("Error - the rate ")) << m;
    } else {
      EXPECT_NEAR(row.expected, ConvertCompoundedRate(row.rate, Freq(row.fIn), Basis(4), Freq(row.fOut), Basis(4)),
                  1e-14);
    }
  }
}

TEST(RateConversion, WorksheetEntryAndItsMessages)
{
  FakeSheet sheet;
  EXPECT_NEAR(Result(oConvertRate(0.05, 2, 4, 1, 3)).AsNumber(), 0.050625, 1e-15);
  // Codes are the library's to refuse; the message shows, in the dialog too.
  const std::string badBasis = Result(oConvertRate(0.05, 1, 14, 1, 4)).AsText();
  EXPECT_EQ(0u, badBasis.find("Error - ")) << badBasis;
  EXPECT_EQ(0u, Result(oConvertRate(0.05, 9, 4, 1, 4)).AsText().find("Error - "));
  sheet.SetWizard(true);
  EXPECT_EQ(badBasis, Result(oConvertRate(0.05, 1, 14, 1, 4)).AsText());
}

// ---- forward rate agreement -------------------------------------------------------------------

TEST(ForwardRateAgreement, HandComputedValues)
{
  const double settle = 45000, maturity = 45182;  // 182 days
  struct Case {
    double contract, riskfree;
    int32_t basis;
    double yearDays;
  } cases[] = {{0.05, 0.06, 3, 360.0}, {0.07, 0.04, 4, 365.0}, {0.0, 0.03, 9, 364.0}};
  for (const Case& c : cases) {
    const double r = std::log(1.0 + c.riskfree), k = std::log(1.0 + c.contract);
    const double t = 182.0 / c.yearDays;
    EXPECT_NEAR(quorvane::ForwardRateAgreementValue(settle, maturity, c.contract, c.riskfree, c.basis),
                (r - k) * t / (1.0 + r * t), 1e-15)
        << c.basis;
  }
  EXPECT_EQ(0.0, quorvane::ForwardRateAgreementValue(settle, maturity, 0.05, 0.05, 4));
}

TEST(ForwardRateAgreement, Messages)
{
  FakeSheet sheet;
  CXlValue settle(45000.0), maturity(45182.0);
  EXPECT_EQ("Error - the Riskfree Rate cannot be less than zero",
            Result(oFRA(&settle, &maturity, 0.05, -0.01, 4)).AsText());
  EXPECT_EQ(STR_InvalidAccrualBasis, Result(oFRA(&settle, &maturity, 0.05, 0.05, 14)).AsText());
  CXlValue text("abc");
  EXPECT_EQ(readertest::InvalidDateFor("SettlementDate"), Result(oFRA(&text, &maturity, 0.05, 0.05, 4)).AsText());
  // A period that ends before it starts, or on the day it starts (at a later time of that
  // day too: the day counts see whole days), has no value: refused, where it gave
  // 0.0012289 and 0.
  for (double end : {44909.0, 44999.0, 45000.0, 45000.5}) {
    CXlValue before(end);
    EXPECT_EQ("Error - the MaturityDate must be after the SettlementDate",
              Result(oFRA(&settle, &before, 0.04, 0.035, 3)).AsText())
        << end;
  }
  // The date text is read through the host.
  CXlValue settleText("2023/03/15");
  EXPECT_NEAR(Result(oFRA(&settleText, &maturity, 0.05, 0.06, 4)).AsNumber(),
              quorvane::ForwardRateAgreementValue(CTamberDate(2023, 3, 15).GetSerial(), 45182.0, 0.05, 0.06, 4),
              1e-15);
}

// ---- least squares and extrapolation ----------------------------------------------------------

TEST(LinearRegression, FitsAndDegenerateCases)
{
  double slope = 9, intercept = 9;
  quorvane::CLinearRegression line({{0, 1}, {1, 3}, {2, 5}, {3, 7}});
  line.GetLine(slope, intercept);
  EXPECT_NEAR(2.0, slope, 1e-15);
  EXPECT_NEAR(1.0, intercept, 1e-15);
  // (0,0), (1,1), (2,0): slope 0, intercept the mean 1/3.
  line.AddPoints({{0, 0}, {1, 1}, {2, 0}});
  line.GetLine(slope, intercept);
  EXPECT_NEAR(0.0, slope, 1e-15);
  EXPECT_NEAR(1.0 / 3.0, intercept, 1e-15);
  EXPECT_EQ(3u, line.Points().size());
  // One x only: no slope; the intercept is the mean of y.
  line.AddPoints({{5, 1}, {5, 2}});
  line.GetLine(slope, intercept);
  EXPECT_EQ(0.0, slope);
  EXPECT_NEAR(1.5, intercept, 1e-15);
  line.AddPoints({});
  line.GetLine(slope, intercept);
  EXPECT_EQ(0.0, slope);
  EXPECT_EQ(0.0, intercept);
}

boost::shared_ptr<CRateCurve> FxCurve(double base, std::vector<std::pair<double, double>> rows)
{
  boost::shared_ptr<CRateCurve> c(new CRateCurve(CTamberDate(base)));
  for (auto [d, v] : rows) c->Add(CTamberDate(d), v);
  return c;
}

TEST(FxExtrapolation, ContinuesALinearCurve)
{
  // FX rate 1.20 + 0.0001 per day from 1 January 2024 (serial 45292) for two years.
  const double v = CTamberDate(2024, 1, 1).GetSerial();
  auto curve = FxCurve(v, {{v, 1.20}, {v + 731, 1.20 + 0.0731}});
  const auto points = quorvane::ExtrapolateFxCurve(*curve, v, 4, 3);  // monthly
  ASSERT_EQ(3u, points.size());
  // Months after the last date, 1 January 2026.
  const double expectedDates[] = {CTamberDate(2026, 2, 1).GetSerial(), CTamberDate(2026, 3, 1).GetSerial(),
                                  CTamberDate(2026, 4, 1).GetSerial()};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(expectedDates[k], points[k].date);
    EXPECT_NEAR(1.20 + 0.0001 * (expectedDates[k] - v), points[k].rate, 1e-12);
  }
}

TEST(FxExtrapolation, NoPointsBeforeTheLastDateGivesTheSpot)
{
  const double v = 45000;
  // The last date comes before the first quarterly period start.
  auto curve = FxCurve(v, {{v, 1.5}, {v + 30, 1.6}});
  const auto points = quorvane::ExtrapolateFxCurve(*curve, v, 3, 4);
  ASSERT_EQ(4u, points.size());
  for (const auto& p : points) EXPECT_EQ(1.5, p.rate);
  EXPECT_EQ(GetFrequency(3)->GetNthNextPeriodStartDate(CTamberDate(v + 30), 1).GetSerial(), points[0].date);
}

TEST(FxExtrapolation, CountAndFrequencyAreChecked)
{
  auto curve = FxCurve(45000, {{45000, 1.5}, {45400, 1.6}});
  EXPECT_EQ("Error - Count must be between 1 and 1048576, inclusive",
            MessageOf([&] { quorvane::ExtrapolateFxCurve(*curve, 45000, 4, 0); }));
  EXPECT_NE("<no error>", MessageOf([&] { quorvane::ExtrapolateFxCurve(*curve, 45000, 9, 2); }));
  // Daily steps past the last day of 9999 are not dates: a message, no table.
  auto late = FxCurve(2958000, {{2958000, 1.5}, {2958400, 1.6}});
  EXPECT_EQ(0u, MessageOf([&] { quorvane::ExtrapolateFxCurve(*late, 2958000, 6, 100); }).find("Error - "));
}

TEST(FxExtrapolation, WorksheetEntry)
{
  FakeSheet sheet;
  // Rates rising 0.0001 a day over two years, monthly points.
  sheet.PutRows(0, 0, {{Num(45000), Num(1.20)}, {Num(45730), Num(1.273)}});
  CXlValue value(45000.0), range = FakeSheet::Ref(0, 0, 1, 1), one(1.2);
  const CXlValue table = Result(oExtrapFx(&value, &range, 4, 2));
  ASSERT_TRUE(table.IsArray());
  ASSERT_EQ(2, table.Rows());
  ASSERT_EQ(2, table.Cols());
  const double d1 = GetFrequency(4)->GetNthNextPeriodStartDate(CTamberDate(45730.0), 1).GetSerial();
  EXPECT_EQ(d1, table.Cell(0, 0).AsNumber());
  EXPECT_NEAR(1.20 + 0.0001 * (d1 - 45000), table.Cell(0, 1).AsNumber(), 1e-12);
  EXPECT_EQ("Error - the FX Curve must be a range of dates and rates two columns wide",
            Result(oExtrapFx(&value, &one, 1, 2)).AsText());
}

// ---- curves: discount factors, forward rates, rates -------------------------------------------

// A two-point zero curve from 45000: day 182 at 4%, day 547 at 5%.
class CurveFunctions : public ::testing::Test {
 protected:
  void SetUp() override
  {
    sheet_.PutRows(0, 0, {{Num(45182), Num(0.04)}, {Num(45547), Num(0.05)}});
  }
  // Hand discount factor from 45000 with rates interpolated linearly in days, held
  // flat outside the rows.
  static double HandDf(double day)
  {
    double r = day <= 182 ? 0.04 : day >= 547 ? 0.05 : 0.04 + 0.01 * (day - 182) / 365.0;
    return std::pow(1.0 + r, -day / 365.0);
  }
  double Df(double maturity, int32_t interp)
  {
    CXlValue v(45000.0), m(maturity), curve = FakeSheet::Ref(0, 0, 1, 1);
    const CXlValue r = Result(oGetDiscountFactor(&v, &m, &curve, interp));
    EXPECT_TRUE(r.IsNumber()) << r.AsText();
    return r.AsNumber();
  }
  CXlValue Fwd(double value, double start, double end, int32_t basis, const CXlValue& curve,
               int32_t interp = 1)
  {
    CXlValue v(value), s(start), e(end), c(curve);
    return Result(oGetFwdRate(&v, &s, &e, basis, &c, interp));
  }
  FakeSheet sheet_;
  CXlValue curve_ = FakeSheet::Ref(0, 0, 1, 1);
};

TEST_F(CurveFunctions, DiscountFactorsFromATwoPointCurve)
{
  for (double day : {182.0, 300.0, 365.0, 547.0, 100.0, 700.0}) {
    SCOPED_TRACE(day);
    EXPECT_NEAR(HandDf(day), Df(45000 + day, 1), 1e-14);
    // Any InterpMethod but 2 interpolates rates.
    EXPECT_EQ(Df(45000 + day, 1), Df(45000 + day, 3));
  }
  // InterpMethod 2: discount factors linear in days between the rows.
  const double df1 = std::pow(1.04, -182.0 / 365.0), df2 = std::pow(1.05, -547.0 / 365.0);
  EXPECT_NEAR(df1 + (df2 - df1) * (365.0 - 182.0) / 365.0, Df(45365, 2), 1e-14);
  EXPECT_NE(Df(45365, 1), Df(45365, 2));
}

TEST_F(CurveFunctions, DiscountFactorNeedsACurveRange)
{
  CXlValue v(45000.0), m(45365.0), flat(0.05);
  EXPECT_EQ("Error - an invalid value was supplied for the ZeroCurve: this function takes a range of rows of date and "
            "rate, not a single rate",
            Result(oGetDiscountFactor(&v, &m, &flat, 1)).AsText());
  sheet_.SetWizard(true);
  EXPECT_EQ(xlerrValue, Result(oGetDiscountFactor(&v, &m, &flat, 1)).ErrorCode());
}

TEST_F(CurveFunctions, ForwardRateIsConsistentWithTheDiscountFactors)
{
  // Act/365 (code 4) and Act/360 (code 3) over 45200 to 45500 (300 days).
  for (auto [basis, year] : {std::pair{4, 365.0}, {3, 360.0}}) {
    const CXlValue f = Fwd(45000, 45200, 45500, basis, curve_);
    ASSERT_TRUE(f.IsNumber()) << f.AsText();
    EXPECT_NEAR((HandDf(200) / HandDf(500) - 1.0) * year / 300.0, f.AsNumber(), 1e-13) << basis;
    EXPECT_NEAR((Df(45200, 1) / Df(45500, 1) - 1.0) * year / 300.0, f.AsNumber(), 1e-13) << basis;
  }
  // Interpolating discount factors changes the forward rate accordingly.
  const CXlValue byDf = Fwd(45000, 45200, 45500, 4, curve_, 2);
  EXPECT_NEAR((Df(45200, 2) / Df(45500, 2) - 1.0) * 365.0 / 300.0, byDf.AsNumber(), 1e-13);
}

TEST_F(CurveFunctions, ForwardRateChecksInOrder)
{
  struct Case {
    double value, start, end;
    const char* message;
  } cases[] = {
      {0, 45200, 45300, "Error - All dates must be greater than 0"},
      {45000, 45200, 0.5, "Error - All dates must be greater than 0"},
      // Period End before the value-date rule.
      {45300, 45300, 45300, "Error - The Period End date must be greater than the Period Start date"},
      {45200, 45200, 45300, "Error - The Value Date must be less than the Period Start date"},
      {45000, 45100, 45300, "Error - The rate period occurs prior to the first rate in the curve"},
      {45000, 45200, 45548, "Error - The rate period occurs after the last rate in the curve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.message, Fwd(c.value, c.start, c.end, 4, curve_).AsText());
  }
  // Ending on the last row is accepted, and starting on the first.
  EXPECT_TRUE(Fwd(45000, 45182, 45547, 4, curve_).IsNumber());
  // One number is no curve; a curve of no usable rows neither: each says so, where a bare
  // #VALUE! told nothing.
  EXPECT_EQ(quorvane::kForwardRatesNotACurveText, Fwd(45000, 45200, 45300, 4, CXlValue(0.05)).AsText());
  sheet_.PutRows(5, 0, {{Text("x"), Text("y")}, {Text("x"), Text("y")}});
  EXPECT_EQ(quorvane::kForwardRatesEmptyText, Fwd(45000, 45200, 45300, 4, FakeSheet::Ref(5, 0, 6, 1)).AsText());
  // In the dialog every failure is #VALUE!.
  sheet_.SetWizard(true);
  EXPECT_EQ(xlerrValue, Fwd(45300, 45300, 45300, 4, curve_).ErrorCode());
}

TEST_F(CurveFunctions, RateOffACurveOfDates)
{
  sheet_.Put(4, 4, Num(45300));
  sheet_.Put(4, 5, Text("2024/05/01"));
  CXlValue oneCell = FakeSheet::Ref(4, 4, 4, 4), textCell = FakeSheet::Ref(4, 5, 4, 5), flat(0.031);
  // Rates interpolated linearly between the dated rows.
  EXPECT_NEAR(0.04 + 0.01 * (45300 - 45182) / 365.0, Result(oGetRate(&oneCell, &curve_)).AsNumber(), 1e-15);
  const double may1 = CTamberDate(2024, 5, 1).GetSerial();
  EXPECT_NEAR(0.04 + 0.01 * (may1 - 45182) / 365.0, Result(oGetRate(&textCell, &curve_)).AsNumber(), 1e-15);
  CXlValue number(45000.0);
  EXPECT_EQ(0.04, Result(oGetRate(&number, &curve_)).AsNumber());  // held flat before
  EXPECT_EQ(0.031, Result(oGetRate(&number, &flat)).AsNumber());
  // A date range of two cells is not a date; messages show in the dialog too.
  CXlValue twoCells = FakeSheet::Ref(4, 4, 4, 5);
  sheet_.SetWizard(true);
  EXPECT_EQ("Error - An invalid date value was supplied", Result(oGetRate(&twoCells, &curve_)).AsText());
}

TEST_F(CurveFunctions, ShiftOfOneNumberAndTheMissingCallingRange)
{
  CXlValue v(45000.0), flat(0.05);
  EXPECT_NEAR(0.0525, Result(oShiftZC(&v, 25, &flat)).AsNumber(), 1e-15);
  // One number stands for a zero curve: the floor of the curve's rows holds for it, before
  // and after the shift.
  CXlValue minus100(-1.0), minus99(-0.99);
  EXPECT_EQ("Error - a Zero Curve rate must be greater than -100% (the ZeroCurve, given as one rate)",
            Result(oShiftZC(&v, 0, &minus100)).AsText());
  EXPECT_EQ("Error - a Zero Curve rate must be greater than -100% (the RateCurve, given as one rate)",
            Result(oGetRate(&v, &minus100)).AsText());
  EXPECT_EQ(-0.99, Result(oGetRate(&v, &minus99)).AsNumber());
  EXPECT_EQ("Error - the shift takes a Zero Curve rate to or below -100%", Result(oShiftZC(&v, -100, &minus99)).AsText());
  EXPECT_EQ("Error - the shift takes a Zero Curve rate to or below -100%", Result(oShiftZC(&v, -10500, &flat)).AsText());
  // This host names no caller: a curve cannot be sized.
  EXPECT_EQ("Error - unable to get a reference to the Excel workbook range this function was called from",
            Result(oShiftZC(&v, 25, &curve_)).AsText());
}

}  // namespace
