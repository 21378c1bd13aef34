#pragma once
// The coupon schedule as a sorted vector: what GenerateCouponDates returns, without
// a tree node per date, for the behaviours that build a deal map per call. Steps the
// walk kept are read back instead of taken again.
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/Frequency.h>
#include "framework/ScheduleDates.h"

void GenerateCouponDateList(std::vector<int32_t>& dates, int32_t windowStart, int32_t datedDate,
                            int32_t firstCouponDate, int32_t penultimateDate, int32_t maturityDate, bool buildForward,
                            bool hasFirstStub, bool hasLastStub, bool endOfMonth,
                            const boost::shared_ptr<IPeriodFrequency>& frequency,
                            const TScheduleWalk* walk = nullptr);
