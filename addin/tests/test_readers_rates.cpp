// The rate, curve and schedule readers and the code validators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "FunctionRows.h"
#include "test_readers_sheet.h"
#include "tovic/Interpolation.h"
#include "tovic/Registry.h"
#include "tovic/ZeroCurve.h"

using namespace readertest;

namespace {

// Serial 40000 is the origin for the other dates, so 40100 is 100 days on and 40365 is one 365-day
// year. The margin, past reset and notional readers take the same day as a plain integer instead.
const CTamberDate kBase(40000.0);

// The test framework builds a new fixture for each test, so rows put on the sheet by one test are
// never seen by another. Several tests rely on this when they read a range nothing has been put on
// and expect it to be blank.
class RateReaders : public ::testing::Test {
 protected:
  // Cells are addressed by row and column from zero. FakeSheet::Ref takes first row, first column,
  // last row, last column, all inclusive, so Ref(0, 0, 3, 1) is four rows by two columns.
  FakeSheet sheet;
};

// ---- rates ----

TEST_F(RateReaders, RateArgumentFlatAndCurve)
{
  // A lone number becomes a flat CRate rather than a one-point curve, so the same rate applies on
  // each date.
  boost::shared_ptr<IRate> flat = ReadRateArgument(Num(0.05), kBase);
  ASSERT_TRUE(boost::dynamic_pointer_cast<CRate>(flat));
  EXPECT_DOUBLE_EQ(flat->Rate(kBase), 0.05);
  // Annually compounded actual/365: one year of 365 days discounts by 1 / 1.05.
  EXPECT_NEAR(flat->DiscountFactor(kBase, CTamberDate(40365.0)), 1.0 / 1.05, 1e-12);
  // The continuous form discounts by exp(-r t).
  EXPECT_NEAR(ReadRateArgument(Num(0.05), kBase, true)->DiscountFactor(kBase, CTamberDate(40365.0)),
              std::exp(-0.05), 1e-12);

  // The heading row and the blank row in the middle are passed over without an error, so four rows
  // on the sheet give two points.
  sheet.PutRows(0, 0, {{Text("Date"), Text("Rate")}, {Num(40100), Num(0.04)}, {Nil(), Nil()}, {Num(40300), Num(0.06)}});
  boost::shared_ptr<CRateCurve> curve =
      boost::dynamic_pointer_cast<CRateCurve>(ReadRateArgument(FakeSheet::Ref(0, 0, 3, 1), kBase));
  // A failed cast gives a null pointer, so the test has to stop here rather than go on to
  // dereference it.
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->Count(), 2);
  // 40200 is halfway from 40100 to 40300, so the rate is 0.04 + 0.5 * (0.06 - 0.04) = 0.05.
  EXPECT_NEAR(curve->Rate(CTamberDate(40200.0)), 0.05, 1e-12);  // linear between the rows
  EXPECT_TRUE(boost::dynamic_pointer_cast<BestFitInterpolationMethod>(curve->GetEndExtrapolation()));
}

