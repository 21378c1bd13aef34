#pragma once
// The yield conventions a bond's calculators take beyond the framework's compound-yield
// calculator: simple interest when one cash flow is left, the broken first period on
// simple interest, and the Japanese simple yield. Each is an IBondCalculator that the
// bond drives as it drives its own; accrued interest is the framework's.
#include <cstdint>
#include "framework/Bond.h"

namespace qvbond {

enum class EFlowConvention : int32_t {
    SimpleFinalPeriod, // A / (1 + y t) over the one flow left; compounded before that
    TreasuryFirstPeriod, // the broken first period on simple interest, compounded after it
    JapaneseSimple // clean = (C T + 100) / (1 + y T), T years to maturity (days/365)
};

class CFlowYieldCalculator : public IBondCalculator {
public:
    explicit CFlowYieldCalculator(EFlowConvention convention);

    double CalculateYield(CBond* bond, double cleanPrice, double accruedInterest, const CTamberDate& valueDate,
                          const CTamberDate& settlementDate) override;
    double CalculateDirtyPrice(const CBond* bond, double yield, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(const CBond* bond, const CTamberDate& date, bool reporting) override;
    TPriceDerivatives CalculateDerivatives(const CBond* bond, const CTamberDate& valueDate,
                                           const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                           double yield) override;
    TRiskMeasures CalculateRiskMeasures(const CBond* bond, const CTamberDate& valueDate,
                                        const CTamberDate& settlementDate, double cleanPrice, double dirtyPrice,
                                        double yield, const TPriceDerivatives* derivatives) override;
    double CalculateAccruedDays(const CBond* bond, const CTamberDate& date) override;

    EFlowConvention Convention() const { return m_Convention; }

private:
    EFlowConvention m_Convention;
    // Accrued interest and days, through the framework's dispatch over stubs.
    CCompoundYieldCalculator m_Accrual;
};

// The Japanese simple yield of a clean price: (C + (100 - clean) / T) / clean, with C the
// annual coupon per 100 and T the years to maturity.
double JapaneseSimpleYield(double cleanPrice, double annualCoupon, double years);

} // namespace qvbond
