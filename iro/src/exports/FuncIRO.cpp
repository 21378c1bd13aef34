// The cap, floor and collar exports: a strip's value and greeks, its optlets as rows, its
// dates alone, and the strike of a collar's second leg that gives the collar a premium.
#include <algorithm>
#include <cmath>
#include <string>

#include <boost/make_shared.hpp>

#include <qvshared/BracketedSolve.h>
#include <tovic/RateList.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "black/BlackModel.h"
#include "exports/CapFloorDeal.h"
#include "exports/ExportFrame.h"
#include "exports/OptletRows.h"

using namespace korrint;

namespace {

const char kSource[] = "FuncIRO";

// The value of the strip on the Black model, every optlet counted.
TOptionFigures PriceCapFloorDeal(const TCapFloorTerms& t)
{
    const CDealMap strip = BuildPricedStrip(t, boost::make_shared<CBlackModel>());
    const TOptionFigures figures = SumOptlets(strip);
    CheckFiniteFigures(figures, kSource);
    return figures;
}

// The bounds of the collar's strike solve.
const double kLowestStrike = 1e-6;
const double kHighestStrike = 1e5;

} // namespace

extern "C" {

KORRINT_API bool IRODealPrice(bool cap, int32_t valueDate, int32_t settlementDate, int32_t effectiveDate,
                              int32_t firstCouponDate, int32_t penultimateDate, int32_t maturityDate, int32_t basis,
                              int32_t businessDayConvention, int32_t resetFrequency, int32_t resetOffset,
                              bool forwardGeneration, bool paymentAtPeriodEnd, KorrintRateListPtr notional,
                              KorrintRateListPtr strike, KorrintRatePtr volatility, KorrintRatePtr pastFixings,
                              KorrintRatePtr forecastCurve, KorrintRatePtr discountCurve, KorrintHolidaysPtr holidays,
                              COptionResultSet* results, char* errorText)
{
    return RunGuarded(errorText, [&] {
        COptionResultSet& out = RequiredOutput(results, "result set", kSource);
        TCapFloorTerms t;
        t.Cap = cap;
        KORRINT_FILL_STRIP_SCHEDULE(t);
        KORRINT_FILL_STRIP_MARKET(t);
        t.Strike = strike;
        CheckStripDates(t, kSource);
        FillResults(out, PriceCapFloorDeal(t));
    });
}

KORRINT_API bool IRODealCFM(bool cap, double valueDate, double settlementDate, double effectiveDate,
                            double firstCouponDate, double penultimateDate, double maturityDate, int32_t basis,
                            int32_t businessDayConvention, int32_t resetFrequency, int32_t resetOffset,
                            bool forwardGeneration, bool paymentAtPeriodEnd, KorrintRateListPtr notional,
                            KorrintRateListPtr strike, KorrintRatePtr volatility, KorrintRatePtr pastFixings,
                            KorrintRatePtr forecastCurve, KorrintRatePtr discountCurve, KorrintHolidaysPtr holidays,
                            TRowBuffer* rows, int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        CRowWriter<OptletCashflowRow> writer(rows, count, kSource);
        TCapFloorTerms t;
        t.Cap = cap;
        KORRINT_FILL_STRIP_SCHEDULE(t);
        KORRINT_FILL_STRIP_MARKET(t);
        t.Strike = strike;
        CheckStripDates(t, kSource);
        const CDealMap strip = BuildPricedStrip(t, boost::make_shared<CBlackModel>());
        WriteOptletRows(strip, t.SettlementDate, cap ? 1 : 0, writer, kSource);
    });
}

