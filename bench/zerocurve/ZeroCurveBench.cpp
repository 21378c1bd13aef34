// A 30-year curve from 4 deposits and 15 par swaps, bootstrapped through the export
// the add-in calls. The items-per-second figure is curves per second.
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/TamberDate.h>

#include "belmund/BelmundExports.h"

namespace
{

int32_t Months(int32_t anchor, int32_t months)
{
    return CMonthlyFrequency()
        .GetNthNextPeriodStartDate(CTamberDate(static_cast<double>(anchor)), months)
        .GetWholeSerial();
}

void BM_MakeCashSwapZC_30Y(benchmark::State& state)
{
    const int32_t valueDate = CTamberDate(2024, 3, 4).GetWholeSerial();
    const int32_t spot = valueDate + 2;
    const IDaysBasisPtr act360 = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);

    auto cash = boost::make_shared<CCashRateInputVector>();
    cash->push_back(boost::make_shared<CCashRateInput>(valueDate, valueDate + 1, 0.0500, act360));
    cash->push_back(boost::make_shared<CCashRateInput>(valueDate + 1, spot, 0.0505, act360));
    cash->push_back(boost::make_shared<CCashRateInput>(spot, Months(spot, 3), 0.0510, act360));
    cash->push_back(boost::make_shared<CCashRateInput>(spot, Months(spot, 6), 0.0520, act360));

    auto swaps = boost::make_shared<CSwapRateInputVector>();
    const int years[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30};
    for (int y : years)
        swaps->push_back(boost::make_shared<CSwapRateInput>(y, Months(spot, 12 * y), 0.05 + 0.0004 * y));

    const IBusinessDayConventionPtr convention = GetBDC(BDC_ModifiedFollowing, CDateVectorPtr());
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F);
    const IPeriodFrequencyPtr frequency = GetSwapFrequency(2);

    std::vector<ZeroCurvePoint> rows(100);
    TRowBuffer buffer{rows.data(), static_cast<int32_t>(rows.size()) - 1};
    char error[kBelmundErrorTextSize];
    for (auto _ : state)
    {
        int32_t count = 0;
        const bool ok = MakeCashSwapZC(valueDate, cash, swaps, 2, convention, basis, frequency, &buffer,
                                       &count, error);
        if (!ok)
        {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeCashSwapZC_30Y);

}  // namespace

BENCHMARK_MAIN();
