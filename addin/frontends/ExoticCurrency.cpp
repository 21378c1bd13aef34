// The options that join an asset and an exchange rate: an option on a foreign equity, a
// fixed exchange-rate foreign-equity option (quanto), an equity-linked foreign-exchange
// option and a takeover foreign-exchange call, each with its implied-value twin. The
// module's order differs from the worksheet's: the asset volatility goes before the rate
// volatility everywhere, and the exchange rates move behind the correlation (for the
// foreign equity, between RiskFree and DividendYield).
#include <cstdint>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kVariousFamily;

// The flags, dates, T and the checks shared by the family (CallPut and ForeignValue are
// not read by the takeover call).
struct TCurrencyDeal {
  bool isCall = true;
  bool foreignValue = true;
  double t = 0.0;
};

TCurrencyDeal ReadDeal(CWorksheetCall& call, const CRequest& request, const int32_t* callPut,
                       const int32_t* foreignValue, XLOPER* valueDate, XLOPER* expiryDate, double rateVolatility,
                       double assetVolatility, double correlation) {
  TCurrencyDeal d;
  if (callPut) d.isCall = Flag(*callPut, "CallPut");
  if (foreignValue) d.foreignValue = Flag(*foreignValue, "ForeignValue");
  const exotic::TExpiryDates e = exotic::ReadExpiryDates(valueDate, expiryDate);
  d.t = e.t;
  request.Checks(call, e.value, e.expiry)
      .Volatility(rateVolatility, "RateVolatility")
      .Volatility(assetVolatility, "AssetVolatility")
      .Correlation(correlation, "Correlation");
  return d;
}

void ForeignEquity(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t foreignValue,
                   double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                   double riskFree, double dividendYield, double rateVolatility, double assetVolatility,
                   double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, &callPut, &foreignValue, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  request.Price<QV_EXPORT(ForeignEquityOption), QV_EXPORT(ForeignEquityOptionImp)>(
      call, d.isCall, d.foreignValue, spot, strike, riskFree, exchangeRate, dividendYield, assetVolatility,
      rateVolatility, d.t, correlation);
}

void FixedRateForeignEquity(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t foreignValue,
                            double fxRateSpot, double fxRateFixed, XLOPER* valueDate, XLOPER* expiryDate,
                            double spot, double strike, double riskFreeD, double riskFreeF, double dividendYield,
                            double rateVolatility, double assetVolatility, double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, &callPut, &foreignValue, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  request.Price<QV_EXPORT(Quanto), QV_EXPORT(QuantoImp)>(call, d.isCall, d.foreignValue, spot, strike, riskFreeD,
                                                        riskFreeF, dividendYield, assetVolatility, rateVolatility,
                                                        d.t, correlation, fxRateFixed, fxRateSpot);
}

void EquityLinked(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t foreignValue,
                  double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
                  double riskFreeD, double riskFreeF, double dividendYield, double rateVolatility,
                  double assetVolatility, double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, &callPut, &foreignValue, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  request.Price<QV_EXPORT(EquityLinkedForExOption), QV_EXPORT(EquityLinkedForExOptionImp)>(
      call, d.isCall, d.foreignValue, spot, strike, riskFreeD, riskFreeF, dividendYield, assetVolatility,
      rateVolatility, d.t, correlation, exchangeRate);
}

// Units is a whole number on the sheet and a double for the module; Strike goes before
// CompanyValue.
void Takeover(CWorksheetCall& call, const CRequest& request, int32_t units, double companyValue,
              double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double strike, double riskFreeD,
              double riskFreeF, double rateVolatility, double assetVolatility, double correlation) {
  const TCurrencyDeal d = ReadDeal(call, request, nullptr, nullptr, valueDate, expiryDate, rateVolatility,
                                   assetVolatility, correlation);
  const double bid = static_cast<double>(units);
  request.Price<QV_EXPORT(TakeoverForExCallOption), QV_EXPORT(TakeoverForExCallOptionImp)>(
      call, bid, strike, companyValue, riskFreeD, riskFreeF, assetVolatility, rateVolatility, d.t, correlation,
      exchangeRate);
}

}  // namespace

// ---- foreign equity (the implied value is the AssetVolatility) ---------------------------------

// The arguments of oX_ForeignEquity and of its implied twin, which takes OptionValue first.
#define QV_X_FOREIGNEQUITY_ARGUMENTS                                                                  \
  QV_XARG_CALL_PUT QV_XARG_FOREIGN_VALUE QV_XARG_EXCHANGE_RATE QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE \
  QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE QV_XARG_DIVIDEND_YIELD QV_XARG_RATE_VOLATILITY        \
  QV_XARG_ASSET_VOLATILITY QV_XARG_CORRELATION QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_ForeignEquity, kExoticOptionsCategory, 2675, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and various Greeks for an option on a foreign equity using Reiner's "
            "(1992) method",
            R, QV_X_FOREIGNEQUITY_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ForeignEquity(call, CRequest::Valuation(OutputFlag), CallPut, ForeignValue, ExchangeRate, ValueDate, ExpiryDate,
                  Spot, Strike, RiskFree, DividendYield, RateVolatility, AssetVolatility, Correlation);
  });
}

QV_FUNCTION(oX_ForeignEquity_Imp, kExoticOptionsCategory, 2679, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for an option on a foreign equity using "
            "Reiner's (1992) method",
            R, QV_XARG_OPTION_VALUE QV_X_FOREIGNEQUITY_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ForeignEquity(call, CRequest::Implied(OptionValue, OutputFlag, "AssetVolatility"), CallPut, ForeignValue,
                  ExchangeRate, ValueDate, ExpiryDate, Spot, Strike, RiskFree, DividendYield, RateVolatility,
                  AssetVolatility, Correlation);
  });
}

