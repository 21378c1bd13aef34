// Business-day conventions: how a date that is not a business day is moved. A business
// day is a day of the convention's week days that is not one of its holidays. The code
// table lives in common/CODES.md.
#pragma once

#include <cstdint>
#include <boost/shared_ptr.hpp>

#include "tovic/Export.h"
#include "tovic/TamberDate.h"
#include "tovic/Calendar.h"

// Worksheet business-day codes.
enum BusinessDayConventionEnum : int32_t
{
    BDC_NoAdjustment = 1,
    BDC_Following = 2,
    BDC_ModifiedFollowing = 3,
    BDC_Preceding = 4,
    BDC_ModifiedPreceding = 5,
    BDC_EOMFollowing = 6,
    BDC_EOMModifiedFollowing = 7,
    BDC_EOMPreceding = 8
};

typedef boost::shared_ptr<CDateVector> CDateVectorPtr;

class CBusinessDayConventionBase;

class TOVIC_API IBusinessDayConvention
{
public:
    virtual ~IBusinessDayConvention() {}
    // The date moved to a business day by the convention (whole days; a date that is
    // already a business day comes back unchanged, its serial cut to the whole day).
    // When no day of the week is a business day: CInvalidParameterError.
    virtual CTamberDate GetAdjustedBusinessDay(const CTamberDate& date) const = 0;
    virtual bool IsBusinessDay(const CTamberDate& date) const = 0;
    // The holiday set (never null) and the week days.
    virtual CDateVectorPtr Holidays() const = 0;
    virtual const CWeekDays& WeekDays() const = 0;
    // The worksheet code of the convention.
    virtual int32_t GetCode() const = 0;
    // The convention itself when it is plain: its business days are exactly the week
    // days of its base that are not holidays, a business day is left as it is, and its
    // code tells its rule (1 to 5). Null otherwise; a class that changes any of that
    // answers null. Callers that walk business days themselves ask this first.
    virtual const CBusinessDayConventionBase* AsPlain() const { return nullptr; }
};

typedef boost::shared_ptr<IBusinessDayConvention> IBusinessDayConventionPtr;

// The shared part: holidays, week days and the business-day walks.
class TOVIC_API CBusinessDayConventionBase : public IBusinessDayConvention
{
public:
    // A null holiday set is taken as an empty one. The week days are the library
    // default at construction.
    explicit CBusinessDayConventionBase(const CDateVectorPtr& holidays);
    CBusinessDayConventionBase(const CDateVectorPtr& holidays, const CWeekDays& weekDays);

    bool IsBusinessDay(const CTamberDate& date) const override;
    CDateVectorPtr Holidays() const override { return m_Holidays; }
    const CWeekDays& WeekDays() const override { return m_WeekDays; }
    void SetWeekDays(const CWeekDays& weekDays) { m_WeekDays = weekDays; }

    // The first business day on or after (on or before) the date, whole days.
    CTamberDate NextBusinessDay(const CTamberDate& date) const;
    CTamberDate PreviousBusinessDay(const CTamberDate& date) const;

protected:
    void CheckWeekDays() const;

    // The business-day test on a whole serial already cut and range-checked: the week
    // day by arithmetic, then the holiday set only for a working week day.
    bool IsBusinessSerial(int32_t wholeSerial) const
    {
        return m_WeekDays.IsWeekDay(WeekDayOfSerial(wholeSerial)) && !m_Holidays->ExistsSerial(wholeSerial);
    }
    // True, with the whole serial, when the date is in the calendar and already a
    // business day: the adjustments then return at once. Anything else (out of range,
    // NaN, a day to move) takes the full walk, which raises the errors in its own order.
    bool IsInRangeBusinessDay(const CTamberDate& date, int32_t& wholeSerial) const
    {
        const double serial = date.GetSerial();
        if (!(serial >= CTamberDate::MinSerial && serial < CTamberDate::MaxSerial + 1.0))
            return false;
        wholeSerial = static_cast<int32_t>(serial);
        return IsBusinessSerial(wholeSerial);
    }

private:
    CDateVectorPtr m_Holidays;
    CWeekDays m_WeekDays;
};

