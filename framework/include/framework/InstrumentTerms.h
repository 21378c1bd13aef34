#pragma once
// Single-property interfaces through which behaviours and calculators reach an
// instrument's terms by dynamic cast, and the three bundles of them.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/Frequency.h>
#include <tovic/DaysBasis.h>
#include <tovic/BusinessDay.h>
#include <tovic/Rate.h>

class ICouponAmountCalculator;
class IBondCalculator;
struct TScheduleWalk;

#define QV_DECLARE_HAS(Interface, Type, Getter)                                                                    \
    class Interface {                                                                                              \
    public:                                                                                                        \
        virtual ~Interface() {}                                                                                    \
        virtual Type Getter() const = 0;                                                                           \
    };

QV_DECLARE_HAS(IHasDatedDate, CTamberDate, GetDatedDate)
QV_DECLARE_HAS(IHasFirstCouponDate, CTamberDate, GetFirstCouponDate)
QV_DECLARE_HAS(IHasPenultimateCouponDate, CTamberDate, GetPenultimateCouponDate)
QV_DECLARE_HAS(IHasMaturityDate, CTamberDate, GetMaturityDate)
QV_DECLARE_HAS(IHasCouponFrequency, boost::shared_ptr<IPeriodFrequency>, GetCouponFrequency)
QV_DECLARE_HAS(IHasAccrualBasis, boost::shared_ptr<IDaysBasis>, GetAccrualBasis)
QV_DECLARE_HAS(IHasCouponBasis, boost::shared_ptr<IDaysBasis>, GetCouponBasis)
QV_DECLARE_HAS(IHasBusinessDayConvention, boost::shared_ptr<IBusinessDayConvention>, GetBusinessDayConvention)
QV_DECLARE_HAS(IHasMaturityBDC, boost::shared_ptr<IBusinessDayConvention>, GetMaturityBDC)
QV_DECLARE_HAS(IHasFaceValue, double, GetFaceValue)
QV_DECLARE_HAS(IHasCouponRate, double, GetCouponRate)
QV_DECLARE_HAS(IHasEqualCoupons, bool, GetEqualCoupons)
QV_DECLARE_HAS(IHasBuildForward, bool, GetBuildForward)
QV_DECLARE_HAS(IHasAdjustCouponsToEndOfMonth, bool, GetAdjustCouponsToEndOfMonth)
QV_DECLARE_HAS(IHasCompoundingFrequency, boost::shared_ptr<IPeriodFrequency>, GetCompoundingFrequency)
QV_DECLARE_HAS(IHasCouponAmountCalculator, boost::shared_ptr<ICouponAmountCalculator>, GetCouponAmountCalculator)
QV_DECLARE_HAS(IHasResetBasis, boost::shared_ptr<IDaysBasis>, GetResetBasis)
QV_DECLARE_HAS(IHasResetMargin, boost::shared_ptr<IRate>, GetResetMargin)
QV_DECLARE_HAS(IHasCouponMargin, boost::shared_ptr<IRate>, GetCouponMargin)
QV_DECLARE_HAS(IHasDiscountMargin, double, GetDiscountMargin)
QV_DECLARE_HAS(IHasDiscountRate, boost::shared_ptr<IRate>, GetDiscountRate)
QV_DECLARE_HAS(IHasFinalPeriodCalculator, boost::shared_ptr<IBondCalculator>, GetFinalPeriodCalculator)

#undef QV_DECLARE_HAS

class IHasStubs {
public:
    virtual ~IHasStubs() {}
    virtual bool HasFirstStub() const = 0;
    virtual bool HasLastStub() const = 0;
};

class IHasBondDates : public IHasDatedDate,
                      public IHasFirstCouponDate,
                      public IHasPenultimateCouponDate,
                      public IHasMaturityDate {
public:
    ~IHasBondDates() override {}
};

class IBasicBond : public IHasBondDates,
                   public IHasCouponFrequency,
                   public IHasAccrualBasis,
                   public IHasCouponBasis,
                   public IHasBusinessDayConvention,
                   public IHasMaturityBDC,
                   public IHasStubs,
                   public IHasFaceValue,
                   public IHasCouponRate,
                   public IHasEqualCoupons {
public:
    ~IBasicBond() override {}
    // The steps the instrument already took over its schedule dates, for a schedule
    // built from them to read back; null when it keeps none.
    virtual const TScheduleWalk* GetScheduleWalk() const { return nullptr; }
};

class IBasicFRN : public IHasResetBasis,
                  public IHasResetMargin,
                  public IHasCouponMargin,
                  public IHasDiscountMargin,
                  public IHasDiscountRate,
                  public IHasFinalPeriodCalculator {
public:
    ~IBasicFRN() override {}
};
