#pragma once
// The schedule and conventions of one swap leg, as one record of the common library's
// objects: read once from a call's arguments, then taken field by field by the leg
// makers and the pricing that values the leg. Both sides of the pricing libraries' call
// contract include it.
#include <cstdint>
#include <boost/shared_ptr.hpp>

class IPeriodFrequency;
class IBusinessDayConvention;
class IDaysBasis;
class IRate;
class CDateVector;

struct TLegSchedule {
    // Serial dates; a first or penultimate coupon date of 0 is "none".
    double ValueDate = 0.0;
    double SettlementDate = 0.0;
    double EffectiveDate = 0.0;
    double FirstCouponDate = 0.0;
    double PenultimateCouponDate = 0.0;
    double MaturityDate = 0.0;
    // true: the schedule is built forward from the effective date; false: backward from
    // maturity.
    bool BuildForward = false;
    // The coupon periods, and the rate sets' own periods where they have their own.
    boost::shared_ptr<IPeriodFrequency> PaymentFrequency;
    boost::shared_ptr<IPeriodFrequency> ResetFrequency;
    // The leg's business-day convention: its payment dates, its rate sets' dates and
    // (unless CouponDatesConvention gives another) its coupon dates; a month-end one
    // also rolls the coupon dates to month ends.
    boost::shared_ptr<IBusinessDayConvention> BusinessDayConvention;
    boost::shared_ptr<IBusinessDayConvention> CouponDatesConvention;
    // Business days of the holidays between a rate's start and its reset, counted back
    // (forward when negative); 0 resets on the start.
    int32_t ResetOffsetDays = 0;
    // The day counts of the resets, the accruals, the coupons and the yield.
    boost::shared_ptr<IDaysBasis> ResetBasis;
    boost::shared_ptr<IDaysBasis> AccrualBasis;
    boost::shared_ptr<IDaysBasis> CouponBasis;
    boost::shared_ptr<IDaysBasis> YieldBasis;
    // 1 (and any unknown code): no notional flows; 2: every fall of the face value paid;
    // 3: as 2 plus the face value paid out on the effective date.
    int32_t NotionalPayment = 1;
    boost::shared_ptr<IRate> NotionalSchedule;
    boost::shared_ptr<CDateVector> Holidays;
};