TEST_F(RateReaders, RateArgumentRefusals)
{
  const char* invalid =
      "Error - an invalid value was supplied for the Rate Curve.  Rate Curves can only contain dates and numeric values";
  const char* shape = "Error - Rate Curves must be entered as either a single cell, or a range of cells two columns wide";
  // The cells hold valid numbers, so the ranges over them in the cases below are refused for their
  // width and not for their contents.
  sheet.PutRows(0, 0, {{Num(0.01)}, {Num(0.02)}, {Num(0.03)}});
  sheet.Put(0, 5, Text("x"));
  struct Case { CXlValue value; const char* message; };
  // A value that is neither a number nor a range of several cells gets the first message, and that
  // includes an array constant of one number. A wrong width gets the second, as does a two-column
  // array constant, which this reader does not take as a curve. The last range has the right width
  // but is blank, so it fails only once no row has been found.
  const Case cases[] = {
      {Missing(), invalid},
      {Text("5%"), invalid},
      {Array({{Num(0.05)}}), invalid},
      {FakeSheet::Ref(0, 5, 0, 5), invalid},
      {FakeSheet::Ref(0, 0, 2, 0), shape},
      {FakeSheet::Ref(0, 0, 2, 2), shape},
      {Array({{Num(40100), Num(0.05)}, {Num(40200), Num(0.06)}}), shape},
      {FakeSheet::Ref(10, 0, 12, 1), "Error - you must specify at least one value in a Rate Curve"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf([&] { ReadRateArgument(c.value, kBase); }), c.message);
}

TEST_F(RateReaders, DividendSchedule)
{
  // Nothing is on the sheet yet. A blank range is a valid dividend schedule with no payments,
  // whereas ReadRateArgument refuses a blank range.
  boost::shared_ptr<CRateCurve> empty =
      boost::dynamic_pointer_cast<CRateCurve>(ReadDividendSchedule(FakeSheet::Ref(0, 0, 2, 1), kBase));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->IsEmpty());
  sheet.PutRows(0, 0, {{Num(40100), Num(1.5)}, {Num(40200), Num(2.0)}});
  boost::shared_ptr<CRateCurve> paid =
      boost::dynamic_pointer_cast<CRateCurve>(ReadDividendSchedule(FakeSheet::Ref(0, 0, 1, 1), kBase));
  ASSERT_TRUE(paid);
  // An amount counts only on its own date. A rate curve over the same rows would interpolate to
  // 1.75 on 40150, where this one gives 0.
  EXPECT_DOUBLE_EQ(paid->Rate(CTamberDate(40200.0)), 2.0);
  EXPECT_DOUBLE_EQ(paid->Rate(CTamberDate(40150.0)), 0.0);  // nothing paid between dates
  // A single number is taken as a flat rate, as ReadRateArgument does.
  EXPECT_DOUBLE_EQ(ReadDividendSchedule(Num(0.02), kBase)->Rate(kBase), 0.02);
  // Text, a missing argument, a range three columns wide and an array constant all share one
  // message, so unlike rate curves a wrong width has no text of its own.
  for (const CXlValue& bad : {Text("x"), Missing(), FakeSheet::Ref(0, 0, 1, 2), Array({{Num(1), Num(2)}})})
    EXPECT_EQ(MessageOf([&] { ReadDividendSchedule(bad, kBase); }),
              "Error - an invalid value was supplied for the Dividend Schedule");
}

// A reader told the argument's name puts it in each of its messages.
TEST_F(RateReaders, NamedReadersNameTheirArgument)
{
  sheet.PutRows(0, 0, {{Num(0.01)}, {Num(0.02)}, {Num(0.03)}});
  // Each case carries its own call because the readers differ in their parameters. The label in
  // what is printed on failure to tell which case broke.
  struct Case {
    const char* what;
    std::function<void()> read;
    const char* message;
  };
  // The name is the last argument of each reader. Besides replacing the general term, it selects
  // fuller wording that says what may be entered, so these texts differ from the unnamed ones in
  // more than the name.
  const Case cases[] = {
      {"rate not a number", [] { ReadRateArgument(Text("5%"), kBase, false, "Spot"); },
       "Error - an invalid value was supplied for the Spot.  Enter a number, or a range of dates and numbers two "
       "columns wide"},
      {"rate one column", [] { ReadRateArgument(FakeSheet::Ref(0, 0, 2, 0), kBase, false, "Spot"); },
       "Error - the Spot must be entered as either a single cell, or a range of cells two columns wide"},
      {"rate no rows", [] { ReadRateArgument(FakeSheet::Ref(10, 0, 12, 1), kBase, false, "Spot"); },
       "Error - you must specify at least one date and value in the Spot"},
      {"dividends not a number", [] { ReadDividendSchedule(Text("x"), kBase, "Dividends"); },
       "Error - an invalid value was supplied for the Dividends.  Enter a number, or a range of dates and amounts "
       "two columns wide"},
      {"zero curve not a number", [] { ReadZeroCurve(Text("x"), kBase, false, "RiskFree"); },
       "Error - an invalid value was supplied for the RiskFree: enter one rate, or a range of rows of date and rate"},
      {"zero curve one column", [] { ReadZeroCurve(FakeSheet::Ref(0, 0, 2, 0), kBase, false, "RiskFree"); },
       "Error - the RiskFree range is not a valid size for a zero curve: it must be 2 columns wide (date, rate) or 3 "
       "(date, rate, discount factor)"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.read), c.message) << c.what;
}

