// The module's exports of bonds and the money market (the floating-rate notes' are in
// FRNExports.cpp): each runs its work in the one guarded body and writes the caller's
// storage only once every figure is in hand.
#include <string>
#include "BondEngine.h"
#include "Checks.h"
#include "MoneyMarket.h"
#include "qvmod/BondPricingExports.h"

using namespace qvbond;
namespace bond = qvmod::bond;
using qvmod::GuardedExport;

namespace {

// The terms of a bond filled field by field, by name, from the arguments of the export the
// macro is used in (QVMOD_MARKET_BOND_DATES, QVMOD_GENERIC_BOND_TERMS): a term goes to its
// own field whatever its place in the argument list. The dates:
#define QV_BOND_DATES                                                                                                  \
    [&] {                                                                                                              \
        TBondDates d;                                                                                                  \
        d.Settlement = settlementDate;                                                                                 \
        d.Dated = datedDate;                                                                                           \
        d.FirstCoupon = firstCouponDate;                                                                               \
        d.PenultimateCoupon = penultimateCouponDate;                                                                   \
        d.Maturity = maturityDate;                                                                                     \
        return d;                                                                                                      \
    }()

// A market's bond with its face value and coupon.
#define QV_MARKET_TERMS                                                                                                \
    [&] {                                                                                                              \
        TBondTerms t = MarketBondTerms(country, QV_BOND_DATES, holidays);                                              \
        t.FaceValue = faceValue;                                                                                       \
        t.CouponRate = couponRate;                                                                                     \
        return t;                                                                                                      \
    }()

// A generic bond: every term of QVMOD_GENERIC_BOND_TERMS.
#define QV_GENERIC_TERMS                                                                                               \
    [&] {                                                                                                              \
        TBondTerms t;                                                                                                  \
        t.Dates = QV_BOND_DATES;                                                                                       \
        t.FaceValue = faceValue;                                                                                       \
        t.CouponRate = couponRate;                                                                                     \
        t.CouponFrequency = couponFrequency;                                                                           \
        t.CompoundingFrequency = compoundingFrequency;                                                                 \
        t.PaymentConvention = businessDayConvention;                                                                   \
        t.YieldMethod = yieldMethod;                                                                                   \
        t.FirstPeriodMethod = firstPeriodYieldMethod;                                                                  \
        t.AccrualBasis = accrualBasis;                                                                                 \
        t.CouponBasis = couponBasis;                                                                                   \
        t.YieldBasis = yieldBasis;                                                                                     \
        t.ExDividendType = exDateConvention;                                                                           \
        t.ExDividendUnit = exDayUnit;                                                                                  \
        t.Rounding = rounding;                                                                                         \
        t.EqualCoupons = couponType;                                                                                   \
        t.FinalPeriodRule = finalPeriodStart;                                                                          \
        t.EndOfMonth = adjustToEndOfMonth;                                                                             \
        t.Holidays = holidays;                                                                                         \
        return t;                                                                                                      \
    }()

// The work of each export shape, on terms built inside the guarded body.
void WritePrice(const TBondTerms& terms, bool fromYield, double input, double* priceVector)
{
    CheckStorage(priceVector, "price vector");
    CBondEngine engine(terms);
    WritePriceVector(fromYield ? engine.FromYield(input) : engine.FromCleanPrice(input), priceVector);
}

void WriteInfo(const TBondTerms& terms, TBondCashflowInfo* info)
{
    CheckStorage(info, "cash-flow information record");
    *info = CBondEngine(terms).CashflowInfo();
}

void WriteEquivalentYields(const TBondTerms& terms, int32_t priceMethod, double priceOrYield, double* yields)
{
    CheckStorage(yields, "equivalent-yield vector");
    CBondEngine engine(terms);
    engine.EquivalentYields(engine.FromPriceOrYield(priceMethod, priceOrYield), yields);
}

} // namespace

QV_SERVICE_EXPORTS(QVMOD_API, BondPricing, bond::kBondVersion, bond::kBondBuildDate)

// ---- government bonds by market

QVMOD_API bool BondXX_Price(int32_t country, double yield, QVMOD_MARKET_BOND_DATES, double faceValue, double couponRate,
                            bond::HolidaysPtr holidays, double* priceVector, char* errorText)
{
    return GuardedExport(errorText, [&] { WritePrice(QV_MARKET_TERMS, true, yield, priceVector); });
}

QVMOD_API bool BondXX_Yield(int32_t country, double cleanPrice, QVMOD_MARKET_BOND_DATES, double faceValue,
                            double couponRate, bond::HolidaysPtr holidays, double* priceVector, char* errorText)
{
    return GuardedExport(errorText, [&] { WritePrice(QV_MARKET_TERMS, false, cleanPrice, priceVector); });
}

QVMOD_API bool BondXX_CashflowMap(int32_t country, QVMOD_MARKET_BOND_DATES, double faceValue, double couponRate,
                                  bond::HolidaysPtr holidays, TRowBuffer* rows, int32_t* rowCount, char* errorText)
{
    return GuardedExport(errorText, [&] { CBondEngine(QV_MARKET_TERMS).CashflowRows(rows, rowCount); });
}

