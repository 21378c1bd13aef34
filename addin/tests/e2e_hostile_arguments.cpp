// Hostile arguments through the host, the real add-in and every module: each argument of
// every formula of the example workbooks of the swap, rate-option, bond, note, hedge and
// utility families replaced in turn by a value no deal has (a text, a logical value, an
// error value, the largest and smallest numbers, 0, -1, the largest whole number, an array
// constant, nothing, the last date, a date that does not exist), as the option modules'
// tests do with their exports. Every answer is a finite figure, an error value or a
// message of the system's own that names what the user typed in the user's terms; the
// reproductions of the reported messages come first, each with what it now says.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "test_readers_sheet.h"

namespace {

using qvtest::Cell;
using qvtest::Rows;

struct TArgument;
struct TVariant;

class HostileArguments : public qvtest::HostSession {
 protected:
  // Each argument of each one-call formula of the example book `name` replaced in turn by
  // each of `hostile`, calculated at once; every answer checked (Faults).
  void Sweep(const std::map<std::string, std::vector<TArgument>>& signatures, const std::string& name,
             const std::vector<std::string>& hostile);

  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A module missing withdraws its functions (#NAME?): a failure here, not a quiet sweep.
    for (const char* module : {"libbelmund.so", "libkorrint.so", "libbondpricing.so", "libhedgeanalysis.so",
                               "libvanillaoptions.so", "libexoticoptions.so"})
      ASSERT_TRUE(std::filesystem::exists(std::string(QV_BIN_DIR) + "/" + module)) << module << " is not built";
    std::ofstream(settings_) << "[Software\\Quorvane]\nModule Path=" << QV_BIN_DIR
                             << "\nApplication Data Path=" << QV_DATA_DIR
                             << "/\nQDRX Functions=enabled\nQuorvane Functions=debug\n";
  }
};

// ---- the reported messages -------------------------------------------------------------------

// The inputs: a zero curve in C1:D3 (valued on 15 March 2024, in A1), an exercise date and
// strike in E1:F1, a curve of rates of 1e-300 in G1:H3.
const std::string kInputs =
    "[S]\nA1: 45366\nC1: 45366\nD1: 0.03\nC2: 46096\nD2: 0.033\nC3: 47922\nD3: 0.036\nE1: 50515\nF1: 100\n"
    "G1: 45366\nH1: 1e-300\nG2: 46096\nH2: 1e-300\nG3: 47922\nH3: 1e-300\n";

const char* const kCap = "oIRcap1_Price(1,A1,45399,47225,1000000,0.032,3,3,3,1,0.22,2,2,0.031,C1:D3,C1:D3,,1)";

struct TReported {
  std::string formula;
  std::string shown;
};

// Each formula as filed, and what the cell now shows: the argument as the Function
// Arguments dialog shows it and what it must be; a figure only where one is meaningful.
const std::vector<TReported> kReported = {
    // Extreme finite inputs that were priced.
    {"oX_AdjustBarrier(52,101,90,2147483647)",
     "Error - the Volatility is too large for the MonitoringFreq: the adjusted barrier would be 0 or beyond the largest "
     "number"},
    {"oX_TimeSwitch(1,45000,44946,45330,101,102,0.05,0.03,0.25,2.5,4,2147483647,1)",
     "Error - the CurrentPayoffs must not be more than the Periods: it counts the periods already passed whose payoff "
     "was earned"},
    {"oX_Barrier(1,2,1,45000,45330,101,102,90,-1,0.05,0.03,0.25,1)", "Error - the Rebate must not be negative"},
    {"oVol_EWMA({100},252,0.94,1)",
     "Error - the Prices vector must hold at least two prices: a volatility is estimated from the returns between "
     "them"},
    // Holidays given as TRUE, as a text and as an error value.
    {"oGetFwdDate(45000,1,2,2,TRUE)",
     "Error - the Holidays must be a range 1 cell wide or a single date, not a text, a logical value or an error "
     "value"},
    {"oBondSE_Price(0.05,45000,44900,0,46000,100,0.05,FALSE,1)",
     "Error - the HolidaySchedule must be a range 1 cell wide or a single date, not a text, a logical value or an "
     "error value"},
    // Day counts by the code as typed.
    {"oBond3_Price(0.05,{45000,44900,0,0,46000},100,0.05,2,2,1,1,1,0,1,0,1,12,2,1,,1)",
     "Error - the DaysBasis code 0 is not recognised; the day count codes are 1 to 13"},
    {"oBond3_Price(0.05,{45000,44900,0,0,46000},100,0.05,2,2,1,1,1,99,1,0,1,12,2,1,,1)",
     "Error - the DaysBasis code 99 is not recognised; the day count codes are 1 to 13"},
    {"oBond1_Yield(99,45000,44900,46000,100,0.05,2,{4,4,0},1)",
     "Error - the DaysBasis code 0 is not recognised; the day count codes are 1 to 13"},
    {"oIRbondOption_HL(45776,1,1,E1:F1,0.01,20,45767,51246,,100,0.04,2,0,1,1,C1:D3,,1)",
     "Error - the AccrualBasis code 0 is not recognised; the day count codes are 1 to 13"},
    // Zero is not negative: what is required.
    {"oIRcap1_Price(1,A1,45399,47225,1000000,0.032,3,3,3,1,0,2,2,0.031,C1:D3,C1:D3,,1)",
     "Error - the Volatility must be greater than zero"},
    {"oIRcap1_Price(1,A1,45399,47225,1000000,0,3,3,3,1,0.22,2,2,0.031,C1:D3,C1:D3,,1)",
     "Error - the Strike must be greater than zero"},
    {"oIRcap1_Price(1,A1,45399,47225,1000000,0.032,3,3,3,1,0.22,2,2,1e-300,G1:H3,G1:H3,,1)",
     "Error - the forward rate of a period must be greater than zero: check the ResetCurve and the PastRates"},
    // Internal words: a result id, a table of no rows, a Dated Date the function has not.
    {"oIRbondOption_HL(45776,1,1,E1:F1,0.01,20,45767,51246,,100,1e308,2,4,1,1,C1:D3,,1)",
     "Error - the value is not a finite number for these inputs: the Notional and the Coupon must leave the cash "
     "flows finite numbers"},
    {"oIRbarrier1_CFM(1,2958465,45399,47225,1000000,0.032,0.05,3,3,3,1,0.22,2,2,0.031,C1:D3,C1:D3,)",
     "Error - The option has expired (the ValueDate is on or after the MaturityDate)"},
    {"oIRbarrier1_Price(1,A1,2958465,47225,1000000,0.032,0.05,3,3,3,1,0.22,2,2,0.031,C1:D3,C1:D3,,1)",
     "Error - the MaturityDate must not be before the EffectiveDate"},
    {"oIRswpn_HL(45366,2,3,E1:F1,0.01,20,47300,46000,,1000000,0.04,2,4,1,1,C1:D3,,1)",
     "Error - the SwapMaturity must be after the SwapEffective"},
    {"oSWPcmd1_Price_FX(45364,45366,47192,47000,80,3,1000,1,1,1,0.04,,1)",
     "Error - the MaturityDate must be after the EffectiveDate"},
    // Date arguments given a text, an error value, a date that does not exist.
    {"oIRcap1_Price(1,\"abc\",45399,47225,1000000,0.032,3,3,3,1,0.22,2,2,0.031,C1:D3,C1:D3,,1)",
     readertest::InvalidDateFor("ValueDate")},
    {"oSWPir1_Dates(45366,#N/A,45366,47192,3,1,1,2,)", readertest::InvalidDateFor("SettlementDate")},
    {"oFRNstd_Price(1,0,45366,45366,\"2024-02-30\",47192,3,0,1000000,0.04,0.04,0.04,3,1,,1)",
     readertest::InvalidDateFor("EffectiveDate")},
    {"oBond1_Price(0.05,45000,44900,46000,100,0.05,2,{4,4,4},1)", ""},  // the deal itself prices
    {"oBond3_Price(0.05,{45000,\"x\",0,0,46000},100,0.05,2,2,1,1,1,4,1,0,1,12,2,1,,1)",
     "Error - An invalid date value was supplied in the Dates: each of its dates must be a date serial number or a "
     "valid date text"},
    // An out-of-range InterpMethod with a one-number curve: the curve is what is refused.
    {"oGetDiscountFactor(45645,46500,0.04,0)",
     "Error - an invalid value was supplied for the ZeroCurve: this function takes a range of rows of date and rate, "
     "not a single rate"},
    // The zero curve's refusals say what is taken.
    {"oIRcap1_Price(1,A1,45399,47225,1000000,0.032,3,3,3,1,0.22,2,2,0.031,0.04,C1:D3,,1)",
     "Error - an invalid value was supplied for the ResetCurve: this function takes a range of rows of date and rate, "
     "not a single rate"},
    {"oIRswpn_HL(45366,2,3,E1:F1,0.01,20,46000,47300,,1000000,0.04,2,4,1,1,{45366,0.03;47922,0.036},,1)",
     "Error - an invalid value was supplied for the ZeroCurve: an array constant is not read as a zero curve; enter a "
     "range of rows of date and rate on the sheet"},
    {"oSWPir1_Price(1,{45366;45366;45366;47192},0.04,3,1,4,0.03,0,3,1,3,1000000,3,1,1,\"flat\",,1)",
     "Error - an invalid value was supplied for the ZeroCurve: enter one rate, or a range of rows of date and rate"},
    {"oSWPir1_Price(1,{45366;45366;45366;47192},0.04,3,1,4,0.03,0,3,1,3,1000000,3,1,1,{45366,0.03;47922,0.036},,1)",
     "Error - an invalid value was supplied for the ZeroCurve: an array constant is not read as a zero curve; enter "
     "one rate, or a range of rows of date and rate on the sheet"},
};

TEST_F(HostileArguments, TheReportedMessagesNameTheArgumentAndWhatItMustBe) {
  std::string book = kInputs;
  for (std::size_t i = 0; i < kReported.size(); ++i)
    book += "A" + std::to_string(i + 101) + ": =" + kReported[i].formula + "\n";
  book += "B1: =" + std::string(kCap) + "\n";
  const Rows rows = CalcCsv(book);
  ASSERT_GT(qvtest::At(rows, 0, 1), 0.0) << "the cap the cases change prices";
  for (std::size_t i = 0; i < kReported.size(); ++i) {
    SCOPED_TRACE(kReported[i].formula);
    const std::string shown = Cell(rows, i + 100, 0);
    if (kReported[i].shown.empty())
      EXPECT_GT(qvtest::Number(shown), 0.0);
    else
      EXPECT_EQ(kReported[i].shown, shown);
  }
}

// ---- the sweep -----------------------------------------------------------------------------

// A function's arguments as registered: name and type letter.
struct TArgument {
  std::string name;
  char letter;
};
using TSignatures = std::map<std::string, std::vector<TArgument>>;

// Every function's arguments, from the registration the host shows with every switch on.
TSignatures ReadSignatures() {
  std::ifstream in(std::string(QV_REGISTRATION_DIR) + "/switches_on.txt");
  TSignatures out;
  std::vector<TArgument>* current = nullptr;
  static const std::regex head("^\\$ quorvane describe (\\S+)"), argument("^    (\\S+) \\(([A-Z])\\)");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, head))
      current = &out[m[1]];
    else if (current && std::regex_search(line, m, argument))
      current->push_back({m[1], m[2].str()[0]});
  }
  return out;
}

