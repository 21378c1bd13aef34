// What the module lets threads share: one built bond of each yield method and one built
// note of each model, each valued from two threads at once, and the exports called from
// two threads at once, each thread on curves of its own. Every figure must be the one a
// single thread gets; under ThreadSanitizer (scripts/setup test) no race may be reported.
// A shared note values on flat rates: a zero curve remembers the discount factors it gave,
// so one curve object is not valued from two threads.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "BondEngine.h"
#include "FRNEngine.h"
#include "FRNTestSupport.h"
#include "qvtest/ThreadSharing.h"

using namespace frntest;
using qvtest::ExpectSameFiguresFromTwoThreads;
using qvtest::TFigures;

namespace {

void Append(TFigures& figures, const BondPriceResult& r)
{
    double v[bond::kPriceFigureCount];
    qvbond::WritePriceVector(r, v);
    figures.insert(figures.end(), v, v + bond::kPriceFigureCount);
}

// An export's figures; a refusal throws, which the two-thread run counts as a failure.
template <class T>
void Append(TFigures& figures, const TCall<T>& call)
{
    if (!call.ok)
        throw std::runtime_error(call.error);
    figures.insert(figures.end(), call.figures.begin(), call.figures.end());
}

// A priced bond's figures, its equivalent yields, cash-flow rows and cash-flow data.
TFigures BondFigures(qvbond::CBondEngine& engine, const BondPriceResult& r)
{
    TFigures figures;
    Append(figures, r);
    double yields[bond::kEquivalentYieldCount];
    engine.EquivalentYields(r, yields);
    figures.insert(figures.end(), yields, yields + bond::kEquivalentYieldCount);
    std::vector<TBondCashflowRow> rows(64);
    TRowBuffer buffer {rows.data(), static_cast<int32_t>(rows.size())};
    int32_t count = 0;
    engine.CashflowRows(&buffer, &count);
    for (int32_t i = 0; i < count; ++i)
        figures.insert(figures.end(), {rows[i].PaymentDate, rows[i].Coupon, rows[i].Principal, rows[i].Total});
    const TBondCashflowInfo info = engine.CashflowInfo();
    figures.insert(figures.end(), {info.D0, info.D2, info.D3, info.D6, info.D7, double(info.N0), double(info.Cum)});
    return figures;
}

// A priced note's figures and what it still pays and fixes.
TFigures NoteFigures(const qvbond::CFRNEngine& engine, const BondPriceResult& r)
{
    TFigures figures;
    Append(figures, r);
    for (const qvbond::TFRNFlow& f : engine.Flows())
        figures.insert(figures.end(), {f.PaymentDate, f.Rate, f.Coupon, f.Principal});
    for (const qvbond::TFRNReset& z : engine.Resets())
        figures.insert(figures.end(), {z.ResetDate, z.Rate});
    return figures;
}

qvbond::TFRNTerms FlatRateNote(int32_t model)
{
    qvbond::TFRNTerms t;
    t.Model = model;
    t.ValueDate = t.SettlementDate = Serial(2026, 5, 20);
    t.EffectiveDate = Serial(2024, 3, 15);
    t.MaturityDate = Serial(2031, 3, 15);
    t.ResetFrequency = t.PaymentFrequency = 3;
    t.CouponMargin = FlatRate(0.0015);
    t.Notional = FlatRate(1000000.0);
    t.PastResetRates = FlatRate(0.041);
    t.ForecastCurve = FlatRate(0.036);
    t.DiscountCurve = FlatRate(0.038);
    t.ResetBasis = t.AccrualBasis = t.CouponBasis = t.YieldBasis = kAct360;
    return t;
}

} // namespace

// The street, compound and Japanese simple yields, the final period's simple interest, an
// ex-dividend period and a rounded market: one engine each, priced from a yield on one
// thread and from a clean price on the other.
TEST(ThreadSharing, OneBuiltBondOfEachMarketFromTwoThreads)
{
    const struct {
        const char* name;
        int32_t country;
        double settlement;
    } cases[] = {
        {"US mid-period", bond::Country_US, Serial(2027, 6, 10)},
        {"US in the final period", bond::Country_US, Serial(2033, 11, 10)},
        {"DE", bond::Country_DE, Serial(2027, 6, 10)},
        {"JP", bond::Country_JP, Serial(2027, 6, 10)},
        {"GB ex-dividend", bond::Country_GB, Serial(2027, 9, 13)},
        {"AU rounded", bond::Country_AU, Serial(2027, 6, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvbond::TBondTerms terms = qvbond::MarketBondTerms(
            c.country, {c.settlement, Serial(2024, 3, 15), 0.0, 0.0, Serial(2034, 3, 15)}, NoHolidays());
        terms.CouponRate = 0.0425;
        qvbond::CBondEngine engine(terms);
        ExpectSameFiguresFromTwoThreads([&] { return BondFigures(engine, engine.FromYield(0.0395)); },
                                        [&] { return BondFigures(engine, engine.FromCleanPrice(97.25)); });
    }
}

// A quarterly note on each model: valued at a margin on one thread, its margin solved
// from a clean price on the other.
TEST(ThreadSharing, OneBuiltNoteOfEachModelFromTwoThreads)
{
    for (const int32_t model : {qvbond::FRNModel_Curve, qvbond::FRNModel_Iterative}) {
        SCOPED_TRACE(model);
        qvbond::CFRNEngine engine(FlatRateNote(model));
        ExpectSameFiguresFromTwoThreads([&] { return NoteFigures(engine, engine.FromMargin(22.0)); },
                                        [&] { return NoteFigures(engine, engine.FromCleanPrice(99.4)); });
    }
}

// The exports as two worksheet recalculation threads call them: every call builds its own
// bond or note, each thread on zero curves of its own.
TEST(ThreadSharing, ExportsFromTwoThreadsOnCurvesOfTheirOwn)
{
    const double value = Serial(2026, 5, 20);
    const auto curve = [value](double level) {
        return ZeroCurve(value, {{value, level}, {value + 700, level + 0.004}, {value + 1800, level + 0.009}});
    };
    TGenericBond generic;
    generic.settlement = value;
    generic.dated = Serial(2025, 2, 1);
    generic.maturity = Serial(2035, 2, 1);
    generic.exDateConvention = 2;
    generic.exDayUnit = 7;
    ExpectSameFiguresFromTwoThreads(
        [&] {
            TStandardNote n;
            n.valuation = n.settlement = value;
            n.quotedMargin = 12.0;
            n.forecast = n.discount = curve(0.031);
            TFigures figures;
            Append(figures, StandardPrice(n, 18.0));
            Append(figures, MarketPrice(TenYearBond(bond::Country_US, value), 0.043));
            Append(figures, GenericYield(generic, 101.5));
            return figures;
        },
        [&] {
            TCustomNote n;
            n.valuation = n.settlement = value;
            n.couponMargin = FlatRate(0.002);
            n.zeroCurve = curve(0.045);
            TFigures figures;
            Append(figures, CustomPrice(n, 30.0));
            Append(figures, MarketYield(TenYearBond(bond::Country_GB, value), 96.0));
            Append(figures, GenericEquivalentYields(generic, bond::PriceMethod_Yield, 0.047));
            return figures;
        });
}
