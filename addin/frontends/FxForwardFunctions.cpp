// The foreign-exchange forward functions, offered with the "Quorvane Functions" switch:
// oFxFwd's fair forward and forward points from the spot rate and one flat rate per
// currency (each with its own accrual basis), and oFxFwd2, registered but not built.
#include <vector>

#include "FRNHelpers.h"
#include "VanillaFrontEnds.h"
#include "tovic/DaysBasis.h"
#include "tovic/Frequency.h"
#include "tovic/Rate.h"

using namespace quorvane;
using namespace quorvane::vanillafe;

namespace {

// A currency's rate: annually compounded on Act/365 Fixed, whatever its accrual basis.
qvmod::vanilla::FlatRatePtr CurrencyRate(double rate) {
  return qvmod::vanilla::FlatRatePtr(
      new CRate(rate, IPeriodFrequencyPtr(new CAnnualFrequency()),
                CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault)));
}

// An accrual basis by its worksheet code (1 to 13, checked).
qvmod::vanilla::DaysBasisPtr AccrualBasis(int32_t code) {
  return CDaysBasisFactory::GetDaysBasis(code - 1, LeapYear_BasisDefault);
}

}  // namespace

QV_FUNCTION_ROW(oFxFwd, "oFxFwd", "RPPBBBJJJ",
                "SettlementDate,MaturityDate,ExchangeRate,RiskfreeDom,RiskfreeFor,AccrualDom,AccrualFor,Output",
                kCategoryVanilla,
                "Calculates the fair FX forward value and fair basis point value of a foreign exchange forward rate "
                "agreement",
                "The settlement date of the forward\0"
                "The maturity date of the forward\0"
                "The spot exchange rate in units of domestic currency per unit of foreign\0"
                "The domestic riskfree rate, annually compounded\0"
                "The foreign riskfree rate, annually compounded\0"
                "The accrual basis of the domestic rate (1 to 13)\0"
                "The accrual basis of the foreign rate (1 to 13)\0"
                "The desired output: 0 - all values 1 - fair forward value  2 - fair basis point value\0",
                4001, kVanillaOptionsBit | kQuorvaneSwitchBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oFxFwd(XLOPER* settlementDate, XLOPER* maturityDate, double exchangeRate,
                                  double riskfreeDom, double riskfreeFor, int32_t accrualDom, int32_t accrualFor,
                                  int32_t output) {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    const double settlement = ReadDateArgument(settlementDate);
    const double maturity = ReadDateArgument(maturityDate);
    CheckAccrualBasis(accrualDom);
    CheckAccrualBasis(accrualFor);
    // The module fills the vector as the output flag asks; the add-in shows it as it is.
    std::vector<double> figures;
    call.Invoke<QV_EXPORT(FxFwd)>(settlement, maturity, exchangeRate, CurrencyRate(riskfreeDom),
                                          CurrencyRate(riskfreeFor), AccrualBasis(accrualDom),
                                          AccrualBasis(accrualFor), output, &figures, call.ErrorText());
    ShowFigureVector(call, figures);
  });
}

QV_FUNCTION_ROW(oFxFwd2, "oFxFwd2", "RPPJBBRBRJBRJ",
                "SettlementDate,MaturityDate,BuySell,Amount,ContractRate,ZeroCurve,BuySpot,BuyFwdPoints,"
                "BuyDirection,SellSpot,SellFwdPoints,SellDirection",
                kCategoryVanilla,
                "Calculates the fair FX forward value and fair basis point value of a foreign exchange forward rate "
                "agreement.  Takes the FX rate ladders for the two currencies vs. USD as input",
                QV_NO_HELPS, 3499, kQuorvaneSwitchBit, kNeedsNothing);
QV_WORKSHEET_ENTRY XLOPER* oFxFwd2(XLOPER*, XLOPER*, int32_t, double, double, XLOPER*, double, XLOPER*, int32_t,
                                   double, XLOPER*, int32_t) {
  return WorksheetBody(kVanillaFamily, [](CWorksheetCall& call) { call.ShowText("Not yet implemented"); });
}
