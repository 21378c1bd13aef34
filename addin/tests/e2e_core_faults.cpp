// The mended faults of the common library and the add-in core, through the command-line
// host and the real add-in: each figure against a reference worked out here, and each
// bad input answered by a clear message (never a crash, a hang or a number).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "tovic/TamberDate.h"

namespace fs = std::filesystem;

namespace {

using qvtest::Number;
using qvtest::Quote;

std::string Serial(int32_t y, int32_t m, int32_t d) { return std::to_string(CTamberDate::SerialFromYMD(y, m, d)); }

class CoreFaultsThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseDataFolder(Shipped());
  }
  static std::string Shipped() {
    return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "data").string() + "/";
  }
  // Every test module (the utility functions need one; oFRA needs IRO Pricing and the
  // "Quorvane Functions" switch) and the holiday lists of the folder.
  void UseDataFolder(const std::string& folder) {
    WriteSettings("all", "Application Data Path=" + folder + "\nQuorvane Functions=debug\n");
  }
  // A message, not a number: starts "Error - " and fits a cell.
  static void ExpectMessage(const std::string& text, const std::string& start = "Error - ") {
    EXPECT_EQ(0u, text.find(start)) << text;
    EXPECT_LE(text.size(), 255u) << text;
  }
};

// Act/Act ICMA (code 6) without a frequency: the stub over its reference year.
TEST_F(CoreFaultsThroughHost, IcmaBasisYearAndForwardRate) {
  // 2000-03-01 to 2000-04-30: 60 days of the 366-day year from 1999-04-30 (AFB: 365).
  EXPECT_EQ("366", Eval("oGetDIY(DATE(2000,3,1), DATE(2000,4,30), 6)"));
  EXPECT_EQ("365", Eval("oGetDIY(DATE(2000,3,1), DATE(2000,4,30), 13)"));
  EXPECT_EQ("60", Eval("oGetDIP(DATE(2000,3,1), DATE(2000,4,30), 6)"));
  // The forward rate divides by the same year: flat 5% zero rates from 1 January 2000,
  // DF = 1.05^(-d/365), F = (DF(s)/DF(e) - 1) * 366 / 60.
  const auto rows = CalcCsv("A1: =DATE(2000,1,1)\nB1: 0.05\nA2: =DATE(2001,1,1)\nB2: 0.05\n"
                            "D1: =oGetFwdRate(A1-10, DATE(2000,3,1), DATE(2000,4,30), 6, A1:B2, 1)\n");
  ASSERT_FALSE(rows.empty());
  ASSERT_GE(rows[0].size(), 4u);
  const double expected = (std::pow(1.05, 60.0 / 365.0) - 1.0) * 366.0 / 60.0;
  EXPECT_NEAR(expected, Number(rows[0][3]), 1e-13);
}

// Act/365L (code 7), annual coupons: 366 when the period holds 29 February.
TEST_F(CoreFaultsThroughHost, Act365LAccruedInterest) {
  EXPECT_NEAR(100.0 * 33.0 / 366.0, Number(Eval("oGetAI(DATE(2024,3,22), DATE(2024,2,18), DATE(2025,2,18), 100, 1, 7)")),
              1e-12);
  // Semi-annual keeps the end-year rule: 2024 is a leap year, 366 / 2 = 183 days.
  EXPECT_NEAR(5.0 * 31.0 / 183.0, Number(Eval("oGetAI(DATE(2024,2,15), DATE(2024,1,15), DATE(2024,7,15), 5, 2, 7)")),
              1e-12);
}

