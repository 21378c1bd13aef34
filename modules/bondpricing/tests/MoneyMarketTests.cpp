// Money-market instruments: prices against the simple-interest formulas written here, the
// round trips between price, yield and discount rate, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BondTestSupport.h"

using namespace bondtest;

namespace {

// Drives the money-market price, yield and conversion calls through thin wrappers and compares
// their figures with closed-form simple interest. All wrappers share the constants below, and the
// year fractions in the basis table are worked out by hand from the same dates, so changing a date
// here means recomputing that table. The wrappers turn raw output buffers and error text into
// values the tests can assert on. One test checks absolute figures, the next feeds prices back in
// as inputs, and the last two cover refusals and the settlement boundary.
const double kSettlement = Serial(2025, 1, 10);
const double kDated = Serial(2024, 12, 15);
const double kMaturity = Serial(2025, 6, 15);
const double kPrincipal = 1000000.0;

// Each day count with its years from settlement, from the dated date to maturity, and
// accrued from the dated date: 156 actual days to maturity (155 on 30/360), 182 from the
// dated date (180), 26 accrued (25).
struct TBasis {
    const char* name;
    int32_t code;
    double toMaturity;
    double life;
    double accrued;
} const kBases[] = {
    {"Act/360", bond::kMoneyMarketAct360, 156.0 / 360.0, 182.0 / 360.0, 26.0 / 360.0},
    {"Act/365", bond::kMoneyMarketAct365, 156.0 / 365.0, 182.0 / 365.0, 26.0 / 365.0},
    {"30/360", bond::kMoneyMarket30360, 155.0 / 360.0, 180.0 / 360.0, 25.0 / 360.0},
};

// Outcome of a coupon-instrument call. The price vector and coupon start at zero, so a refused
// call that writes nothing leaves known values for a test to check.
struct TCoupon {
    bool ok;
    std::string error;
    TPriceVector v {};
    double coupon = 0.0;
};

// The coupon rate defaults to the 0.035 that CouponYield hard-codes. A price made here with
// another rate would not solve back to its yield there.
TCoupon CouponPrice(double yield, int32_t basis, double couponRate = 0.035)
{
    TCoupon c;
    // Zero-filled so that copying it into a string is well defined even when the call succeeds and
    // writes no message.
    char error[qvmod::kModuleErrorTextSize] = {};
    c.ok = MoneyMarketCouponPrice(yield, kSettlement, kDated, kMaturity, kPrincipal, couponRate, basis, c.v.data(),
                                  &c.coupon, error);
    c.error = error;
    return c;
}
TCoupon CouponYield(double clean, int32_t basis)
{
    TCoupon c;
    char error[qvmod::kModuleErrorTextSize] = {};
    c.ok = MoneyMarketCouponYield(clean, kSettlement, kDated, kMaturity, kPrincipal, 0.035, basis, c.v.data(),
                                  &c.coupon, error);
    c.error = error;
    return c;
}
// The type says whether the rate is read as a yield or as a discount rate. Settlement and maturity
// can be overridden so the refusal tests can shrink the term to nothing.
TCall<TPriceVector> DiscountPrice(double rate, int32_t type, int32_t basis, double settlement = kSettlement,
                                  double maturity = kMaturity)
{
    return Run<TPriceVector>([&](double* v, char* e) {
        return MoneyMarketDiscountPrice(rate, type, settlement, maturity, kPrincipal, basis, v, e);
    });
}
TCall<TPriceVector> DiscountYield(double price, int32_t type, int32_t basis)
{
    return Run<TPriceVector>([&](double* v, char* e) {
        return MoneyMarketDiscountYield(price, type, kSettlement, kMaturity, kPrincipal, basis, v, e);
    });
}
// Converts a discount rate to a yield, or back when toYield is false. A refusal comes back as NAN,
// which fails any EXPECT_NEAR, so callers need no separate success flag. The error string, when
// given, is emptied on success so text from an earlier call cannot linger.
double Convert(bool toYield, double rate, int32_t basis, std::string* error = nullptr)
{
    // A starting value that no expected rate equals, so a call reporting success without writing
    // its result would still fail the comparison.
    double result = -1.0;
    char text[qvmod::kModuleErrorTextSize] = {};
    const bool ok = toYield ? MoneyMarketConvertToYield(rate, kSettlement, kMaturity, basis, &result, text)
                            : MoneyMarketConvertToDiscountRate(rate, kSettlement, kMaturity, basis, &result, text);
    if (error)
        *error = ok ? "" : text;
    return ok ? result : NAN;
}

} // namespace

