// The barrier cap and floor exports: a knock-in and its knock-out together are the plain
// cap or floor of the Black exports, optlet by optlet and in total; styles outside the
// sixteen are refused before anything is priced; ended optlets are left out of both
// figures and table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "ExportTestSupport.h"

namespace {

using namespace exporttest;

struct TBarrierCall {
    const TCapDeal& deal;
    int32_t style;
    double strike, lower, upper;

    bool Price(COptionResultSet& out, std::string* error = nullptr) const
    {
        char text[kKorrintErrorTextSize] = "";
        const bool ok = IROBarrierPrice(deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, style,
                                        deal.basis, deal.convention, deal.frequency, deal.resetOffset, deal.forward,
                                        deal.atEnd, deal.Notionals(), deal.Strikes(strike),
                                        boost::make_shared<CRate>(lower), boost::make_shared<CRate>(upper),
                                        deal.Volatility(), deal.pastFixings, deal.forecast, deal.discount,
                                        deal.calendar.Vector(), &out, text);
        if (error)
            *error = text;
        return ok;
    }
    std::vector<OptletCashflowRow> Rows(std::string* error = nullptr) const
    {
        std::vector<OptletCashflowRow> buffer(41);
        TRowBuffer rows {buffer.data(), 40};
        int32_t count = 0;
        char text[kKorrintErrorTextSize] = "";
        const bool ok = IROBarrierCFM(deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, style,
                                      deal.basis, deal.convention, deal.frequency, deal.resetOffset, deal.forward,
                                      deal.atEnd, deal.Notionals(), deal.Strikes(strike),
                                      boost::make_shared<CRate>(lower), boost::make_shared<CRate>(upper),
                                      deal.Volatility(), deal.pastFixings, deal.forecast, deal.discount,
                                      deal.calendar.Vector(), &rows, &count, text);
        if (error)
            *error = text;
        EXPECT_TRUE(ok || error) << text;
        buffer.resize(static_cast<size_t>(count));
        return buffer;
    }
};

TEST(BarrierExports, AKnockInAndItsKnockOutAreThePlainOptlet)
{
    struct TCase {
        int32_t in, out;
        bool cap;
        double strike, lower, upper;
    };
    const TCase cases[] = {
        {2, 0, true, 0.03, 0.0, 0.036},     {1, 3, true, 0.03, 0.0, 0.036},      {4, 6, false, 0.036, 0.0, 0.03},
        {7, 5, false, 0.036, 0.0, 0.03},    {8, 11, true, 0.025, 0.03, 0.04},    {12, 15, false, 0.045, 0.03, 0.04},
        {10, 9, true, 0.03, 0.032, 0.036},  {13, 14, false, 0.036, 0.025, 0.03},
    };
    const TCapDeal deal;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.in) + " and " + std::to_string(c.out));
        const TBarrierCall in {deal, c.in, c.strike, c.lower, c.upper}, out {deal, c.out, c.strike, c.lower, c.upper};
        const std::vector<OptletCashflowRow> inRows = in.Rows(), outRows = out.Rows(),
                                             plain = deal.Rows(c.cap, c.strike);
        ASSERT_EQ(inRows.size(), plain.size());
        ASSERT_EQ(outRows.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_LT(Relative(inRows[i].OptletValue + outRows[i].OptletValue, plain[i].OptletValue), 1e-10) << i;
            EXPECT_EQ(inRows[i].ResetRate, plain[i].ResetRate);
        }
        COptionResultSet inFigures, outFigures;
        ASSERT_TRUE(in.Price(inFigures));
        ASSERT_TRUE(out.Price(outFigures));
        EXPECT_LT(Relative(inFigures.Get(0) + outFigures.Get(0), deal.Value(c.cap, c.strike)), 1e-10);
    }
}

TEST(BarrierExports, AStyleOutsideTheSixteenIsRefusedBeforeAnyPricing)
{
    const TCapDeal live;
    TCapDeal ended;
    // Every optlet ended: no optlet would ask the model.
    ended.value = ended.settlement = D(2030, 1, 2);
    ended.forecast = ended.discount = ended.Curve();
    for (const TCapDeal* deal : {&live, static_cast<const TCapDeal*>(&ended)}) {
        for (int32_t style : {-1, 16, 1000}) {
            SCOPED_TRACE(style);
            const TBarrierCall call {*deal, style, 0.03, 0.02, 0.04};
            COptionResultSet out;
            std::string text;
            EXPECT_FALSE(call.Price(out, &text));
            EXPECT_EQ(text, "Error - Invalid Barrier Style");
            call.Rows(&text);
            EXPECT_EQ(text, "Error - Invalid Barrier Style");
        }
    }
    const TCapDeal& deal = live;
    char text[kKorrintErrorTextSize] = "";
    COptionResultSet out;
    EXPECT_FALSE(IROBarrierPrice(deal.value, deal.settlement, deal.effective, 0, 0, deal.maturity, 0, 2, 3, 3, 2,
                                 false, true, deal.Notionals(), deal.Strikes(0.03), boost::make_shared<CRate>(0.0),
                                 KorrintRatePtr(), deal.Volatility(), deal.pastFixings, deal.forecast, deal.discount,
                                 deal.calendar.Vector(), &out, text));
    EXPECT_STREQ(text, "Error - the Upper Barrier was not supplied");
}

// Optlets whose unadjusted period end is on or before the settlement date belong to no one
// holding the strip now: neither the price nor the table counts them.
TEST(BarrierExports, EndedOptletsCountInNeitherThePriceNorTheTable)
{
    TCapDeal later;
    later.value = later.settlement = D(2026, 8, 3);
    later.forecast = later.discount = later.Curve();
    const TBarrierCall call {later, 0, 0.03, 0.0, 0.036};
    const std::vector<OptletCashflowRow> rows = call.Rows();
    ASSERT_EQ(rows.size(), 11u);
    double sum = 0.0, delta = 0.0;
    for (const OptletCashflowRow& r : rows) {
        sum += r.OptletValue;
        delta += r.Delta;
    }
    COptionResultSet out;
    ASSERT_TRUE(call.Price(out));
    EXPECT_LT(Relative(out.Get(0), sum), 1e-12);
    EXPECT_LT(Relative(out.Get(1), delta), 1e-12);
}

} // namespace