KORRINT_API bool IRODealDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                              double penultimateDate, double maturityDate, int32_t businessDayConvention,
                              int32_t resetFrequency, int32_t resetOffset, bool forwardGeneration,
                              bool paymentAtPeriodEnd, KorrintHolidaysPtr holidays, TRowBuffer* rows, int32_t* count,
                              char* errorText)
{
    return RunGuarded(errorText, [&] {
        CRowWriter<OptletDatesRow> writer(rows, count, kSource);
        // No pricing inputs: the dates read none.
        TCapFloorTerms t;
        KORRINT_FILL_STRIP_SCHEDULE(t);
        t.Basis = Basis_Act_365F;
        CheckStripDates(t, kSource);
        const CDealMap strip = BuildDatesStrip(t);
        ForEachShownOptlet(strip, t.SettlementDate, [&](const COptletEvent& e) {
            writer.Append(OptletDatesRow {e.ResetDate.GetSerial(), e.AdjustedStartDate.GetSerial(),
                                          e.AdjustedEndDate.GetSerial(), e.PaymentDate.GetSerial()});
        });
    });
}

KORRINT_API bool ZeroCostCollar(bool knownLegIsCap, double targetPremium, double valueDate, double settlementDate,
                                double effectiveDate, double firstCouponDate, double penultimateDate,
                                double maturityDate, int32_t basis, int32_t businessDayConvention,
                                int32_t resetFrequency, int32_t resetOffset, bool forwardGeneration,
                                bool paymentAtPeriodEnd, KorrintRateListPtr notional, KorrintRateListPtr knownStrike,
                                KorrintRatePtr volatility, KorrintRatePtr pastFixings, KorrintRatePtr forecastCurve,
                                KorrintRatePtr discountCurve, KorrintHolidaysPtr holidays, double* strike,
                                char* errorText)
{
    return RunGuarded(errorText, [&] {
        double& solved = RequiredOutput(strike, "strike", kSource);
        CheckFinite(targetPremium, "Target Premium", kSource);
        TCapFloorTerms t;
        t.Cap = knownLegIsCap;
        KORRINT_FILL_STRIP_SCHEDULE(t);
        KORRINT_FILL_STRIP_MARKET(t);
        t.Strike = knownStrike;
        CheckStripDates(t, kSource);
        // Priced on whole days, as IRODealPrice prices the two legs.
        for (double* d : {&t.ValueDate, &t.SettlementDate, &t.EffectiveDate, &t.FirstCouponDate, &t.PenultimateDate,
                          &t.MaturityDate})
            *d = std::trunc(*d);

        const double known = PriceCapFloorDeal(t).Value;
        // Long the cap, short the floor: the other leg must be worth the known one less the
        // premium (known cap) or plus it (known floor).
        const double wanted = knownLegIsCap ? known - targetPremium : known + targetPremium;

        TCapFloorTerms other = t;
        other.Cap = !knownLegIsCap;
        const auto gap = [&](double x) {
            other.Strike = boost::make_shared<CRateList>(x);
            return PriceCapFloorDeal(other).Value - wanted;
        };
        const qvshared::TSolveFailure failure {
            std::string("Error - no ") + (knownLegIsCap ? "floor" : "cap") +
                " strike between 0.000001 and 100000 gives the collar the target premium",
            kSource};
        const double atLowest = gap(kLowestStrike), atHighest = gap(kHighestStrike);
        // A leg whose value no strike moves has no optlet left to pay: any strike would do,
        // so none is the answer.
        if (atLowest == atHighest)
            throw CInvalidParameterError("Error - the collar has no optlet left to pay after the Value Date, so no "
                                         "strike gives it the target premium",
                                         kSource);
        const double root
            = qvshared::SolveBracketed(gap, kLowestStrike, kHighestStrike, atLowest, atHighest, failure);
        // The legs' values are continuous in the strike, so a root the search settles on
        // reprices the collar; anything else is a failed solve, never a strike.
        const double miss = std::fabs(gap(root));
        if (!(miss <= 1e-9 * std::max({1.0, std::fabs(known), std::fabs(wanted)})))
            throw CFailedToConverge(STR_FailedToConverge, kSource);
        solved = root;
    });
}

} // extern "C"
