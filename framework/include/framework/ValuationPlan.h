#pragma once
// What a deal map's build works out once for every valuation of the map: the terms of
// its regular coupon amounts, each naming the events it reads by their position in the
// map. The plan is made with the map and never changes; a valuation on other rate
// sources evaluates it on its own figures of the map's rate events.
#include <cstdint>
#include <vector>
#include <tovic/TamberDate.h>
#include "framework/DealMap.h"

// The regular (not customised) coupons of the map in the order their amounts are
// worked out, each with what its amount reads.
struct TCouponPlan {
    // One compounded stretch of a coupon's rate: the rate event whose value it reads,
    // its days and its year.
    struct TStretch {
        uint32_t Rate;  // position of the rate event
        double Days;
        double Year;
    };
    static constexpr int32_t kNone = -1;
    struct TCoupon {
        uint32_t Event = 0;          // position of the coupon
        int32_t Face = kNone;        // position of the face value it pays on; none: the instrument's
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
        // What the amount is scaled by once its percentage of face is taken.
        double AmountFactor = 1.0;
    };
    std::vector<TCoupon> Coupons;
    std::vector<TStretch> Stretches;
    // Every coupon's amount comes from the plan (no irregular period whose adjustment
    // works its own amount out is in play).
    bool Complete = false;
};

struct TValuationPlan {
    TCouponPlan Coupons;
    // The map's face values by actual date, as every valuation asks which is in force
    // at each payment (the build's face values are complete before the plan is made).
    TActualDateIndex FaceValues;
    // Every coupon of the map in its order, with what each valuation reads of its
    // payment: where it lies, the date it is filed under, whether it pays, its payment
    // date, and the face value in force from the day after (the last one dated before
    // then; null when none).
    struct TPayment {
        uint32_t Position;
        bool Virtual;
        double Filed;
        double Paid;
        const CDealMapEvent* FaceAfter;
    };
    std::vector<TPayment> Payments;
    // The revision of the terms the plan was made on (TInstrumentTerms::Revision): a bond
    // changed since gives its coupons on other terms, which the plan does not know.
    uint64_t TermsRevision = 0;
};
