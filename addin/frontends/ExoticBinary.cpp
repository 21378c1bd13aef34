// The binary options: gap, cash-or-nothing and asset-or-nothing (one function, the
// CashOrNothing code choosing the export), two-asset cash-or-nothing, supershare, and the
// 28 binary barrier types (the OptionType code choosing the export and five type flags,
// ExoticFrame.h), each but the last with its implied-value twin.
#include <cstdint>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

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

// The arguments of oX_Gap and of its implied twin, which takes OptionValue first.
#define QV_X_GAP_ARGUMENTS                                                                               \
  QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_STRIKE_TWO \
  QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Gap, kExoticOptionsCategory, 2657, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a gap option using Reiner and Rubinstein's (1991) "
            "method",
            R, QV_X_GAP_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Gap(call, CRequest::Valuation(OutputFlag), CallPut, ValueDate, ExpiryDate, Spot, Strike, StrikeTwo, RiskFree,
        Carry, Volatility);
  });
}

QV_FUNCTION(oX_Gap_Imp, kExoticOptionsCategory, 2658, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a gap option using Reiner and "
            "Rubinstein's (1991) method",
            R, QV_XARG_OPTION_VALUE QV_X_GAP_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Gap(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, ValueDate, ExpiryDate, Spot, Strike,
        StrikeTwo, RiskFree, Carry, Volatility);
  });
}

// ---- cash-or-nothing and asset-or-nothing -------------------------------------------------------

// The arguments of oX_Binary and of its implied twin, which takes OptionValue first.
#define QV_X_BINARY_ARGUMENTS                                                                          \
  QV_XARG_CASH_OR_NOTHING QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT         \
  QV_XARG_STRIKE QV_XARG_PAYOFF QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Binary, kExoticOptionsCategory, 2659, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a cash-or-nothing option (using Reiner and "
            "Rubinstein's [1991] method) or an asset-or-nothing option (using Cox and Rubinstein's [1985] "
            "method)",
            R, QV_X_BINARY_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Binary(call, CRequest::Valuation(OutputFlag), CashOrNothing, CallPut, ValueDate, ExpiryDate, Spot, Strike,
           Payoff, RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_Binary_Imp, kExoticOptionsCategory, 2660, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied parameter for a cash-or-nothing option (using "
            "Reiner and Rubinstein's [1991] method) or an asset-or-nothing option (using Cox and Rubinstein's "
            "[1985] method)",
            R, QV_XARG_OPTION_VALUE QV_X_BINARY_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Binary(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CashOrNothing, CallPut, ValueDate,
           ExpiryDate, Spot, Strike, Payoff, RiskFree, Carry, Volatility);
  });
}

// ---- two-asset cash-or-nothing (the implied value is the Correlation) --------------------------

// The arguments of oX_TwoAssetCashOrNothing and of its implied twin, which takes OptionValue first.
#define QV_X_TWOASSETCASHORNOTHING_ARGUMENTS                                                               \
  QV_XARG_ASSET_ONE_UP_DOWN QV_XARG_ASSET_TWO_UP_DOWN QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE               \
  QV_XARG_SPOT_ONE QV_XARG_SPOT_TWO QV_XARG_STRIKE_ONE QV_XARG_STRIKE_TWO QV_XARG_PAYOFF QV_XARG_RISK_FREE \
  QV_XARG_CARRY_ONE QV_XARG_CARRY_TWO QV_XARG_VOLATILITY_ONE QV_XARG_VOLATILITY_TWO QV_XARG_CORRELATION    \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_TwoAssetCashOrNothing, kExoticOptionsCategory, 2661, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a two-asset cash-or-nothing option using Heynen and "
            "Kat's (1996) method",
            R, QV_X_TWOASSETCASHORNOTHING_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    TwoAssetCashOrNothing(call, CRequest::Valuation(OutputFlag), AssetOneUpDown, AssetTwoUpDown, ValueDate,
                          ExpiryDate, SpotOne, SpotTwo, StrikeOne, StrikeTwo, Payoff, RiskFree, CarryOne, CarryTwo,
                          VolatilityOne, VolatilityTwo, Correlation);
  });
}

QV_FUNCTION(oX_TwoAssetCashOrNothing_Imp, kExoticOptionsCategory, 2662, kExoticOptionsBit, kNeedsNothing,
            "Given an option value, calculates an implied value for a two-asset cash-or-nothing option using "
            "Heynen and Kat's (1996) method",
            R, QV_XARG_OPTION_VALUE QV_X_TWOASSETCASHORNOTHING_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    TwoAssetCashOrNothing(call, CRequest::Implied(OptionValue, OutputFlag, "Correlation"), AssetOneUpDown,
                          AssetTwoUpDown, ValueDate, ExpiryDate, SpotOne, SpotTwo, StrikeOne, StrikeTwo, Payoff,
                          RiskFree, CarryOne, CarryTwo, VolatilityOne, VolatilityTwo, Correlation);
  });
}

// ---- supershare ---------------------------------------------------------------------------------

// The arguments of oX_Supershare and of its implied twin, which takes OptionValue first.
#define QV_X_SUPERSHARE_ARGUMENTS                                                                   \
  QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_LOWER_BOUNDARY QV_XARG_UPPER_BOUNDARY \
  QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Supershare, kExoticOptionsCategory, 2663, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for a supershare option using Hakansson's (1976) method",
            R, QV_X_SUPERSHARE_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Supershare(call, CRequest::Valuation(OutputFlag), ValueDate, ExpiryDate, Spot, LowerBoundary, UpperBoundary,
               RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_Supershare_Imp, kExoticOptionsCategory, 2664, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a supershare option using Hakansson's "
            "(1976) method",
            R, QV_XARG_OPTION_VALUE QV_X_SUPERSHARE_ARGUMENTS) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    Supershare(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), ValueDate, ExpiryDate, Spot,
               LowerBoundary, UpperBoundary, RiskFree, Carry, Volatility);
  });
}

// ---- binary barrier: OptionType is read after the dates ---------------------------------------

QV_FUNCTION(oX_BinaryBarrier, kExoticOptionsCategory, 2665, kExoticOptionsBit, kNeedsNothing,
            "Uses Reiner and Rubinstein's (1991) method to calculate the option value and Greeks for a binary "
            "barrier option",
            R, QV_XARG_OPTION_TYPE QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_STRIKE
               QV_XARG_BARRIER QV_XARG_PAYOFF QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY
               QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kBinaryFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const TExpiryDates e = ReadExpiryDates(ValueDate, ExpiryDate);
    const exotic::TBinaryBarrierType type = exotic::BinaryBarrierType(OptionType);
    request.Checks(call, e.value, e.expiry).Volatility(Volatility, "Volatility");
    const bool* f = type.flags;
    if (type.cash)
      request.Price<QV_EXPORT(CashBinaryBarrierOption), void>(call, f[0], f[1], f[2], f[3], f[4], Spot, Strike,
                                                              Barrier, Payoff, RiskFree, Carry, Volatility, e.t);
    else
      request.Price<QV_EXPORT(AssetBinaryBarrierOption), void>(call, f[0], f[1], f[2], f[3], f[4], Spot, Strike,
                                                               Barrier, RiskFree, Carry, Volatility, e.t);
  });
}

}  // namespace quorvane
