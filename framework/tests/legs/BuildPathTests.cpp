// The short cuts of a leg's deal-map build against the general paths they stand in
// for: the business-day walk of a reset offset on the library's own calendars, the
// no-offset test of a coupon date, and the face-value changes in the order of a
// re-filed copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include <tovic/BusinessDay.h>
#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/TamberError.h>
#include "framework/DealMap.h"
#include "framework/OffsetConventions.h"
#include "framework/legs/PaymentBehaviours.h"

namespace {

CTamberDate D(int y, int m, int d) { return CTamberDate(y, m, d); }

// A convention the offsets do not know: it answers as the one it wraps, but only
// through the interface, so an offset on it takes the general walk.
class CWrappedConvention : public IBusinessDayConvention {
public:
    explicit CWrappedConvention(const IBusinessDayConventionPtr& inner) : m_Inner(inner) {}
    CTamberDate GetAdjustedBusinessDay(const CTamberDate& d) const override { return m_Inner->GetAdjustedBusinessDay(d); }
    bool IsBusinessDay(const CTamberDate& d) const override { return m_Inner->IsBusinessDay(d); }
    CDateVectorPtr Holidays() const override { return m_Inner->Holidays(); }
    const CWeekDays& WeekDays() const override { return m_Inner->WeekDays(); }
    int32_t GetCode() const override { return m_Inner->GetCode(); }

private:
    IBusinessDayConventionPtr m_Inner;
};

// The offset's answer, or the text of what it threw.
std::string Offset(const IOffsetConvention& offset, const CTamberDate& date)
{
    try {
        CTamberDate out(0.0);
        offset.Apply(out, date);
        return std::to_string(out.GetSerial());
    } catch (const CTamberError& e) {
        return "error: " + e.GetMessage();
    }
}

CDateVectorPtr HolidaySet(int which)
{
    CDateVectorPtr h(new CDateVector());
    if (which == 1) {
        // Month ends, a leap day, the turn of the year and a weekend-adjacent run.
        for (const CTamberDate& d : {D(2024, 2, 29), D(2024, 3, 1), D(2024, 3, 29), D(2024, 4, 1), D(2024, 5, 31),
                                     D(2024, 12, 24), D(2024, 12, 25), D(2024, 12, 26), D(2024, 12, 31),
                                     D(2025, 1, 1), D(2023, 12, 29), D(2024, 1, 1)})
            h->Add(d);
    } else if (which == 2) {
        // Two whole weeks off: the walk crosses many days.
        for (int day = 1; day <= 14; ++day)
            h->Add(D(2024, 8, day));
    }
    return h;
}

} // namespace

TEST(BuildPaths, BusinessDayOffsetsWalkLibraryCalendarsAsTheGeneralWalkDoes)
{
    CWeekDays sixDays;  // Sunday to Thursday and Saturday: Friday off
    sixDays.Friday(false);
    sixDays.Saturday(true);
    sixDays.Sunday(true);
    int32_t compared = 0;
    for (int holidays = 0; holidays < 3; ++holidays)
        for (int week = 0; week < 2; ++week)
            for (int32_t code = 1; code <= 8; ++code) {
                const CDateVectorPtr set = HolidaySet(holidays);
                const IBusinessDayConventionPtr bdc = GetBDC(code, set);
                if (week == 1)
                    boost::dynamic_pointer_cast<CBusinessDayConventionBase>(bdc)->SetWeekDays(sixDays);
                const IBusinessDayConventionPtr wrapped(new CWrappedConvention(bdc));
                for (int32_t count : {-3, -1, 0, 1, 2, 5}) {
                    const CBusinessDaysOffsetConvention fast(bdc, count);
                    const CBusinessDaysOffsetConvention general(wrapped, count);
                    const double first = D(2023, 12, 20).GetSerial();
                    const double last = D(2025, 1, 10).GetSerial();
                    for (double s = first; s <= last; s += 1.0)
                        for (double part : {0.0, 0.75}) {
                            const CTamberDate d(s + part);
                            ASSERT_EQ(Offset(general, d), Offset(fast, d))
                                << "code " << code << " count " << count << " holidays " << holidays << " week "
                                << week << " from " << d.GetSerial();
                            ++compared;
                        }
                    for (int m = 1; m <= 12; ++m)
                        for (int day = 0; day < 2; ++day) {
                            const CTamberDate d = day ? D(2024, 8, 1 + m) : D(2024, m, LastDayOfMonth(m, 2024));
                            ASSERT_EQ(Offset(general, d), Offset(fast, d)) << code << " " << count;
                        }
                }
            }
    EXPECT_GT(compared, 100000);
}

TEST(BuildPaths, BusinessDayOffsetsAtTheEndsOfTheCalendarFailAsTheGeneralWalk)
{
    const CDateVectorPtr set(new CDateVector());
    const IBusinessDayConventionPtr bdc = GetBDC(4, set);
    const IBusinessDayConventionPtr wrapped(new CWrappedConvention(bdc));
    const double nan = std::nan("");
    const struct {
        double Serial;
        int32_t Count;
    } cases[] = {
        {CTamberDate::MinSerial, 1},     {CTamberDate::MinSerial + 2.0, 3}, {CTamberDate::MinSerial + 9.0, 2},
        {CTamberDate::MaxSerial, -1},    {CTamberDate::MaxSerial - 1.0, -4}, {CTamberDate::MaxSerial + 0.5, 1},
        {CTamberDate::MaxSerial + 5.0, 1}, {nan, 2},                          {-5.0, 3},
    };
    for (const auto& c : cases) {
        const CBusinessDaysOffsetConvention fast(bdc, c.Count);
        const CBusinessDaysOffsetConvention general(wrapped, c.Count);
        EXPECT_EQ(Offset(general, CTamberDate(c.Serial)), Offset(fast, CTamberDate(c.Serial)))
            << c.Serial << " " << c.Count;
    }
    // No working day at all is refused by both.
    boost::dynamic_pointer_cast<CBusinessDayConventionBase>(bdc)->SetWeekDays(
        CWeekDays(false, false, false, false, false, false, false));
    const CBusinessDaysOffsetConvention fast(bdc, 2);
    const CBusinessDaysOffsetConvention general(wrapped, 2);
    EXPECT_EQ(Offset(general, D(2024, 5, 1)), Offset(fast, D(2024, 5, 1)));
    EXPECT_EQ(0u, Offset(fast, D(2024, 5, 1)).find("error"));
}