// One week day for every serial: 29 December 1899 (serial -1) is a Friday.
TEST_F(CoreFaultsThroughHost, WeekDaysBefore1900) {
  // One business day back from Monday 1 January 1900: Friday 29 December 1899.
  EXPECT_EQ("-1", Eval("oGetFwdDate(2, -1, 2, 1, )"));
  EXPECT_EQ("-5", Eval("oGetFwdDate(2, -5, 2, 1, )"));  // Monday 25 December 1899
  // Sunday 31 December 1899 rolls to Monday; serial 0 itself is what an empty date reads
  // as, which a required date refuses.
  EXPECT_EQ("2", Eval("oBusDayAdjust(1, 2, )"));
  EXPECT_EQ("Error - the StartDate is missing", Eval("oBusDayAdjust(0, 2, )"));
  // A date before serial 0 is not taken as an argument: a message.
  ExpectMessage(Eval("oBusDayAdjust(-1, 2, )"));
  // A holiday rule counting weekdays from Sunday 24 December 1899 (serial -6): the
  // second Monday after it is 1 January 1900 (serial 2), which the list then shows.
  const fs::path custom = dir_ / "custom";
  fs::create_directories(custom);
  std::ofstream(custom / "HolidayLists.xml")
      << "<HolidayLists><HolidayList name='W'>"
         "<HolidayRule name='Eve' firstObserved='1800' lastObserved='9999'>"
         "<HolidayOccurrence type='DayOfMonth' day='24' month='12'/><HolidayObservance type='NotObserved'/></HolidayRule>"
         "<HolidayRule name='After' firstObserved='1899' lastObserved='1899'>"
         "<HolidayOccurrence type='WeekdayCount' day='2' dayBefore='0' count='2' anchor='Eve' countIfDay='0'/>"
         "<HolidayObservance type='NoAdjustment'/></HolidayRule></HolidayList></HolidayLists>";
  UseDataFolder(custom.string() + "/");
  EXPECT_EQ("2", Eval("oGetHolidays(\"W\", 1, 10)"));
}

// The US list follows the settlement calendar: Juneteenth from 2022.
TEST_F(CoreFaultsThroughHost, UsSettlementCalendar) {
  EXPECT_EQ("", Eval("oGetHolidays(\"USA\", DATE(2021,6,1), DATE(2021,6,30))"));
  EXPECT_EQ(Serial(2022, 6, 20), Eval("oGetHolidays(\"USA\", DATE(2022,6,1), DATE(2022,6,30))"));
  EXPECT_EQ(Serial(2023, 6, 19), Eval("oGetHolidays(\"USA\", DATE(2023,6,1), DATE(2023,6,30))"));
  ExpectMessage(Eval("oGetHolidays(\"USA\", DATE(2021,6,1), 2147483647)"));
}

// Behaviours kept by design and said in the README.
TEST_F(CoreFaultsThroughHost, KeptBehavioursAsTheReadmeSaysThem) {
  // Compounding only: Act/365 to Act/360 at 5% annual is 5%.
  EXPECT_EQ("0.05", Eval("oConvertRate(0.05, 1, 4, 1, 3)"));
  // Holidays: a range is read, an array (here oGetHolidays' result) gives none. 25
  // August 2025 is a UK bank holiday; modified following moves to the 26th only when
  // the holidays arrive.
  const auto rows = CalcCsv("A1: =DATE(2025,7,25)\n"
                            "B1:B10: {=oGetHolidays(\"UK\", DATE(2025,1,1), DATE(2025,12,31))}\n"
                            "C1: =oGetFwdDate(A1, 1, 4, 3, B1:B10)\n"
                            "C2: =oGetFwdDate(A1, 1, 4, 3, oGetHolidays(\"UK\", DATE(2025,1,1), DATE(2025,12,31)))\n");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(Serial(2025, 8, 26), rows[0][2]);
  EXPECT_EQ(Serial(2025, 8, 25), rows[1][2]);
  // The sample workbook passes its holidays as a range.
  const fs::path sample = fs::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / "sample.qvb";
  const std::string out = Output("calc " + Quote(sample.string()) + " --csv");
  EXPECT_NE(std::string::npos, out.find("25 August is a bank holiday\"," + Serial(2025, 8, 26))) << out;
}

