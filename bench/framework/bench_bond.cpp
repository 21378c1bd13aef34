// Price from yield and yield from price of a 30-year semi-annual bond, the bond and
// its deal map built afresh on every call as a worksheet call does.
#include <benchmark/benchmark.h>

#include "framework/Bond.h"
#include "framework/RegularCouponsBehaviour.h"

namespace {

BondPtr BuildBond(const CTamberDate& settle)
{
    BondPtr bond(new CBond());
    bond->SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    bond->SetCompoundingFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    bond->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA));
    bond->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA));
    bond->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA));
    bond->SetCouponRate(boost::shared_ptr<IRate>(new CRate(0.045)));
    bond->SetFaceValue(100.0);
    bond->SetDates(CTamberDate(2013, 1, 15), CTamberDate(0.0), CTamberDate(0.0), CTamberDate(2043, 1, 15));
    bond->DealMapFactory.AddBehaviour(
        boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(RegularCouponsParameters(false))));
    bond->DealMap = bond->DealMapFactory.BuildDealMap(settle, settle, settle, CTamberDate(2043, 1, 15), bond);
    return bond;
}

// One Calculate on a bond built afresh: method 2 prices from a yield, 0 solves the yield
// of a price.
void BM_CalculateOnAFreshBond30Y(benchmark::State& state, double input, int32_t method)
{
    const CTamberDate settle(2013, 4, 3);
    for (auto _ : state) {
        BondPtr bond = BuildBond(settle);
        BondPriceResult r;
        bond->Calculate(r, settle, settle, input, method);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(BM_CalculateOnAFreshBond30Y, price, 0.05, 2)->Name("BM_PriceFromYield30Y");
BENCHMARK_CAPTURE(BM_CalculateOnAFreshBond30Y, yield, 98.5, 0)->Name("BM_YieldFromPrice30Y");
BENCHMARK_MAIN();

namespace {

void BM_BuildOnly30Y(benchmark::State& state)
{
    const CTamberDate settle(2013, 4, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildBond(settle));
}

void BM_YieldOnBuiltBond30Y(benchmark::State& state)
{
    const CTamberDate settle(2013, 4, 3);
    BondPtr bond = BuildBond(settle);
    for (auto _ : state) {
        BondPriceResult r;
        bond->Calculate(r, settle, settle, 98.5, 0);
        benchmark::DoNotOptimize(r);
    }
}

} // namespace

BENCHMARK(BM_BuildOnly30Y);
BENCHMARK(BM_YieldOnBuiltBond30Y);