QVMOD_API bool BondXX_CashflowInfo(int32_t country, QVMOD_MARKET_BOND_DATES, bond::HolidaysPtr holidays,
                                   TBondCashflowInfo* info, char* errorText)
{
    // Dates, days and counts need no amounts: a bond of 100 without coupon gives them.
    return GuardedExport(errorText, [&] { WriteInfo(MarketBondTerms(country, QV_BOND_DATES, holidays), info); });
}

QVMOD_API bool BondXX_EquivalentYield(int32_t country, int32_t priceMethod, double priceOrYield,
                                      QVMOD_MARKET_BOND_DATES, double faceValue, double couponRate,
                                      bond::HolidaysPtr holidays, double* equivalentYields, char* errorText)
{
    return GuardedExport(errorText,
                         [&] { WriteEquivalentYields(QV_MARKET_TERMS, priceMethod, priceOrYield, equivalentYields); });
}

// ---- generic bonds

QVMOD_API bool GenericBond_Price(double yield, QVMOD_GENERIC_BOND_TERMS, double* priceVector, char* errorText)
{
    return GuardedExport(errorText, [&] { WritePrice(QV_GENERIC_TERMS, true, yield, priceVector); });
}

QVMOD_API bool GenericBond_Yield(double cleanPrice, QVMOD_GENERIC_BOND_TERMS, double* priceVector, char* errorText)
{
    return GuardedExport(errorText, [&] { WritePrice(QV_GENERIC_TERMS, false, cleanPrice, priceVector); });
}

QVMOD_API bool GenericBond_CashflowMap(QVMOD_GENERIC_BOND_TERMS, TRowBuffer* rows, int32_t* rowCount, char* errorText)
{
    return GuardedExport(errorText, [&] { CBondEngine(QV_GENERIC_TERMS).CashflowRows(rows, rowCount); });
}

QVMOD_API bool GenericBond_CashflowInfo(QVMOD_GENERIC_BOND_TERMS, TBondCashflowInfo* info, char* errorText)
{
    return GuardedExport(errorText, [&] { WriteInfo(QV_GENERIC_TERMS, info); });
}

QVMOD_API bool GenericBond_EquivalentYield(int32_t priceMethod, double priceOrYield, QVMOD_GENERIC_BOND_TERMS,
                                           double* equivalentYields, char* errorText)
{
    return GuardedExport(errorText,
                         [&] { WriteEquivalentYields(QV_GENERIC_TERMS, priceMethod, priceOrYield, equivalentYields); });
}

// ---- money market

QVMOD_API bool MoneyMarketCouponPrice(double yield, double settlementDate, double datedDate, double maturityDate,
                                      double principal, double couponRate, int32_t basis, double* priceVector,
                                      double* couponAmount, char* errorText)
{
    return GuardedExport(errorText, [&] {
        MoneyMarketCouponFromYield(yield, settlementDate, datedDate, maturityDate, principal, couponRate, basis,
                                   priceVector, couponAmount);
    });
}

QVMOD_API bool MoneyMarketCouponYield(double cleanPrice, double settlementDate, double datedDate, double maturityDate,
                                      double principal, double couponRate, int32_t basis, double* priceVector,
                                      double* couponAmount, char* errorText)
{
    return GuardedExport(errorText, [&] {
        MoneyMarketCouponFromPrice(cleanPrice, settlementDate, datedDate, maturityDate, principal, couponRate, basis,
                                   priceVector, couponAmount);
    });
}

QVMOD_API bool MoneyMarketDiscountYield(double price, int32_t yieldType, double settlementDate, double maturityDate,
                                        double principal, int32_t basis, double* priceVector, char* errorText)
{
    return GuardedExport(errorText, [&] {
        MoneyMarketDiscountFromPrice(price, yieldType, settlementDate, maturityDate, principal, basis, priceVector);
    });
}

QVMOD_API bool MoneyMarketDiscountPrice(double yield, int32_t yieldType, double settlementDate, double maturityDate,
                                        double principal, int32_t basis, double* priceVector, char* errorText)
{
    return GuardedExport(errorText, [&] {
        MoneyMarketDiscountFromRate(yield, yieldType, settlementDate, maturityDate, principal, basis, priceVector);
    });
}

QVMOD_API bool MoneyMarketConvertToYield(double discountRate, double settlementDate, double maturityDate, int32_t basis,
                                         double* result, char* errorText)
{
    return GuardedExport(errorText, [&] {
        CheckStorage(result, "result");
        *result = MoneyMarketYieldOfDiscountRate(discountRate, settlementDate, maturityDate, basis);
    });
}

QVMOD_API bool MoneyMarketConvertToDiscountRate(double yield, double settlementDate, double maturityDate, int32_t basis,
                                                double* result, char* errorText)
{
    return GuardedExport(errorText, [&] {
        CheckStorage(result, "result");
        *result = MoneyMarketDiscountRateOfYield(yield, settlementDate, maturityDate, basis);
    });
}