// Rates at or below the floor of their compounding are refused everywhere alike.
TEST_F(CoreFaultsThroughHost, ImpossibleRates) {
  EXPECT_EQ("Error - the rate -3 is impossible: compounded 2 times a year it must be above -2",
            Eval("oConvertRate(-3, 2, 3, 1, 3)"));
  EXPECT_EQ("Error - the rate -1 is impossible: compounded once a year it must be above -1 (-100%)",
            Eval("oConvertRate(-1, 1, 4, 8, 4)"));
  // Each says where the rate stands: the argument, and its row in a range.
  EXPECT_EQ("Error - a Zero Curve rate must be greater than -100% (the RateCurve, given as one rate)",
            Eval("oGetRate(45000, -1)"));
  EXPECT_EQ("Error - a Zero Curve rate must be greater than -100% (row 1 of the RateCurve)",
            CalcCsv("A1: 45000\nB1: -1\nA2: 46000\nB2: 0.05\nD1: =oGetRate(45500, A1:B2)\n")[0][3]);
  EXPECT_EQ("Error - the shift takes a Zero Curve rate to or below -100%", Eval("oShiftZC(45000, -30000, 0.05)"));
  ExpectMessage(Eval("oFRA(45000, 45100, -1.5, 0.05, 1)"), "Error - the rate -1.5 is impossible");
  // Just above the floor the conversion is the textbook one: 2(sqrt(0.01) - 1).
  EXPECT_NEAR(2.0 * (std::sqrt(0.01) - 1.0), Number(Eval("oConvertRate(-0.99, 1, 4, 2, 4)")), 1e-14);
}

// Extreme whole numbers are refused before any arithmetic.
TEST_F(CoreFaultsThroughHost, ExtremeWholeNumbers) {
  const std::string basis = "Error - the day count basis code -2147483648 is not recognised; the codes are 1 to 13";
  EXPECT_EQ(basis, Eval("oConvertRate(0.05, 1, -2147483648, 1, 1)"));
  EXPECT_EQ(basis, Eval("oConvertRate(0.05, 1, 1, 1, -2147483648)"));
  EXPECT_EQ(basis, Eval("oGetDIP(45000, 45100, -2147483648)"));
  EXPECT_EQ(basis, Eval("oGetDIY(45000, 45100, -2147483648)"));
  EXPECT_EQ(basis, Eval("oGetAI(45010, 45000, 45100, 5, 1, -2147483648)"));
  EXPECT_EQ(basis, CalcCsv("A1: 45000\nB1: 0.05\nA2: 46000\nB2: 0.06\n"
                           "D1: =oGetFwdRate(44000, 45100, 45200, -2147483648, A1:B2, 1)\n")[0][3]);
  for (const char* f : {"oGetAI(2147483647, 45000, 45100, 5, 1, 1)", "oGetFwdDate(2147483647, 1, 1, 1, )",
                        "oGetFwdDate(45000, -2147483648, 2, 1, )", "oGetFwdDate(45000, 2147483647, 5, 1, )",
                        "oBusDayAdjust(45000, -2147483648, )", "oGetAI(45010, 45000, 45100, 5, -2147483648, 1)",
                        "oConvertRate(0.05, -2147483648, 1, 1, 1)"})
    ExpectMessage(Eval(f));
}

