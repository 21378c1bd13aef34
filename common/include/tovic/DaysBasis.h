// Day-count bases. The code tables live in common/CODES.md.
#pragma once

#include <cstdint>
#include <boost/shared_ptr.hpp>

#include "tovic/Export.h"
#include "tovic/TamberDate.h"
#include "tovic/Frequency.h"

// The worksheet day-count code minus 1.
enum DaysBasisEnum : int32_t
{
    Basis_30_360_US = 0,
    Basis_30E_360 = 1,
    Basis_Act_360 = 2,
    Basis_Act_365F = 3,
    Basis_Act_Act_ISDA = 4,
    Basis_Act_Act_ICMA = 5,
    Basis_Act_365L = 6,
    Basis_30E_360_ISDA = 7,
    Basis_Act_364 = 8,
    Basis_NL_365 = 9,
    Basis_30_365 = 10,
    Basis_NL_360 = 11,
    Basis_Act_Act_AFB = 12
};

// How leap days are treated. Only the basis' own definition (4) is supported; it is
// what every caller passes. Other values are refused.
enum LeapYearConventionEnum : int32_t
{
    LeapYear_BasisDefault = 4
};

class TOVIC_API IDaysBasis
{
public:
    virtual ~IDaysBasis() {}
    // Year fraction from start to end (negative when end is before start).
    virtual double DayCountFraction(const CTamberDate& start, const CTamberDate& end) const = 0;
    // Days from start to end as the basis counts them.
    virtual double DaysBetween(const CTamberDate& start, const CTamberDate& end) const = 0;
    // The year length to divide a coupon period's days by, for a period from start to
    // end at the given frequency (Act/Act ICMA: periods a year times the period's days).
    virtual double CouponDaysInYear(const CTamberDate& start, const CTamberDate& end,
                                    const IPeriodFrequency& frequency) const = 0;
    double CouponDaysInYear(const CTamberDate& start, const CTamberDate& end,
                            const IPeriodFrequencyPtr& frequency) const
    {
        return CouponDaysInYear(start, end, *frequency);
    }
    // The basis' year length for a period from start to end.
    virtual double BasisDaysInYear(const CTamberDate& start, const CTamberDate& end) const = 0;
    // Days from the date to the end of the period [start, end].
    virtual double DaysRemaining(const CTamberDate& date, const CTamberDate& start,
                                 const CTamberDate& end) const = 0;
    // Days in a regular coupon period from start to end at the frequency: the year
    // length over the periods a year for fixed-year bases, the period's days for the
    // actual/actual ones.
    virtual double DaysInPeriod(const CTamberDate& start, const CTamberDate& end,
                                const IPeriodFrequency& frequency) const = 0;
    double DaysInPeriod(const CTamberDate& start, const CTamberDate& end,
                        const IPeriodFrequencyPtr& frequency) const
    {
        return DaysInPeriod(start, end, *frequency);
    }
    virtual DaysBasisEnum GetBasis() const = 0;
    // The year length of a basis that counts actual days (the whole days between the
    // dates) over a year of fixed length, such as Act/360; 0.0 for any other basis.
    virtual double FixedYearOfActualDays() const { return 0.0; }
};

typedef boost::shared_ptr<IDaysBasis> IDaysBasisPtr;

// The library's bases: one class for every enumerator, chosen at construction.
class TOVIC_API CDaysBasis : public IDaysBasis
{
public:
    // An enumerator out of range: CInvalidParameterError.
    explicit CDaysBasis(DaysBasisEnum basis);

    double DayCountFraction(const CTamberDate& start, const CTamberDate& end) const override;
    double DaysBetween(const CTamberDate& start, const CTamberDate& end) const override;
    double CouponDaysInYear(const CTamberDate& start, const CTamberDate& end,
                            const IPeriodFrequency& frequency) const override;
    double BasisDaysInYear(const CTamberDate& start, const CTamberDate& end) const override;
    double DaysRemaining(const CTamberDate& date, const CTamberDate& start,
                         const CTamberDate& end) const override;
    double DaysInPeriod(const CTamberDate& start, const CTamberDate& end,
                        const IPeriodFrequency& frequency) const override;
    DaysBasisEnum GetBasis() const override { return m_Basis; }
    double FixedYearOfActualDays() const override
    {
        switch (m_Basis)
        {
        case Basis_Act_360: return 360.0;
        case Basis_Act_365F: return 365.0;
        case Basis_Act_364: return 364.0;
        default: return 0.0;
        }
    }

    using IDaysBasis::CouponDaysInYear;
    using IDaysBasis::DaysInPeriod;

private:
    DaysBasisEnum m_Basis;
};

// Actual/365 Fixed (enumerator 3).
class TOVIC_API CDB_ACT_365 : public CDaysBasis
{
public:
    CDB_ACT_365() : CDaysBasis(Basis_Act_365F) {}
};

class TOVIC_API CDaysBasisFactory
{
public:
    // The basis for the enumerator (worksheet code minus 1, 0 to 12): one shared,
    // immutable instance per enumerator. A value out of range, or a leap-year
    // convention other than 4: CInvalidParameterError.
    static IDaysBasisPtr GetDaysBasis(DaysBasisEnum basis,
                                      LeapYearConventionEnum leapYear = LeapYear_BasisDefault);
    static IDaysBasisPtr GetDaysBasis(int32_t basis, int32_t leapYear = 4)
    {
        return GetDaysBasis(static_cast<DaysBasisEnum>(basis),
                            static_cast<LeapYearConventionEnum>(leapYear));
    }
    // The basis of a 1-based worksheet code (1 to 13) with leap-year convention 4; any
    // other code, the extremes of the 32-bit range included, is refused before the
    // code is shifted: CInvalidParameterError naming the code.
    static IDaysBasisPtr GetDaysBasisOfCode(int32_t worksheetCode);
};
