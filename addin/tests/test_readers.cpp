// The plain-value readers: dates, date groups, value pairs, flags, holidays, rate lists
// and number vectors, on values and on references to a stand-in sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BriskletUtility.h"
#include "FunctionRows.h"
#include "WorksheetFrame.h"
#include "test_readers_sheet.h"

using namespace readertest;

namespace {

const char kInvalidDate[] = "Error - An invalid date value was supplied";
const char kDateRange[] = "Error - a date must be a serial number between 0 and 2958465 (31 December 9999)";

class Readers : public ::testing::Test {
 protected:
  FakeSheet sheet;
};

// ---- dates ----

TEST_F(Readers, DateArgumentConvertsEachKind)
{
  // 5 November 2013 is serial 41583 in the spreadsheet's date system.
  EXPECT_DOUBLE_EQ(ReadDateArgument(Text("2013/11/05")), 41583.0);
  EXPECT_DOUBLE_EQ(ReadDateArgument(Num(40000.75)), 40000.75);  // fraction kept
  EXPECT_DOUBLE_EQ(ReadDateArgument(Nil()), 0.0);
  EXPECT_DOUBLE_EQ(ReadDateArgument(Missing()), 0.0);
  EXPECT_DOUBLE_EQ(ReadDateArgument(static_cast<const XLOPER*>(nullptr)), 0.0);
  EXPECT_DOUBLE_EQ(ReadDateArgument(Num(0.0)), 0.0);
  EXPECT_DOUBLE_EQ(ReadDateArgument(Num(2958465.5)), 2958465.5);  // last day, with a time
  EXPECT_EQ(sheet.Calls(xlfDatevalue), 1);
}

TEST_F(Readers, DateArgumentRefusals)
{
  struct Case { CXlValue value; const char* message; };
  const Case cases[] = {
      {Text("abc"), kInvalidDate},
      {Bool(true), kInvalidDate},
      {Err(xlerrNA), kInvalidDate},
      {Array({{Num(40000)}}), kInvalidDate},              // an array is not a date
      {FakeSheet::Ref(0, 0, 0, 0), kInvalidDate},         // nor a reference
      {Num(-1.0), kDateRange},
      {Num(2958466.0), kDateRange},
      {Num(1e300), kDateRange},
      {Num(std::numeric_limits<double>::quiet_NaN()), kDateRange},
  };
  for (const Case& c : cases) {
    int32_t code = 0;
    std::string source;
    EXPECT_EQ(MessageOf([&] { ReadDateArgument(c.value); }, &code, &source), c.message);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(source, "BriskletUtility");
  }
}

TEST_F(Readers, DateTextFailsWhenTheHostCannotBeAsked)
{
  sheet.FailEverything(true);
  EXPECT_EQ(MessageOf([] { ReadDateValue(Text("2013/11/05")); }), kInvalidDate);
}

TEST_F(Readers, DatePairShapes)
{
  sheet.PutRows(0, 0, {{Num(40000), Text("2013/11/05")}});
  sheet.PutRows(2, 0, {{Num(40001)}, {Num(40002)}, {Num(40003)}});
  double a = -1, b = -1;
  ReadDatePair(FakeSheet::Ref(0, 0, 0, 1), a, b);  // a row of two
  EXPECT_EQ(a, 40000.0);
  EXPECT_EQ(b, 41583.0);
  ReadDatePair(FakeSheet::Ref(2, 0, 3, 0), a, b);  // a column of two
  EXPECT_EQ(a, 40001.0);
  EXPECT_EQ(b, 40002.0);
  ReadDatePair(Num(40005), a, b);  // a single value
  EXPECT_EQ(a, 40005.0);
  EXPECT_EQ(b, 0.0);
  ReadDatePair(FakeSheet::Ref(2, 0, 4, 0), a, b);  // three cells: no error, both 0
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  sheet.Put(0, 1, Text("abc"));
  EXPECT_EQ(MessageOf([&] { ReadDatePair(FakeSheet::Ref(0, 0, 0, 1), a, b); }), kInvalidDate);
}

TEST_F(Readers, TwoOrFourDates)
{
  sheet.PutRows(0, 0, {{Num(1)}, {Num(2)}, {Num(3)}, {Num(4)}});
  double d[4] = {-1, -1, -1, -1};
  ReadTwoOrFourDates(FakeSheet::Ref(0, 0, 1, 0), d[0], d[1], d[2], d[3]);
  EXPECT_EQ((std::vector<double>(d, d + 4)), (std::vector<double>{1, 0, 0, 2}));
  ReadTwoOrFourDates(Array({{Num(5), Num(6), Num(7), Num(8)}}), d[0], d[1], d[2], d[3]);
  EXPECT_EQ((std::vector<double>(d, d + 4)), (std::vector<double>{5, 6, 7, 8}));
  const char* msg = "Error - the Dates parameter must be a range containing either two or four cells";
  EXPECT_EQ(MessageOf([&] { ReadTwoOrFourDates(FakeSheet::Ref(0, 0, 2, 0), d[0], d[1], d[2], d[3]); }), msg);
  EXPECT_EQ(MessageOf([&] { ReadTwoOrFourDates(Num(40000), d[0], d[1], d[2], d[3]); }), msg);
  EXPECT_EQ(MessageOf([&] { ReadTwoOrFourDates(FakeSheet::Ref(0, 0, 1, 1), d[0], d[1], d[2], d[3]); }), msg);
}

TEST_F(Readers, FourOrSixDates)
{
  sheet.PutRows(0, 0, {{Num(1), Num(2), Num(3), Num(4), Num(5), Num(6)}});
  double d[6];
  ReadFourOrSixDates(FakeSheet::Ref(0, 0, 0, 3), d[0], d[1], d[2], d[3], d[4], d[5]);
  EXPECT_EQ((std::vector<double>(d, d + 6)), (std::vector<double>{1, 2, 3, 0, 0, 4}));
  ReadFourOrSixDates(FakeSheet::Ref(0, 0, 0, 5), d[0], d[1], d[2], d[3], d[4], d[5]);
  EXPECT_EQ((std::vector<double>(d, d + 6)), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(MessageOf([&] { ReadFourOrSixDates(FakeSheet::Ref(0, 0, 0, 4), d[0], d[1], d[2], d[3], d[4], d[5]); }),
            "Error - the Dates parameter must be a range containing either four or six cells");
}

// ---- value pairs ----

TEST_F(Readers, ValuePair)
{
  const std::string msg = "Error - the Basis pair is wrong";
  double a = 0, b = 0;
  ReadValuePair(Num(3.5), a, b, msg);
  EXPECT_EQ(a, 3.5);
  EXPECT_EQ(b, 3.5);
  // Two cells are read leniently: booleans and the number at the start of a text.
  struct Pair { CXlValue first, second; double a, b; };
  const Pair pairs[] = {
      {Num(2), Text("x"), 2, 0},
      {Text("12.5abc"), Bool(true), 12.5, 1},
      {Text("  -3e2 days"), Nil(), -300, 0},
      {Text("1e"), Text("inf"), 1, 0},  // only the decimal grammar is read
      {Text(".5"), Err(xlerrNA), 0.5, 0},
  };
  for (const Pair& p : pairs) {
    ReadValuePair(Array({{p.first}, {p.second}}), a, b, msg);
    EXPECT_EQ(a, p.a);
    EXPECT_EQ(b, p.b);
  }
  EXPECT_EQ(MessageOf([&] { ReadValuePair(Text("5"), a, b, msg); }), msg);
  EXPECT_EQ(MessageOf([&] { ReadValuePair(Array({{Num(5)}}), a, b, msg); }), msg);  // 1 x 1 constant
  EXPECT_EQ(MessageOf([&] { ReadValuePair(Array({{Num(1), Num(2), Num(3)}}), a, b, msg); }), msg);
  EXPECT_EQ(MessageOf([&] { ReadValuePair(Missing(), a, b, msg); }), msg);
}

TEST_F(Readers, IntegerPairTruncatesAndRefusesWhatNoIntegerHolds)
{
  const std::string msg = "Error - the BDC pair is wrong";
  int32_t a = 0, b = 0;
  ReadIntegerPair(Array({{Num(2.9), Num(-2.9)}}), a, b, msg);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, -2);
  ReadIntegerPair(Array({{Num(2147483647.0), Num(-2147483648.0)}}), a, b, msg);
  EXPECT_EQ(a, 2147483647);
  EXPECT_EQ(b, -2147483647 - 1);
  for (double bad : {1e300, 2147483648.0, -2147483649.0}) {
    EXPECT_EQ(MessageOf([&] { ReadIntegerPair(Num(bad), a, b, msg); }), msg) << bad;
  }
  EXPECT_EQ(MessageOf([&] { ReadIntegerPair(Array({{Num(1), Text("1e999")}}), a, b, msg); }), msg);
}

// ---- flags ----

TEST(ReaderFlags, IsCallAndOneOrTwo)
{
  EXPECT_FALSE(IsCall(2));
  for (int32_t v : {1, 0, 3, -2}) EXPECT_TRUE(IsCall(v)) << v;
  EXPECT_TRUE(CheckOneOrTwo(1, "InOut", true));
  EXPECT_FALSE(CheckOneOrTwo(2, "InOut", true));
  EXPECT_FALSE(CheckOneOrTwo(3, "InOut", false));
  EXPECT_EQ(MessageOf([] { CheckOneOrTwo(3, "InOut", true); }), "Error - InOut must be either 1 or 2");
  EXPECT_EQ(MessageOf([] { CheckOneOrTwo(0, "CallPut", true); }), "Error - CallPut must be either 1 or 2");
}

TEST(ReaderFlags, IntegerRange)
{
  EXPECT_EQ(CheckIntegerRange(0, 0, 2, "Output"), 0);
  EXPECT_EQ(CheckIntegerRange(2, 0, 2, "Output"), 2);
  EXPECT_EQ(MessageOf([] { CheckIntegerRange(3, 0, 2, "Output"); }),
            "Error - Output must be between 0 and 2, inclusive");
  EXPECT_EQ(MessageOf([] { CheckIntegerRange(-6, -5, 5, "Shift"); }),
            "Error - Shift must be between -5 and 5, inclusive");
}

// ---- holidays ----

TEST_F(Readers, Holidays)
{
  sheet.PutRows(0, 0, {{Text("Holidays")}, {Num(41000)}, {Nil()}, {Num(41005.5)}, {Bool(true)}});
  boost::shared_ptr<CDateVector> h = ReadHolidays(FakeSheet::Ref(0, 0, 4, 0));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Count(), 2);
  EXPECT_TRUE(h->Exists(CTamberDate(41000.0)));
  EXPECT_TRUE(h->Exists(CTamberDate(41005.0)));

