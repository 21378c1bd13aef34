// The Black swaption exports: a swaption's value and greeks on a swap map, its implied
// volatility, and the swap map of the underlying swap (one row per coupon period: accrual
// fraction, notional in force, discount factor to the payment date).
#include <cmath>
#include <string>

#include <boost/make_shared.hpp>

#include <framework/DealMapEvents.h>
#include <framework/legs/LegFactory.h>
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/TamberError.h>

#include "black/BlackFormula.h"
#include "exports/ExportFrame.h"
#include "swaption/BlackSwaptionModel.h"

using namespace korrint;

namespace {

const char kSource[] = "FuncSwpn";

void CheckSwaptionDates(double valueDate, double expiryDate)
{
    CheckDate(valueDate, "Value Date", kSource);
    CheckDate(expiryDate, "Expiry Date", kSource);
}

// A row's figures: finite, the discount factor above zero and neither the accrual fraction
// nor the notional below it, so that no row makes an option worth less than nothing.
void CheckSwapMapRow(const TSwaptionMapRow& row, size_t i)
{
    // The row's name is written only for a refusal: a sound row costs no text.
    const auto refuse = [i](const char* figure, const char* rule) {
        throw CInvalidParameterError(std::string("Error - the ") + figure + " in row " + std::to_string(i + 1) +
                                         " of the Swap Map " + rule,
                                     kSource);
    };
    if (!std::isfinite(row.AccrualFraction) || !std::isfinite(row.Notional) || !std::isfinite(row.DiscountFactor))
        throw CInvalidParameterError("Error - row " + std::to_string(i + 1) +
                                         " of the Swap Map holds a figure that is not a finite number",
                                     kSource);
    if (!(row.DiscountFactor > 0.0))
        refuse("discount factor", "must be greater than zero");
    if (row.AccrualFraction < 0.0)
        refuse("accrual fraction", "must not be negative");
    if (row.Notional < 0.0)
        refuse("notional", "must not be negative");
}

void CheckSwapMap(const KorrintSwapMapPtr& map)
{
    Required(map, "Swap Map", kSource);
    // A swaption on no swap has no value to give.
    if (map->empty())
        throw CInvalidParameterError("Error - you must specify at least one row in the Swap Map", kSource);
    for (size_t i = 0; i < map->size(); ++i)
        CheckSwapMapRow((*map)[i], i);
}

} // namespace