// The arguments of a call's text inside its parentheses, split at top-level commas.
std::vector<std::string> SplitArguments(const std::string& inner) {
  std::vector<std::string> out(1);
  int depth = 0;
  bool quoted = false;
  for (char c : inner) {
    if (quoted) {
      out.back() += c;
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') quoted = true;
    if (c == '(' || c == '{') ++depth;
    if (c == ')' || c == '}') --depth;
    if (c == ',' && depth == 0) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

struct TVariant {
  std::string sheet;
  std::string function;
  std::size_t argument;  // the argument replaced
  std::string hostile;
  std::string formula;
};

// The values no deal has; a lattice book takes the non-numbers only (its huge numbers
// build huge lattices, which the lattices' own bounds refuse).
const std::vector<std::string> kHostile = {"\"abc\"", "TRUE",     "#N/A", "1e308", "-1e308",          "0", "-1",
                                           "2147483647", "1e-300", "{1,2}", "{5}", "", "2958465", "\"2024-02-30\""};
const std::vector<std::string> kHostileNonNumbers = {"\"abc\"", "TRUE", "#N/A", "{1,2}", "", "\"2024-02-30\""};

// The book with a variant of each argument of each of its one-call formulas, at the end of
// the call's sheet (column A from row 1001), so that its references read as the call's.
std::string WithVariants(const std::string& book, const TSignatures& signatures, const std::vector<std::string>& hostile,
                         std::vector<TVariant>& variants) {
  static const std::regex sheetLine("^\\[(.+)\\]\\s*$");
  static const std::regex formulaLine("^[A-Z]+[0-9]+(:[A-Z]+[0-9]+)?:\\s+\\{?=(o[A-Za-z0-9_]+)\\((.*)\\)\\}?\\s*$");
  std::string out, sheet = "Sheet1";
  std::vector<std::string> pending;  // the variant cells of the sheet being read
  const auto flush = [&] {
    for (std::size_t k = 0; k < pending.size(); ++k) out += "A" + std::to_string(1001 + k) + ": =" + pending[k] + "\n";
    pending.clear();
  };
  std::istringstream lines(book);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, sheetLine)) {
      flush();
      sheet = m[1];
    }
    out += line + "\n";
    if (!std::regex_match(line, m, formulaLine)) continue;
    const std::string function = m[2];
    const auto signature = signatures.find(function);
    const std::vector<std::string> arguments = SplitArguments(m[3]);
    if (signature == signatures.end() || signature->second.size() != arguments.size()) continue;
    for (std::size_t i = 0; i < arguments.size(); ++i)
      for (const std::string& h : hostile) {
        std::string formula = function + "(";
        for (std::size_t j = 0; j < arguments.size(); ++j) formula += (j ? "," : "") + (j == i ? h : arguments[j]);
        formula += ")";
        variants.push_back({sheet, function, i, h, formula});
        pending.push_back(formula);
      }
  }
  flush();
  return out;
}

