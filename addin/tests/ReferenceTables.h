// The published availability and registration tables, written out independently of the
// rows so that a row with the wrong needs, type or topic fails its test.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace reftables {

struct TGroup {
  uint32_t mask;
  std::vector<const char*> names;
};

// The module table (needs all bits), by mask.
inline const std::vector<TGroup>& ModuleGroups() {
  static const std::vector<TGroup> groups = {
      {0x02, {"oBLACK", "oBLACK_IF", "oBLACK_IV", "oBLACK_IX", "oBS", "oBS_IS", "oBS_IV", "oBS_IX",
              "oGK", "oGK_IS", "oGK_IV", "oGK_IX", "oGBS", "oGBS_IS", "oGBS_IV", "oGBS_IX", "oBSdd",
              "oBSdd_IS", "oBSdd_IV", "oBSdd_IX", "oBIN", "oBIN_IS", "oBIN_IV", "oBIN_IX", "oBAW",
              "oBAW_IS", "oBAW_IV", "oBAW_IX", "oBIN2", "oBIN2_IS", "oBIN2_IV", "oBIN2_IX", "oRGW",
              "oRGW_IS", "oRGW_IV", "oRGW_IX", "oBSw", "oBSw_IS", "oBSw_IV", "oBSw_IX", "oTRI",
              "oGBS_ZCC", "oFxFwd"}},
      {0x01, {"oBond1_Price", "oBond1_Yield", "oBond1_CFM", "oBond1_EYield", "oBond2_Price",
              "oBond2_Yield", "oBond2_CFM", "oBond2_EYield", "oBond3_Price", "oBond3_Yield",
              "oBond3_CFM", "oBond3_EYield", "oBondAT_Price", "oBondAT_Yield", "oBondAT_CFM",
              "oBondAT_EYield", "oBondAU_Price", "oBondAU_Yield", "oBondAU_CFM", "oBondAU_EYield",
              "oBondBE_Price", "oBondBE_Yield", "oBondBE_CFM", "oBondBE_EYield", "oBondCA_Price",
              "oBondCA_Yield", "oBondCA_CFM", "oBondCA_EYield", "oBondDK_Price", "oBondDK_Yield",
              "oBondDK_CFM", "oBondDK_EYield", "oBondFI_Price", "oBondFI_Yield", "oBondFI_CFM",
              "oBondFI_EYield", "oBondFR_Price", "oBondFR_Yield", "oBondFR_CFM", "oBondFR_EYield",
              "oBondDE_Price", "oBondDE_Yield", "oBondDE_CFM", "oBondDE_EYield", "oBondIE_Price",
              "oBondIE_Yield", "oBondIE_CFM", "oBondIE_EYield", "oBondIT_Price", "oBondIT_Yield",
              "oBondIT_CFM", "oBondIT_EYield", "oBondJP_Price", "oBondJP_Yield", "oBondJP_CFM",
              "oBondJP_EYield", "oBondNL_Price", "oBondNL_Yield", "oBondNL_CFM", "oBondNL_EYield",
              "oBondNZ_Price", "oBondNZ_Yield", "oBondNZ_CFM", "oBondNZ_EYield", "oBondPT_Price",
              "oBondPT_Yield", "oBondPT_CFM", "oBondPT_EYield", "oBondZA_Price", "oBondZA_Yield",
              "oBondZA_CFM", "oBondZA_EYield", "oBondES_Price", "oBondES_Yield", "oBondES_CFM",
              "oBondES_EYield", "oBondSE_Price", "oBondSE_Yield", "oBondSE_CFM", "oBondSE_EYield",
              "oBondCH_Price", "oBondCH_Yield", "oBondCH_CFM", "oBondCH_EYield", "oBondGB_Price",
              "oBondGB_Yield", "oBondGB_CFM", "oBondGB_EYield", "oBondUS_Price", "oBondUS_Yield",
              "oBondUS_CFM", "oBondUS_EYield", "oMMcpn_Yield", "oMMcpn_Price", "oMMdisc_Yield",
              "oMMdisc_Price", "oMM_ConvertYld", "oMM_ConvertDR", "oFRNstd_Price", "oFRNstd_DM",
              "oFRNstd_CFM", "oFRNctm_Price", "oFRNctm_DM", "oFRNctm_CFM", "oFRNctm_Dates",
              "oFRNctm_Resets", "oFRNctm2_Price", "oFRNctm2_DM", "oFRNctm2_CFM", "oFRNctm2_Dates"}},
      {0x04, {"oSWPir1_Price", "oSWPir1_Price_FL", "oSWPir1_Price_FX", "oSWPir1_CFM_FX",
              "oSWPir1_CFM_FL", "oSWPir1_Dates", "oSWPir2_Price_FL", "oSWPir2_Price_FX",
              "oSWPir2_CFM_FX", "oSWPir2_CFM_FL", "oSWPir2_Dates", "oSWPir3_Price_FL",
              "oSWPir3_Price_FL2", "oSWPir3_Price_FX", "oSWPir3_CFM_FX", "oSWPir3_CFM_FL",
              "oSWPir3_CFM_FL2", "oSWPir3_Dates", "oSWPccy_Price", "oSWPcmd1_Price",
              "oSWPcmd1_Price_FL", "oSWPcmd1_CFM_FL", "oSWPcmd1_Price_FX", "oSWPcmd1_CFM_FX",
              "oSWPknockout1_CFM_FL", "oSWPknockout1_CFM_FX", "oSWPknockout1_Price",
              "oSWPknockout1_Price_FL", "oSWPknockout1_Price_FX", "oZCcash_swap"}},
      {0x14, {"oIRvmswap_BDT1", "oIRvmswap_BDT2", "oIRvmswap_HL", "oIRvmswap_HW", "oIRvmswap_BK"}},
      {0x10, {"oIRcap1_Price", "oIRcap1_CFM", "oIRcap1_ZCC", "oIRcap2_Price", "oIRcap2_CFM",
              "oIRcap2_ZCC", "oIRcap2_Dates", "oIRswpn_Price", "oIRswpn_IV", "oIRswpn_Map",
              "oIRswpn_BDT1", "oIRswpn_BDT2", "oIRswpn_HL", "oIRswpn_HW", "oIRswpn_BK",
              "oIRbondOption_BDT1", "oIRbondOption_BDT2", "oIRbondOption_HL", "oIRbondOption_HW",
              "oIRbondOption_BK", "oIRcallPutBond_BDT1", "oIRcallPutBond_BDT2",
              "oIRcallPutBond_HL", "oIRcallPutBond_HW", "oIRcallPutBond_BK", "oIRbarrier1_CFM",
              "oIRbarrier1_Price", "oIRoas"}},
      {0x08, {"oHEF_OLS1", "oHEF_OLS2", "oHEF_DOR", "oHEF_VRM"}},
      {0x20, {"oX_Asian_ARO_MC", "oX_Asian_ASO_MC", "oX_Asian_Curran", "oX_Asian_Curran_Imp",
              "oX_Asian_GAR1", "oX_Asian_GAR2", "oX_Asian_GAR2_Imp", "oX_Asian_GAS1",
              "oX_Asian_GAS1_Imp", "oX_Asian_Levy", "oX_Asian_Levy_Imp", "oX_Asian_TW",
              "oX_Asian_TW_Imp", "oX_AdjustBarrier", "oX_AssetOrNothing", "oX_AssetOrNothing_Imp",
              "oX_Binary", "oX_Binary_Imp", "oX_Barrier", "oX_Barrier_Imp", "oX_BinaryBarrier",
              "oX_CashOrNothing", "oX_CashOrNothing_Imp", "oX_Chooser_Cmplx",
              "oX_Chooser_Cmplx_Imp", "oX_Chooser_Smpl", "oX_Chooser_Smpl_Imp", "oX_DoubleBarrier",
              "oX_EquityLinkedForEx", "oX_EquityLinkedForEx_Imp", "oX_Exchange", "oX_Exchange_Imp",
              "oX_ExecStockOptn", "oX_ExecStockOptn_Imp", "oX_Extendible", "oX_ExtremeSpread",
              "oX_ForeignEquity", "oX_ForeignEquity_Imp", "oX_ForwardStart", "oX_ForwardStart_Imp",
              "oX_FuturesSpread", "oX_FuturesSpread_Imp", "oX_Gap", "oX_Gap_Imp", "oX_LookBarrier",
              "oX_LookBarrier_Imp", "oX_Lookback_FLStrike", "oX_Lookback_FXStrike",
              "oX_Lookback_FXStrike_Imp", "oX_MaxMin", "oX_MaxMin_Imp", "oX_OptionOnOption",
              "oX_OptionOnOption_Imp", "oX_Quanto", "oX_Quanto_Imp", "oX_Ratchet", "oX_Ratchet_Imp",
              "oX_SoftBarrier", "oX_SoftBarrier_Imp", "oX_Supershare", "oX_Supershare_Imp",
              "oX_TakeOverForEx", "oX_TakeOverForEx_Imp", "oX_TimeSwitch", "oX_TimeSwitch_Imp",
              "oX_TwoAssetCashOrNothing", "oX_TwoAssetCashOrNothing_Imp", "oX_TwoAssetCorrelation",
              "oX_TwoAssetCorrelation_Imp"}},
      // The swap-definition functions: the swap library and the QDRX switch.
      {0x84, {"oSWPfloatingLeg", "oSWPfixedLeg", "oSWPfindLeg", "oSWPxccy_CFM", "oSWPleg_value",
              "oSWPcalculateSpread"}},
      {0x100, {"oExtrapFx", "oFxFwd", "oFxFwd2"}},
      {0x110, {"oFRA"}},
  };
  return groups;
}