// The holiday-list file: refused whole, with file, list, rule and attribute named; the
// add-in then starts without lists and says why.
TEST_F(CoreFaultsThroughHost, HolidayFileRefusedWhole) {
  const fs::path half = dir_ / "half", folder = dir_ / "folder", misspelt = dir_ / "misspelt";
  fs::create_directories(half);
  std::ofstream(half / "HolidayLists.xml")
      << "<HolidayLists><HolidayList name='A'><Dates><Date value='2024-01-02'/></Dates></HolidayList>"
         "<HolidayList name='B'><HolidayRule name='R' firstObserved='1900' lastObserved='9999'>"
         "<HolidayOccurrence type='WeekdayCount' day='8' month='1' dayBefore='0' count='1'/>"
         "<HolidayObservance type='NoAdjustment'/></HolidayRule></HolidayList></HolidayLists>";
  fs::create_directories(folder / "HolidayLists.xml");
  fs::create_directories(misspelt);
  std::ofstream(misspelt / "HolidayLists.xml") << "<HolidayLists><HolidayLst name='A'/></HolidayLists>";
  const struct {
    fs::path folder;
    std::string box;
  } table[] = {
      {half, "Error Loading Holiday List: Error - a weekday must be 1 (Sunday) to 7 (Saturday) (in " +
                 (half / "HolidayLists.xml").string() + ", list \"B\", rule \"R\", attribute day=\"8\" of <HolidayOccurrence>)"},
      {folder, "Error Loading Holiday List: Error - Unable to open the Holiday List XML file " +
                   (folder / "HolidayLists.xml").string() + ": it is a folder, not a file"},
      {misspelt, "Error Loading Holiday List: Error - An invalid node type was found while processing the Holiday "
                 "List XML file: <HolidayLst> where <HolidayList> belongs (in " +
                     (misspelt / "HolidayLists.xml").string() + ")"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.folder.string());
    UseDataFolder(row.folder.string() + "/");
    const qvtest::THostRun run = RunHost("eval " + Quote("oGetCmbHolidays(1, 50000, \"A\")"), qvtest::TErrors::Capture);
    EXPECT_EQ(0, run.status);
    EXPECT_NE(std::string::npos, run.err.find(row.box)) << run.err;
    // Never half a file: the sound first list is not served either.
    EXPECT_EQ("Error - The requested holiday list could not be found\n", run.out);
    EXPECT_EQ("#NAME?", Eval("oGetHolidays(\"A\", 1, 50000)"));  // withdrawn
  }
}

// Huge numbers are named in a few characters.
TEST_F(CoreFaultsThroughHost, ShortMessagesForHugeNumbers) {
  for (const char* f : {"oFRA(45000, 45100, -1e300, 0.05, 1)", "oProbAtMat(100, 100, -1e300, 0, 0.2, 365, 1)",
                        "oProbAtMat(100, 100, 0.05, -1e300, 0.2, 365, 1)", "oConvertRate(-1e300, 2, 4, 1, 4)"}) {
    SCOPED_TRACE(f);
    const std::string m = Eval(f);
    ExpectMessage(m, "Error - the rate -1e+300 is impossible");
    EXPECT_LT(m.size(), 100u) << m;
  }
  ExpectMessage(CalcCsv("A1: 45000\nB1: -1e300\nA2: 46000\nB2: 0.05\nD1: =oGetDiscountFactor(45000, 45500, A1:B2, 1)\n")[0][3]);
}

}  // namespace

namespace {

// Messages that name what the user typed, where a bare #VALUE!, a blank column or the
// wrong argument's words were shown: holidays given as a text or an error value (which
// were taken for no holidays; an array constant still gives none, as documented), one
// number as oGetFwdRate's curve, a price series of one array constant, no list names.
TEST_F(CoreFaultsThroughHost, UtilityMessagesNameWhatWasTyped) {
  const std::string holidays = "Error - the Holidays must be a range 1 cell wide or a single date, not a text, a "
                               "logical value or an error value";
  EXPECT_EQ(holidays, Eval("oBusDayAdjust(45000,2,\"45001\")"));
  EXPECT_EQ(holidays, Eval("oGetFwdDate(45000,1,2,1,#N/A)"));
  EXPECT_EQ("45000", Eval("oBusDayAdjust(45000,2,{45001})"));
  EXPECT_EQ("45000", Eval("oBusDayAdjust(45000,2,)"));
  EXPECT_EQ("Error - the Rates must be a zero curve (a range of dates and rates): one rate has no rows to bound the "
            "rate period",
            Eval("oGetFwdRate(45645,46377,46560,3,0.04,7)"));
  // {100} is one price, read as a cell holding it is (it was told that only numbers may be
  // included); one price has no return to estimate a volatility from, and its 0 read as a
  // riskless asset: refused.
  EXPECT_EQ("Error - the Prices vector must hold at least two prices: a volatility is estimated from the returns "
            "between them",
            Eval("oVol_EWMA({100},252,0.94,1)"));
  EXPECT_EQ("Error - the ListNames parameter must contain at least one value",
            Eval("oGetCmbHolidays(45658,46022,)", "--caller 3x1"));
}

}  // namespace