// ---- zero curves ----

TEST_F(RateReaders, ZeroCurveRows)
{
  // Day indices count whole days from the whole base day: 40000.6 is day 1 from 39999.9.
  sheet.PutRows(0, 0, {{Num(40000.6), Num(0.03), Nil()},
                       {Text("note"), Num(0.5), Num(0.5)},
                       {Num(40365), Nil(), Num(0.95)},
                       {Num(40730), Num(0.05), Num(0.9)},
                       {Num(40800), Nil(), Nil()}});
  // Five rows give three. The second is dropped because its date is text, although its other cells
  // are numbers, and the last because it has neither a rate nor a discount factor. Either one of
  // the two is enough to keep a row.
  boost::shared_ptr<CZeroCurve> zc = boost::dynamic_pointer_cast<CZeroCurve>(
      ReadZeroCurve(FakeSheet::Ref(0, 0, 4, 2), CTamberDate(39999.9)));
  ASSERT_TRUE(zc);
  ASSERT_EQ(zc->Count(), 3);
  EXPECT_EQ(zc->GetRow(0).GetDayIndex(), 1);
  // 40365 less the whole base day 39999 is 366. Had the fraction .9 been kept, the difference
  // would be 365.1 and the index could come out one lower.
  EXPECT_EQ(zc->GetRow(1).GetDayIndex(), 366);
  // This row has no rate on the sheet, so the factor must be kept as entered.
  EXPECT_DOUBLE_EQ(zc->GetRow(1).GetDiscountFactor(), 0.95);
  EXPECT_DOUBLE_EQ(zc->GetRow(2).GetRate(), 0.05);
  // When a row has both, neither is worked out from the other: 5% compounded annually over 731
  // days would give about 0.907, not the 0.9 entered.
  EXPECT_DOUBLE_EQ(zc->GetRow(2).GetDiscountFactor(), 0.9);
  // Held flat beyond both ends.
  EXPECT_DOUBLE_EQ(zc->RateAtDay(5000), zc->RateAtDay(731));

  // Rows of text give an empty curve, not an error.
  sheet.PutRows(10, 0, {{Text("a"), Text("b")}, {Text("c"), Text("d")}});
  boost::shared_ptr<CZeroCurve> none =
      boost::dynamic_pointer_cast<CZeroCurve>(ReadZeroCurve(FakeSheet::Ref(10, 0, 11, 1), kBase));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsEmpty());
  // A single number gives a flat CRate here too, not a CZeroCurve with one row.
  EXPECT_TRUE(boost::dynamic_pointer_cast<CRate>(ReadZeroCurve(Num(0.04), kBase)));
}