// The utility table (needs any one bit).
inline const std::vector<TGroup>& UtilityGroups() {
  static const std::vector<TGroup> groups = {
      {0x7F, {"oCumNorm", "oCumBiNorm", "oGetDIP", "oGetDIY", "oGetFwdDate", "oShiftZC", "oGetAI",
              "oGetRate", "oProbAtMat", "oProbBeforeMat", "oVol_EWMA", "oCriticalT",
              "oBusDayAdjust", "oSetWeekDays", "oGetDiscountFactor", "oGetFwdRate", "oGetHolidays",
              "oGetHolidayLists", "oGetCmbHolidays", "oConvertRate"}},
      {0x15, {"oFRA"}},
  };
  return groups;
}

inline const std::vector<const char*>& AlwaysOffered() {
  static const std::vector<const char*> names = {"ShowHelp", "ShowHelpTopic", "QuorvaneShellExecute",
                                                 "ResetInterpolateRates", "oGetQuorvaneInfo",
                                                 "oCopyToClipboard"};
  return names;
}

// Names in the published tables that have no registration record at all.
inline const std::vector<const char*>& WithoutRecord() {
  static const std::vector<const char*> names = {"oX_AssetOrNothing", "oX_AssetOrNothing_Imp",
                                                 "oX_Barrier_Imp", "oX_CashOrNothing",
                                                 "oX_CashOrNothing_Imp", "oX_LookBarrier_Imp"};
  return names;
}