extern "C" {

KORRINT_API bool SwaptionPrice(bool payer, double valueDate, double expiryDate, double parSwapRate, double fixedRate,
                               double volatility, int32_t paymentFrequency, int32_t basis, KorrintSwapMapPtr swapMap,
                               COptionResultSet* results, char* errorText)
{
    return RunGuarded(errorText, [&] {
        COptionResultSet& out = RequiredOutput(results, "result set", kSource);
        CheckSwaptionDates(valueDate, expiryDate);
        // Valued on its expiry date a swaption is worth 0 (its figures are all 0); an expiry
        // before the value date is an expired swaption or a mistyped date, not one worth 0.
        if (std::trunc(expiryDate) < std::trunc(valueDate))
            throw CInvalidParameterError("Error - the swaption has expired: its Expiry Date is before the Value Date",
                                         kSource);
        CheckSwapMap(swapMap);
        const CBasicSwaption swaption(payer, expiryDate, volatility, parSwapRate, fixedRate, basis, paymentFrequency,
                                      swapMap);
        COptionResultSet figures;
        CBlackSwaptionModel().Calculate(figures, valueDate, swaption);
        for (const ResultItem& item : figures.Items())
            CheckFinite(item.Value, item.ResultId == 0 ? "Value" : "risk figure", kSource);
        out.Items() = figures.Items();
    });
}

KORRINT_API bool SwaptionIV(bool payer, double valueDate, double expiryDate, double swaptionValue, double parSwapRate,
                            double fixedRate, int32_t paymentFrequency, int32_t basis, KorrintSwapMapPtr swapMap,
                            double* volatility, double* errorAmount, char* errorText)
{
    return RunGuarded(errorText, [&] {
        double& solved = RequiredOutput(volatility, "volatility", kSource);
        double& error = RequiredOutput(errorAmount, "error amount", kSource);
        CheckSwaptionDates(valueDate, expiryDate);
        CheckSwapMap(swapMap);
        CheckFinite(swaptionValue, "Swaption Value", kSource);
        // The volatility is what is sought: the swaption carries none.
        const CBasicSwaption swaption(payer, expiryDate, 0.0, parSwapRate, fixedRate, basis, paymentFrequency,
                                      swapMap);
        double lastError = 0.0;
        const double root = CBlackSwaptionModel().ImpliedVolatility(swaption, swaptionValue, valueDate, &lastError);
        CheckFinite(root, "implied volatility", kSource);
        solved = root;
        error = lastError;
    });
}

KORRINT_API bool CreateSwapMap(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                               double penultimateDate, double maturityDate, int32_t paymentFrequency,
                               int32_t resetFrequency, KorrintRatePtr notionalSchedule, KorrintRatePtr zeroCurve,
                               int32_t basis, int32_t businessDayConvention, bool generateFromEffectiveDate,
                               KorrintHolidaysPtr holidays, TRowBuffer* rows, int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        CRowWriter<TSwaptionMapRow> writer(rows, count, kSource);
        CheckStripDates(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateDate, maturityDate,
                        kSource);
        Required(notionalSchedule, "Notional schedule", kSource);
        Required(zeroCurve, "Zero Curve", kSource);

        // The underlying swap's fixed leg lays the coupon periods out; its coupon rate does
        // not enter the map.
        TFixedLegTerms terms;
        terms.ValueDate = valueDate;
        terms.SettlementDate = settlementDate;
        terms.EffectiveDate = effectiveDate;
        terms.FirstCouponDate = firstCouponDate;
        terms.PenultimateCouponDate = penultimateDate;
        terms.MaturityDate = maturityDate;
        terms.BuildForward = generateFromEffectiveDate;
        terms.NoRateSets = true;
        terms.BuildNow = true;
        terms.ResetFrequency = GetFrequency(resetFrequency);
        terms.PaymentFrequency = GetFrequency(paymentFrequency);
        terms.NotionalSchedule = notionalSchedule;
        terms.Holidays = holidays ? holidays : boost::make_shared<CDateVector>();
        terms.BusinessDayConvention = GetBDC(businessDayConvention, terms.Holidays);
        // One day count for the resets, the accruals, the coupons and the yield.
        terms.ResetBasis = CDaysBasisFactory::GetDaysBasis(static_cast<DaysBasisEnum>(basis), LeapYear_BasisDefault);
        terms.AccrualBasis = terms.CouponBasis = terms.YieldBasis = terms.ResetBasis;
        terms.CouponRate = boost::make_shared<CRate>(0.05);
        terms.Curve = zeroCurve;
        terms.ExchangeRate = boost::make_shared<CRate>(1.0);
        const FRNPtr leg(new CFRN());
        MakeFixedLeg(terms, leg);

        // From the day after settlement, so a coupon paid on the settlement date is not the
        // holder's; from the dated date while a first stub is still to come.
        double start = std::trunc(settlementDate) + 1.0;
        if (leg->HasFirstStub() && std::trunc(valueDate) < leg->GetFirstCouponDate().GetWholeSerial())
            start = leg->GetDatedDate().GetWholeSerial();
        const int32_t from = static_cast<int32_t>(start);
        const int32_t to = leg->GetMaturityDate().GetWholeSerial();
        const IDaysBasis& accrual = *leg->GetAccrualBasis();
        const CTamberDate value(valueDate);
        for (CDealMap::Position p = leg->DealMap.Begin(); p != leg->DealMap.End() && writer.HasRoom(); ++p) {
            const CCouponEvent* coupon = qvfw::EventAs<CCouponEvent>(p->second.get());
            if (!coupon || coupon->Virtual)
                continue;
            const int32_t nominal = coupon->NominalEventDate.GetWholeSerial();
            if (nominal < from || nominal > to)
                continue;
            TSwaptionMapRow row;
            const double yearDays = accrual.BasisDaysInYear(coupon->AccrualStartDate, coupon->AccrualEndDate);
            row.AccrualFraction = yearDays > 0.0
                ? accrual.DaysBetween(coupon->AccrualStartDate, coupon->AccrualEndDate) / yearDays
                : 0.0;
            // The notional the period accrues on: the schedule's as the period starts.
            row.Notional = notionalSchedule->Rate(coupon->AccrualStartDate);
            row.DiscountFactor = zeroCurve->DiscountFactor(value, coupon->ActualEventDate);
            const int32_t number = writer.Count() + 1;
            if (!std::isfinite(row.AccrualFraction) || !std::isfinite(row.Notional) ||
                !std::isfinite(row.DiscountFactor))
                throw CInvalidParameterError("Error - row " + std::to_string(number) +
                                                 " of the swap map holds a figure that is not a finite number",
                                             kSource);
            writer.Append(row);
        }
    });
}

} // extern "C"