// The readers pass the user's interpolate-rates setting to each curve they build: 0 (as
// ResetInterpolateRates 2 writes it) interpolates discount factors, 1 or none rates.
TEST_F(RateReaders, ZeroCurvesFollowTheInterpolateRatesSetting)
{
  // mkstemp overwrites the six X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char path[] = "/tmp/qv_interp_setting_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the unique name is wanted. The settings code opens the file by its path, so the
  // descriptor is closed at once.
  close(fd);
  const char* old = std::getenv("QUORVANE_SETTINGS");
  // The value is copied before setenv runs, since the pointer from getenv may no longer be valid
  // after the variable changes. From then on old is only tested for null.
  const std::string previous = old ? old : "";
  setenv("QUORVANE_SETTINGS", path, 1);
  const std::string key = std::string(KEY_QUORVANE) + "\\" + KEY_SETTINGS;

  // Day 0 at 4%, day 730 at 6%: on day 365 rates give 5%, discount factors the rate of
  // the mean of the two factors.
  sheet.PutRows(0, 0, {{Num(40000), Num(0.04)}, {Num(40730), Num(0.06)}});
  // Day 730 is two years of 365 days, so the factor is 1 / 1.06^2, about 0.8900, and the factor on
  // day 0 is 1. Their mean is about 0.9450, against 1 / 1.05, about 0.9524, for interpolated
  // rates. The gap is far wider than the tolerance, so the two methods can't be confused.
  const double df730 = std::pow(1.06, -2.0);
  const double dfMean = 0.5 * (1.0 + df730);
  struct TCase
  {
    int stored;  // -1: no setting
    bool discountFactors;
    double dfAtDay365;
  };
  // The case without a setting must come first, because a value written by one case stays in the
  // file for those after it.
  const TCase cases[] = {{-1, false, 1.0 / 1.05}, {0, true, dfMean}, {1, false, 1.0 / 1.05}};
  for (const TCase& c : cases)
  {
    if (c.stored >= 0)
      CRegistry::WriteLongValue(key, KEY_INTERPOLATE_RATES, c.stored);
    // Called for its effect, with the result dropped. It has to come after the write and before
    // the curve is built, so that the reader goes by the new setting and not by one picked up
    // earlier.
    GetInterpolateRates(true);
    const boost::shared_ptr<CZeroCurve> curve = ReadZeroCurveRange(FakeSheet::Ref(0, 0, 1, 1), kBase);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->GetInterpolateDiscountFactors(), c.discountFactors) << c.stored;
    EXPECT_NEAR(curve->DiscountFactorAtDay(365), c.dfAtDay365, 1e-14) << c.stored;
  }

  // A variable that was unset is removed again rather than set to an empty string, because the two
  // are different states for whoever reads it next.
  if (old)
    setenv("QUORVANE_SETTINGS", previous.c_str(), 1);
  else
    unsetenv("QUORVANE_SETTINGS");
  std::remove(path);
  // This comes after the variable is restored, so that later tests don't go on with the last value
  // this test stored.
  GetInterpolateRates(true);
}

TEST_F(RateReaders, ZeroCurveDiscountFactorOfOneNeedsARate)
{
  // The first row is on the base date, where the discount factor is 1 whatever the rate. No rate
  // can be worked out from it, so the row needs one of its own.
  sheet.PutRows(0, 0, {{Num(40000), Nil(), Num(1.0)}, {Num(40365), Num(0.05), Nil()}});
  int32_t code = 0;
  EXPECT_EQ(MessageOf([&] { ReadZeroCurve(FakeSheet::Ref(0, 0, 1, 2), kBase); }, &code),
            "Error - if you have an entry in the Zero Curve with a discount factor of 1, you must also specify the rate for that entry");
  EXPECT_EQ(code, 9);
  // Filling in the missing rate is the only change, and the same range is then accepted with both
  // rows counted.
  sheet.Put(0, 1, Num(0.05));
  EXPECT_EQ(boost::dynamic_pointer_cast<CZeroCurve>(ReadZeroCurve(FakeSheet::Ref(0, 0, 1, 2), kBase))->Count(), 2);
}