struct TNeeds {
  uint32_t all = 0;
  uint32_t any = 0;
};

// What each listed worksheet name needs; a name in two module groups needs both masks.
inline std::map<std::string, TNeeds> ExpectedNeeds() {
  std::map<std::string, TNeeds> needs;
  for (const TGroup& g : ModuleGroups())
    for (const char* n : g.names) needs[n].all |= g.mask;
  for (const TGroup& g : UtilityGroups())
    for (const char* n : g.names) needs[n].any |= g.mask;
  return needs;
}

inline const std::map<std::string, int>& CategorySizes() {
  static const std::map<std::string, int> sizes = {
      {"Quorvane - Bond Pricing", 110}, {"Quorvane - Exotic Options", 63},
      {"Quorvane - Vanilla Options", 44}, {"Quorvane - Swap Pricing", 36},
      {"Quorvane - IRO Pricing", 34},   {"Quorvane - Utility", 23},
      {"Quorvane - Hedge Analysis", 4}, {"Quorvane - System", 4}};
  return sizes;
}

// Functions that share the help topic 3499, and those that keep topic 0.
inline const std::vector<const char*>& SharedTopicNames() {
  static const std::vector<const char*> names = {
      "oFxFwd2", "oFRNctm_Resets", "oSWPir3_CFM_FL2", "oSWPir3_Price_FL2", "oSWPfloatingLeg",
      "oSWPfixedLeg", "oSWPfindLeg", "oSWPxccy_CFM", "oSWPleg_value", "oSWPcalculateSpread",
      "oIRoas", "oCopyToClipboard", "oFRA", "oExtrapFx", "ShowHelp", "ShowHelpTopic",
      "QuorvaneShellExecute"};
  return names;
}
inline const std::vector<const char*>& ZeroTopicNames() {
  static const std::vector<const char*> names = {"oIRbarrier1_Price", "oIRbarrier1_CFM",
                                                 "oX_Asian_GAS1", "oX_Asian_GAS1_Imp",
                                                 "ResetInterpolateRates"};
  return names;
}

// Functions returning something other than R.
inline const std::map<std::string, char>& NonValueResults() {
  static const std::map<std::string, char> results = {{"ShowHelp", 'A'}, {"ShowHelpTopic", 'A'},
                                                      {"QuorvaneShellExecute", 'A'},
                                                      {"oCopyToClipboard", 'A'}, {"oCumNorm", 'B'}};
  return results;
}

}  // namespace reftables
