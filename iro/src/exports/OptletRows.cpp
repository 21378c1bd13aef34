#include "exports/OptletRows.h"

#include <cmath>
#include <string>

#include <tovic/TamberError.h>

#include "exports/CapFloorDeal.h"

namespace korrint {

namespace {

void CheckRowFigure(double value, const char* name, int32_t row, const char* source)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError(std::string("Error - the ") + name + " of optlet " + std::to_string(row) +
                                         " is not a finite number",
                                     source);
}

} // namespace

void WriteOptletRows(const CDealMap& strip, double settlementDate, uint8_t capFlag,
                     CRowWriter<OptletCashflowRow>& writer, const char* source)
{
    ForEachShownOptlet(strip, settlementDate, [&](const COptletEvent& e) {
        if (!writer.HasRoom())
            return;
        OptletCashflowRow row {};
        row.RowNumber = writer.Count() + 1;
        row.ResetDate = e.ResetDate.GetSerial();
        row.PeriodStart = e.AdjustedStartDate.GetSerial();
        row.PeriodEnd = e.AdjustedEndDate.GetSerial();
        row.PaymentDate = e.PaymentDate.GetSerial();
        row.DaysInPeriod = e.DaysInPeriod;
        row.DaysToReset = e.DaysToReset;
        row.FaceValue = e.FaceValue;
        row.Volatility = e.Volatility;
        row.StrikeRate = e.StrikeRate;
        row.ResetRate = e.ResetRate;
        row.DiscountFactor = e.DiscountFactor;
        row.OptletValue = e.Value;
        row.Delta = e.Delta;
        row.Gamma = e.Gamma;
        row.Theta = e.Theta;
        row.Vega = e.Vega;
        row.CapFlag = capFlag;
        const double figures[] = {row.FaceValue, row.Volatility, row.StrikeRate, row.ResetRate, row.DiscountFactor,
                                  row.OptletValue, row.Delta, row.Gamma, row.Theta, row.Vega};
        const char* const names[] = {"Face Value", "Volatility", "Strike Rate", "Reset Rate", "Discount Factor",
                                     "Value", "Delta", "Gamma", "Theta", "Vega"};
        for (size_t i = 0; i < sizeof figures / sizeof figures[0]; ++i)
            CheckRowFigure(figures[i], names[i], row.RowNumber, source);
        writer.Append(row);
    });
}

} // namespace korrint