// Each refusal says what the reader takes: one rate or a range of rows where a number is a
// flat curve, the range alone where it is not, and why an array constant is no curve.
TEST_F(RateReaders, ZeroCurveRefusalsAreZeroCurveErrorsAndSayWhatIsTaken)
{
  const std::string invalid = "Error - an invalid value was supplied for the Zero Curve: ";
  const std::string rateOrRows = invalid + "enter one rate, or a range of rows of date and rate";
  const std::string rows = invalid + "enter a range of rows of date and rate";
  const std::string notARate = invalid + "this function takes a range of rows of date and rate, not a single rate";
  const std::string array = invalid + "an array constant is not read as a zero curve; enter ";
  const std::string size = "Error - the Zero Curve range is not a valid size for a zero curve: it must be 2 columns "
                           "wide (date, rate) or 3 (date, rate, discount factor)";
  // These are the only filled cells. The ranges starting at (0, 0) below are blank and serve to
  // test the width alone.
  sheet.Put(0, 9, Text("x"));
  sheet.Put(5, 0, Num(1e300));
  sheet.Put(5, 1, Num(0.05));
  sheet.Put(7, 0, Num(0.05));
  // flat is the message from ReadZeroCurve and rangeOnly the one from ReadZeroCurveRange. An empty
  // flat marks a single number, which the first reader takes as a flat curve, so only the second
  // is expected to refuse it.
  struct Case { CXlValue value; std::string flat, rangeOnly; };
  // A reference to one cell is treated like the value in it: (0, 9) gives the same messages as the
  // text, and (7, 0) the same as the number. The date 1e300 is numeric, so its row is not passed
  // over like a row of text but refused as out of range.
  const Case cases[] = {
      {Missing(), rateOrRows, rows},
      {Text("x"), rateOrRows, rows},
      {Num(0.05), "", notARate},
      {Array({{Num(40100), Num(0.05)}, {Num(40200), Num(0.06)}}), array + "one rate, or a range of rows of date and "
       "rate on the sheet", array + "a range of rows of date and rate on the sheet"},
      {Array({{Num(0.05)}}), array + "one rate, or a range of rows of date and rate on the sheet",
       array + "a range of rows of date and rate on the sheet"},
      {FakeSheet::Ref(0, 9, 0, 9), rateOrRows, rows},
      {FakeSheet::Ref(7, 0, 7, 0), "", notARate},
      {FakeSheet::Ref(0, 0, 3, 3), size, size},
      {FakeSheet::Ref(0, 0, 3, 0), size, size},
      {FakeSheet::Ref(5, 0, 5, 1), "Error - a date must be a serial number between 0 and 2958465 (31 December 9999)",
       "Error - a date must be a serial number between 0 and 2958465 (31 December 9999)"},
  };
  for (const Case& c : cases) {
    int32_t code = 0;
    if (!c.flat.empty()) {
      EXPECT_EQ(MessageOf([&] { ReadZeroCurve(c.value, kBase); }, &code), c.flat);
      EXPECT_EQ(code, 9);
    }
    // Cleared so that the 9 checked below has to come from the second reader and can't be left
    // over from the first.
    code = 0;
    EXPECT_EQ(MessageOf([&] { ReadZeroCurveRange(c.value, kBase); }, &code), c.rangeOnly);
    EXPECT_EQ(code, 9);
  }
  // Right width and no rows: the range reader still returns a curve, so blank cells alone are not
  // an error.
  EXPECT_TRUE(ReadZeroCurveRange(FakeSheet::Ref(0, 0, 3, 1), kBase));
}

// The curve readers name the call's argument they read, and say what it takes.
TEST_F(RateReaders, CurveArgumentsOfTheCallAreNamed)
{
  // The second date is earlier than the first. The message counts rows from 1 within the range, so
  // it reports row 2.
  sheet.PutRows(0, 0, {{Num(40100), Num(0.04)}, {Num(40050), Num(0.05)}});
  sheet.PutRows(5, 0, {{Num(40100), Num(-1.5)}});
  // Each argument is a named variable because the table below identifies it by address. The same
  // objects, not copies, must be passed to the readers for the names to be found.
  CXlValue rate(0.04), minus(-2.0), unordered = FakeSheet::Ref(0, 0, 1, 1), floored = FakeSheet::Ref(5, 0, 5, 1),
                       constant = Array({{Num(40100), Num(0.05)}}), one(40100.0), text("x");
  // The pair of nulls ends the table. ZeroCurve appears twice because two different variables
  // stand for that argument in separate cases.
  const quorvane::TArgumentName names[] = {{&rate, "ResetCurve"},  {&minus, "PastRates"},  {&unordered, "ZeroCurve"},
                                           {&floored, "ZeroCurve"}, {&constant, "RiskFree"}, {&one, "ExerciseSchedule"},
                                           {&text, "ExerciseDates"}, {nullptr, nullptr}};
  // No reader is given this object, yet their messages change while it exists, so it must stay in
  // scope until the loop below has finished.
  const quorvane::CArgumentNames call(names);
  struct Case { std::function<void()> read; std::string message; };
  // Where the fault lies in the kind of value, the name replaces the general term. Where it lies
  // in a rate or a date, the general text stays and the argument follows in brackets, with a row
  // number for a range or "given as one rate" for a single number.
  const Case cases[] = {
      {[&] { ReadZeroCurveRange(rate, kBase); },
       "Error - an invalid value was supplied for the ResetCurve: this function takes a range of rows of date and "
       "rate, not a single rate"},
      {[&] { ReadZeroCurve(minus, kBase); },
       "Error - a Zero Curve rate must be greater than -100% (the PastRates, given as one rate)"},
      {[&] { ReadZeroCurve(unordered, kBase); },
       "Error - the dates of the Zero Curve must be in increasing order, without repeats (row 2 of the ZeroCurve)"},
      {[&] { ReadZeroCurveRange(floored, kBase); },
       "Error - a Zero Curve rate must be greater than -100% (row 1 of the ZeroCurve)"},
      {[&] { ReadZeroCurve(constant, kBase); },
       "Error - an invalid value was supplied for the RiskFree: an array constant is not read as a zero curve; "
       "enter one rate, or a range of rows of date and rate on the sheet"},
      {[&] { ReadExerciseSchedule(one, kBase); },
       "Error - an invalid value was supplied for the ExerciseSchedule: enter a range of rows of date and strike, "
       "2 cells wide"},
      {[&] { ReadExerciseDates(text, kBase); },
       "Error - an invalid value was supplied for the ExerciseDates: enter one date, or a range of dates 1 cell "
       "wide"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.read), c.message);
}