TEST(BuildPaths, BusinessDayOffsetsSeeHolidaysAndWeekDaysSetAfterThem)
{
    const CDateVectorPtr set(new CDateVector());
    const IBusinessDayConventionPtr bdc = GetBDC(3, set);
    const CBusinessDaysOffsetConvention offset(bdc, 2);
    const CTamberDate wednesday = D(2024, 5, 8);
    EXPECT_EQ(std::to_string(D(2024, 5, 6).GetSerial()), Offset(offset, wednesday));
    set->Add(D(2024, 5, 6));
    EXPECT_EQ(std::to_string(D(2024, 5, 3).GetSerial()), Offset(offset, wednesday));
    CWeekDays noFriday;
    noFriday.Friday(false);
    boost::dynamic_pointer_cast<CBusinessDayConventionBase>(bdc)->SetWeekDays(noFriday);
    EXPECT_EQ(std::to_string(D(2024, 5, 2).GetSerial()), Offset(offset, wednesday));
}

namespace {

// No offset, known only through the interface: the general test of a coupon date.
class CWrappedNoOffset : public IOffsetConvention {
public:
    void Apply(CTamberDate& out, const CTamberDate& date) const override { out = date; }
};

} // namespace

TEST(BuildPaths, NoOffsetJudgesCouponDatesAsTheGeneralTest)
{
    const CNoOffsetConvention fast;
    const CWrappedNoOffset general;
    const double coupon = D(2024, 6, 17).GetSerial();
    for (double c : {coupon, coupon + 0.5, coupon - 0.25, -3.5, 0.0})
        for (double shift : {-2.0, -1.0, -0.5, 0.0, 0.25, 0.5, 1.0, 3.0}) {
            const CTamberDate settlement(c + shift);
            EXPECT_EQ(general.IsBeforeOffsetDate(settlement, CTamberDate(c)),
                      fast.IsBeforeOffsetDate(settlement, CTamberDate(c)))
                << c << " " << shift;
        }
}

namespace {

boost::shared_ptr<CCouponEvent> Coupon(double start, double end)
{
    return boost::shared_ptr<CCouponEvent>(new CCouponEvent(CTamberDate(start), CTamberDate(end)));
}

// A map of coupons and face values with equal keys, as a leg files them; the face
// values laid in the map's store, as a build lays the events its sweep completes.
CDealMap LegLikeMap(double from, int32_t periods)
{
    CDealMap m;
    for (int32_t k = 0; k < periods; ++k) {
        m.Insert(Coupon(from + 91.0 * k, from + 91.0 * (k + 1)));
        const CTamberDate d(from + 91.0 * k);
        m.Insert(m.MakeEvent<CFaceValueEvent>(d, d, 1000.0 - 50.0 * (k / 2)));
    }
    return m;
}

} // namespace

TEST(BuildPaths, FaceValueChangesFollowTheMapsOrder)
{
    const boost::shared_ptr<IRate> notional(new CRate(1000.0));
    CCouponBasedFaceValueBehaviour behaviour(notional, true);
    const boost::shared_ptr<IInstrument> none;
    const CTamberDate d(45000.0);
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        CDealMap m = LegLikeMap(45000.0, 8);
        // Expected: the face values in the map's order, the dates they were filed
        // under.
        if (variant >= 2) {
            // Moved after filing by the one that made it, while the map is still being
            // built: it is still read where it was filed.
            CDealMap::Position it = m.Begin();
            while (it->second->GetEventType() != EVENT_FACEVALUE)
                ++it;
            boost::const_pointer_cast<CDealMapEvent>(it->second)->NominalEventDate =
                CTamberDate(45000.0 + 91.0 * 6 + 1.0);
        }
        // The adjustment runs on the map as the factory leaves it, or on one still open.
        if (variant % 2 == 1)
            m.Freeze();
        std::vector<const CFaceValueEvent*> inOrder;
        for (CDealMap::Position it = m.Begin(); it != m.End(); ++it)
            if (it->Kind == EVENT_FACEVALUE)
                inOrder.push_back(static_cast<const CFaceValueEvent*>(it->second.get()));
        std::vector<double> values;
        for (const CFaceValueEvent* fv : inOrder)
            values.push_back(fv->Value);

        behaviour.AdjustEvents(m, none, d, d, d, d);
        size_t i = 0;
        double previous = 0.0;
        for (; i < inOrder.size(); ++i) {
            const CFaceValueEvent& fv = *inOrder[i];
            const double change = previous == 0.0 ? values[i] : values[i] - previous;
            const double percentage = previous == 0.0 ? 100.0 : change / previous * 100.0;
            EXPECT_EQ(change, fv.Change) << i;
            EXPECT_EQ(percentage, fv.PercentageChange) << i;
            previous = values[i];
        }
        EXPECT_EQ(8u, i);
    }
}