// What a sweep found wrong, one line each.
std::vector<std::string> Faults(const TVariant& v, const std::vector<TArgument>& signature, const std::string& shown) {
  std::vector<std::string> faults;
  static const std::regex number("^-?[0-9]+(\\.[0-9]+)?(e[+-]?[0-9]+)?$");
  static const std::regex notANumber("\\b(inf|nan|infinity)\\b", std::regex::icase);
  const TArgument& argument = signature[v.argument];
  // oSWPfloatingLeg's DayCounts texts are its own ("Error in DayCounts: ...", as specified).
  const bool message = shown.rfind("Error - ", 0) == 0 || shown.rfind("Error in DayCounts: ", 0) == 0;
  // A figure, an error value, a hedge's verdict, or the system's own message.
  if (!(message || std::regex_match(shown, number) || shown == "#VALUE!" || shown == "#N/A" || shown == "#NUM!" ||
        shown == "ACCEPT" || shown == "REJECT"))
    faults.push_back("not an answer");
  // No internal words.
  for (const char* word : {"enumerator", "(id ", "pricing module", "::", "boost"})
    if (shown.find(word) != std::string::npos) faults.push_back(std::string("says ") + word);
  if (std::regex_search(shown, notANumber)) faults.push_back("says inf or nan");
  // A date argument given what is no date names it.
  const bool dateArgument = argument.letter == 'P' && std::regex_search(argument.name, std::regex("Date|Dated"));
  if (dateArgument && message && (v.hostile == "\"abc\"" || v.hostile == "#N/A" || v.hostile == "\"2024-02-30\"") &&
      shown.find(argument.name) == std::string::npos)
    faults.push_back("does not name the date");
  // The terms of the function, not those of the instrument a library builds of them.
  bool hasDated = false;
  for (const TArgument& a : signature) hasDated = hasDated || a.name.find("Dated") != std::string::npos;
  if (!hasDated && shown.find("Dated Date") != std::string::npos) faults.push_back("speaks of a Dated Date");
  // A curve refused says what it takes.
  if (shown.find("an invalid value was supplied for the") != std::string::npos &&
      std::regex_search(argument.name, std::regex("Curve")) && shown.find("range of rows of date and rate") == std::string::npos)
    faults.push_back("says not what a curve must be");
  // Holidays given as a logical value are refused, as a text is (by the leg tables when the
  // leg is read, which keep what they are given).
  const bool legTable = v.function == "oSWPfixedLeg" || v.function == "oSWPfloatingLeg";
  if (argument.letter == 'R' && argument.name.find("Holiday") != std::string::npos && v.hostile == "TRUE" && !message &&
      !legTable)
    faults.push_back("takes TRUE for holidays");
  // Zero is not called negative.
  if (shown.find("cannot be negative") != std::string::npos && (v.hostile == "0" || v.hostile.empty()))
    faults.push_back("calls 0 negative");
  return faults;
}