// ---- exercise schedules ----

TEST_F(RateReaders, ExerciseDates)
{
  sheet.PutRows(0, 0, {{Num(40100)}, {Text("x")}, {Num(40200)}});
  boost::shared_ptr<CRateCurve> dates = ReadExerciseDates(FakeSheet::Ref(0, 0, 2, 0), kBase);
  // The text row is passed over, so index 1 is the third row of the sheet.
  ASSERT_EQ(dates->Count(), 2);
  EXPECT_EQ(dates->GetDate(1).GetSerial(), 40200.0);
  // A list of dates has no strikes, so the curve holds 0 as the value.
  EXPECT_EQ(dates->GetValue(1), 0.0);
  // One number is read as one date, whereas ReadExerciseSchedule refuses it because a strike would
  // be missing.
  EXPECT_EQ(ReadExerciseDates(Num(40100), kBase)->Count(), 1);
  EXPECT_EQ(MessageOf([&] { ReadExerciseDates(FakeSheet::Ref(0, 0, 2, 1), kBase); }),
            "Error - The Exercise Schedule range is not the correct width.  It must be 1 cell wide");
  EXPECT_EQ(MessageOf([&] { ReadExerciseDates(Text("x"), kBase); }),
            "Error - an invalid value was supplied for the Exercise Schedule");
}

TEST_F(RateReaders, ExerciseScheduleIsAStepSchedule)
{
  sheet.PutRows(0, 0, {{Num(40100), Num(101)}, {Num(40200), Num(100)}});
  boost::shared_ptr<CRateCurve> strikes = ReadExerciseSchedule(FakeSheet::Ref(0, 0, 1, 1), kBase);
  EXPECT_DOUBLE_EQ(strikes->Rate(CTamberDate(40050.0)), 101.0);  // before the first date
  // Linear interpolation would give 100.5 here. A strike holds unchanged until the next date, and
  // the last one holds from then on.
  EXPECT_DOUBLE_EQ(strikes->Rate(CTamberDate(40150.0)), 101.0);  // the earlier row applies
  EXPECT_DOUBLE_EQ(strikes->Rate(CTamberDate(40300.0)), 100.0);
  EXPECT_EQ(MessageOf([&] { ReadExerciseSchedule(Num(0.05), kBase); }),
            "Error - an invalid value was supplied for the Exercise Schedule");
  EXPECT_EQ(MessageOf([&] { ReadExerciseSchedule(FakeSheet::Ref(0, 0, 1, 0), kBase); }),
            "Error - The Exercise Schedule range is not the correct width.  It must be 2 cells wide");
  // The width is right but the rows are blank. A schedule needs at least one strike, so this is
  // refused rather than returned empty.
  EXPECT_EQ(MessageOf([&] { ReadExerciseSchedule(FakeSheet::Ref(5, 0, 6, 1), kBase); }),
            "Error - you must specify at least one value for the exercise schedule");
}

