#pragma once
// Swap leg calculators: a leg's payments discounted on a discount curve at their
// payment dates, converted once by an exchange-rate source, plus its principal
// flows. One chosen valuation can record figures for the swap functions.
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include "framework/legs/FRNCalculators.h"

class CFixedLegCalculator : public CFRNIterativeCalculator {
public:
    CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange);
    CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                        const boost::shared_ptr<IRate>& exchangeRate);

    // The margin is not used: a leg's value does not depend on it.
    double CalculateDirtyPrice(CBond* bond, double margin, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool reporting) override;

    // The next valuation records the annuity and the ratio of the principal value
    // to it; unarmed valuations leave the recorded figures alone.
    void ArmCapture() { m_CaptureArmed = true; }
    double GetCapturedAnnuity() const { return m_Annuity; }
    double GetCapturedRatio() const { return m_Ratio; }

    bool GetInitialExchange() const { return m_InitialExchange; }
    boost::shared_ptr<IRate> GetDiscountCurve() const { return m_DiscountCurve; }
    boost::shared_ptr<IRate> GetExchangeRate() const { return m_ExchangeRate; }

private:
    bool m_InitialExchange;
    bool m_CaptureArmed;
    double m_Annuity;
    double m_Ratio;
    boost::shared_ptr<IRate> m_DiscountCurve;
    boost::shared_ptr<IRate> m_ExchangeRate;
};

class CFloatingLegCalculator : public CFRNIterativeCalculator {
public:
    CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange);
    CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                           const boost::shared_ptr<IRate>& exchangeRate);

    double CalculateDirtyPrice(CBond* bond, double margin, const CTamberDate& valueDate,
                               const CTamberDate& settlementDate) override;
    double CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool reporting) override;

    // The next valuation records the leg's value.
    void ArmCapture() { m_CaptureArmed = true; }
    double GetCapturedAnnuity() const { return m_CapturedValue; }

    bool GetInitialExchange() const { return m_InitialExchange; }
    boost::shared_ptr<IRate> GetDiscountCurve() const { return m_DiscountCurve; }
    boost::shared_ptr<IRate> GetExchangeRate() const { return m_ExchangeRate; }

private:
    bool m_InitialExchange;
    bool m_CaptureArmed;
    double m_CapturedValue;
    boost::shared_ptr<IRate> m_DiscountCurve;
    boost::shared_ptr<IRate> m_ExchangeRate;
};

typedef boost::shared_ptr<CFixedLegCalculator> FixedLegCalculatorPtr;
typedef boost::shared_ptr<CFloatingLegCalculator> FloatingLegCalculatorPtr;