void HostileArguments::Sweep(const TSignatures& signatures, const std::string& name,
                             const std::vector<std::string>& hostile) {
  SCOPED_TRACE(name);
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/examples/" + name);
  ASSERT_TRUE(in) << name;
  std::stringstream all;
  all << in.rdbuf();
  std::vector<TVariant> variants;
  const std::string book = WithVariants(all.str(), signatures, hostile, variants);
  ASSERT_GT(variants.size(), 100u) << "the book's formulas were not found";
  const auto started = std::chrono::steady_clock::now();
  const std::map<std::string, Rows> sheets = CalcSheets(book);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << "a sweep of minutes: a runaway";
  std::map<std::string, int> next;
  std::set<std::string> reported;
  for (const TVariant& v : variants) {
    const int row = 1001 + next[v.sheet]++;
    const auto sheet = sheets.find(v.sheet);
    const std::string shown = sheet == sheets.end() ? "<no sheet>" : Cell(sheet->second, row - 1, 0);
    for (const std::string& fault : Faults(v, signatures.at(v.function), shown)) {
      // One line per function, argument and fault.
      const std::string key = v.function + "/" + std::to_string(v.argument) + "/" + fault;
      if (reported.insert(key).second) ADD_FAILURE() << fault << ": " << v.formula << " shows " << shown;
    }
  }
}

TEST_F(HostileArguments, EveryArgumentOfTheNewFamiliesAnswersInTheUsersTerms) {
  const TSignatures signatures = ReadSignatures();
  ASSERT_GT(signatures.size(), 300u);
  for (const char* book : {"bonds.qvb", "caps.qvb", "curve.qvb", "frn.qvb", "hedge.qvb", "legs.qvb", "sample.qvb",
                           "swap.qvb", "swaps2.qvb", "swaps3.qvb"})
    Sweep(signatures, book, kHostile);
}

TEST_F(HostileArguments, EveryArgumentOfTheLatticeFunctionsAnswersInTheUsersTerms) {
  const TSignatures signatures = ReadSignatures();
  for (const char* book : {"swaptions.qvb", "trees.qvb"}) Sweep(signatures, book, kHostileNonNumbers);
}

}  // namespace
