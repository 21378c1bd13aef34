// The deal-map behaviour of a cap, floor or barrier strip: one optlet per reset period of
// the rate instrument, laid out like a bond's regular coupon schedule, either with dates
// only or priced by the option's model at the pricing date (the second date the factory
// passes).
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <framework/DealMap.h>
#include <framework/OffsetConventions.h>
#include <tovic/ExerciseStyle.h>
#include <tovic/RateList.h>
#include <tovic/ResultSet.h>

#include "core/Model.h"
#include "core/Option.h"

namespace korrint {

// European exercise whose strike the schedule sets optlet by optlet.
class COptletExercise : public IExerciseStyle {
public:
    COptletExercise(const CTamberDate& start, const CTamberDate& expiry, double strike)
        : m_Start(start), m_Expiry(expiry), m_Strike(strike)
    {
    }
    int32_t getExerciseType() const override { return Exercise_European; }
    bool CanExercise(const CTamberDate& date) const override
    {
        return date.GetWholeSerial() == m_Expiry.GetWholeSerial();
    }
    double getStrike(const CTamberDate&) const override { return m_Strike; }
    void SetStrike(double strike) override { m_Strike = strike; }
    CTamberDate GetStartDate() const override { return m_Start; }
    CTamberDate GetExpiryDate() const override { return m_Expiry; }
    void SetExpiryDate(const CTamberDate& date) override { m_Expiry = date; }
    IExerciseStylePtr Clone() const override { return IExerciseStylePtr(new COptletExercise(*this)); }

private:
    CTamberDate m_Start;
    CTamberDate m_Expiry;
    double m_Strike;
};

class CRegularOptletsBehaviour : public IDealMapBehaviour {
public:
    // The option carries the rate instrument, the call flag, the discount curve and the
    // model, which must be an IIROModel (CUnsupportedInterfaceError) and is told where
    // the optlets pay. The option's exercise style is replaced by a COptletExercise on
    // the same dates, whose strike and expiry each optlet sets. The notional and strike
    // lists hold one value per optlet (or one for all); a list too short for the strip
    // throws CInvalidIndexError when the first optlet past it is priced, and a notional of
    // 0 or below CInvalidParameterError. Built forward, each period ends where the next
    // starts, every date whole periods from the start.
    CRegularOptletsBehaviour(bool paymentAtPeriodEnd, bool forwardGeneration,
                             const boost::shared_ptr<IRate>& forecastCurve, const boost::shared_ptr<IRate>& discountCurve,
                             const boost::shared_ptr<CRateList>& notionals, const boost::shared_ptr<CRateList>& strikes,
                             const boost::shared_ptr<IRate>& volatility, const IOptionPtr& option,
                             const OffsetConventionPtr& resetOffset, bool datesOnly);
    ~CRegularOptletsBehaviour() override { }

    int32_t GetGenerationPhase() const override { return EVENT_RATESET; }
    int32_t GetAdjustmentPhase() const override { return EVENT_RATESET; }
    // A bond's terms are needed (IBasicBond); any other instrument: CUnsupportedInterfaceError.
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const override;
    // One COptletEvent per period, in date order; settlementDate is the pricing date.
    void GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument, const CTamberDate& valueDate,
                        const CTamberDate& settlementDate, const CTamberDate& periodStartDate,
                        const CTamberDate& horizonDate) override;
    void AdjustEvents(CDealMap&, const boost::shared_ptr<IInstrument>&, const CTamberDate&, const CTamberDate&,
                      const CTamberDate&, const CTamberDate&) override
    {
    }

private:
    bool m_PaymentAtPeriodEnd;
    bool m_ForwardGeneration;
    boost::shared_ptr<IRate> m_ForecastCurve;
    boost::shared_ptr<IRate> m_DiscountCurve;
    boost::shared_ptr<CRateList> m_Notionals;
    boost::shared_ptr<CRateList> m_Strikes;
    boost::shared_ptr<IRate> m_Volatility;
    IOptionPtr m_Option;
    OffsetConventionPtr m_ResetOffset;
    bool m_DatesOnly;
    IIROModelPtr m_Model;
    boost::shared_ptr<COptletExercise> m_Exercise;
    COptionResultSet m_Figures; // one optlet's, reused along the strip
};

} // namespace korrint
