// Readers of rates, dividend schedules, zero curves and exercise schedules: one number
// becomes a flat rate, a range of dated rows a curve of the common library. Part of the
// "BriskletUtility" unit (include BriskletUtility.h); every object is new for each call
// and owned by the caller through the shared pointer.
//
// The zero-curve readers raise CZeroCurveError for every failure, the others
// CInvalidParameterError. A flat rate is annually compounded actual/365.
#pragma once

#include <boost/shared_ptr.hpp>

#include "qv/xl/XlCall.h"
#include "tovic/Rate.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberDate.h"
#include "tovic/ZeroCurve.h"

// A new flat rate, annually compounded (continuously when `continuous`) on actual/365.
boost::shared_ptr<IRate> MakeFlatRate(double value, bool continuous = false);

// A discount, risk-free, carry or coupon rate: one number, or a two-column range of
// (date, rate) rows read as a linearly interpolated curve with a best-fit line beyond its
// last date. `continuous` makes the rates continuously compounded instead of annually.
// `name`, where given, is the worksheet argument read, named in the messages of a value
// that is no rate ("Spot", "NetCarry"); without it they speak of "the Rate Curve".
boost::shared_ptr<IRate> ReadRateArgument(const XLOPER& argument, const CTamberDate& baseDate,
                                          bool continuous = false, const char* name = nullptr);

// One amount, or a two-column range of (date, amount) rows paid on their dates only; a
// range without such rows gives an empty schedule.
boost::shared_ptr<IRate> ReadDividendSchedule(const XLOPER& argument, const CTamberDate& baseDate,
                                              const char* name = nullptr);

// One number (a flat rate), or a range of two columns (date, rate) or three (date, rate,
// discount factor), read as a linearly interpolated zero curve held flat beyond its first
// and last rows. `linearExtrapolation` instead continues the interpolation's straight line
// beyond both ends.
boost::shared_ptr<IRate> ReadZeroCurve(const XLOPER& argument, const CTamberDate& baseDate,
                                       bool linearExtrapolation = false, const char* name = nullptr);
// The range form only: always a true curve.
boost::shared_ptr<CZeroCurve> ReadZeroCurveRange(const XLOPER& argument,
                                                 const CTamberDate& baseDate,
                                                 bool linearExtrapolation = false);

// The exercise dates of a Bermudan option (each with the value 0.0): the numeric cells of
// a one-column range, or one number.
boost::shared_ptr<CRateCurve> ReadExerciseDates(const XLOPER& argument, const CTamberDate& baseDate);
// Dated strikes of a two-column range, as a step schedule; at least one row.
boost::shared_ptr<CRateCurve> ReadExerciseSchedule(const XLOPER& argument,
                                                   const CTamberDate& baseDate);

// Pointer forms: a null pointer reads as a missing argument.
namespace brisklet {
const XLOPER& ArgumentOrMissing(const XLOPER* argument) noexcept;
}
inline boost::shared_ptr<IRate> ReadRateArgument(const XLOPER* a, const CTamberDate& b,
                                                 bool continuous = false, const char* name = nullptr)
{
    return ReadRateArgument(brisklet::ArgumentOrMissing(a), b, continuous, name);
}
inline boost::shared_ptr<IRate> ReadDividendSchedule(const XLOPER* a, const CTamberDate& b,
                                                     const char* name = nullptr)
{
    return ReadDividendSchedule(brisklet::ArgumentOrMissing(a), b, name);
}
inline boost::shared_ptr<IRate> ReadZeroCurve(const XLOPER* a, const CTamberDate& b,
                                              bool linearExtrapolation = false, const char* name = nullptr)
{
    return ReadZeroCurve(brisklet::ArgumentOrMissing(a), b, linearExtrapolation, name);
}
inline boost::shared_ptr<CZeroCurve> ReadZeroCurveRange(const XLOPER* a, const CTamberDate& b,
                                                        bool linearExtrapolation = false)
{
    return ReadZeroCurveRange(brisklet::ArgumentOrMissing(a), b, linearExtrapolation);
}
inline boost::shared_ptr<CRateCurve> ReadExerciseDates(const XLOPER* a, const CTamberDate& b)
{
    return ReadExerciseDates(brisklet::ArgumentOrMissing(a), b);
}
inline boost::shared_ptr<CRateCurve> ReadExerciseSchedule(const XLOPER* a, const CTamberDate& b)
{
    return ReadExerciseSchedule(brisklet::ArgumentOrMissing(a), b);
}
