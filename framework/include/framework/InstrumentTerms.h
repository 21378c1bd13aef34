#pragma once
// Single-property interfaces through which behaviours and calculators reach an
// instrument's terms, the three bundles of them, and the terms record a build reads
// them into: each interface is asked once, then the maths reads the record.
#include <cstdint>
#include <optional>
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/Frequency.h>
#include <tovic/DaysBasis.h>
#include <tovic/BusinessDay.h>
#include <tovic/Rate.h>

class ICouponAmountCalculator;
class IBondCalculator;
class IAccrualCalculator;
class IOffsetConvention;
class IPPHRoundingConvention;
class IInstrument;
struct TScheduleWalk;
struct TInstrumentTerms;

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
    // The instrument's terms as one record when it keeps them so (the framework's bonds
    // and notes), else null and they are read through the interfaces.
    virtual const TInstrumentTerms* GetTerms() const { return nullptr; }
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

// An instrument's terms as the maths reads them. Has tells which of the optional
// interfaces the instrument offers; a value whose interface it lacks stays at its
// default. The framework's bonds keep theirs current as their setters run; any other
// instrument's are read through its interfaces once per build (CTermsView).
struct TInstrumentTerms {
    enum EHas : uint32_t {
        HAS_BASIC_BOND = 1u << 0,
        HAS_BUILD_FORWARD = 1u << 1,
        HAS_END_OF_MONTH = 1u << 2,
        HAS_COMPOUNDING = 1u << 3,
        HAS_COUPON_CALCULATOR = 1u << 4,
        HAS_RESET_BASIS = 1u << 5,
        HAS_RESET_MARGIN = 1u << 6,
        HAS_COUPON_MARGIN = 1u << 7,
        HAS_DISCOUNT_MARGIN = 1u << 8,
        HAS_DISCOUNT_RATE = 1u << 9,
        HAS_FINAL_CALCULATOR = 1u << 10,
        HAS_DATED_DATE = 1u << 11,
        HAS_MATURITY_DATE = 1u << 12,
        HAS_ACCRUAL_BASIS = 1u << 13,
        HAS_COUPON_FREQUENCY = 1u << 14,
        HAS_BOND = 1u << 15,  // the framework's bond: the bond-only terms below are its own
        HAS_FLOATING = HAS_RESET_BASIS | HAS_RESET_MARGIN | HAS_COUPON_MARGIN | HAS_DISCOUNT_MARGIN |
                       HAS_DISCOUNT_RATE | HAS_FINAL_CALCULATOR
    };
    uint32_t Has = 0;
    bool Offers(uint32_t what) const { return (Has & what) == what; }

    // IBasicBond (the dates after any stub derivation).
    CTamberDate DatedDate = CTamberDate(0.0);
    CTamberDate FirstCouponDate = CTamberDate(0.0);
    CTamberDate PenultimateCouponDate = CTamberDate(0.0);
    CTamberDate MaturityDate = CTamberDate(0.0);
    bool FirstStub = false;
    bool LastStub = false;
    boost::shared_ptr<IPeriodFrequency> CouponFrequency;
    boost::shared_ptr<IDaysBasis> AccrualBasis;
    boost::shared_ptr<IDaysBasis> CouponBasis;
    boost::shared_ptr<IBusinessDayConvention> BusinessDayConvention;
    boost::shared_ptr<IBusinessDayConvention> MaturityBDC;
    double FaceValue = 0.0;
    double CouponRate = 0.0;  // the coupon rate at the dated date
    bool EqualCoupons = true;
    const TScheduleWalk* ScheduleWalk = nullptr;
    // The other bond terms.
    bool BuildForward = false;
    bool AdjustCouponsToEndOfMonth = false;
    boost::shared_ptr<IPeriodFrequency> CompoundingFrequency;
    boost::shared_ptr<ICouponAmountCalculator> CouponAmountCalculator;
    // IBasicFRN.
    boost::shared_ptr<IDaysBasis> ResetBasis;
    boost::shared_ptr<IRate> ResetMargin;
    boost::shared_ptr<IRate> CouponMargin;
    double DiscountMargin = 0.0;
    boost::shared_ptr<IRate> DiscountRate;
    // The framework's bond only.
    boost::shared_ptr<IRate> CouponRateSource;
    boost::shared_ptr<IDaysBasis> YieldBasis;
    boost::shared_ptr<IOffsetConvention> ExDividendConvention;
    boost::shared_ptr<IPPHRoundingConvention> Rounding;
    boost::shared_ptr<IAccrualCalculator> AccrualCalculator;
    int32_t FinalPeriodRule = 1;
    int32_t RiskPriceBasis = 0;
    // A number of this state of the framework's bond's terms, new with every setter that
    // runs (no two states of any bonds share one); 0 for terms read through interfaces.
    uint64_t Revision = 0;
};

// Reads every term an instrument offers through its interfaces.
TInstrumentTerms ReadTerms(const IInstrument& instrument);

// The terms of an instrument, read once: its own record when it keeps one, else what
// its interfaces answer. Null instruments offer nothing.
class CTermsView {
public:
    explicit CTermsView(const IInstrument* instrument);
    explicit CTermsView(const IBasicBond& bond);
    CTermsView(const CTermsView&) = delete;
    CTermsView& operator=(const CTermsView&) = delete;
    const TInstrumentTerms& operator*() const { return *m_Terms; }
    const TInstrumentTerms* operator->() const { return m_Terms; }

private:
    std::optional<TInstrumentTerms> m_Own;
    const TInstrumentTerms* m_Terms;
};
