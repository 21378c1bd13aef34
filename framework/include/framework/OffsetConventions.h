#pragma once
// Offset conventions: move a date by a rule, then adjust it with a business-day
// convention. Used for ex-dividend dates and reset offsets.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/BusinessDay.h>
#include <tovic/Calendar.h>

class IOffsetConvention {
public:
    IOffsetConvention();
    explicit IOffsetConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc);
    virtual ~IOffsetConvention() {}
    virtual void Apply(CTamberDate& out, const CTamberDate& date) const = 0;
    // Whether Apply gives every date back unchanged, with no adjustment: a class that
    // offsets or adjusts answers false.
    virtual bool IsNoOffset() const { return false; }

    // True while the coupon dated couponDate still belongs to a holder who settles
    // on settlementDate: settlement strictly before the offset date (or on it when
    // the inclusive flag is set).
    bool IsBeforeOffsetDate(const CTamberDate& settlementDate, const CTamberDate& couponDate) const;

    bool IsInclusive() const { return m_Inclusive; }
    // The ex-dividend flag: set, a holder who settles on the offset date itself still
    // takes the coupon. Set it before the instrument's deal map is built.
    void SetInclusive(bool inclusive) { m_Inclusive = inclusive; }
    const boost::shared_ptr<IBusinessDayConvention>& GetBusinessDayConvention() const { return m_BDC; }

protected:
    CTamberDate Adjust(const CTamberDate& d) const;

    bool m_Inclusive;
    boost::shared_ptr<IBusinessDayConvention> m_BDC;
};

typedef boost::shared_ptr<IOffsetConvention> OffsetConventionPtr;

class CCalendarDaysOffsetConvention : public IOffsetConvention {
public:
    // days: calendar days before the date (positive = earlier).
    explicit CCalendarDaysOffsetConvention(int32_t days);
    CCalendarDaysOffsetConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc, int32_t days);
    // Adjusts to the previous business day of the holiday set.
    CCalendarDaysOffsetConvention(int32_t days, const boost::shared_ptr<CDateVector>& holidays);
    void Apply(CTamberDate& out, const CTamberDate& date) const override;
    int32_t GetDays() const { return m_Days; }

private:
    int32_t m_Days;
};

class CBusinessDaysOffsetConvention : public IOffsetConvention {
public:
    CBusinessDaysOffsetConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc, int32_t count);
    CBusinessDaysOffsetConvention(int32_t count, const boost::shared_ptr<CDateVector>& holidays);
    void Apply(CTamberDate& out, const CTamberDate& date) const override;
    bool IsBusinessDay(const CTamberDate& date) const;
    int32_t GetCount() const { return m_Count; }

private:
    int32_t m_Count;
    // Set when the convention is one of the library's plain ones, whose business-day test
    // is its week days and holiday set: the walk then reads them directly rather
    // than through a virtual call and a date per day.
    const CBusinessDayConventionBase* m_Plain;
    const CDateVector* m_Holidays;
    void SetPlain();
};

class CNoOffsetConvention : public IOffsetConvention {
public:
    CNoOffsetConvention() {}
    void Apply(CTamberDate& out, const CTamberDate& date) const override;
    bool IsNoOffset() const override { return true; }
};

class CDayOfMonthOffsetConvention : public IOffsetConvention {
public:
    CDayOfMonthOffsetConvention(int32_t day, const boost::shared_ptr<CDateVector>& holidays);
    void Apply(CTamberDate& out, const CTamberDate& date) const override;

private:
    int32_t m_Day;
};

class CDayOfPreviousMonthOffsetConvention : public IOffsetConvention {
public:
    CDayOfPreviousMonthOffsetConvention(int32_t day, int32_t months, const boost::shared_ptr<CDateVector>& holidays);
    void Apply(CTamberDate& out, const CTamberDate& date) const override;

private:
    int32_t m_Day;
    int32_t m_Months;
};

class CMonthsPriorOffsetConvention : public IOffsetConvention {
public:
    CMonthsPriorOffsetConvention(int32_t months, const boost::shared_ptr<CDateVector>& holidays);
    void Apply(CTamberDate& out, const CTamberDate& date) const override;

private:
    int32_t m_Months;
};

// Chooses the ex-dividend convention of a type code 1 to 6 and a unit.
OffsetConventionPtr MakeExDividendConvention(int32_t exDividendType, int32_t exDateUnit,
                                             const boost::shared_ptr<CDateVector>& holidays);