// Code 1: dates are left as they are (only cut to whole days).
class TOVIC_API CBDC_No_Adjustment : public CBusinessDayConventionBase
{
public:
    CBDC_No_Adjustment() : CBusinessDayConventionBase(CDateVectorPtr()) {}
    explicit CBDC_No_Adjustment(const CDateVectorPtr& holidays) : CBusinessDayConventionBase(holidays) {}
    CTamberDate GetAdjustedBusinessDay(const CTamberDate& date) const override;
    int32_t GetCode() const override { return BDC_NoAdjustment; }
    const CBusinessDayConventionBase* AsPlain() const override { return this; }
};

// Code 2: the next business day.
class TOVIC_API CBDC_Following : public CBusinessDayConventionBase
{
public:
    CBDC_Following() : CBusinessDayConventionBase(CDateVectorPtr()) {}
    explicit CBDC_Following(const CDateVectorPtr& holidays) : CBusinessDayConventionBase(holidays) {}
    CTamberDate GetAdjustedBusinessDay(const CTamberDate& date) const override;
    int32_t GetCode() const override { return BDC_Following; }
    const CBusinessDayConventionBase* AsPlain() const override { return this; }
};

// Code 3: the next business day unless it falls in the next month, then the previous.
class TOVIC_API CBDC_ModifiedFollowing : public CBusinessDayConventionBase
{
public:
    CBDC_ModifiedFollowing() : CBusinessDayConventionBase(CDateVectorPtr()) {}
    explicit CBDC_ModifiedFollowing(const CDateVectorPtr& holidays) : CBusinessDayConventionBase(holidays) {}
    CTamberDate GetAdjustedBusinessDay(const CTamberDate& date) const override;
    int32_t GetCode() const override { return BDC_ModifiedFollowing; }
    const CBusinessDayConventionBase* AsPlain() const override { return this; }
};

// Code 4: the previous business day.
class TOVIC_API CBDC_Previous : public CBusinessDayConventionBase
{
public:
    CBDC_Previous() : CBusinessDayConventionBase(CDateVectorPtr()) {}
    explicit CBDC_Previous(const CDateVectorPtr& holidays) : CBusinessDayConventionBase(holidays) {}
    CTamberDate GetAdjustedBusinessDay(const CTamberDate& date) const override;
    int32_t GetCode() const override { return BDC_Preceding; }
    const CBusinessDayConventionBase* AsPlain() const override { return this; }
};

// Code 5: the previous business day unless it falls in the previous month, then the next.
class TOVIC_API CBDC_ModifiedPrevious : public CBusinessDayConventionBase
{
public:
    CBDC_ModifiedPrevious() : CBusinessDayConventionBase(CDateVectorPtr()) {}
    explicit CBDC_ModifiedPrevious(const CDateVectorPtr& holidays) : CBusinessDayConventionBase(holidays) {}
    CTamberDate GetAdjustedBusinessDay(const CTamberDate& date) const override;
    int32_t GetCode() const override { return BDC_ModifiedPreceding; }
    const CBusinessDayConventionBase* AsPlain() const override { return this; }
};

// Codes 6 to 8: the end-of-month rule over a plain convention (2 to 4). A date on the
// last calendar day of its month goes to the last business day of that month; any other
// date is adjusted by the plain convention.
class TOVIC_API CBDC_EndOfMonth : public CBusinessDayConventionBase
{
public:
    CBDC_EndOfMonth(const IBusinessDayConventionPtr& plain, const CDateVectorPtr& holidays, int32_t code);
    CTamberDate GetAdjustedBusinessDay(const CTamberDate& date) const override;
    int32_t GetCode() const override { return m_Code; }
    IBusinessDayConventionPtr GetPlainConvention() const { return m_Plain; }

private:
    IBusinessDayConventionPtr m_Plain;
    int32_t m_Code;
};

// The convention of a worksheet code 1 to 8 on the holiday set (null: no holidays).
// Any other code: CInvalidParameterError.
TOVIC_API IBusinessDayConventionPtr GetBDC(int32_t code, const CDateVectorPtr& holidays);

// As GetBDC, with the end-of-month codes 6, 7, 8 read as their plain forms 2, 3, 4.
TOVIC_API IBusinessDayConventionPtr GetNonEOMBDC(int32_t code, const CDateVectorPtr& holidays);
