#pragma once
// Deal-map behaviours that lay the rate fixings of a floating instrument into its
// deal map: one per coupon, or on a reset schedule of their own.
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/BusinessDay.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"
#include "framework/OffsetConventions.h"

// The two rate sources a rate-set behaviour fixes its rate sets from, and the fixing of
// a map it built on others.
class IRateSetSources {
public:
    virtual ~IRateSetSources() {}
    virtual boost::shared_ptr<IRate> GetForwardCurve() const = 0;
    virtual boost::shared_ptr<IRate> GetPastRates() const = 0;
    // What every rate set of a map built with this behaviour fixes at on other rate
    // sources, as a new build with them would: values[k] for the rate set at position
    // k, every other figure left as it is. The map stays as it was built.
    virtual void RefixRateSets(const CDealMap& map, const TInstrumentTerms& instrument, const CTamberDate& valueDate,
                               const IRate& forwardCurve, const IRate& pastRates, double* values) const = 0;
};

class CDealMapFactory;
// The first rate-set behaviour of a factory, or null.
const IRateSetSources* FindRateSetBehaviour(const CDealMapFactory& factory);

// One rate set for every coupon event already in the map (ActualDays above 0).
class CCouponBasedRateSetBehaviour : public IDealMapBehaviour, public IRateSetSources {
public:
    CCouponBasedRateSetBehaviour(const boost::shared_ptr<IBusinessDayConvention>& bdc,
                                 const OffsetConventionPtr& resetOffset,
                                 const boost::shared_ptr<IRate>& forwardCurve,
                                 const boost::shared_ptr<IRate>& pastRates);

    int32_t GetGenerationPhase() const override { return 8; }
    int32_t GetAdjustmentPhase() const override { return 8; }
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const override;
    void GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                        const CTamberDate& valueDate, const CTamberDate& settlementDate,
                        const CTamberDate& periodStartDate, const CTamberDate& horizonDate) override;
    void AdjustEvents(CDealMap&, const boost::shared_ptr<IInstrument>&, const CTamberDate&, const CTamberDate&,
                      const CTamberDate&, const CTamberDate&) override {}

    boost::shared_ptr<IRate> GetForwardCurve() const override { return m_ForwardCurve; }
    boost::shared_ptr<IRate> GetPastRates() const override { return m_PastRates; }
    void RefixRateSets(const CDealMap& map, const TInstrumentTerms& instrument, const CTamberDate& valueDate,
                       const IRate& forwardCurve, const IRate& pastRates, double* values) const override;

private:
    boost::shared_ptr<IRate> m_ForwardCurve;
    boost::shared_ptr<IRate> m_PastRates;
    boost::shared_ptr<IBusinessDayConvention> m_BDC;
    OffsetConventionPtr m_ResetOffset;
};

// Rate sets on a reset schedule anchored at the dated date (building forward) or at
// maturity (building backward), the direction taken from the instrument.
class CPeriodicRateSetBehaviour : public IDealMapBehaviour, public IRateSetSources {
public:
    // buildForward is kept for the record only: the instrument's own flag decides.
    CPeriodicRateSetBehaviour(const boost::shared_ptr<IBusinessDayConvention>& bdc,
                              const OffsetConventionPtr& resetOffset,
                              const boost::shared_ptr<IPeriodFrequency>& resetFrequency,
                              const boost::shared_ptr<IRate>& forwardCurve,
                              const boost::shared_ptr<IRate>& pastRates, bool buildForward);

    int32_t GetGenerationPhase() const override { return 1; }
    int32_t GetAdjustmentPhase() const override { return 8; }
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const override;
    void GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                        const CTamberDate& valueDate, const CTamberDate& settlementDate,
                        const CTamberDate& periodStartDate, const CTamberDate& horizonDate) override;
    void AdjustEvents(CDealMap&, const boost::shared_ptr<IInstrument>&, const CTamberDate&, const CTamberDate&,
                      const CTamberDate&, const CTamberDate&) override {}

    boost::shared_ptr<IRate> GetForwardCurve() const override { return m_ForwardCurve; }
    boost::shared_ptr<IRate> GetPastRates() const override { return m_PastRates; }
    void RefixRateSets(const CDealMap& map, const TInstrumentTerms& instrument, const CTamberDate& valueDate,
                       const IRate& forwardCurve, const IRate& pastRates, double* values) const override;
    boost::shared_ptr<IPeriodFrequency> GetResetFrequency() const { return m_ResetFrequency; }
    bool GetBuildForwardFlag() const { return m_BuildForward; }

private:
    boost::shared_ptr<IBusinessDayConvention> m_BDC;
    OffsetConventionPtr m_ResetOffset;
    boost::shared_ptr<IPeriodFrequency> m_ResetFrequency;
    boost::shared_ptr<IRate> m_ForwardCurve;
    boost::shared_ptr<IRate> m_PastRates;
    bool m_BuildForward;
};
