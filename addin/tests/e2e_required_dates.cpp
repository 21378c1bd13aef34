// A required date left empty, through the host with the real add-in and modules: every
// date that a vanilla or exotic option function, or a date, day-count and rate function,
// cannot do without is refused naming the argument ("Error - the ValueDate is missing")
// when its cell is empty, where it was read as 30 December 1899 (a 123-year option, a
// forward date walked back from it). The readers give 0.0 for an omitted date; optional
// dates (a Roll-Geske-Whaley dividend date, a lookback start) keep that meaning.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "HostSession.h"

namespace {

// A formula with its required dates written [Name:serial]: the full formula, and one
// variant per date with that argument left empty.
struct TVariant {
  std::string formula;
  std::string missing;  // the date left empty; empty for the full formula
};

std::vector<TVariant> Variants(const std::string& marked) {
  static const std::regex date("\\[([A-Za-z_]+):([0-9]+)\\]");
  std::vector<TVariant> out;
  out.push_back({std::regex_replace(marked, date, "$2"), ""});
  for (std::sregex_iterator m(marked.begin(), marked.end(), date), end; m != end; ++m) {
    std::string formula = marked;
    formula.replace(static_cast<std::size_t>(m->position()), static_cast<std::size_t>(m->length()), "");
    out.push_back({std::regex_replace(formula, date, "$2"), (*m)[1]});
  }
  return out;
}

const char* const kMarked[] = {
    // Vanilla Options: ValueDate and MaturityDate of each of the 43 functions that price.
    "oBAW(2,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,0.02,1)",
    "oGBS(1,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,0.02,1)",
    "oGK(1,[ValueDate:45000],[MaturityDate:45365],1.1,1.05,0.1,0.05,0.03,1)",
    "oBSdd(1,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,D1:E2,1)",
    "oRGW([ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,45200,2,1)",
    "oBS(1,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,1)",
    "oBLACK(1,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,1)",
    "oBIN(2,2,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,0.02,100,1)",
    "oBIN2(2,3,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,D1:E2,F1:F3,100,1)",
    "oBSw([ValueDate:45000],[MaturityDate:45365],30,35,0.3,0.05,1000000,100000,1,D1:E2,1)",
    "oTRI(2,3,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,D1:E2,200,1)",
    "oGBS_ZCC(1,[ValueDate:45000],[MaturityDate:45365],100,95,0.25,0.05,0.02,1)",
    "oFxFwd([SettlementDate:45000],[MaturityDate:45365],1.1,0.05,0.03,4,4,1)",
    "oBAW_IS(2,9,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05,0.02)",
    "oBAW_IV(2,9,[ValueDate:45000],[MaturityDate:45365],100,95,0.05,0.02)",
    "oBAW_IX(2,9,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05,0.02)",
    "oBIN_IS(2,2,9,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05,0.02,100)",
    "oBIN_IV(2,2,9,[ValueDate:45000],[MaturityDate:45365],100,95,0.05,0.02,100)",
    "oBIN_IX(2,2,9,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05,0.02,100)",
    "oBIN2_IS(2,3,9,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05,D1:E2,F1:F3,100)",
    "oBIN2_IV(2,3,9,[ValueDate:45000],[MaturityDate:45365],100,95,0.05,D1:E2,F1:F3,100)",
    "oBIN2_IX(2,3,9,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05,D1:E2,F1:F3,100)",
    "oBLACK_IV(1,12,[ValueDate:45000],[MaturityDate:45365],100,95,0.05)",
    "oBLACK_IF(1,12,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05)",
    "oBLACK_IX(1,12,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05)",
    "oBS_IS(1,12,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05)",
    "oBS_IV(1,12,[ValueDate:45000],[MaturityDate:45365],100,95,0.05)",
    "oBS_IX(1,14.98,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05)",
    "oBSdd_IS(1,12,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05,D1:E2)",
    "oBSdd_IV(1,12,[ValueDate:45000],[MaturityDate:45365],100,95,0.05,D1:E2)",
    "oBSdd_IX(1,12,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05,D1:E2)",
    "oBSw_IS(3,[ValueDate:45000],[MaturityDate:45365],35,0.3,0.05,1000000,100000,1,D1:E2)",
    "oBSw_IV(3,[ValueDate:45000],[MaturityDate:45365],30,35,0.05,1000000,100000,1,D1:E2)",
    "oBSw_IX(3,[ValueDate:45000],[MaturityDate:45365],30,0.3,0.05,1000000,100000,1,D1:E2)",
    "oGK_IS(1,0.05,[ValueDate:45000],[MaturityDate:45365],1.05,0.1,0.05,0.03)",
    "oGK_IV(1,0.05,[ValueDate:45000],[MaturityDate:45365],1.1,1.05,0.05,0.03)",
    "oGK_IX(1,0.05,[ValueDate:45000],[MaturityDate:45365],1.1,0.1,0.05,0.03)",
    "oGBS_IS(1,12,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05,0.02)",
    "oGBS_IV(1,12,[ValueDate:45000],[MaturityDate:45365],100,95,0.05,0.02)",
    "oGBS_IX(1,12,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05,0.02)",
    "oRGW_IS(12,[ValueDate:45000],[MaturityDate:45365],95,0.25,0.05,45200,2)",
    "oRGW_IV(12,[ValueDate:45000],[MaturityDate:45365],100,95,0.05,45200,2)",
    "oRGW_IX(12,[ValueDate:45000],[MaturityDate:45365],100,0.25,0.05,45200,2)",
    // Exotic Options: every date of each function but the optional LookbackStart.
    "oX_Asian_Levy(1,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,102,0.05,0.03,0.25,1)",
    "oX_Asian_Levy_Imp(4,1,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,102,0.05,0.03,0,1)",
    "oX_Asian_GAR1(2,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,102,0.05,0.03,0.25,1)",
    "oX_Asian_TW(1,[ValueDate:45000],44946,[AverageStartDate:45090],[ExpiryDate:45330],101,99.5,102,0.05,0.03,0.25,1)",
    "oX_Asian_TW_Imp(4,1,[ValueDate:45000],44946,[AverageStartDate:45090],[ExpiryDate:45330],101,99.5,102,0.05,0.03,"
    "0.5,1)",
    "oX_Asian_Curran(1,[ValueDate:45000],[FirstAvgDate:45090],[ExpiryDate:45330],0.02,12,101,102,0.05,0.03,0.25,1)",
    "oX_Asian_Curran_Imp(4,1,[ValueDate:45000],[FirstAvgDate:45090],[ExpiryDate:45330],0.02,12,101,102,0.05,0.03,0,"
    "1)",
    "oX_Asian_GAR2(1,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,102,0.05,0.03,0.25,G1:G4,1)",
    "oX_Asian_GAR2_Imp(4,1,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,102,0.05,0.03,0,G1:G4,1)",
    "oX_Asian_GAS1(2,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,0.05,0.03,0.25,0,G2:G4,1)",
    "oX_Asian_GAS1_Imp(4,2,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,0.05,0.03,0,0,1,G2:G4)",
    "oX_Asian_ARO_MC(1,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,102,0.05,0.03,0.25,G1:G4,200,1)",
    "oX_Asian_ASO_MC(2,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,99.5,0.05,0.03,0.25,G1:G4,200,1)",
    "oX_Barrier(1,2,1,[ValueDate:45000],[ExpiryDate:45330],101,102,90,3,0.05,0.03,0.25,1)",
    "oX_DoubleBarrier(2,1,[ValueDate:45000],[ExpiryDate:45330],101,102,80,120,0.05,0.03,0.25,0.1,-0.1,1)",
    "oX_SoftBarrier(1,[ValueDate:45000],[ExpiryDate:45330],101,102,80,90,0.05,0.03,0.25,1)",
    "oX_SoftBarrier_Imp(0.89,1,[ValueDate:45000],[ExpiryDate:45330],101,80,90,0.05,0.03,0.25)",
    "oX_LookBarrier(4,[ValueDate:45000],[BarrierEndDate:45090],[ExpiryDate:45330],101,102,120,0.05,0.03,0.25,1)",
    "oX_Gap(1,[ValueDate:45000],[ExpiryDate:45330],101,102,104,0.05,0.03,0.25,1)",
    "oX_Gap_Imp(5,1,[ValueDate:45000],[ExpiryDate:45330],101,102,104,0.05,0.03,0,1)",
    "oX_Binary(1,1,[ValueDate:45000],[ExpiryDate:45330],101,102,10,0.05,0.03,0.25,1)",
    "oX_Binary_Imp(4.5,1,1,[ValueDate:45000],[ExpiryDate:45330],101,102,10,0.05,0.03,0,1)",
    "oX_TwoAssetCashOrNothing(1,2,[ValueDate:45000],[ExpiryDate:45330],101,103,102,104,10,0.05,0.03,0.01,0.25,0.35,"
    "0.4,1)",
    "oX_TwoAssetCashOrNothing_Imp(2,1,2,[ValueDate:45000],[ExpiryDate:45330],101,103,102,104,10,0.05,0.03,0.01,0.25,"
    "0.35,0,1)",
    "oX_Supershare([ValueDate:45000],[ExpiryDate:45330],101,95,110,0.05,0.03,0.25,1)",
    "oX_Supershare_Imp(0.5,[ValueDate:45000],[ExpiryDate:45330],101,95,110,0.05,0.03,0,1)",
    "oX_BinaryBarrier(1,[ValueDate:45000],[ExpiryDate:45330],101,102,90,10,0.05,0.03,0.25,1)",
    "oX_Chooser_Smpl([ValueDate:45000],[ChoiceDate:45090],[ExpiryDate:45330],101,102,0.05,0.03,0.25,1)",
    "oX_Chooser_Smpl_Imp(12,[ValueDate:45000],[ChoiceDate:45090],[ExpiryDate:45330],101,102,0.05,0.03,0,1)",
    "oX_Chooser_Cmplx([ValueDate:45000],[ChoiceDate:45090],[ExpiryDateCall:45330],[ExpiryDatePut:45360],101,102,98,"
    "0.05,0.03,0.25,1)",
    "oX_Chooser_Cmplx_Imp(12,[ValueDate:45000],[ChoiceDate:45090],[ExpiryDateCall:45330],[ExpiryDatePut:45360],101,"
    "102,98,0.05,0.03,0,1)",
    "oX_Exchange([ValueDate:45000],[ExpiryDate:45330],1,101,103,2,1.9,0.05,0.03,0.01,0.25,0.35,0.4,1)",
    "oX_Exchange_Imp(20,[ValueDate:45000],[ExpiryDate:45330],1,101,103,2,1.9,0.05,0.03,0.01,0.25,0.35,0,1)",
    "oX_Extendible(1,1,[ValueDate:45000],[FirstExpiryDate:45330],[SecondExpiryDate:45360],1.25,101,102,105,0.05,0.03,"
    "0.25,1)",
    "oX_OptionOnOption(1,2,[ValueDate:45000],[ExpiryDate:45330],[ExpiryDateUL:45360],101,4,100,0.05,0.03,0.25,1)",
    "oX_OptionOnOption_Imp(3,1,2,[ValueDate:45000],[ExpiryDate:45330],[ExpiryDateUL:45360],101,4,100,0.05,0.03,0,1)",
    "oX_ForeignEquity(1,2,1.4,[ValueDate:45000],[ExpiryDate:45330],101,140,0.05,0.02,0.1,0.3,0.4,1)",
    "oX_ForeignEquity_Imp(5,1,2,1.4,[ValueDate:45000],[ExpiryDate:45330],101,140,0.05,0.02,0.1,0,0.4,1)",
    "oX_Quanto(1,1,1.5,1.2,[ValueDate:45000],[ExpiryDate:45330],101,102,0.05,0.04,0.02,0.1,0.3,0.4,1)",
    "oX_Quanto_Imp(12,1,1,1.5,1.2,[ValueDate:45000],[ExpiryDate:45330],101,102,0.05,0.04,0.02,0.1,0,0.4,1)",
    "oX_EquityLinkedForEx(1,2,1.4,[ValueDate:45000],[ExpiryDate:45330],101,1.3,0.05,0.04,0.02,0.1,0.3,0.4,1)",
    "oX_EquityLinkedForEx_Imp(10,1,2,1.4,[ValueDate:45000],[ExpiryDate:45330],101,1.3,0.05,0.04,0.02,0,0.3,0.4,1)",
    "oX_TakeOverForEx(1000,900,1.4,[ValueDate:45000],[ExpiryDate:45330],1.3,0.05,0.04,0.1,0.3,0.4,1)",
    "oX_TakeOverForEx_Imp(100,1000,900,1.4,[ValueDate:45000],[ExpiryDate:45330],1.3,0.05,0.04,0,0.3,0.4,1)",
    "oX_Lookback_FXStrike(2,[ValueDate:45000],45090,[ExpiryDate:45330],101,95,100,0.05,0.03,0.25,1)",
    "oX_Lookback_FXStrike_Imp(8,2,[ValueDate:45000],45090,[ExpiryDate:45330],101,95,100,0.05,0.03,0,1)",
    "oX_Lookback_FLStrike(2,[ValueDate:45000],[LookbackEnd:45090],[ExpiryDate:45330],101,108,0.05,0.03,0.25,1)",
    "oX_ExtremeSpread(1,2,[ValueDate:45000],[ExpiryDate:45330],[FirstPeriodEndDate:45090],101,95,108,0.05,0.03,0.25,"
    "1)",
    "oX_MaxMin(1,2,[ValueDate:45000],[ExpiryDate:45330],101,103,102,0.05,0.03,0.01,0.25,0.35,0.4,1)",
    "oX_MaxMin_Imp(8,1,2,[ValueDate:45000],[ExpiryDate:45330],101,103,102,0.05,0.03,0.01,0.25,0.35,0,1)",
    "oX_FuturesSpread(1,[ValueDate:45000],[ExpiryDate:45330],101,95,4,0.05,0.25,0.35,0.4,1)",
    "oX_FuturesSpread_Imp(8,1,[ValueDate:45000],[ExpiryDate:45330],101,95,4,0.05,0.25,0.35,0,1)",
    "oX_TwoAssetCorrelation(1,[ValueDate:45000],[ExpiryDate:45330],101,103,102,104,0.05,0.03,0.01,0.25,0.35,0.4,1)",
    "oX_TwoAssetCorrelation_Imp(6,1,[ValueDate:45000],[ExpiryDate:45330],101,103,102,104,0.05,0.03,0.01,0.25,0.35,0,"
    "1)",
    "oX_ExecStockOptn(1,[ValueDate:45000],[ExpiryDate:45330],101,102,0.05,0.03,0.25,0.15,1)",
    "oX_ExecStockOptn_Imp(8,1,[ValueDate:45000],[ExpiryDate:45330],101,102,0.05,0.03,0,0.15,1)",
    "oX_ForwardStart(1,[ValueDate:45000],[StartDate:45090],[ExpiryDate:45330],101,1.1,0.05,0.03,0.25,1)",
    "oX_ForwardStart_Imp(6,1,[ValueDate:45000],[StartDate:45090],[ExpiryDate:45330],101,1.1,0.05,0.03,0,1)",
    "oX_Ratchet(1,[ValueDate:45000],[ExpiryDate:45330],101,1.1,0.05,0.03,0.25,4,1)",
    "oX_Ratchet_Imp(6,1,[ValueDate:45000],[ExpiryDate:45330],101,1.1,0.05,0.03,0,4,1)",
    "oX_TimeSwitch(1,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,102,0.05,0.03,0.25,2.5,4,3,1)",
    "oX_TimeSwitch_Imp(3,1,[ValueDate:45000],[IssueDate:44946],[ExpiryDate:45330],101,102,0.05,0.03,0,2.5,4,3,1)",
    // Dates, day counts and rates.
    "oGetFwdDate([StartDate:45000],3,4,3,)",
    "oBusDayAdjust([StartDate:45001],2,)",
    "oGetDIP([StartDate:45000],[EndDate:45182],1)",
    "oGetDIY([StartDate:45000],[EndDate:45182],1)",
    "oGetAI([SettlementDate:45100],[StartDate:45000],[EndDate:45182],5,2,1)",
    "oShiftZC([ValueDate:45000],10,0.04)",
    "oGetDiscountFactor([ValueDate:45000],[MaturityDate:45500],H1:I2,1)",
    // (oGetFwdRate refuses any of its dates at 0 with its own "All dates must be greater than 0".)
};

class RequiredDatesThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream(settings_) << "[Software\\Quorvane]\nModule Path=" << QV_BIN_DIR << "\nQuorvane Functions=debug\n";
  }
};