// ---- schedules of notes and swap legs ----

TEST_F(RateReaders, MarginScheduleIsInBasisPoints)
{
  // 25 basis points is 25 / 10000 = 0.0025. The reader does the scaling, so callers get a fraction
  // and must not divide again.
  EXPECT_DOUBLE_EQ(ReadMarginSchedule(Num(25), 40000)->Rate(kBase), 0.0025);
  sheet.PutRows(0, 0, {{Num(40100), Num(25)}, {Num(40200), Num(30)}});
  boost::shared_ptr<IRate> m = ReadMarginSchedule(FakeSheet::Ref(0, 0, 1, 1), 40000);
  // The margin steps like the strikes: linear interpolation would give 0.00275 halfway between the
  // dates.
  EXPECT_DOUBLE_EQ(m->Rate(CTamberDate(40150.0)), 0.0025);
  EXPECT_DOUBLE_EQ(m->Rate(CTamberDate(40250.0)), 0.003);
  // Text gets the message about shape and a wrong width the one about values, the reverse of
  // ReadRateArgument. The expected texts follow what the readers return.
  EXPECT_EQ(MessageOf([] { ReadMarginSchedule(Text("x"), 40000); }),
            "Error - the Margin curve must be entered as either a single cell, or a range of cells containing dates and numeric values");
  EXPECT_EQ(MessageOf([&] { ReadMarginSchedule(FakeSheet::Ref(0, 0, 1, 2), 40000); }),
            "Error - an invalid value was supplied for the Margin curve.  Margin curves can only contain dates and numeric values");
}

TEST_F(RateReaders, PastResetRates)
{
  // Errors from this reader carry code 1 and the source FRNHelpers, where the zero curve readers
  // give code 9.
  int32_t code = 0;
  std::string source;
  EXPECT_EQ(MessageOf([] { ReadPastResetRates(Missing(), 40000); }, &code, &source),
            "Error - the Past Reset Rate curve must be entered as either a single cell, or a range of cells containing dates and numeric values");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(source, "FRNHelpers");
  boost::shared_ptr<CRate> zero = boost::dynamic_pointer_cast<CRate>(ReadPastResetRates(FakeSheet::Ref(0, 0, 2, 1), 40000));
  ASSERT_TRUE(zero);  // a range without rows: a flat zero, not an error
  EXPECT_EQ(zero->Rate(kBase), 0.0);
  // A two-column array constant is read like a range.
  EXPECT_DOUBLE_EQ(ReadPastResetRates(Array({{Num(40100), Num(0.04)}, {Num(40200), Num(0.05)}}), 40000)
                       ->Rate(CTamberDate(40150.0)),
                   0.04);
  // An array three columns wide is refused, so the width rule holds for array constants as well as
  // for ranges.
  EXPECT_EQ(MessageOf([] { ReadPastResetRates(Array({{Num(1), Num(2), Num(3)}, {Num(1), Num(2), Num(3)}}), 40000); }),
            "Error - an invalid value was supplied for the Past Reset Rate curve.  Rate curves can only contain dates and numeric values");
}

TEST_F(RateReaders, NotionalSchedule)
{
  // In a range three columns wide the amount is in the third column, but the middle cell must be
  // numeric for the row to count. A 0 there is enough.
  sheet.PutRows(0, 0, {{Num(40100), Text("x"), Num(2000000)}, {Num(40200), Num(0), Num(1000000)}});
  boost::shared_ptr<CRateCurve> n =
      boost::dynamic_pointer_cast<CRateCurve>(ReadNotionalSchedule(FakeSheet::Ref(0, 0, 1, 2), 40000));
  ASSERT_TRUE(n);
  ASSERT_EQ(n->Count(), 1);  // the row with a text in the middle is skipped
  EXPECT_EQ(n->GetValue(0), 1000000.0);
  EXPECT_DOUBLE_EQ(ReadNotionalSchedule(Num(5e6), 40000)->Rate(kBase), 5e6);
  const char* width =
      "Error - an invalid value was supplied for the Face Value curve.  The Face Value curve can only contain dates and numeric values";
  EXPECT_EQ(MessageOf([&] { ReadNotionalSchedule(FakeSheet::Ref(0, 0, 1, 3), 40000); }), width);
  EXPECT_EQ(MessageOf([] { ReadNotionalSchedule(Text("x"), 40000); }),
            "Error - the Face Value curve must be entered as either a single cell, or a range of cells containing date and numeric values");
  // A qualifying row whose amount is not a number is refused rather than read as 0.
  sheet.Put(1, 2, Text("1m"));
  EXPECT_EQ(MessageOf([&] { ReadNotionalSchedule(FakeSheet::Ref(0, 0, 1, 2), 40000); }), width);
}

