// The binary options: gap, cash-or-nothing and asset-or-nothing (one function, the
// CashOrNothing code choosing the export), two-asset cash-or-nothing, supershare, and the
// 28 binary barrier types (the OptionType code choosing the export and five type flags,
// ExoticFrame.h), each but the last with its implied-value twin.
#include <cstdint>

#include "ExoticFrame.h"
#include "ExoticFunctions.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kBinaryFamily;
using exotic::ReadExpiryDates;
using exotic::TExpiryDates;

void Gap(CWorksheetCall& call, const CRequest& request, int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
         double spot, double strike, double strikeTwo, double riskFree, double carry, double volatility) {
  const bool isCall = Flag(callPut, "CallPut");
  const TExpiryDates e = ReadExpiryDates(valueDate, expiryDate);
  request.Checks(call, e.value, e.expiry).Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(GapOption), QV_EXPORT(GapOptionImp)>(call, isCall, spot, strike, strikeTwo, riskFree,
                                                              carry, volatility, e.t);
}

// CashOrNothing 1: the cash-or-nothing export; 2: asset-or-nothing, which takes no Payoff.
void Binary(CWorksheetCall& call, const CRequest& request, int32_t cashOrNothing, int32_t callPut,
            XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike, double payoff, double riskFree,
            double carry, double volatility) {
  const bool cash = Flag(cashOrNothing, "CashOrNothing");
  const bool isCall = Flag(callPut, "CallPut");
  const TExpiryDates e = ReadExpiryDates(valueDate, expiryDate);
  request.Checks(call, e.value, e.expiry).Volatility(volatility, "Volatility");
  if (cash)
    request.Price<QV_EXPORT(CashOrNothingOption), QV_EXPORT(CashOrNothingOptionImp)>(
        call, isCall, spot, strike, payoff, riskFree, carry, volatility, e.t);
  else
    request.Price<QV_EXPORT(AssetOrNothingOption), QV_EXPORT(AssetOrNothingOptionImp)>(
        call, isCall, spot, strike, riskFree, carry, volatility, e.t);
}

void TwoAssetCashOrNothing(CWorksheetCall& call, const CRequest& request, int32_t assetOneUpDown,
                           int32_t assetTwoUpDown, XLOPER* valueDate, XLOPER* expiryDate, double spotOne,
                           double spotTwo, double strikeOne, double strikeTwo, double payoff, double riskFree,
                           double carryOne, double carryTwo, double volatilityOne, double volatilityTwo,
                           double correlation) {
  const bool upOne = Flag(assetOneUpDown, "AssetOneUpDown");
  const bool upTwo = Flag(assetTwoUpDown, "AssetTwoUpDown");
  const TExpiryDates e = ReadExpiryDates(valueDate, expiryDate);
  request.Checks(call, e.value, e.expiry)
      .Volatility(volatilityOne, "VolatilityOne")
      .Volatility(volatilityTwo, "VolatilityTwo")
      .Correlation(correlation, "Correlation");
  request.Price<QV_EXPORT(TwoAssetCashOrNothingOption), QV_EXPORT(TwoAssetCashOrNothingOptionImp)>(
      call, upOne, upTwo, spotOne, spotTwo, strikeOne, strikeTwo, payoff, riskFree, carryOne, carryTwo,
      volatilityOne, volatilityTwo, e.t, correlation);
}

void Supershare(CWorksheetCall& call, const CRequest& request, XLOPER* valueDate, XLOPER* expiryDate, double spot,
                double lowerBoundary, double upperBoundary, double riskFree, double carry, double volatility) {
  const TExpiryDates e = ReadExpiryDates(valueDate, expiryDate);
  request.Checks(call, e.value, e.expiry).Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(SupershareOption), QV_EXPORT(SupershareOptionImp)>(
      call, spot, lowerBoundary, upperBoundary, riskFree, carry, volatility, e.t);
}

}  // namespace

// ---- gap ----------------------------------------------------------------------------------------

QV_FUNCTION_ROW(oX_Gap, "oX_Gap", "RJPPBBBBBBJ",
                "CallPut,ValueDate,ExpiryDate,Spot,Strike,StrikeTwo,RiskFree,Carry,Volatility,"
                "OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for a gap option using Reiner and "
                "Rubinstein's (1991) method",
                QV_NO_HELPS, 2657, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Gap(int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                                  double strikeTwo, double riskFree, double carry, double volatility,
                                  int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Gap(call, CRequest::Valuation(outputFlag), callPut, valueDate, expiryDate, spot, strike, strikeTwo, riskFree,
        carry, volatility);
  });
}