TEST_F(RequiredDatesThroughHost, EveryRequiredDateLeftEmptyIsNamed) {
  // Dividends, Bermudan dates, fixing dates and a zero curve the formulas name.
  std::string book =
      "D1: 45100\nE1: 1.5\nD2: 45250\nE2: 1.5\nF1: 45100\nF2: 45200\nF3: 45365\n"
      "G1: 44946\nG2: 45090\nG3: 45300\nG4: 45330\nH1: 45000\nI1: 0.04\nH2: 45400\nI2: 0.05\n";
  std::vector<TVariant> all;
  for (const char* marked : kMarked)
    for (const TVariant& v : Variants(marked)) all.push_back(v);
  for (std::size_t i = 0; i < all.size(); ++i) book += "A" + std::to_string(i + 1) + ": =" + all[i].formula + "\n";
  const auto rows = CalcCsv(book);
  ASSERT_GE(rows.size(), all.size());
  int named = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].formula);
    const std::string shown = rows[i].empty() ? std::string() : rows[i][0];
    if (all[i].missing.empty()) {
      EXPECT_EQ(shown.find("is missing"), std::string::npos) << shown;
      EXPECT_FALSE(shown.empty());
    } else {
      EXPECT_EQ("Error - the " + all[i].missing + " is missing", shown);
      ++named;
    }
  }
  EXPECT_GT(named, 130);
}

// A ValueDate typed as a day of 1900 is no empty cell but still no option of today: one
// rule for both option families, a life over 100 years is refused by the module.
TEST_F(RequiredDatesThroughHost, OneLongestLifeForBothOptionFamilies) {
  const std::string vanilla = Eval("oBS(1,1,45365,100,95,0.25,0.05,1)");
  EXPECT_EQ("Error - the life from the Value Date to the Maturity Date is over 100 years: is a date missing?", vanilla);
  EXPECT_EQ("Error - the time to expiry (ValueDate to ExpiryDate) is over 100 years: is a date missing?",
            Eval("oX_Gap(1,1,45330,101,102,104,0.05,0.03,0.25,1)"));
  // Within 100 years it prices.
  const std::string hundred = Eval("oBS(1,45000,81500,100,95,0.25,0.05,1)");
  EXPECT_EQ(std::string::npos, hundred.find("Error")) << hundred;
  EXPECT_GT(qvtest::Number(hundred), 0.0);
}

}  // namespace