TEST(MoneyMarket, CouponInstrumentOnSimpleInterest)
{
    const double y = 0.039;
    const double c = 0.035;
    for (const TBasis& b : kBases) {
        SCOPED_TRACE(b.name);
        const TCoupon p = CouponPrice(y, b.code);
        ASSERT_TRUE(p.ok) << p.error;
        // The redemption and the whole coupon are paid together at maturity and discounted once.
        // On Act/360 that is 100 * 1.017694 / 1.0169, about 100.0781; less accrued interest of
        // 0.2528 the clean price is about 99.8253.
        const double dirty = 100.0 * (1.0 + c * b.life) / (1.0 + y * b.toMaturity);
        const double accrued = 100.0 * c * b.accrued;
        EXPECT_NEAR(dirty, p.v[bond::Price_Dirty], 1e-12);
        EXPECT_NEAR(accrued, p.v[bond::Price_Accrued], 1e-12);
        EXPECT_NEAR(dirty - accrued, p.v[bond::Price_Clean], 1e-12);
        // The coupon is a money amount for the full life from the dated date, not just from
        // settlement: 17,694.44 on Act/360.
        EXPECT_NEAR(kPrincipal * c * b.life, p.coupon, 1e-6);
        EXPECT_NEAR((dirty - accrued) * kPrincipal / 100.0, p.v[bond::Price_CleanAmount], 1e-6);
        // Exact equality, because the yield supplied must be reported back unchanged rather than
        // recomputed.
        EXPECT_EQ(y, p.v[bond::Price_Yield]);
        // With a single payment at maturity, the Macaulay duration is simply the time to that
        // payment.
        EXPECT_NEAR(b.toMaturity, p.v[bond::Price_MacaulayDuration], 1e-15);
        // The value of a basis point against the value one basis point either side.
        const double up = CouponPrice(y + 0.00005, b.code).v[bond::Price_DirtyAmount];
        const double down = CouponPrice(y - 0.00005, b.code).v[bond::Price_DirtyAmount];
        EXPECT_NEAR(down - up, p.v[bond::Price_PVBP], 1e-8 * p.v[bond::Price_PVBP]);
    }
}