// ---- quanto (the implied value is the AssetVolatility) ---------------------------------------

// The arguments of oX_Quanto and of its implied twin, which takes OptionValue first.
#define QV_X_QUANTO_ARGUMENTS                                                                        \
  QV_XARG_CALL_PUT QV_XARG_FOREIGN_VALUE QV_XARG_FXRATE_SPOT QV_XARG_FXRATE_FIXED QV_XARG_VALUE_DATE \
  QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE_D QV_XARG_RISK_FREE_F            \
  QV_XARG_DIVIDEND_YIELD QV_XARG_RATE_VOLATILITY QV_XARG_ASSET_VOLATILITY QV_XARG_CORRELATION        \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Quanto, kExoticOptionsCategory, 2676, kExoticOptionsBit, kNeedsNothing,
            "Values a fixed exchange-rate foreign-equity option (quanto)",
            R, QV_X_QUANTO_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedRateForeignEquity(call, CRequest::Valuation(OutputFlag), CallPut, ForeignValue, FXRateSpot, FXRateFixed,
                           ValueDate, ExpiryDate, Spot, Strike, RiskFreeD, RiskFreeF, DividendYield, RateVolatility,
                           AssetVolatility, Correlation);
  });
}

QV_FUNCTION(oX_Quanto_Imp, kExoticOptionsCategory, 2680, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a fixed exchange-rate foreign-equity "
            "option (quanto)",
            R, QV_XARG_OPTION_VALUE QV_X_QUANTO_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    FixedRateForeignEquity(call, CRequest::Implied(OptionValue, OutputFlag, "AssetVolatility"), CallPut,
                           ForeignValue, FXRateSpot, FXRateFixed, ValueDate, ExpiryDate, Spot, Strike, RiskFreeD,
                           RiskFreeF, DividendYield, RateVolatility, AssetVolatility, Correlation);
  });
}

// ---- equity-linked foreign exchange (the implied value is the RateVolatility) -----------------

// The arguments of oX_EquityLinkedForEx and of its implied twin, which takes OptionValue first.
#define QV_X_EQUITYLINKEDFOREX_ARGUMENTS                                                              \
  QV_XARG_CALL_PUT QV_XARG_FOREIGN_VALUE QV_XARG_EXCHANGE_RATE QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE \
  QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE_D QV_XARG_RISK_FREE_F QV_XARG_DIVIDEND_YIELD          \
  QV_XARG_RATE_VOLATILITY QV_XARG_ASSET_VOLATILITY QV_XARG_CORRELATION QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_EquityLinkedForEx, kExoticOptionsCategory, 2677, kExoticOptionsBit, kNeedsNothing,
            "Values an equity-linked foreign-exchange option using Reiner's (1992) method",
            R, QV_X_EQUITYLINKEDFOREX_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    EquityLinked(call, CRequest::Valuation(OutputFlag), CallPut, ForeignValue, ExchangeRate, ValueDate, ExpiryDate,
                 Spot, Strike, RiskFreeD, RiskFreeF, DividendYield, RateVolatility, AssetVolatility, Correlation);
  });
}

QV_FUNCTION(oX_EquityLinkedForEx_Imp, kExoticOptionsCategory, 2681, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for an equity-linked foreign-exchange option "
            "using Reiner's (1992) method",
            R, QV_XARG_OPTION_VALUE QV_X_EQUITYLINKEDFOREX_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    EquityLinked(call, CRequest::Implied(OptionValue, OutputFlag, "RateVolatility"), CallPut, ForeignValue,
                 ExchangeRate, ValueDate, ExpiryDate, Spot, Strike, RiskFreeD, RiskFreeF, DividendYield,
                 RateVolatility, AssetVolatility, Correlation);
  });
}

// ---- takeover foreign-exchange call (the implied value is the RateVolatility) -----------------

// The arguments of oX_TakeOverForEx and of its implied twin, which takes OptionValue first.
#define QV_X_TAKEOVERFOREX_ARGUMENTS                                                                      \
  QV_XARG_UNITS QV_XARG_COMPANY_VALUE QV_XARG_EXCHANGE_RATE QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE        \
  QV_XARG_STRIKE QV_XARG_RISK_FREE_D QV_XARG_RISK_FREE_F QV_XARG_RATE_VOLATILITY QV_XARG_ASSET_VOLATILITY \
  QV_XARG_CORRELATION QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_TakeOverForEx, kExoticOptionsCategory, 2678, kExoticOptionsBit, kNeedsNothing,
            "Values a takeover foreign-exchange call using Schnabel and Wei's (1994) method",
            R, QV_X_TAKEOVERFOREX_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Takeover(call, CRequest::Valuation(OutputFlag), Units, CompanyValue, ExchangeRate, ValueDate, ExpiryDate, Strike,
             RiskFreeD, RiskFreeF, RateVolatility, AssetVolatility, Correlation);
  });
}

QV_FUNCTION(oX_TakeOverForEx_Imp, kExoticOptionsCategory, 2682, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a takeover foreign-exchange call using "
            "Schnabel and Wei's (1994) method",
            R, QV_XARG_OPTION_VALUE QV_X_TAKEOVERFOREX_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Takeover(call, CRequest::Implied(OptionValue, OutputFlag, "RateVolatility"), Units, CompanyValue, ExchangeRate,
             ValueDate, ExpiryDate, Strike, RiskFreeD, RiskFreeF, RateVolatility, AssetVolatility, Correlation);
  });
}

}  // namespace quorvane
