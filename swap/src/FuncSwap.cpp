// MakeCashSwapZC: a zero curve from deposits and par swaps, through the export frame.
#include "ExportFrame.h"
#include "ZeroCurveFactory.h"

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>

namespace
{
const char* const kSource = "FuncSwap";
}

extern "C" BELMUND_API bool MakeCashSwapZC(int32_t valueDate, CCashRateInputVectorPtr cashRows,
                                           CSwapRateInputVectorPtr swapRows, int32_t settlementOffset,
                                           BelmundBDCPtr businessDayConvention,
                                           BelmundDaysBasisPtr dayBasis, BelmundFrequencyPtr frequency,
                                           TRowBuffer* rows, int32_t* count, char* errorText)
{
    using namespace belmund;
    return RunGuarded(errorText, [&] {
        // Checked before the construction so that a failure leaves the rows and the
        // count as the caller gave them.
        CheckRowOutput(rows, count);
        if (!businessDayConvention || !dayBasis || !frequency)
            throw CNullPointerError(kSource);
        CheckDate(valueDate, "Value Date");
        CheckBusinessDayCount(settlementOffset, "Settlement Offset");

        const CCashRateInputVector noCash;
        const CSwapRateInputVector noSwaps;
        CZeroCurveFactory factory(boost::shared_ptr<IBootStrapMethod>(new CStandardBootStrapMethod()),
                                  boost::shared_ptr<IZCInputInterpolationMethod>(
                                      new CZCLinearInputInterpolation()));
        const CZeroCurvePoints points = factory.BuildZeroCurvePoints(
            valueDate, cashRows ? *cashRows : noCash, swapRows ? *swapRows : noSwaps,
            settlementOffset, *businessDayConvention, *dayBasis, *frequency);

        // Every point is checked before the first is written.
        for (std::size_t k = 0; k < points.size(); ++k)
            CheckRowFigures(points[k], static_cast<int32_t>(k + 1));
        auto writer = RowWriter<ZeroCurvePoint>(rows, count, ERowCount::Reset);
        for (const ZeroCurvePoint& point : points)
            if (!writer.Append(point))
                break;
    });
}
