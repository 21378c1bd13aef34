#include "tovic/ExerciseStyle.h"

#include <algorithm>
#include <cmath>

#include "tovic/Rate.h"
#include "tovic/RateCurve.h"

namespace
{
void RequireFiniteStrike(double strike, const char* source)
{
    if (!std::isfinite(strike))
        throw CInvalidParameterError("Error - the Strike must be a finite number", source);
}
}

CEuropeanExercise::CEuropeanExercise(const CTamberDate& start, const CTamberDate& expiry, double strike)
    : m_Start(start), m_Expiry(expiry), m_Strike(strike)
{
}

bool CEuropeanExercise::CanExercise(const CTamberDate& date) const
{
    return WholeDay(date) == WholeDay(m_Expiry);
}

void CEuropeanExercise::SetStrike(double strike)
{
    RequireFiniteStrike(strike, "EuropeanExercise");
    m_Strike = strike;
}

IExerciseStylePtr CEuropeanExercise::Clone() const
{
    return IExerciseStylePtr(new CEuropeanExercise(*this));
}

CAmericanExercise::CAmericanExercise(const CTamberDate& start, const CTamberDate& expiry,
                                     const boost::shared_ptr<IRate>& strikes)
    : m_Start(start), m_Expiry(expiry), m_Strikes(strikes)
{
    if (!m_Strikes)
        throw CInvalidParameterError(STR_InvalidParameter, "AmericanExercise");
}

bool CAmericanExercise::CanExercise(const CTamberDate& date) const
{
    const int32_t d = WholeDay(date);
    if (d < WholeDay(m_Start) || d > WholeDay(m_Expiry))
        return false;
    for (const auto& lockout : m_Lockouts)
        if (d >= WholeDay(lockout.first) && d <= WholeDay(lockout.second))
            return false;
    return true;
}

double CAmericanExercise::getStrike(const CTamberDate& date) const
{
    return m_Strikes->Rate(date);
}

void CAmericanExercise::SetStrike(double strike)
{
    RequireFiniteStrike(strike, "AmericanExercise");
    // A new flat schedule: the old one may be shared with clones and callers.
    m_Strikes.reset(new CRate(strike));
}

void CAmericanExercise::AddLockout(const CTamberDate& from, const CTamberDate& to)
{
    if (WholeDay(from) > WholeDay(to))
        throw CInvalidParameterError("Error - a lockout period cannot end before it starts", "AmericanExercise");
    m_Lockouts.push_back(std::make_pair(from, to));
}

IExerciseStylePtr CAmericanExercise::Clone() const
{
    // The strike schedule is shared: styles only read it.
    return IExerciseStylePtr(new CAmericanExercise(*this));
}

CBermudanExercise::CBermudanExercise(const CTamberDate& start, const CTamberDate& expiry,
                                     const boost::shared_ptr<CRateCurve>& dates)
    : m_Start(start), m_Expiry(expiry)
{
    if (!dates)
        throw CInvalidParameterError(STR_InvalidParameter, "BermudanExercise");
    for (int32_t i = 0; i < dates->Count(); ++i)
        m_Dates.push_back(std::make_pair(dates->GetDate(i), dates->GetValue(i)));
    SortDates();
}

CBermudanExercise::CBermudanExercise(const CTamberDate& start, const CTamberDate& expiry,
                                     const std::vector<std::pair<CTamberDate, double> >& dates)
    : m_Start(start), m_Expiry(expiry), m_Dates(dates)
{
    SortDates();
}

void CBermudanExercise::SortDates()
{
    std::stable_sort(m_Dates.begin(), m_Dates.end(),
                     [](const std::pair<CTamberDate, double>& a, const std::pair<CTamberDate, double>& b) {
                         return WholeDay(a.first) < WholeDay(b.first);
                     });
}

bool CBermudanExercise::CanExercise(const CTamberDate& date) const
{
    const int32_t d = WholeDay(date);
    if (d < WholeDay(m_Start) || d > WholeDay(m_Expiry))
        return false;
    for (const auto& entry : m_Dates)
        if (WholeDay(entry.first) == d)
            return true;
    return false;
}

double CBermudanExercise::getStrike(const CTamberDate& date) const
{
    if (m_Dates.empty())
        return 0.0;
    const int32_t d = WholeDay(date);
    double strike = m_Dates.front().second;
    for (const auto& entry : m_Dates)
    {
        if (WholeDay(entry.first) > d)
            break;
        strike = entry.second;
    }
    return strike;
}

IExerciseStylePtr CBermudanExercise::Clone() const
{
    return IExerciseStylePtr(new CBermudanExercise(*this));
}

void CBermudanExercise::SetStrike(double strike)
{
    RequireFiniteStrike(strike, "BermudanExercise");
    for (auto& date : m_Dates)
        date.second = strike;
}
