// The barrier cap and floor exports: the strip of the cap exports with the barrier model
// in place of Black's, its value and greeks and its optlets as rows.
#include <boost/make_shared.hpp>

#include <tovic/TamberDate.h>
#include <tovic/TamberError.h>

#include "barrier/BarrierCCFModel.h"
#include "exports/CapFloorDeal.h"
#include "exports/ExportFrame.h"
#include "exports/OptletRows.h"

using namespace korrint;

namespace {

const char kSource[] = "FuncBarrierCCFs";

// The terms of both exports, filled by name from the export's own arguments (the style
// alone decides between the cap and floor payoffs: the call flag is false).
#define KORRINT_BARRIER_STRIP_TERMS(t)                                                                                 \
    TCapFloorTerms t;                                                                                                  \
    (t).Cap = false;                                                                                                   \
    KORRINT_FILL_STRIP_SCHEDULE(t);                                                                                    \
    KORRINT_FILL_STRIP_MARKET(t);                                                                                      \
    (t).Strike = strike

// The terms checked, and the strip priced on the barrier model with its style and levels.
CDealMap PricedBarrierStrip(const TCapFloorTerms& t, int32_t barrierStyle, const KorrintRatePtr& lowerBarrier,
                            const KorrintRatePtr& upperBarrier)
{
    CheckStripDates(t, kSource);
    // Refused before anything is built: a strip whose optlets were all paid would never ask
    // the model, and a style that prices nothing must not answer 0.
    if (barrierStyle < BarrierStyle_UpOutCall || barrierStyle > BarrierStyle_DoubleOutPut)
        throw CInvalidParameterError("Error - Invalid Barrier Style", kSource);
    Required(lowerBarrier, "Lower Barrier", kSource);
    Required(upperBarrier, "Upper Barrier", kSource);
    // Every period ends by the maturity, so from it on no optlet is the holder's: a strip
    // of nothing is more often a mistyped date than a question whose answer is 0.
    if (WholeDay(t.SettlementDate) >= WholeDay(t.MaturityDate))
        throw CInvalidParameterError(
            "Error - The option has expired (the Settlement Date is on or after the Maturity Date)", kSource);
    return BuildPricedStrip(t, boost::make_shared<CBarrierCCFModel>(barrierStyle, lowerBarrier, upperBarrier));
}

} // namespace

extern "C" {

KORRINT_API bool IROBarrierPrice(double valueDate, double settlementDate, double effectiveDate,
                                 double firstCouponDate, double penultimateDate, double maturityDate,
                                 int32_t barrierStyle, int32_t basis, int32_t businessDayConvention,
                                 int32_t resetFrequency, int32_t resetOffset, bool forwardGeneration,
                                 bool paymentAtPeriodEnd, KorrintRateListPtr notional, KorrintRateListPtr strike,
                                 KorrintRatePtr lowerBarrier, KorrintRatePtr upperBarrier, KorrintRatePtr volatility,
                                 KorrintRatePtr pastFixings, KorrintRatePtr forecastCurve,
                                 KorrintRatePtr discountCurve, KorrintHolidaysPtr holidays,
                                 COptionResultSet* results, char* errorText)
{
    return RunGuarded(errorText, [&] {
        COptionResultSet& out = RequiredOutput(results, "result set", kSource);
        KORRINT_BARRIER_STRIP_TERMS(terms);
        const CDealMap strip = PricedBarrierStrip(terms, barrierStyle, lowerBarrier, upperBarrier);
        // The optlets whose period ended by the settlement date are not the holder's.
        const TOptionFigures figures = SumOptletsAfter(strip, settlementDate);
        CheckFiniteFigures(figures, kSource);
        FillResults(out, figures);
    });
}

KORRINT_API bool IROBarrierCFM(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                               double penultimateDate, double maturityDate, int32_t barrierStyle, int32_t basis,
                               int32_t businessDayConvention, int32_t resetFrequency, int32_t resetOffset,
                               bool forwardGeneration, bool paymentAtPeriodEnd, KorrintRateListPtr notional,
                               KorrintRateListPtr strike, KorrintRatePtr lowerBarrier, KorrintRatePtr upperBarrier,
                               KorrintRatePtr volatility, KorrintRatePtr pastFixings, KorrintRatePtr forecastCurve,
                               KorrintRatePtr discountCurve, KorrintHolidaysPtr holidays, TRowBuffer* rows,
                               int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        CRowWriter<OptletCashflowRow> writer(rows, count, kSource);
        KORRINT_BARRIER_STRIP_TERMS(terms);
        const CDealMap strip = PricedBarrierStrip(terms, barrierStyle, lowerBarrier, upperBarrier);
        WriteOptletRows(strip, settlementDate, 0, writer, kSource);
    });
}

} // extern "C"
