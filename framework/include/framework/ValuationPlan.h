#pragma once
// What a deal map's build works out once for every valuation of the map: the day
// counts of its rate fixings and the terms of its regular coupon amounts. The first
// valuation and each revaluation on shifted curves evaluate the same plan; only the
// rate sources (curves, past rates, margins) may differ between them. The plan points
// into the map's events, which the map keeps alive, and the map is frozen, so nothing
// the plan read can change while it is in use.
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>

class CCouponEvent;
class CDealMapEvent;
class CRateSetEvent;
class ICouponAmountCalculator;
class IDaysBasis;
class IPeriodFrequency;

// The regular (not customised) coupons of the map in the order their amounts are
// worked out, each with what its amount reads.
struct TCouponPlan {
    // One compounded stretch of a coupon's rate: the rate event whose value it reads,
    // its days and its year.
    struct TStretch {
        const CDealMapEvent* Rate;
        double Days;
        double Year;
    };
    struct TCoupon {
        const CCouponEvent* Event = nullptr;
        const CDealMapEvent* Face = nullptr;  // the face value it pays on; null: the instrument's
        // The rate: compounded over the stretches when Compounded, else asked of the
        // calculator's rate method over RateStart to RateEnd.
        bool Compounded = false;
        bool AnyRateEvent = false;  // the compounding saw an event at all
        uint32_t FirstStretch = 0;
        uint32_t StretchCount = 0;
        CTamberDate RateStart;
        CTamberDate RateEnd;
        // The day counts of the amount's formula.
        double A = 0.0, B = 0.0, C = 0.0;
    };
    // The calculator whose formulas these terms are for, and the day counts the terms
    // were counted on (held, so that no other object can take their place at the same
    // address): a plan whose instrument has other day counts now is planned afresh.
    boost::shared_ptr<const ICouponAmountCalculator> Calculator;
    boost::shared_ptr<IDaysBasis> ResetBasis;
    boost::shared_ptr<IDaysBasis> CouponBasis;
    std::vector<TCoupon> Coupons;
    std::vector<TStretch> Stretches;
    // Every coupon's amount comes from the plan (no irregular period whose adjustment
    // moves its own dates is in play).
    bool Complete = false;
};

struct TValuationPlan {
    TCouponPlan Coupons;
};
