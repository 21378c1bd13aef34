// The date and calendar worksheet functions the add-in answers itself: forward dates,
// business-day adjustment, the library-wide week days, the holiday lists, and three
// day-count figures.
#pragma once

#include <cstdint>

#include "qv/xl/XlCall.h"
#include "tovic/Calendar.h"

namespace quorvane {

// The accrued share of one coupon: 0 before the start (whole days compared), the whole
// coupon from the end on, else couponAmount * (days start..settle) / (days in the period),
// the fraction clamped to [0, 1]. frequency and basis are worksheet codes.
double AccruedInterest(double settle, double start, double end, double couponAmount,
                       int32_t frequency, int32_t basis);

// The serial a forward date lands on before the business-day adjustment: offsetType 1
// calendar days, 2 business days (week days of the library default, not in holidays),
// 3 weeks, 4 months, 5 years.
double ForwardDateBeforeAdjustment(double start, int32_t offsetNumber, int32_t offsetType,
                                   const CDateVector& holidays);

}  // namespace quorvane

