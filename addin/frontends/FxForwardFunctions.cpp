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

QV_FUNCTION(oFxFwd, kVanillaOptionsCategory, 4001, kVanillaOptionsBit | kQuorvaneSwitchBit, kNeedsNothing,
            "Calculates the fair FX forward value and fair basis point value of a foreign exchange forward "
            "rate agreement",
            R, (P, SettlementDate, "The settlement date of the forward")
               (P, MaturityDate, "The maturity date of the forward")
               (B, ExchangeRate, "The spot exchange rate in units of domestic currency per unit of foreign")
               (B, RiskfreeDom, "The domestic riskfree rate, annually compounded")
               (B, RiskfreeFor, "The foreign riskfree rate, annually compounded")
               (J, AccrualDom, "The accrual basis of the domestic rate (1 to 13)")
               (J, AccrualFor, "The accrual basis of the foreign rate (1 to 13)")
               (J, Output, "The desired output: 0 - all values 1 - fair forward value  2 - fair basis point "
                           "value")) {
  return WorksheetBody(kVanillaFamily, [&](CWorksheetCall& call) {
    const double settlement = ReadRequiredDate(SettlementDate, "SettlementDate");
    const double maturity = ReadRequiredDate(MaturityDate, "MaturityDate");
    CheckAccrualBasis(AccrualDom);
    CheckAccrualBasis(AccrualFor);
    // The module fills the vector as the output flag asks; the add-in shows it as it is.
    std::vector<double> figures;
    call.Invoke<QV_EXPORT(FxFwd)>(settlement, maturity, ExchangeRate, CurrencyRate(RiskfreeDom),
                                          CurrencyRate(RiskfreeFor), AccrualBasis(AccrualDom),
                                          AccrualBasis(AccrualFor), Output, &figures, call.ErrorText());
    ShowFigureVector(call, figures);
  });
}

QV_FUNCTION(oFxFwd2, kVanillaOptionsCategory, 3499, kQuorvaneSwitchBit, kNeedsNothing,
            "Calculates the fair FX forward value and fair basis point value of a foreign exchange forward "
            "rate agreement.  Takes the FX rate ladders for the two currencies vs. USD as input",
            R, (P, SettlementDate, "")
               (P, MaturityDate, "")
               (J, BuySell, "")
               (B, Amount, "")
               (B, ContractRate, "")
               (R, ZeroCurve, "")
               (B, BuySpot, "")
               (R, BuyFwdPoints, "")
               (J, BuyDirection, "")
               (B, SellSpot, "")
               (R, SellFwdPoints, "")
               (J, SellDirection, "")) {
  return WorksheetBody(kVanillaFamily, [](CWorksheetCall& call) { call.ShowText("Not yet implemented"); });
}
