// The floating-rate notes through the module's exports: a standard note at par on a reset
// date, the discount margin given back by the price it gives, both models against the
// discounting written out here, the customised notes' prices against an independent
// discounting of their own cash-flow maps, the date tables and reset maps against the
// schedule and forward rates worked by hand, rows bounded by the caller's capacity, and
// the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "FRNTestSupport.h"

using namespace frntest;

namespace {

// The simple forward rate over a to b of a flat annually compounded Act/365 rate, on
// Act/360 (the notes' day count here).
double Forward360(double r, double a, double b) { return (std::pow(1.0 + r, (b - a) / 365.0) - 1.0) * 360.0 / (b - a); }

// Linear in days between (day, rate) nodes, held flat outside them.
double NodeRate(const std::vector<std::pair<double, double>>& nodes, double day)
{
    if (day <= nodes.front().first)
        return nodes.front().second;
    for (std::size_t k = 1; k < nodes.size(); ++k)
        if (day <= nodes[k].first) {
            const auto& a = nodes[k - 1];
            const auto& b = nodes[k];
            return a.second + (b.second - a.second) * (day - a.first) / (b.first - a.first);
        }
    return nodes.back().second;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The quarterly dates of the standard note from 15 March 2024 to 15 March 2029.
std::vector<double> QuarterlyDates()
{
    std::vector<double> dates;
    for (int32_t k = 0; k <= 20; ++k) {
        const int32_t month = 3 + 3 * (k % 4);
        dates.push_back(Serial(2024 + k / 4, month, 15));
    }
    return dates;
}

TStandardNote NoteOn(double valuation, const bond::RatePtr& curve)
{
    TStandardNote n;
    n.valuation = n.settlement = valuation;
    n.forecast = n.discount = curve;
    return n;
}

} // namespace

// ---- the standard note -------------------------------------------------------------------

// No margins, one curve forecasting and discounting, priced on a reset date whose rate is
// the curve's own forward: par, whatever the model, curve, day count or calendar.
TEST(StandardFRN, WorthParOnAResetDate)
{
    // A coupon date of every frequency below.
    const double reset = Serial(2026, 9, 15);
    const boost::shared_ptr<CZeroCurve> rates =
        ZeroCurve(reset, {{reset, 0.031}, {reset + 700, 0.036}, {reset + 1400, 0.044}});
    const boost::shared_ptr<CZeroCurve> factors =
        ZeroCurve(reset, {{reset, 0.031}, {reset + 700, 0.036}, {reset + 1400, 0.044}});
    factors->SetInterpolateDiscountFactors(true);
    const struct {
        const char* name;
        bond::RatePtr curve;
    } curves[] = {{"flat", FlatRate(0.04)}, {"zero rates", rates}, {"zero discount factors", factors}};
    const struct {
        const char* name;
        int32_t basis;
        int32_t frequency;
        int32_t convention;
    } shapes[] = {{"quarterly Act/360", kAct360, 3, 1},
                  {"semi-annual Act/365", kAct365, 2, 1},
                  {"quarterly 30E/360", 1, 3, 1},
                  {"monthly Act/360, modified following", kAct360, 4, 3}};
    for (const auto& c : curves)
        for (const auto& shape : shapes)
            for (int32_t model : {1, 2}) {
                SCOPED_TRACE(std::string(c.name) + ", " + shape.name + ", model " + std::to_string(model));
                TStandardNote n = NoteOn(reset, c.curve);
                n.model = model;
                n.basis = shape.basis;
                n.frequency = shape.frequency;
                n.convention = shape.convention;
                // The running period's rate is the curve's forward over it, on its day count.
                const TTable<TFRNStandardDateRow> dates = StandardDates(n, 1);
                ASSERT_TRUE(dates.ok) << dates.error;
                ASSERT_EQ(reset, dates.rows[0].Date1);
                const double end = dates.rows[0].Date2;
                const boost::shared_ptr<IDaysBasis> basis = CDaysBasisFactory::GetDaysBasis(shape.basis);
                n.lastReset = (1.0 / c.curve->DiscountFactor(CTamberDate(reset), CTamberDate(end)) - 1.0) /
                    basis->DayCountFraction(CTamberDate(reset), CTamberDate(end));
                const TCall<TPriceVector> p = StandardPrice(n, 0.0);
                ASSERT_TRUE(p.ok) << p.error;
                EXPECT_NEAR(100.0, p.figures[bond::Price_Clean], 1e-10);
                EXPECT_NEAR(100.0, p.figures[bond::Price_Dirty], 1e-10);
                EXPECT_NEAR(0.0, p.figures[bond::Price_Accrued], 1e-12);
                EXPECT_NEAR(n.notional, p.figures[bond::Price_DirtyAmount], 1e-10 * n.notional / 100.0);
                EXPECT_EQ(0.0, p.figures[bond::Price_Yield]);
            }
}

// The margin solved from the clean price a margin gives is that margin, and its price the
// same clean price.
TEST(StandardFRN, DiscountMarginOfItsOwnPriceIsTheMargin)
{
    for (int32_t model : {1, 2})
        for (double quoted : {0.0, 30.0})
            for (double margin : {0.0, 25.0, -40.0, 150.0, -300.0, 1200.0}) {
                SCOPED_TRACE("model " + std::to_string(model) + ", quoted " + std::to_string(quoted) + ", margin " +
                             std::to_string(margin));
                TStandardNote n = NoteOn(Serial(2026, 7, 10), FlatRate(0.04));
                n.model = model;
                n.quotedMargin = quoted;
                n.lastReset = 0.0391;
                const TCall<TPriceVector> price = StandardPrice(n, margin);
                ASSERT_TRUE(price.ok) << price.error;
                const TCall<TPriceVector> solved = StandardMargin(n, price.figures[bond::Price_Clean]);
                ASSERT_TRUE(solved.ok) << solved.error;
                EXPECT_NEAR(margin, solved.figures[bond::Price_Yield], 1e-10);
                for (int32_t k : {bond::Price_Clean, bond::Price_Dirty, bond::Price_Accrued})
                    EXPECT_NEAR(price.figures[k], solved.figures[k], 1e-10) << k;
            }
}

// Model 1 discounts every flow on the discount curve shifted by the margin; model 2 the
// running period at the discount curve's forward plus the margin and every later one at
// its own rate less the quoted margin plus the margin. Both written out here over the
// coupon table, on a flat curve, mid-period.
TEST(StandardFRN, BothModelsAreTheirDiscountingOfTheCouponTable)
{
    const double r = 0.04;
    const double s = Serial(2026, 7, 10);
    const double quoted = 40.0;
    const std::vector<double> dates = QuarterlyDates();
    for (double margin : {0.0, 85.0, -60.0}) {
        SCOPED_TRACE(margin);
        TStandardNote n = NoteOn(s, FlatRate(r));
        n.quotedMargin = quoted;
        n.lastReset = 0.0391;
        const TTable<TFRNStandardCouponRow> flows = StandardCoupons(n, 40);
        ASSERT_TRUE(flows.ok) << flows.error;
        ASSERT_EQ(11, flows.count);
        const double y = margin * 1e-4;
        double curve = 0.0, chain = 0.0, factor = 1.0;
        for (int32_t k = 0; k < flows.count; ++k) {
            const double* f = flows.rows[k].Figures;
            const double end = f[0];
            const double start = dates[static_cast<std::size_t>(9 + k)];
            ASSERT_EQ(dates[static_cast<std::size_t>(10 + k)], end);
            curve += f[3] * std::pow(1.0 + r + y, -(end - s) / 365.0);
            if (k == 0)
                factor /= 1.0 + (Forward360(r, s, end) + y) * (end - s) / 360.0;
            else
                factor /= 1.0 + (f[1] - quoted * 1e-4 + y) * (end - start) / 360.0;
            chain += f[3] * factor;
        }
        for (int32_t model : {1, 2}) {
            n.model = model;
            const TCall<TPriceVector> p = StandardPrice(n, margin);
            ASSERT_TRUE(p.ok) << p.error;
            EXPECT_NEAR(model == 1 ? curve : chain, p.figures[bond::Price_DirtyAmount], 1e-6) << "model " << model;
        }
    }
}

// The coupon table against the schedule: the running period pays the last reset rate
// plus the quoted margin, every later one the curve's forward plus it, each over its
// Act/360 days, and the last repays the notional; the date table marks the running
// period's reset "Required", the later ones projected.
TEST(StandardFRN, CouponAndDateTablesFollowTheSchedule)
{
    const double r = 0.04;
    const double s = Serial(2026, 7, 10);
    const std::vector<double> dates = QuarterlyDates();
    TStandardNote n = NoteOn(s, FlatRate(r));
    n.quotedMargin = 40.0;
    n.lastReset = 0.0391;
    const TTable<TFRNStandardCouponRow> coupons = StandardCoupons(n, 20);
    const TTable<TFRNStandardDateRow> resets = StandardDates(n, 20);
    ASSERT_TRUE(coupons.ok) << coupons.error;
    ASSERT_TRUE(resets.ok) << resets.error;
    ASSERT_EQ(11, coupons.count);
    ASSERT_EQ(11, resets.count);
    for (int32_t k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const double start = dates[static_cast<std::size_t>(9 + k)];
        const double end = dates[static_cast<std::size_t>(10 + k)];
        const double rate = (k == 0 ? n.lastReset : Forward360(r, start, end)) + 0.004;
        const double coupon = rate * (end - start) / 360.0 * n.notional;
        const double* f = coupons.rows[k].Figures;
        EXPECT_EQ(k + 1, coupons.rows[k].Row);
        EXPECT_EQ(end, f[0]);
        EXPECT_NEAR(rate, f[1], 1e-14);
        EXPECT_NEAR(coupon, f[2], 1e-8);
        EXPECT_NEAR(coupon + (k == 10 ? n.notional : 0.0), f[3], 1e-8);
        EXPECT_EQ(k + 1, resets.rows[k].Row);
        EXPECT_EQ(start, resets.rows[k].Date1);
        EXPECT_EQ(end, resets.rows[k].Date2);
        EXPECT_EQ(k == 0, resets.rows[k].Required);
    }
}

// ---- customised notes --------------------------------------------------------------------

namespace {

struct TCustomCase {
    const char* name;
    TCustomNote note;
    double margin; // basis points
    // The discount factor from settlement to a date, on the zero curve shifted by the
    // margin, worked out here.
    std::function<double(double)> discount;
};

std::vector<TCustomCase> CustomCases()
{
    std::vector<TCustomCase> cases;
    {
        // A short first stub, semi-annual coupons on quarterly resets (compounded), an
        // amortising notional repaid as it falls, a stepped coupon margin and a reset
        // margin, mid-period.
        TCustomNote n;
        n.valuation = n.settlement = Serial(2025, 7, 10);
        n.effective = Serial(2024, 5, 1);
        n.firstCoupon = Serial(2024, 9, 15);
        n.paymentFrequency = 2;
        n.resetMargin = FlatRate(0.0010);
        n.couponMargin = Steps(n.valuation, {{Serial(2024, 1, 1), 0.0050}, {Serial(2027, 1, 1), 0.0060}});
        n.notional = Steps(n.valuation, {{Serial(2024, 1, 1), 1000000.0}, {Serial(2026, 3, 15), 600000.0}});
        n.pastRates = FlatRate(0.041);
        n.zeroCurve = FlatRate(0.042);
        const double s = n.settlement;
        cases.push_back({"first stub, compounded resets, amortising", n, 35.0,
                         [s](double d) { return std::pow(1.0 + 0.042 + 0.0035, -(d - s) / 365.0); }});
    }
    {
        // A last stub, a notional whose fall is not repaid (the notional at maturity is),
        // a settlement inside a 7-day ex-coupon period, resets 2 business days before
        // their periods, following over a holiday, on a zero curve.
        TCustomNote n;
        n.valuation = n.settlement = Serial(2026, 9, 10);
        n.penultimateCoupon = Serial(2028, 12, 15);
        n.maturity = Serial(2029, 2, 1);
        n.notional = Steps(n.valuation, {{Serial(2024, 1, 1), 1000000.0}, {Serial(2027, 3, 15), 800000.0}});
        n.notionalFlag = 0;
        n.exCouponType = 2;
        n.exCouponDays = 7;
        n.resetOffset = 2;
        n.resetConvention = n.paymentConvention = 2;
        n.holidays = boost::make_shared<CDateVector>();
        n.holidays->Add(Serial(2027, 3, 15));
        n.pastRates = FlatRate(0.0385);
        const double v = n.valuation;
        const std::vector<std::pair<double, double>> nodes = {{0, 0.030}, {500, 0.035}, {1200, 0.043}};
        std::vector<std::pair<double, double>> rows;
        for (const auto& node : nodes)
            rows.emplace_back(v + node.first, node.second);
        n.zeroCurve = ZeroCurve(v, rows);
        cases.push_back({"last stub, unpaid fall, ex-coupon, reset offset", n, -15.0, [v, nodes](double d) {
                             return std::pow(1.0 + NodeRate(nodes, d - v) - 0.0015, -(d - v) / 365.0);
                         }});
    }
    return cases;
}

} // namespace

// The price of a customised note is its cash-flow map discounted on its zero curve
// shifted by the margin, each flow from its accrual end; the margin of that price is the
// margin again.
TEST(CustomFRN, PriceIsTheDiscountedCashflowMap)
{
    for (const TCustomCase& c : CustomCases()) {
        SCOPED_TRACE(c.name);
        const TTable<TFRNCustomCashflowRow> flows = CustomFlows(c.note, 100);
        ASSERT_TRUE(flows.ok) << flows.error;
        ASSERT_GT(flows.count, 2);
        double dirty = 0.0;
        for (int32_t k = 0; k < flows.count; ++k) {
            const double* f = flows.rows[k].Figures;
            dirty += (f[4] + f[5]) * c.discount(f[2]);
        }
        const TCall<TPriceVector> p = CustomPrice(c.note, c.margin);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_NEAR(dirty, p.figures[bond::Price_DirtyAmount], 1e-6);
        const double face = c.note.notional->Rate(CTamberDate(c.note.settlement));
        EXPECT_NEAR(dirty / face * 100.0, p.figures[bond::Price_Dirty], 1e-10);
        EXPECT_NEAR(p.figures[bond::Price_Dirty] - p.figures[bond::Price_Accrued], p.figures[bond::Price_Clean], 1e-12);
        const TCall<TPriceVector> m = CustomMargin(c.note, p.figures[bond::Price_Clean]);
        ASSERT_TRUE(m.ok) << m.error;
        EXPECT_NEAR(c.margin, m.figures[bond::Price_Yield], 1e-10);
    }
}

// A note with a long first coupon from 10 January 2024 to 15 September 2024 (quarterly,
// quasi-coupon dates 15 March and 15 June), every rate so far fixed at the past rate of 4%:
// each part of the stub pays 4% over its days on Act/360 and accrues over its own days, so
// at every settlement inside the stub the parts before it in full and the running part's
// share make 4% a year from the dated date; in the final part, every part fixed, the first
// coupon pays it over the whole stub. The quasi period from 15 March to 15 June accrued nothing; from 15 June on, a
// period after the first part ended, that part had no rate and the coupon left it out
// (20,444.44 for 27,666.67). Every fifth day through the stub, to 1e-8 of the face.
TEST(CustomFRN, ALongFirstCouponAccruesThroughEachQuasiPeriod)
{
    const double dated = Serial(2024, 1, 10), firstCoupon = Serial(2024, 9, 15);
    const double face = 1000000.0;
    for (double s = dated; s < firstCoupon; s += 5.0) {
        SCOPED_TRACE(CTamberDate(s).ToText());
        TCustomNote n;
        n.valuation = n.settlement = s;
        n.effective = dated;
        n.firstCoupon = firstCoupon;
        n.resetFrequency = n.paymentFrequency = 3;
        n.zeroCurve = ZeroCurve(s, {{s, 0.035}, {s + 3650.0, 0.035}});
        const TCall<TPriceVector> p = CustomPrice(n, 0.0);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_NEAR(0.04 * face * (s - dated) / 360.0, p.figures[bond::Price_AccruedAmount], 1e-8 * face);
        if (s < Serial(2024, 6, 15))
            continue;
        const TTable<TFRNCustomCashflowRow> flows = CustomFlows(n, 30);
        ASSERT_TRUE(flows.ok) << flows.error;
        ASSERT_GT(flows.count, 0);
        EXPECT_EQ(firstCoupon, flows.rows[0].Figures[0]);
        EXPECT_NEAR(0.04 * face * (firstCoupon - dated) / 360.0, flows.rows[0].Figures[4], 1e-8 * face);
    }
}

// What the two cases' maps hold, worked out from their terms.
TEST(CustomFRN, CashflowMapsHoldTheNotesFlows)
{
    const std::vector<TCustomCase> cases = CustomCases();
    {
        SCOPED_TRACE(cases[0].name);
        const TTable<TFRNCustomCashflowRow> t = CustomFlows(cases[0].note, 100);
        ASSERT_TRUE(t.ok) << t.error;
        // Semi-annual from 15 September 2025 to 15 March 2029: eight coupons.
        ASSERT_EQ(8, t.count);
        const double* first = t.rows[0].Figures;
        EXPECT_EQ(Serial(2025, 9, 15), first[0]);
        EXPECT_EQ(Serial(2025, 3, 15), first[1]);
        EXPECT_EQ(Serial(2025, 9, 15), first[2]);
        for (int32_t k = 0; k < t.count; ++k) {
            SCOPED_TRACE(k);
            const double* f = t.rows[k].Figures;
            // 400,000 repaid with the coupon of 15 March 2026, the rest at maturity.
            const double principal = f[0] == Serial(2026, 3, 15) ? 400000.0 : k == 7 ? 600000.0 : 0.0;
            EXPECT_EQ(principal, f[5]);
            const double face = f[1] < Serial(2026, 3, 15) ? 1000000.0 : 600000.0;
            EXPECT_NEAR(f[3] * (f[2] - f[1]) / 360.0 * face, f[4], 1e-6);
        }
    }
    {
        SCOPED_TRACE(cases[1].name);
        const TCustomNote& n = cases[1].note;
        const TTable<TFRNCustomCashflowRow> t = CustomFlows(n, 100);
        ASSERT_TRUE(t.ok) << t.error;
        // The coupon of 15 September 2026 is the seller's: the map starts with the next one.
        ASSERT_GT(t.count, 0);
        EXPECT_EQ(Serial(2026, 12, 15), t.rows[0].Figures[0]);
        const double* last = t.rows[t.count - 1].Figures;
        EXPECT_EQ(Serial(2029, 2, 1), last[0]);
        EXPECT_EQ(Serial(2028, 12, 15), last[1]);
        EXPECT_EQ(800000.0, last[5]);
        for (int32_t k = 0; k + 1 < t.count; ++k)
            EXPECT_EQ(0.0, t.rows[k].Figures[5]) << k;
        // 15 March 2027 is a holiday: that coupon is paid, and its period ends, on the 16th.
        bool found = false;
        for (int32_t k = 0; k < t.count; ++k)
            if (t.rows[k].Figures[0] == Serial(2027, 3, 16)) {
                found = true;
                EXPECT_EQ(Serial(2027, 3, 16), t.rows[k].Figures[2]);
                EXPECT_EQ(Serial(2027, 3, 16), t.rows[k + 1].Figures[1]);
            }
        EXPECT_TRUE(found);
    }
}

// The reset dates and the reset map of the second case: each reset 2 business days before
// its period's start, the ones on or before the valuation date "Required" at the past
// rate, the others at the zero curve's forward over their period; the coupon dates are
// the periods' starts and payment dates.
TEST(CustomFRN, ResetDatesResetMapAndCouponDates)
{
    TCustomNote n = CustomCases()[1].note;
    n.resetMargin = FlatRate(0.0012);
    const TTable<TFRNCustomResetDateRow> dates = CustomResetDates(n, 40);
    const TTable<TFRNCustomResetRow> map = CustomResetMap(n, 40);
    const TTable<TFRNCustomCouponDateRow> coupons = CustomCouponDates(n, 40);
    ASSERT_TRUE(dates.ok) << dates.error;
    ASSERT_TRUE(map.ok) << map.error;
    ASSERT_TRUE(coupons.ok) << coupons.error;
    ASSERT_EQ(dates.count, map.count);
    ASSERT_GT(dates.count, 5);
    // From the period running at settlement (15 June to 15 September 2026).
    EXPECT_EQ(Serial(2026, 6, 15), dates.rows[0].Dates[1]);
    EXPECT_EQ(Serial(2026, 6, 11), dates.rows[0].Dates[0]); // Thursday, two business days before Monday
    EXPECT_TRUE(dates.rows[0].Required);
    const boost::shared_ptr<IDaysBasis> basis = CDaysBasisFactory::GetDaysBasis(kAct360);
    for (int32_t k = 0; k < dates.count; ++k) {
        SCOPED_TRACE(k);
        const TFRNCustomResetDateRow& d = dates.rows[k];
        const double* m = map.rows[k].Figures;
        EXPECT_EQ(k + 1, d.Row);
        EXPECT_EQ(d.Dates[0], m[0]);
        EXPECT_EQ(d.Dates[1], m[1]);
        EXPECT_EQ(d.Dates[2], m[2]);
        EXPECT_EQ(d.Dates[0] <= n.valuation, d.Required);
        // Two business days back: the reset and one more business day before the start.
        const auto business = [&](double day) {
            const int32_t weekday = static_cast<int32_t>(std::fmod(day, 7.0)); // 0 Saturday, 1 Sunday
            return weekday > 1 && !n.holidays->Exists(CTamberDate(day));
        };
        EXPECT_TRUE(business(d.Dates[0]));
        int32_t between = 0;
        for (double day = d.Dates[0]; day < d.Dates[1]; ++day)
            between += business(day) ? 1 : 0;
        EXPECT_EQ(2, between);
        const double forward =
            (1.0 / n.zeroCurve->DiscountFactor(CTamberDate(d.Dates[1]), CTamberDate(d.Dates[2])) - 1.0) /
            basis->DayCountFraction(CTamberDate(d.Dates[1]), CTamberDate(d.Dates[2]));
        EXPECT_NEAR((d.Required ? 0.0385 : forward) + 0.0012, m[3], 1e-13);
    }
    // Coupon dates: the first is the running period's; payment dates follow the holiday.
    ASSERT_GT(coupons.count, 0);
    EXPECT_EQ(Serial(2026, 6, 15), coupons.rows[0].Dates[0]);
    EXPECT_EQ(Serial(2026, 9, 15), coupons.rows[0].Dates[1]);
    EXPECT_EQ(Serial(2029, 2, 1), coupons.rows[coupons.count - 1].Dates[1]);
    for (int32_t k = 1; k < coupons.count; ++k)
        EXPECT_EQ(coupons.rows[k - 1].Dates[1], coupons.rows[k].Dates[0]) << k;

    // A first stub starts at the effective date.
    const TCustomNote stub = CustomCases()[0].note;
    TCustomNote early = stub;
    early.valuation = early.settlement = Serial(2024, 6, 3);
    const TTable<TFRNCustomCouponDateRow> first = CustomCouponDates(early, 2);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(stub.effective, first.rows[0].Dates[0]);
    EXPECT_EQ(stub.firstCoupon, first.rows[0].Dates[1]);
}

// ---- the contract ------------------------------------------------------------------------

// A table's count (-1 when refused) and each row's number, the spare row's too.
template <class Row>
std::pair<int32_t, std::vector<int32_t>> Numbered(const TTable<Row>& t)
{
    std::vector<int32_t> numbers;
    for (const Row& r : t.rows)
        numbers.push_back(r.Row);
    return std::make_pair(t.ok ? t.count : -1, numbers);
}

// Every table export writes the first `capacity` rows and no more, and never the
// caller's spare row; it refuses a missing buffer or count.
TEST(FRNContract, TableRowsAreBoundedByTheCapacity)
{
    TStandardNote s = NoteOn(Serial(2026, 7, 10), FlatRate(0.04));
    TCustomNote c = CustomCases()[1].note;
    const struct {
        const char* name;
        std::function<std::pair<int32_t, std::vector<int32_t>>(int32_t)> rows; // count, each row's number (0 untouched)
        int32_t all;
    } exports[] = {
        {"FRNStandardDateTable", [&](int32_t cap) { return Numbered(StandardDates(s, cap)); }, 11},
        {"FRNStandardCouponTable", [&](int32_t cap) { return Numbered(StandardCoupons(s, cap)); }, 11},
        {"FRNCustomCashflowMap", [&](int32_t cap) { return Numbered(CustomFlows(c, cap)); }, 10},
        {"FRNCustomResetDates", [&](int32_t cap) { return Numbered(CustomResetDates(c, cap)); }, 11},
        {"FRNCustomCouponDates", [&](int32_t cap) { return Numbered(CustomCouponDates(c, cap)); }, 11},
        {"FRNCustomResetMap", [&](int32_t cap) { return Numbered(CustomResetMap(c, cap)); }, 11},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        for (int32_t capacity : {0, -3, 2, e.all, e.all + 10}) {
            SCOPED_TRACE(capacity);
            const auto [count, numbers] = e.rows(capacity);
            const int32_t written = std::min(std::max(capacity, 0), e.all);
            EXPECT_EQ(written, count);
            for (std::size_t k = 0; k < numbers.size(); ++k)
                EXPECT_EQ(static_cast<int32_t>(k) < written ? static_cast<int32_t>(k) + 1 : 0, numbers[k]) << k;
        }
    }
    int32_t count = 0;
    char error[qvmod::kModuleErrorTextSize] = {};
    TRowBuffer empty {nullptr, 3};
    EXPECT_FALSE(FRNStandardDateTable(1, QV_TEST_STANDARD_DATES(s), 1, s.holidays, &empty, &count, error));
    EXPECT_TRUE(Contains(error, "row buffer has a capacity but no rows")) << error;
    EXPECT_FALSE(FRNCustomCouponDates(QV_TEST_CUSTOM_DATES(c), 3, 1, c.holidays, 0, nullptr, &count, error));
    EXPECT_TRUE(Contains(error, "no row buffer was supplied")) << error;
    TFRNCustomResetRow row[2];
    TRowBuffer one {row, 1};
    EXPECT_FALSE(FRNCustomResetMap(QV_TEST_CUSTOM_DATES(c), c.resetMargin, c.pastRates, c.zeroCurve, 2, 2, 2, 1, 0,
                                   c.holidays, 0, &one, nullptr, error));
}

// Each refusal names what is wrong, and a failing call leaves the price vector as it was.
TEST(FRNContract, RefusalsNameTheArgument)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::function<void(TStandardNote&)> change;
        bool solve;
        double input;
        const char* message;
    } standard[] = {
        {"model 3", [](TStandardNote& n) { n.model = 3; }, false, 0.0, "the Model must be 1"},
        {"frequency 7", [](TStandardNote& n) { n.frequency = 7; }, false, 0.0, "the Reset Frequency must be 1"},
        {"settlement at maturity", [](TStandardNote& n) { n.valuation = n.settlement = n.maturity; }, false, 0.0,
         "nothing left to pay"},
        {"valuation after settlement", [](TStandardNote& n) { n.valuation = n.settlement + 1; }, false, 0.0,
         "the Valuation Date cannot be after the Settlement Date"},
        {"no discount curve", [](TStandardNote& n) { n.discount.reset(); }, false, 0.0, "the Discount Rate is missing"},
        {"no forecast curve", [](TStandardNote& n) { n.forecast.reset(); }, true, 99.0, "the Forecast Rate is missing"},
        {"a zero notional", [](TStandardNote& n) { n.notional = 0.0; }, false, 0.0,
         "the Notional Amount must be a finite number greater than zero"},
        {"a margin that is no number", [](TStandardNote&) {}, false, nan, "the Discount Margin is not a finite number"},
        {"a clean price of 0", [](TStandardNote&) {}, true, 0.0, "the Clean Price must be a finite number greater"},
        // At -100% or below a period's discount factor is no longer positive.
        {"a margin of -100%", [](TStandardNote&) {}, false, -10000.0,
         "the Discount Margin must be above -10000 basis points"},
        {"a margin below -100%, iterative", [](TStandardNote& n) { n.model = 2; }, false, -50000.0,
         "the Discount Margin must be above -10000 basis points"},
        // Annual Act/360 periods at 0%: at -99% each full period's growth factor
        // 1 + (0 - 0.99)·365/360 is below zero, its discount factor negative and the
        // next one's positive again; the alternating sum was shown as a price.
        {"a margin beyond the rates, iterative",
         [](TStandardNote& n) {
             n.model = 2;
             n.frequency = 1;
             n.lastReset = 0.0;
             n.forecast = n.discount = FlatRate(0.0);
         },
         false, -9900.0, "the discount margin is beyond what the note's rates can discount"},
        // Far below what a margin of 1000% leaves of the note.
        {"a price no margin gives", [](TStandardNote&) {}, true, 1e-6, "the discount margin solve did not converge"},
        {"a price no margin gives, iterative", [](TStandardNote& n) { n.model = 2; }, true, 1e-6,
         "the discount margin solve did not converge"},
        {"a bad business-day code", [](TStandardNote& n) { n.convention = 9; }, false, 0.0, "Error - "},
        {"a valuation date that is no date", [](TStandardNote& n) { n.valuation = -5; }, false, 0.0,
         "the Valuation Date is not a date"},
    };
    for (const auto& c : standard) {
        SCOPED_TRACE(c.name);
        TStandardNote n = NoteOn(Serial(2026, 7, 10), FlatRate(0.04));
        c.change(n);
        double v[bond::kPriceFigureCount];
        std::fill(v, v + bond::kPriceFigureCount, -7.0);
        char error[qvmod::kModuleErrorTextSize] = {};
        const bool ok = c.solve ? FRNStandardDiscountMargin(n.model, c.input, QV_TEST_STANDARD_DATES(n), n.discount,
                                                            n.basis, n.convention, n.holidays, v, error)
                                : FRNStandardPrice(n.model, c.input, QV_TEST_STANDARD_DATES(n), n.discount, n.basis,
                                                   n.convention, n.holidays, v, error);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(Contains(error, c.message)) << error;
        EXPECT_TRUE(Contains(error, "Error - ")) << error;
        for (double x : v)
            EXPECT_EQ(-7.0, x);
    }
    const struct {
        const char* name;
        std::function<void(TCustomNote&)> change;
        const char* message;
    } custom[] = {
        {"notional flag 2", [](TCustomNote& n) { n.notionalFlag = 2; }, "the Notional Flag must be 1"},
        {"reset cycle 3", [](TCustomNote& n) { n.resetCycle = 3; }, "the Reset Cycle flag must be 1"},
        {"first coupon after maturity", [](TCustomNote& n) { n.firstCoupon = n.maturity + 10; },
         "the First Coupon Date must be after the Effective Date and before the Maturity Date"},
        {"first coupon after the penultimate",
         [](TCustomNote& n) {
             n.firstCoupon = Serial(2027, 1, 1);
             n.penultimateCoupon = Serial(2026, 12, 1);
         },
         "the First Coupon Date cannot be after the Penultimate Coupon Date"},
        {"no zero curve", [](TCustomNote& n) { n.zeroCurve.reset(); }, "the Zero Curve is missing"},
        {"ex-coupon type 7", [](TCustomNote& n) { n.exCouponType = 7; }, "the Ex-Coupon Type must be between 1 and 6"},
        {"a reset offset beyond the calendar", [](TCustomNote& n) { n.resetOffset = -2147483647 - 1; },
         "the Reset Offset must be between"},
        {"a notional of 0 in force", [](TCustomNote& n) { n.notional = FlatRate(0.0); },
         "the Notional Amount must be a finite number greater than zero"},
    };
    for (const auto& c : custom) {
        SCOPED_TRACE(c.name);
        TCustomNote n;
        n.valuation = n.settlement = Serial(2026, 7, 10);
        n.zeroCurve = FlatRate(0.04);
        c.change(n);
        const TCall<TPriceVector> p = CustomPrice(n, 10.0);
        EXPECT_FALSE(p.ok);
        EXPECT_TRUE(Contains(p.error, c.message)) << p.error;
    }
}