  EXPECT_EQ(MessageOf([&] { ReadHolidays(FakeSheet::Ref(0, 0, 4, 1)); }),
            "Error - the 'Holidays' range is not the correct width.  The range must be 1 cell wide");

  EXPECT_EQ(ReadHolidays(Num(41000))->Count(), 1);
  for (const CXlValue& empty : {Missing(), Nil(), Array({{Num(1), Num(2)}})})
    EXPECT_TRUE(ReadHolidays(empty)->IsEmpty());
  // A text or an error value is a mistyped list, which was taken as no holidays.
  for (const CXlValue& mistyped : {Text("none"), Err(xlerrNA)})
    EXPECT_EQ(MessageOf([&] { ReadHolidays(mistyped); }), kHolidaysNotDatesText);
  EXPECT_TRUE(ReadHolidays(static_cast<const XLOPER*>(nullptr))->IsEmpty());
  // Each call gives its own set.
  EXPECT_NE(ReadHolidays(Missing()).get(), ReadHolidays(Missing()).get());

  sheet.Put(2, 0, Num(1e12));
  EXPECT_EQ(MessageOf([&] { ReadHolidays(FakeSheet::Ref(0, 0, 4, 0)); }), kDateRange);
}

TEST_F(Readers, UnreadableRangeIsAnErrorNotAnEmptySet)
{
  sheet.FailEverything(true);
  EXPECT_EQ(MessageOf([] { ReadHolidays(FakeSheet::Ref(0, 0, 3, 0)); }),
            "Error - the values of a referenced range could not be read");
}