TEST(CodeValidators, AcceptedRanges)
{
  // Plain function pointers are enough here, since each validator takes one code and reports a bad
  // one only by raising an error.
  struct Case { void (*check)(int32_t); int32_t low, high; const char* message; };
  const Case cases[] = {
      {CheckNotionalFlag, 1, 2, STR_InvalidNotionalFlag},
      {CheckResetCycle, 1, 2, STR_InvalidResetCycle},
      {CheckAccrualBasis, 1, 13, STR_InvalidAccrualBasis},
      {CheckFRNFrequency, 1, 6, STR_InvalidFRNFrequency},
      {CheckInterpolationMethod, 1, 2, STR_InvalidInterpolationMethod},
  };
  for (const Case& c : cases) {
    // Both bounds are valid codes. Accrual basis, for example, accepts 1 to 13, so the loop below
    // tries 0 and 14 as the nearest refused values.
    for (int32_t v = c.low; v <= c.high; ++v) EXPECT_NO_THROW(c.check(v));
    for (int32_t v : {c.low - 1, c.high + 1}) {
      std::string source;
      EXPECT_EQ(MessageOf([&] { c.check(v); }, nullptr, &source), c.message) << v;
      EXPECT_EQ(source, "FRNHelpers");
    }
  }
}

TEST(BasisReaders, OneOrThreeOrFourCells)
{
  int32_t b[4] = {0, 0, 0, 0};
  // The fraction is cut off, not rounded: 5.9 gives 5.
  ReadBasisThree(Array({{Num(1), Num(3), Num(5.9)}}), b[0], b[1], b[2]);
  EXPECT_EQ((std::vector<int32_t>(b, b + 3)), (std::vector<int32_t>{1, 3, 5}));
  // A single cell is copied to each output, overwriting the 1, 3, 5 left by the call before.
  ReadBasisThree(Num(2), b[0], b[1], b[2]);
  EXPECT_EQ((std::vector<int32_t>(b, b + 3)), (std::vector<int32_t>{2, 2, 2}));
  // The four codes may run down a column as well as along a row, and text that reads as a number
  // is accepted: "2" gives 2.
  ReadBasisFour(Array({{Num(4)}, {Num(3)}, {Text("2")}, {Num(1)}}), b[0], b[1], b[2], b[3]);
  EXPECT_EQ((std::vector<int32_t>(b, b + 4)), (std::vector<int32_t>{4, 3, 2, 1}));
  ReadBasisFour(Num(7), b[0], b[1], b[2], b[3]);
  EXPECT_EQ((std::vector<int32_t>(b, b + 4)), (std::vector<int32_t>{7, 7, 7, 7}));

  std::string source;
  EXPECT_EQ(MessageOf([&] { ReadBasisThree(Array({{Num(1), Num(1), Num(1), Num(1)}}), b[0], b[1], b[2]); }, nullptr, &source),
            "Error - the basis value must contain either 1 or 3 cells");
  // Unlike the code validators, the basis readers report STR_Unknown as the source when the number
  // of cells is wrong.
  EXPECT_EQ(source, STR_Unknown);
  EXPECT_EQ(MessageOf([&] { ReadBasisFour(Array({{Num(1), Num(1), Num(1)}}), b[0], b[1], b[2], b[3]); }),
            "Error - the basis value must contain either 1 or 4 cells");
  // A code no integer holds is refused before any conversion.
  EXPECT_EQ(MessageOf([&] { ReadBasisThree(Num(1e300), b[0], b[1], b[2]); }), STR_InvalidAccrualBasis);
}

}  // namespace