QV_FUNCTION_ROW(oX_Gap_Imp, "oX_Gap_Imp", "RBJPPBBBBBBJ",
                "OptionValue,CallPut,ValueDate,ExpiryDate,Spot,Strike,StrikeTwo,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a gap option using "
                "Reiner and Rubinstein's (1991) method",
                QV_NO_HELPS, 2658, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Gap_Imp(double optionValue, int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
                                      double spot, double strike, double strikeTwo, double riskFree, double carry,
                                      double volatility, int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Gap(call, CRequest::Implied(optionValue, outputFlag, "Volatility"), callPut, valueDate, expiryDate, spot, strike,
        strikeTwo, riskFree, carry, volatility);
  });
}

// ---- cash-or-nothing and asset-or-nothing -------------------------------------------------------

QV_FUNCTION_ROW(oX_Binary, "oX_Binary", "RJJPPBBBBBBJ",
                "CashOrNothing,CallPut,ValueDate,ExpiryDate,Spot,Strike,Payoff,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for a cash-or-nothing option (using "
                "Reiner and Rubinstein's [1991] method) or an asset-or-nothing option (using Cox "
                "and Rubinstein's [1985] method)",
                QV_NO_HELPS, 2659, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Binary(int32_t cashOrNothing, int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
                                     double spot, double strike, double payoff, double riskFree, double carry,
                                     double volatility, int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Binary(call, CRequest::Valuation(outputFlag), cashOrNothing, callPut, valueDate, expiryDate, spot, strike,
           payoff, riskFree, carry, volatility);
  });
}

QV_FUNCTION_ROW(oX_Binary_Imp, "oX_Binary_Imp", "RBJJPPBBBBBBJ",
                "OptionValue,CashOrNothing,CallPut,ValueDate,ExpiryDate,Spot,Strike,Payoff,"
                "RiskFree,Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied parameter for a cash-or-nothing "
                "option (using Reiner and Rubinstein's [1991] method) or an asset-or-nothing "
                "option (using Cox and Rubinstein's [1985] method)",
                QV_NO_HELPS, 2660, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Binary_Imp(double optionValue, int32_t cashOrNothing, int32_t callPut,
                                         XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                                         double payoff, double riskFree, double carry, double volatility,
                                         int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Binary(call, CRequest::Implied(optionValue, outputFlag, "Volatility"), cashOrNothing, callPut, valueDate,
           expiryDate, spot, strike, payoff, riskFree, carry, volatility);
  });
}

// ---- two-asset cash-or-nothing (the implied value is the Correlation) --------------------------

QV_FUNCTION_ROW(oX_TwoAssetCashOrNothing, "oX_TwoAssetCashOrNothing", "RJJPPBBBBBBBBBBBJ",
                "AssetOneUpDown,AssetTwoUpDown,ValueDate,ExpiryDate,SpotOne,SpotTwo,StrikeOne,"
                "StrikeTwo,Payoff,RiskFree,CarryOne,CarryTwo,VolatilityOne,VolatilityTwo,"
                "Correlation,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for a two-asset cash-or-nothing option "
                "using Heynen and Kat's (1996) method",
                QV_NO_HELPS, 2661, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCashOrNothing(int32_t assetOneUpDown, int32_t assetTwoUpDown,
                                                    XLOPER* valueDate, XLOPER* expiryDate, double spotOne,
                                                    double spotTwo, double strikeOne, double strikeTwo,
                                                    double payoff, double riskFree, double carryOne,
                                                    double carryTwo, double volatilityOne, double volatilityTwo,
                                                    double correlation, int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    TwoAssetCashOrNothing(call, CRequest::Valuation(outputFlag), assetOneUpDown, assetTwoUpDown, valueDate,
                          expiryDate, spotOne, spotTwo, strikeOne, strikeTwo, payoff, riskFree, carryOne, carryTwo,
                          volatilityOne, volatilityTwo, correlation);
  });
}

