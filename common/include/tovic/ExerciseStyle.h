// Exercise styles of options: when an option may be exercised and at what strike.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>

#include "tovic/Export.h"
#include "tovic/TamberDate.h"

class IRate;
class CRateCurve;

// Exercise-type codes of getExerciseType.
enum ExerciseTypeEnum : int32_t
{
    Exercise_American = 0,
    Exercise_Bermudan = 1,
    Exercise_European = 2
};

class TOVIC_API IExerciseStyle
{
public:
    virtual ~IExerciseStyle() {}
    virtual int32_t getExerciseType() const = 0;
    // Whether the option may be exercised on the date (whole days).
    virtual bool CanExercise(const CTamberDate& date) const = 0;
    // The strike that applies on the date.
    virtual double getStrike(const CTamberDate& date) const = 0;
    // From now on the strike on every date is the one given (a strike schedule gives way
    // to it; the exercise dates stay). A strike that is not a finite number:
    // CInvalidParameterError, the style left as it was.
    virtual void SetStrike(double strike) = 0;
    virtual CTamberDate GetStartDate() const = 0;
    virtual CTamberDate GetExpiryDate() const = 0;
    virtual void SetExpiryDate(const CTamberDate& date) = 0;
    // A new, independent copy of the same kind.
    virtual boost::shared_ptr<IExerciseStyle> Clone() const = 0;
};

typedef boost::shared_ptr<IExerciseStyle> IExerciseStylePtr;

// Exercise on the expiry date only, at one strike.
class TOVIC_API CEuropeanExercise : public IExerciseStyle
{
public:
    CEuropeanExercise(const CTamberDate& start, const CTamberDate& expiry, double strike);
    int32_t getExerciseType() const override { return Exercise_European; }
    bool CanExercise(const CTamberDate& date) const override;
    double getStrike(const CTamberDate&) const override { return m_Strike; }
    void SetStrike(double strike) override;
    CTamberDate GetStartDate() const override { return m_Start; }
    CTamberDate GetExpiryDate() const override { return m_Expiry; }
    void SetExpiryDate(const CTamberDate& date) override { m_Expiry = date; }
    IExerciseStylePtr Clone() const override;

private:
    CTamberDate m_Start;
    CTamberDate m_Expiry;
    double m_Strike;
};

// Exercise on any day from the start to the expiry date (both included) outside the
// lockout periods, at the strike schedule's value for the day.
class TOVIC_API CAmericanExercise : public IExerciseStyle
{
public:
    // A null strike schedule: CInvalidParameterError.
    CAmericanExercise(const CTamberDate& start, const CTamberDate& expiry,
                      const boost::shared_ptr<IRate>& strikes);
    int32_t getExerciseType() const override { return Exercise_American; }
    bool CanExercise(const CTamberDate& date) const override;
    double getStrike(const CTamberDate& date) const override;
    // The strike schedule becomes a flat one of the strike.
    void SetStrike(double strike) override;
    CTamberDate GetStartDate() const override { return m_Start; }
    CTamberDate GetExpiryDate() const override { return m_Expiry; }
    void SetExpiryDate(const CTamberDate& date) override { m_Expiry = date; }
    IExerciseStylePtr Clone() const override;

    // A period (from and to included) in which exercise is not allowed. Periods are
    // kept in the order added; from after to: CInvalidParameterError.
    void AddLockout(const CTamberDate& from, const CTamberDate& to);
    const std::vector<std::pair<CTamberDate, CTamberDate> >& GetLockouts() const { return m_Lockouts; }
    boost::shared_ptr<IRate> GetStrikes() const { return m_Strikes; }

private:
    CTamberDate m_Start;
    CTamberDate m_Expiry;
    boost::shared_ptr<IRate> m_Strikes;
    std::vector<std::pair<CTamberDate, CTamberDate> > m_Lockouts;
};

// Exercise on the listed dates that lie from the start to the expiry date, each at its
// own strike: the dates and strikes of a rate curve.
class TOVIC_API CBermudanExercise : public IExerciseStyle
{
public:
    // A null curve: CInvalidParameterError. The curve's rows are copied.
    CBermudanExercise(const CTamberDate& start, const CTamberDate& expiry,
                      const boost::shared_ptr<CRateCurve>& dates);
    CBermudanExercise(const CTamberDate& start, const CTamberDate& expiry,
                      const std::vector<std::pair<CTamberDate, double> >& dates);
    int32_t getExerciseType() const override { return Exercise_Bermudan; }
    bool CanExercise(const CTamberDate& date) const override;
    // The strike of the exercise date (whole days); on another date the strike of the
    // latest exercise date before it, or of the first one when none is before it.
    double getStrike(const CTamberDate& date) const override;
    // Every exercise date takes the strike.
    void SetStrike(double strike) override;
    CTamberDate GetStartDate() const override { return m_Start; }
    CTamberDate GetExpiryDate() const override { return m_Expiry; }
    void SetExpiryDate(const CTamberDate& date) override { m_Expiry = date; }
    IExerciseStylePtr Clone() const override;

    int32_t GetDateCount() const { return static_cast<int32_t>(m_Dates.size()); }
    // The exercise dates in ascending order with their strikes.
    const std::vector<std::pair<CTamberDate, double> >& GetDates() const { return m_Dates; }

private:
    void SortDates();

    CTamberDate m_Start;
    CTamberDate m_Expiry;
    std::vector<std::pair<CTamberDate, double> > m_Dates;
};