// Price -> yield -> price and yield -> price -> yield, to 1e-12.
TEST(MoneyMarket, RoundTripsBetweenPriceYieldAndDiscountRate)
{
    for (const TBasis& b : kBases) {
        SCOPED_TRACE(b.name);
        const TCoupon fromYield = CouponPrice(0.0417, b.code);
        ASSERT_TRUE(fromYield.ok) << fromYield.error;
        // Only the clean price goes back in, so the solver has to rebuild the accrued interest
        // itself before it can recover the yield.
        const TCoupon yield = CouponYield(fromYield.v[bond::Price_Clean], b.code);
        ASSERT_TRUE(yield.ok) << yield.error;
        EXPECT_NEAR(0.0417, yield.v[bond::Price_Yield], 1e-12);
        EXPECT_NEAR(fromYield.v[bond::Price_Dirty], yield.v[bond::Price_Dirty], 1e-12);
        EXPECT_NEAR(fromYield.coupon, yield.coupon, 1e-9);

        for (int32_t type : {bond::MoneyMarket_Yield, bond::MoneyMarket_DiscountRate}) {
            SCOPED_TRACE(type == bond::MoneyMarket_Yield ? "yield" : "discount rate");
            const TCall<TPriceVector> priced = DiscountPrice(0.0417, type, b.code);
            ASSERT_TRUE(priced.ok) << priced.error;
            // For discount instruments the price per 100 is read from Price_CleanAmount and the
            // money amount from Price_Clean, the reverse of the coupon instrument above. Swapping
            // the two indices would put the checks out by a factor of 10,000 at this principal.
            const double price = priced.figures[bond::Price_CleanAmount];
            // On Act/360 the rate times the term is 0.0417 * 156 / 360 = 0.01807, giving about
            // 98.2251 as a yield and 98.1930 as a discount rate.
            EXPECT_NEAR(type == bond::MoneyMarket_Yield ? 100.0 / (1.0 + 0.0417 * b.toMaturity)
                                                        : 100.0 * (1.0 - 0.0417 * b.toMaturity),
                        price, 1e-12);
            EXPECT_NEAR(kPrincipal * price / 100.0, priced.figures[bond::Price_Clean], 1e-6); // the fair value
            const TCall<TPriceVector> solved = DiscountYield(price, type, b.code);
            ASSERT_TRUE(solved.ok) << solved.error;
            EXPECT_NEAR(0.0417, solved.figures[bond::Price_Yield], 1e-12);
            EXPECT_NEAR(priced.figures[bond::Price_Clean], solved.figures[bond::Price_Clean], 1e-12 * kPrincipal);
        }

        // A discount rate and its equivalent yield price the instrument alike.
        const double d = 0.0417;
        const double y = Convert(true, d, b.code);
        // Follows from setting 1 / (1 + y * t) equal to 1 - d * t. On Act/360, 0.0417 / 0.98193 is
        // about 0.042467, so the yield exceeds the discount rate.
        EXPECT_NEAR(d / (1.0 - d * b.toMaturity), y, 1e-15);
        EXPECT_NEAR(d, Convert(false, y, b.code), 1e-12);
        EXPECT_NEAR(DiscountPrice(d, bond::MoneyMarket_DiscountRate, b.code).figures[bond::Price_CleanAmount],
                    DiscountPrice(y, bond::MoneyMarket_Yield, b.code).figures[bond::Price_CleanAmount], 1e-12);
    }
}

TEST(MoneyMarket, BadTermsAreRefusedWithAMessage)
{
    std::string error;
    for (int32_t basis : {1, 4, -1, 13}) {
        EXPECT_TRUE(std::isnan(Convert(true, 0.04, basis, &error)));
        EXPECT_NE(std::string::npos, error.find("money-market day count must be 2 (Actual/360)")) << error;
        const TCoupon c = CouponPrice(0.04, basis);
        EXPECT_FALSE(c.ok);
        // The coupon still holds the zero it started with, so a refusal leaves no usable amount
        // behind.
        EXPECT_EQ(0.0, c.coupon);
    }
    for (int32_t type : {0, 3}) {
        const TCall<TPriceVector> p = DiscountPrice(0.04, type, bond::kMoneyMarketAct360);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(std::string::npos, p.error.find("Yield Type must be 1")) << p.error;
    }
    // Settlement on the maturity date itself is the boundary case: equal dates are refused, not
    // just reversed ones.
    const TCall<TPriceVector> late = DiscountPrice(0.04, 1, bond::kMoneyMarketAct360, kMaturity, kMaturity);
    EXPECT_NE(std::string::npos, late.error.find("Settlement Date must be before the Maturity Date")) << late.error;
    // 30/360 counts no day from 30 January to 31 January: no term to price over.
    const TCall<TPriceVector> none =
        DiscountPrice(0.04, 1, bond::kMoneyMarket30360, Serial(2025, 1, 30), Serial(2025, 1, 31));
    EXPECT_NE(std::string::npos, none.error.find("no time left to maturity")) << none.error;
    // A discount rate of 300% over 156 days leaves nothing to pay.
    EXPECT_FALSE(DiscountPrice(3.0, bond::MoneyMarket_DiscountRate, bond::kMoneyMarketAct360).ok);
    // The factor 1 - 3.0 * 156 / 360 is -0.3, so the conversion has no positive price to turn into
    // a yield.
    EXPECT_TRUE(std::isnan(Convert(true, 3.0, bond::kMoneyMarketAct360, &error)));
    EXPECT_NE(std::string::npos, error.find("Discount Rate leaves no price")) << error;
    // A yield of -300% over the same term discounts at -100% or below.
    EXPECT_TRUE(std::isnan(Convert(false, -3.0, bond::kMoneyMarketAct360, &error)));
    EXPECT_NE(std::string::npos, error.find("-100% or below")) << error;
    // The coupon instrument divides by the same 1 + y * t, here also -0.3, so it must refuse this
    // yield too.
    EXPECT_FALSE(CouponPrice(-3.0, bond::kMoneyMarketAct360).ok);
    EXPECT_FALSE(CouponPrice(0.04, bond::kMoneyMarketAct360, -0.01).ok);
    EXPECT_FALSE(CouponYield(0.0, bond::kMoneyMarketAct360).ok);
    EXPECT_FALSE(DiscountYield(-1.0, 1, bond::kMoneyMarketAct360).ok);
    // Comparisons with NaN are false, so a plain range test can let it through; this pins down
    // that it is refused.
    EXPECT_FALSE(DiscountPrice(NAN, 1, bond::kMoneyMarketAct360).ok);
}

