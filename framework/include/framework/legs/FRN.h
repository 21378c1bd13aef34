#pragma once
// The floating-rate note: a bond with floating-rate terms that values through an
// FRN calculator (it solves for a margin, not a yield). Every swap leg is one.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/DaysBasis.h>
#include <tovic/Rate.h>
#include "framework/Bond.h"
#include "framework/InstrumentTerms.h"

class CFRN : public CBond, public IBasicFRN {
public:
    CFRN();
    ~CFRN() override {}

    // Only FRN calculators are accepted: "Error - an FRN must use an FRN Calculator".
    void SetCalculator(const BondCalculatorPtr& calculator) override;
    void SetFinalPeriodCalculator(const BondCalculatorPtr& calculator) override;
    BondCalculatorPtr GetFinalPeriodCalculator() const override { return m_FinalPeriodCalculator; }

    // mode 0: input is a clean amount; 1: a dirty amount; otherwise a margin.
    // Amounts are in the note's currency, never per hundred. A note without an FRN
    // calculator for the value date is refused rather than reported as worth zero.
    void Calculate(BondPriceResult& result, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                   double input, int32_t mode) override;
    // The figures of margin mode for a dirty amount the caller already valued at that
    // margin on the calculator Calculate runs: its accrued interest, derivatives and
    // risk measures. The note is only read. With derivatives given (the calculator's at
    // that margin and dirty amount) they are not worked out again.
    void CalculateAtValue(BondPriceResult& result, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                          double margin, double dirtyAmount, const TPriceDerivatives* derivatives = nullptr) const;

    boost::shared_ptr<IDaysBasis> GetResetBasis() const override { return m_Terms.ResetBasis; }
    boost::shared_ptr<IRate> GetResetMargin() const override { return m_Terms.ResetMargin; }
    boost::shared_ptr<IRate> GetCouponMargin() const override { return m_Terms.CouponMargin; }
    double GetDiscountMargin() const override { return m_Terms.DiscountMargin; }
    boost::shared_ptr<IRate> GetDiscountRate() const override { return m_Terms.DiscountRate; }

    // The pointer setters refuse an empty pointer; none makes the dates stale.
    void SetResetMargin(const boost::shared_ptr<IRate>& margin);
    void SetCouponMargin(const boost::shared_ptr<IRate>& margin);
    void SetDiscountRate(const boost::shared_ptr<IRate>& rate);
    void SetResetBasis(const boost::shared_ptr<IDaysBasis>& basis);
    void SetDiscountMargin(double margin) { m_Terms.DiscountMargin = margin; Revised(); }
};

typedef boost::shared_ptr<CFRN> FRNPtr;