QV_FUNCTION_ROW(oX_TwoAssetCashOrNothing_Imp, "oX_TwoAssetCashOrNothing_Imp", "RBJJPPBBBBBBBBBBBJ",
                "OptionValue,AssetOneUpDown,AssetTwoUpDown,ValueDate,ExpiryDate,SpotOne,"
                "SpotTwo,StrikeOne,StrikeTwo,Payoff,RiskFree,CarryOne,CarryTwo,VolatilityOne,"
                "VolatilityTwo,Correlation,OutputFlag",
                kCategoryExotic,
                "Given an option value, calculates an implied value for a two-asset "
                "cash-or-nothing option using Heynen and Kat's (1996) method",
                QV_NO_HELPS, 2662, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCashOrNothing_Imp(double optionValue, int32_t assetOneUpDown,
                                                        int32_t assetTwoUpDown, XLOPER* valueDate,
                                                        XLOPER* expiryDate, double spotOne, double spotTwo,
                                                        double strikeOne, double strikeTwo, double payoff,
                                                        double riskFree, double carryOne, double carryTwo,
                                                        double volatilityOne, double volatilityTwo,
                                                        double correlation, int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    TwoAssetCashOrNothing(call, CRequest::Implied(optionValue, outputFlag, "Correlation"), assetOneUpDown,
                          assetTwoUpDown, valueDate, expiryDate, spotOne, spotTwo, strikeOne, strikeTwo, payoff,
                          riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo, correlation);
  });
}

// ---- supershare ---------------------------------------------------------------------------------

QV_FUNCTION_ROW(oX_Supershare, "oX_Supershare", "RPPBBBBBBJ",
                "ValueDate,ExpiryDate,Spot,LowerBoundary,UpperBoundary,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Calculates the option value and Greeks for a supershare option using Hakansson's "
                "(1976) method",
                QV_NO_HELPS, 2663, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Supershare(XLOPER* valueDate, XLOPER* expiryDate, double spot, double lowerBoundary,
                                         double upperBoundary, double riskFree, double carry, double volatility,
                                         int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Supershare(call, CRequest::Valuation(outputFlag), valueDate, expiryDate, spot, lowerBoundary, upperBoundary,
               riskFree, carry, volatility);
  });
}

QV_FUNCTION_ROW(oX_Supershare_Imp, "oX_Supershare_Imp", "RBPPBBBBBBJ",
                "OptionValue,ValueDate,ExpiryDate,Spot,LowerBoundary,UpperBoundary,RiskFree,"
                "Carry,Volatility,OutputFlag",
                kCategoryExotic,
                "Given the option value, calculates an implied value for a supershare option "
                "using Hakansson's (1976) method",
                QV_NO_HELPS, 2664, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_Supershare_Imp(double optionValue, XLOPER* valueDate, XLOPER* expiryDate, double spot,
                                             double lowerBoundary, double upperBoundary, double riskFree,
                                             double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Supershare(call, CRequest::Implied(optionValue, outputFlag, "Volatility"), valueDate, expiryDate, spot,
               lowerBoundary, upperBoundary, riskFree, carry, volatility);
  });
}

// ---- binary barrier: OptionType is read after the dates ---------------------------------------

QV_FUNCTION_ROW(oX_BinaryBarrier, "oX_BinaryBarrier", "RJPPBBBBBBBJ",
                "OptionType,ValueDate,ExpiryDate,Spot,Strike,Barrier,Payoff,RiskFree,Carry,"
                "Volatility,OutputFlag",
                kCategoryExotic,
                "Uses Reiner and Rubinstein's (1991) method to calculate the option value and "
                "Greeks for a binary barrier option",
                QV_NO_HELPS, 2665, kExoticOptionsBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oX_BinaryBarrier(int32_t optionType, XLOPER* valueDate, XLOPER* expiryDate, double spot,
                                            double strike, double barrier, double payoff, double riskFree,
                                            double carry, double volatility, int32_t outputFlag) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(outputFlag);
    const TExpiryDates e = ReadExpiryDates(valueDate, expiryDate);
    const exotic::TBinaryBarrierType type = exotic::BinaryBarrierType(optionType);
    request.Checks(call, e.value, e.expiry).Volatility(volatility, "Volatility");
    const bool* f = type.flags;
    if (type.cash)
      request.Price<QV_EXPORT(CashBinaryBarrierOption), void>(call, f[0], f[1], f[2], f[3], f[4], spot, strike,
                                                              barrier, payoff, riskFree, carry, volatility, e.t);
    else
      request.Price<QV_EXPORT(AssetBinaryBarrierOption), void>(call, f[0], f[1], f[2], f[3], f[4], spot, strike,
                                                               barrier, riskFree, carry, volatility, e.t);
  });
}

}  // namespace quorvane