// A coupon instrument settling before its dated date is refused, as a bond is, by the price
// and the yield alike (a settlement of 1 January 1900 priced 13.99 per 100); settling on the
// dated date it has accrued nothing and is worth its redemption discounted over its life.
TEST(MoneyMarket, CouponInstrumentSettlingBeforeItsDatedDateIsRefused)
{
    // The first serial is far out of range, while the last is one day before the dated date, the
    // nearest settlement that must fail.
    for (double settlement : {1.0, kDated - 30.0, kDated - 1.0}) {
        SCOPED_TRACE(settlement);
        for (bool fromYield : {true, false}) {
            TPriceVector v {};
            // A non-zero marker, so the check after the call can tell an untouched output from one
            // that was reset to zero.
            double coupon = -7.0;
            char error[qvmod::kModuleErrorTextSize] = {};
            const bool ok = fromYield
                ? MoneyMarketCouponPrice(0.05, settlement, kDated, kMaturity, kPrincipal, 0.04, bond::kMoneyMarketAct365,
                                         v.data(), &coupon, error)
                : MoneyMarketCouponYield(99.0, settlement, kDated, kMaturity, kPrincipal, 0.04, bond::kMoneyMarketAct365,
                                         v.data(), &coupon, error);
            EXPECT_FALSE(ok);
            // Wrapping the literal in a string compares the characters; two bare char pointers
            // would be compared by address.
            EXPECT_EQ(std::string("Error - the Settlement Date cannot be before the Dated Date"), error);
            EXPECT_EQ(-7.0, coupon);
        }
    }
    TPriceVector v {};
    double coupon = 0.0;
    char error[qvmod::kModuleErrorTextSize] = {};
    // Settling on the dated date is the first accepted day, so the boundary is inclusive.
    ASSERT_TRUE(MoneyMarketCouponPrice(0.05, kDated, kDated, kMaturity, kPrincipal, 0.04, bond::kMoneyMarketAct365,
                                       v.data(), &coupon, error))
        << error;
    EXPECT_EQ(0.0, v[bond::Price_Accrued]);
    // With nothing accrued, clean equals dirty, and both the coupon and the discounting run over
    // the same 182 days: 1.019945 / 1.024932 gives about 99.5135.
    EXPECT_NEAR(100.0 * (1.0 + 0.04 * 182.0 / 365.0) / (1.0 + 0.05 * 182.0 / 365.0), v[bond::Price_Clean], 1e-12);
}
