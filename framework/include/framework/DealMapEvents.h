#pragma once
// Deal-map events: plain data carriers laid into a deal map by the behaviours
// and read by the calculators. Fields are public by design.
#include <cstdint>
#include <string>
#include <utility>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include "framework/CachingAllocator.h"
#include <tovic/Interfaces.h>

// Event kinds form a bit mask so that a query can ask for several at once.
enum EDealMapEventKind : int32_t {
    EVENT_COUPON = 1,
    EVENT_RATE = 2,
    EVENT_RATESET = 4,
    EVENT_FACEVALUE = 8,
    EVENT_OPTLET = 16
};

// "(double) { x }" with x written to four decimals, a leading zero dropped
// when the first decimal is not 0 (".5000", but "0.0500").
std::string DoubleDebugText(double x);
std::string BoolDebugText(bool b);

class CDealMapEvent : public IDebuggable {
public:
    CTamberDate StartDate;
    CTamberDate EndDate;
    CTamberDate NominalEventDate;
    CTamberDate ActualEventDate;
    bool Virtual;
    bool Customised;
    double Value;

    CDealMapEvent();
    // Inline: behaviours lay dozens of events per build.
    CDealMapEvent(const CTamberDate& start, const CTamberDate& end) : CDealMapEvent(start, end, 0.0) {}
    CDealMapEvent(const CTamberDate& start, const CTamberDate& end, double value)
        : StartDate(start), EndDate(end), NominalEventDate(end), ActualEventDate(end), Virtual(false),
          Customised(false), Value(value)
    {
    }
    ~CDealMapEvent() override;

    void Dump() const override = 0;
    std::string DebugText() const override;
    virtual int32_t GetEventType() const = 0;
};

class CCouponEvent : public CDealMapEvent {
public:
    static constexpr int32_t Kind = EVENT_COUPON;
    CTamberDate AccrualStartDate;
    CTamberDate AccrualEndDate;
    CTamberDate DiscountDate;
    // The earliest coupon of a first stub: where the stub accrues from, its dated date as
    // the coupon dates' convention adjusts it (the stub's own StartDate stays the dated
    // date); 0 on every other coupon.
    CTamberDate StubStartDate;
    double Percentage;
    double ActualDays;
    double AccrualDays;
    double RateUsed;
    double DiscountFactor;
    double ExchangeRate;

    CCouponEvent();
    CCouponEvent(const CTamberDate& start, const CTamberDate& end) : CCouponEvent(start, end, 0.0, 0.0) {}
    CCouponEvent(const CTamberDate& start, const CTamberDate& end, double value, double percentage)
        : CDealMapEvent(start, end, value), AccrualStartDate(start), AccrualEndDate(end), DiscountDate(end),
          StubStartDate(0.0), Percentage(percentage), ActualDays(end.GetSerial() - start.GetSerial()),
          AccrualDays(end.GetSerial() - start.GetSerial()), RateUsed(0.0), DiscountFactor(0.0), ExchangeRate(1.0)
    {
    }

    void Dump() const override;
    std::string DebugText() const override;
    int32_t GetEventType() const override { return EVENT_COUPON; }
};

class CRateEvent : public CDealMapEvent {
public:
    static constexpr int32_t Kind = EVENT_RATE | EVENT_RATESET;  // a rate set is a rate too
    CRateEvent() {}
    CRateEvent(const CTamberDate& start, const CTamberDate& end, double value)
        : CDealMapEvent(start, end, value) {}

    void Dump() const override;
    int32_t GetEventType() const override { return EVENT_RATE; }
};

class CRateSetEvent : public CRateEvent {
public:
    static constexpr int32_t Kind = EVENT_RATESET;
    CTamberDate ResetDate;
    CTamberDate RateStartDate;
    CTamberDate RateEndDate;
    // The year the coupon pays this rate over where the rate's own dates would give
    // another: a stub's year is that of its notional period, and its forward is
    // projected over it so that the coupon is the forward growth. 0: the year of the
    // rate's own dates.
    double CouponYear;
    // Whether the build projected the rate (its reset was still to come), and the days
    // and year it was projected over: a revaluation on another curve projects it over
    // the same ones.
    bool Projected;
    double ProjectedDays;
    double ProjectedYear;

    CRateSetEvent();
    // A rate set with its dates, filed at the start of its period and acting on the
    // start of its rate: behaviours lay one per period.
    CRateSetEvent(const CTamberDate& start, const CTamberDate& end, const CTamberDate& reset,
                  const CTamberDate& rateStart, const CTamberDate& rateEnd)
        : CRateEvent(start, end, 0.0), ResetDate(reset), RateStartDate(rateStart), RateEndDate(rateEnd),
          CouponYear(0.0), Projected(false), ProjectedDays(0.0), ProjectedYear(0.0)
    {
        NominalEventDate = start;
        ActualEventDate = rateStart;
    }

    void Dump() const override;
    int32_t GetEventType() const override { return EVENT_RATESET; }
};

class CFaceValueEvent : public CDealMapEvent {
public:
    static constexpr int32_t Kind = EVENT_FACEVALUE;
    double PercentageChange;
    double Change;
    bool Notional;

    CFaceValueEvent(const CTamberDate& start, const CTamberDate& end, bool notional = false);
    // Inline: a leg lays one per coupon.
    CFaceValueEvent(const CTamberDate& start, const CTamberDate& end, double value, bool notional = false)
        : CDealMapEvent(start, end, value), PercentageChange(0.0), Change(0.0), Notional(notional)
    {
    }

    void Dump() const override;
    std::string DebugText() const override;
    int32_t GetEventType() const override { return EVENT_FACEVALUE; }
};

// The handle a behaviour makes an event with; a map hands its events out const.
typedef boost::shared_ptr<CDealMapEvent> DealMapEventPtr;
typedef boost::shared_ptr<const CDealMapEvent> ConstDealMapEventPtr;
typedef boost::shared_ptr<CCouponEvent> CouponEventPtr;

namespace qvfw {

// A new event and its shared count in one cached block: behaviours lay events per
// build, and they may outlive the map (extractions share them).
template <class TEvent, class... TArgs>
boost::shared_ptr<TEvent> MakeEvent(TArgs&&... args)
{
    return boost::allocate_shared<TEvent>(TCachingAllocator<TEvent>(), std::forward<TArgs>(args)...);
}

// The event as one of the event classes, or null when it is of another kind: each
// kind has its class, so the kind answers what a cast would.
template <class T>
T* EventAs(CDealMapEvent* e)
{
    return e && (e->GetEventType() & T::Kind) != 0 ? static_cast<T*>(e) : nullptr;
}

template <class T>
const T* EventAs(const CDealMapEvent* e)
{
    return e && (e->GetEventType() & T::Kind) != 0 ? static_cast<const T*>(e) : nullptr;
}

} // namespace qvfw