// ---- rate lists ----

TEST_F(Readers, RateList)
{
  const char* numeric = "Error - Rate Lists can only contain numeric values";
  const char* shape = "Error - Rate Lists must be either a single value, or a single column of values";
  const char* empty = "Error - you must specify at least one value in a Rate List";
  sheet.PutRows(0, 0, {{Num(0.01), Num(9)}, {Text("x"), Num(9)}, {Num(0.03), Num(9)}});
  sheet.PutRows(5, 0, {{Text("a")}, {Nil()}});

  EXPECT_EQ(ReadRateList(FakeSheet::Ref(0, 0, 2, 0))->Values(), (std::vector<double>{0.01, 0.03}));
  boost::shared_ptr<CRateList> one = ReadRateList(Num(0.05));
  EXPECT_EQ(one->GetAt(7), 0.05);  // a one-value list answers every index
  EXPECT_EQ(ReadRateList(FakeSheet::Ref(0, 0, 0, 0))->GetAt(0), 0.01);

  struct Case { CXlValue value; const char* message; };
  const Case cases[] = {
      {Text("5%"), numeric},
      {Missing(), numeric},
      {Array({{Text("a")}}), numeric},
      {Array({{Num(1)}, {Num(2)}}), shape},
      {FakeSheet::Ref(0, 0, 2, 1), shape},
      {FakeSheet::Ref(1, 0, 1, 0), shape},  // one cell that is not a number
      {FakeSheet::Ref(5, 0, 6, 0), empty},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf([&] { ReadRateList(c.value); }), c.message);
  // An array constant of one number is that number, as a cell holding it is (it was told
  // that only numbers may be included).
  EXPECT_EQ(ReadRateList(Array({{Num(1)}}))->Values(), (std::vector<double>{1.0}));
}

