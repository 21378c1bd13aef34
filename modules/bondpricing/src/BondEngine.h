#pragma once
// One bond engine for every market and every generic bond: the terms are checked, the
// framework's CBond is built with its calculators, ex-dividend convention and rounding,
// its deal map laid out at settlement, and every figure the exports write is read from it.
#include <cstdint>
#include "BondFlows.h"
#include "MarketConventions.h"
#include "framework/Bond.h"
#include "qvmod/BondPricingExports.h"

namespace qvbond {

struct TBondDates {
    double Settlement;
    double Dated;
    double FirstCoupon; // 0: none
    double PenultimateCoupon; // 0: none
    double Maturity;
};

// Everything a bond is built from, in the module's codes (those of the generic terms).
struct TBondTerms {
    TBondDates Dates;
    double FaceValue;
    double CouponRate;
    int32_t CouponFrequency;
    int32_t CompoundingFrequency;
    int32_t PaymentConvention;
    int32_t YieldMethod; // qvmod::bond::GenericYieldMethod
    int32_t FirstPeriodMethod; // qvmod::bond::GenericFirstPeriodMethod
    int32_t AccrualBasis;
    int32_t CouponBasis;
    int32_t YieldBasis;
    int32_t ExDividendType;
    int32_t ExDividendUnit;
    TPPHRounding Rounding;
    bool EqualCoupons;
    int32_t FinalPeriodRule;
    bool EndOfMonth;
    qvmod::bond::HolidaysPtr Holidays;
};

// The terms of a market's bond: its dates with the market's row, for a face value of 100
// without coupon (what its dates, days and counts need; a priced bond sets its own).
TBondTerms MarketBondTerms(int32_t country, const TBondDates& dates, const qvmod::bond::HolidaysPtr& holidays);

class CBondEngine {
public:
    // Checks the terms (each refusal names what is wrong) and builds the bond.
    explicit CBondEngine(const TBondTerms& terms);

    // The bond's figures at settlement from its quoted yield, or from its clean price.
    BondPriceResult FromYield(double yield);
    BondPriceResult FromCleanPrice(double cleanPrice);
    // As above by the price method of the equivalent-yield exports (1 clean price, 2 yield).
    BondPriceResult FromPriceOrYield(int32_t priceMethod, double priceOrYield);

    // What the holder receives after settlement.
    TBondFlows Flows();
    // The cash-flow rows (coupon and principal amounts in the money of the face value).
    void CashflowRows(TRowBuffer* rows, int32_t* rowCount);
    TBondCashflowInfo CashflowInfo();
    // The equivalent yields of a price (qvmod::bond::EquivalentYieldFigure order).
    void EquivalentYields(const BondPriceResult& figures, double* yields);

    CBond& Bond() { return *m_Bond; }
    const CTamberDate& Settlement() const { return m_Settlement; }
    const TBondTerms& Terms() const { return m_Terms; }

private:
    IBondCalculator& CalculatorAtSettlement();
    void CheckYieldDomain(double yield);

    TBondTerms m_Terms;
    BondPtr m_Bond;
    CTamberDate m_Settlement;
};

// Refuses a result with a figure that is not finite, with the message given
// (CFailedToConverge).
void CheckFinitePriceResult(const BondPriceResult& r, const char* message);

// The price vector of a bond's figures (qvmod::bond::PriceFigure order).
void WritePriceVector(const BondPriceResult& r, double* priceVector);

} // namespace qvbond
