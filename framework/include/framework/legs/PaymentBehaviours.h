#pragma once
// Deal-map behaviours for commodity payments and for the notional schedule of an
// amortising leg.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/Rate.h>
#include "framework/DealMap.h"

// One payment per schedule period, worth a price (or forward price) times a
// quantity, filed at the start of its period.
class CRegularPaymentBehaviour : public IDealMapBehaviour {
public:
    CRegularPaymentBehaviour(const boost::shared_ptr<IRate>& priceSource, const boost::shared_ptr<IRate>& quantity,
                             bool forwardPrice);

    int32_t GetGenerationPhase() const override { return 1; }
    int32_t GetAdjustmentPhase() const override { return 8; }
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const override;
    void GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                        const CTamberDate& valueDate, const CTamberDate& settlementDate,
                        const CTamberDate& periodStartDate, const CTamberDate& horizonDate) override;
    void AdjustEvents(CDealMap&, const boost::shared_ptr<IInstrument>&, const CTamberDate&, const CTamberDate&,
                      const CTamberDate&, const CTamberDate&) override {}

private:
    bool m_ForwardPrice;
    boost::shared_ptr<IRate> m_Quantity;
    boost::shared_ptr<IRate> m_PriceSource;
};

// A face-value event at the accrual start of every coupon, and afterwards the
// change of each face value against the one before.
class CCouponBasedFaceValueBehaviour : public IDealMapBehaviour {
public:
    CCouponBasedFaceValueBehaviour(const boost::shared_ptr<IRate>& notionalSchedule, bool notional);

    int32_t GetGenerationPhase() const override { return 8; }
    int32_t GetAdjustmentPhase() const override { return 1; }
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>&) const override { return true; }
    void GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                        const CTamberDate& valueDate, const CTamberDate& settlementDate,
                        const CTamberDate& periodStartDate, const CTamberDate& horizonDate) override;
    void AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                      const CTamberDate& valueDate, const CTamberDate& settlementDate,
                      const CTamberDate& periodStartDate, const CTamberDate& horizonDate) override;

    bool GetNotionalFlag() const { return m_Notional; }

private:
    boost::shared_ptr<IRate> m_NotionalSchedule;
    bool m_Notional;
};

// Records each coupon's discount factor and conversion on a leg's own curves at the
// build's settlement date, in the last adjustment phase: the figures its cash-flow maps
// read. Coupons paid on or before the settlement date keep none; a valuation on another
// market has figures of its own.
class CPaymentDiscountBehaviour : public IDealMapBehaviour {
public:
    CPaymentDiscountBehaviour(const boost::shared_ptr<IRate>& discountCurve, const boost::shared_ptr<IRate>& exchangeRate);

    int32_t GetGenerationPhase() const override { return 64; }
    int32_t GetAdjustmentPhase() const override { return 64; }
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>&) const override { return true; }
    void GenerateEvents(CDealMap&, const boost::shared_ptr<IInstrument>&, const CTamberDate&, const CTamberDate&,
                        const CTamberDate&, const CTamberDate&) override {}
    void AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument, const CTamberDate& valueDate,
                      const CTamberDate& settlementDate, const CTamberDate& periodStartDate,
                      const CTamberDate& horizonDate) override;

private:
    boost::shared_ptr<IRate> m_DiscountCurve;
    boost::shared_ptr<IRate> m_ExchangeRate;
};