TEST_F(Readers, RateListPair)
{
  sheet.PutRows(0, 0, {{Num(1)}, {Num(2)}, {Num(3)}});
  sheet.PutRows(0, 2, {{Num(0.1), Num(0.5)}, {Text("x"), Num(0.6)}, {Num(0.3), Nil()}});
  sheet.PutRows(5, 0, {{Num(7)}, {Text("8")}});
  CRateList caps, floors;
  ReadRateListPair(FakeSheet::Ref(0, 0, 2, 0), caps, floors);  // one column of three
  EXPECT_EQ(caps.Values(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(floors.Values(), (std::vector<double>{1, 2, 3}));

  CRateList c2, f2;
  ReadRateListPair(FakeSheet::Ref(5, 0, 6, 0), c2, f2);  // one column of two: one to each, leniently
  EXPECT_EQ(c2.Values(), (std::vector<double>{7}));
  EXPECT_EQ(f2.Values(), (std::vector<double>{8}));

  CRateList c3, f3;
  ReadRateListPair(FakeSheet::Ref(0, 2, 2, 3), c3, f3);  // two columns, numeric cells only
  EXPECT_EQ(c3.Values(), (std::vector<double>{0.1, 0.3}));
  EXPECT_EQ(f3.Values(), (std::vector<double>{0.5, 0.6}));

  CRateList c4, f4;
  ReadRateListPair(Num(0.04), c4, f4);
  EXPECT_EQ(c4.Values(), (std::vector<double>{0.04}));
  EXPECT_EQ(f4.Values(), (std::vector<double>{0.04}));

  CRateList a, b;
  EXPECT_EQ(MessageOf([&] { ReadRateListPair(FakeSheet::Ref(0, 0, 2, 2), a, b); }),
            "Error - a Rate List pair must be one or two cells wide, and one or more rows");
  EXPECT_EQ(MessageOf([&] { ReadRateListPair(FakeSheet::Ref(10, 0, 12, 1), a, b); }),
            "Error - you must specify at least one value in a Rate List");
  sheet.PutRows(10, 0, {{Num(1), Nil()}});  // the second list still gets nothing
  EXPECT_EQ(MessageOf([&] { ReadRateListPair(FakeSheet::Ref(10, 0, 12, 1), a, b); }),
            "Error - you must specify at least one value in a Rate List");
  EXPECT_EQ(MessageOf([&] { ReadRateListPair(Text("x"), a, b); }),
            "Error - Rate Lists can only contain numeric values");
  EXPECT_EQ(MessageOf([&] { ReadRateListPair(Array({{Num(1), Num(2)}}), a, b); }),
            "Error - Rate Lists must be either a single value, or a single column of values");
  EXPECT_EQ(MessageOf([&] { ReadRateListPair(Num(1), boost::shared_ptr<CRateList>(), boost::shared_ptr<CRateList>()); }),
            STR_NullPointer);
}

// ---- number vectors ----

TEST_F(Readers, NumberVectorStopsAtTheFirstNonNumber)
{
  sheet.PutRows(0, 0, {{Num(1)}, {Num(2)}, {Text("x")}, {Num(4)}});
  std::vector<double> v{99};
  ReadNumberVector(FakeSheet::Ref(0, 0, 3, 0), "Prices", v);
  EXPECT_EQ(v, (std::vector<double>{1, 2}));
  ReadNumberVector(Num(5), "Prices", v);
  EXPECT_EQ(v, (std::vector<double>{5}));

  const std::string shape = "Error - the Prices vector must be a range of values 1 cell wide and 1 or more cells high";
  struct Case { CXlValue value; std::string message; };
  const Case cases[] = {
      {Text("x"), "Error - only numbers may be included in the Prices vector"},
      {Array({{Num(1)}, {Num(2)}}), shape},
      {FakeSheet::Ref(0, 0, 3, 1), shape},
      {FakeSheet::Ref(2, 0, 2, 0), shape},  // one cell, not a number
      {FakeSheet::Ref(2, 0, 3, 0), "Error - you must specify at least one value for the Prices vector"},
  };
  for (const Case& c : cases) {
    v.assign(1, 99.0);
    EXPECT_EQ(MessageOf([&] { ReadNumberVector(c.value, "Prices", v); }), c.message);
  }
}

// ---- arguments named by the call in progress ----

// A reader given one of the call's value arguments names it as the dialog does; a value of
// no argument (a cell of a coerced range, a copy), one passed for two arguments, and any
// value once the call has returned get the bare texts. A call made inside another names
// its own arguments until it returns.
TEST_F(Readers, TheCallInProgressNamesItsArguments)
{
  CXlValue value("abc"), expiry("abc"), shared("abc"), other("abc");
  const auto invalid = [](const CXlValue& v) { return MessageOf([&] { ReadDateArgument(v); }); };
  EXPECT_EQ(invalid(value), kInvalidDate);
  {
    const quorvane::TArgumentName names[] = {
        {&value, "ValueDate"}, {&expiry, "ExpiryDate"}, {&shared, "A"}, {&shared, "B"}, {nullptr, nullptr}};
    const quorvane::CArgumentNames call(names);
    EXPECT_EQ(invalid(value), InvalidDateFor("ValueDate"));
    EXPECT_EQ(invalid(expiry), InvalidDateFor("ExpiryDate"));
    EXPECT_EQ(invalid(shared), kInvalidDate);
    EXPECT_EQ(invalid(other), kInvalidDate);
    {
      const quorvane::TArgumentName inner[] = {{&value, "StartDate"}, {nullptr, nullptr}};
      const quorvane::CArgumentNames nested(inner);
      EXPECT_EQ(invalid(value), InvalidDateFor("StartDate"));
      EXPECT_EQ(invalid(expiry), kInvalidDate);
    }
    EXPECT_EQ(invalid(value), InvalidDateFor("ValueDate"));
  }
  EXPECT_EQ(invalid(value), kInvalidDate);
}

// Every plain-value reader given a named argument says which it is and what it must be.
TEST_F(Readers, NamedArgumentsInEveryDateAndHolidayMessage)
{
  sheet.PutRows(0, 0, {{Num(41000)}, {Text("x")}, {Num(41005)}, {Num(-5)}});
  CXlValue far(3e6), dates = FakeSheet::Ref(0, 0, 1, 0), holidays = FakeSheet::Ref(0, 0, 3, 0),
                     wide = FakeSheet::Ref(0, 0, 1, 1), yes = Bool(true), no = Bool(false), word("none"),
                     notional("1e6"), strikes = FakeSheet::Ref(0, 0, 1, 2);
  const quorvane::TArgumentName names[] = {
      {&far, "MaturityDate"}, {&dates, "Dates"}, {&holidays, "HolidaySchedule"}, {&wide, "Holidays"},
      {&yes, "Holidays"},     {&no, "HolidayList"}, {&word, "Holidays"},       {&notional, "NotionalPrincipal"},
      {&strikes, "StrikeRate"}, {nullptr, nullptr}};
  CRateList caps, floors;
  const quorvane::CArgumentNames call(names);
  double d[4];
  const std::string notADate = "must be a range 1 cell wide or a single date, not a text, a logical value or an "
                               "error value";
  struct Case { std::function<void()> read; std::string message; };
  const Case cases[] = {
      {[&] { ReadDateArgument(far); },
       "Error - the MaturityDate must be a date serial number between 0 and 2958465 (31 December 9999)"},
      {[&] { ReadTwoOrFourDates(dates, d[0], d[1], d[2], d[3]); },
       "Error - An invalid date value was supplied in the Dates: each of its dates must be a date serial number or "
       "a valid date text"},
      {[&] { ReadHolidays(holidays); },
       "Error - every date in the HolidaySchedule must be a serial number between 0 and 2958465 (31 December 9999)"},
      {[&] { ReadHolidays(wide); }, "Error - the 'Holidays' range is not the correct width.  The range must be 1 cell wide"},
      // A logical value is no date (a formula reads TRUE as 1): refused like a text.
      {[&] { ReadHolidays(yes); }, "Error - the Holidays " + notADate},
      {[&] { ReadHolidays(no); }, "Error - the HolidayList " + notADate},
      {[&] { ReadHolidays(word); }, "Error - the Holidays " + notADate},
      {[&] { ReadRateList(notional); }, "Error - the NotionalPrincipal can only contain numbers"},
      {[&] { ReadRateListPair(strikes, caps, floors); },
       "Error - the StrikeRate must be one or two cells wide, and one or more rows"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.read), c.message);
  // Unnamed, a logical value is refused all the same.
  for (const CXlValue& logical : {Bool(true), Bool(false)})
    EXPECT_EQ(MessageOf([&] { ReadHolidays(logical); }), kHolidaysNotDatesText);
}

// A reader's message reaches the cell through the common body, and becomes #VALUE!
// while the Function Arguments dialog is open.
TEST_F(Readers, MessageInTheCellAndValueErrorInTheDialog)
{
  sheet.PutRows(0, 0, {{Num(41000), Num(41001)}});
  const auto body = [] {
    return quorvane::WorksheetBody([](CXlValue& result) {
      result.SetNumber(ReadHolidays(FakeSheet::Ref(0, 0, 0, 1))->Count());
    });
  };
  EXPECT_EQ(CXlValue(*body()).AsText(),
            "Error - the 'Holidays' range is not the correct width.  The range must be 1 cell wide");
  sheet.SetWizard(true);
  const XLOPER* inDialog = body();
  EXPECT_EQ(inDialog->xltype & xltypeKindMask, static_cast<uint32_t>(xltypeErr));
  EXPECT_EQ(inDialog->val.err, xlerrValue);
  qvxll::StaticReturnValue().Clear();
}

}  // namespace
