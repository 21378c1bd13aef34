#pragma once
// Lays out the coupon schedule of a bond, note or swap leg and, in the adjustment
// sweep, asks the instrument's coupon-amount calculator for every amount; the terms of
// the regular amounts stay with the map as its valuation plan.
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/BusinessDay.h>
#include <tovic/Rate.h>
#include "framework/CouponAmountCalculators.h"
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"
#include "framework/ScheduleDates.h"

struct RegularCouponsParameters {
    bool AccrualDaysByBasis;
    bool NotionalEvents;
    bool InitialRateEvent;
    bool InitialFaceValueEvent;
    // Builds the schedule forward whatever the instrument says; off, the instrument's
    // own flag decides.
    bool BuildForward;
    boost::shared_ptr<IBusinessDayConvention> BusinessDayConvention;
    boost::shared_ptr<IRate> AmountFactor;

    explicit RegularCouponsParameters(bool notionalEvents);
    RegularCouponsParameters& WithoutInitialRateEvent();
    RegularCouponsParameters& WithoutInitialFaceValueEvent();
    RegularCouponsParameters& WithoutBuildForward();
    RegularCouponsParameters& WithBusinessDayConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc);
    RegularCouponsParameters& WithRate(const boost::shared_ptr<IRate>& factor);
};

class CRegularCouponsBehaviour : public IDealMapBehaviour {
public:
    explicit CRegularCouponsBehaviour(const RegularCouponsParameters& parameters);

    // The record's flag: set, the schedule is built forward from the dated date.
    bool BuildForward;
    // The convention the coupon dates are adjusted by (shared, never empty).
    void SetBusinessDayConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc);

    int32_t GetGenerationPhase() const override { return 1; }
    int32_t GetAdjustmentPhase() const override { return 4; }
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const override;
    void GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                        const CTamberDate& valueDate, const CTamberDate& settlementDate,
                        const CTamberDate& periodStartDate, const CTamberDate& horizonDate) override;
    void AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument, const CTamberDate& valueDate,
                      const CTamberDate& settlementDate, const CTamberDate& periodStartDate,
                      const CTamberDate& horizonDate) override;

private:
    bool StubInPlay(const TInstrumentTerms& bond, const CTamberDate& valueDate) const;
    // The plan of the map's regular coupons, and their figures from it.
    void Plan(const CDealMap& map, const TInstrumentTerms& bond, const ICouponAmountCalculator& calc,
              TCouponPlan& plan) const;
    void PutAmounts(CDealMap& map, const TInstrumentTerms& bond, const ICouponAmountCalculator& calc,
                    const TCouponPlan& plan) const;
    // The payments of the map's coupons, as the plan's valuations read them.
    static void PlanPayments(const CDealMap& map, TValuationPlan& plan);
    // How a period's accrual days are counted, read once per build.
    struct TAccrualCount {
        const IDaysBasis& Basis;
        const IPeriodFrequency& Frequency;
        // Equal coupons pay the rate over the periods a year, so a period accrues over
        // its share of the basis year; any other coupon pays the rate over the period's
        // own days, and accrues over them.
        bool ShareOfYear;
    };
    static TAccrualCount AccrualCountOf(const TInstrumentTerms& bond);
    // The map keeps the event alive.
    CCouponEvent* MakeCouponEvent(CDealMap& map, const TAccrualCount& count, int32_t start, int32_t end,
                                  const IBusinessDayConvention& convention) const;
    // The same, laid in the map's store but not yet filed: the map completes it in the
    // adjustment sweep, which only an event it laid allows.
    boost::shared_ptr<CCouponEvent> MakeUnfiledCouponEvent(CDealMap& map, const TAccrualCount& count, int32_t start,
                                                           int32_t end, const IBusinessDayConvention& convention) const;
    // A coupon not yet filed with the accrual dates already adjusted by the behaviour's
    // convention; paysOnAccrualEnd is PaysOnAccrualEnd(convention). Laid in the store of
    // the map given.
    boost::shared_ptr<CCouponEvent> NewCouponEvent(CDealMap& map, const TAccrualCount& count, int32_t start, int32_t end,
                                                   const CTamberDate& accrualStart,
                                                   const CTamberDate& accrualEnd,
                                                   const IBusinessDayConvention& convention,
                                                   bool paysOnAccrualEnd) const;
    // Whether the convention moves every date as the behaviour's own does, so that a
    // coupon's payment date is its adjusted accrual end.
    bool PaysOnAccrualEnd(const IBusinessDayConvention& convention) const;
    void MakeStartRateEvent(CDealMap& map, double rate, const CTamberDate& date) const;
    void MakeFaceValueEvent(CDealMap& map, const TInstrumentTerms& bond, double faceValue, const CTamberDate& date,
                            bool startForm) const;
    // The schedule as GenerateCouponDates orders it, held in a sorted vector.
    void GenerateFirstStub(CDealMap& map, const TInstrumentTerms& bond, const std::vector<int32_t>& schedule) const;
    // Files the quasi-coupon periods of the last stub and returns its final coupon when
    // that is still to be filed, after the repayment at maturity.
    DealMapEventPtr GenerateLastStub(CDealMap& map, const TInstrumentTerms& bond, const std::vector<int32_t>& schedule) const;
    void AdjustFirstStub(CDealMap& map, const TInstrumentTerms& bond, const ICouponAmountCalculator& calc) const;
    void AdjustLastStub(CDealMap& map, const TInstrumentTerms& bond, const ICouponAmountCalculator& calc) const;

    bool m_AccrualDaysByBasis;
    bool m_InitialRateEvent;
    bool m_InitialFaceValueEvent;
    bool m_NotionalEvents;
    boost::shared_ptr<IRate> m_AmountFactor;
    boost::shared_ptr<IBusinessDayConvention> m_BDC;
};
