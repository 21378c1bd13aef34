/*
 * Checks the deal map from its single events up to the sealed map. Events are filed under their
 * nominal date, with equal dates in insertion order, and then read back by search, range
 * extraction, walk and count. Maps share events through handles, so a change made through one map
 * shows in the others, while the place an event was filed under stays put. The later range tests
 * compare these readings with a slow reference loop over the filed order. Other tests cover the
 * order of the factory's phases, the reuse of freed blocks, how long events live in a map's store,
 * and what freezing and sealing forbid.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <thread>
#include "framework/CachingAllocator.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include "framework/DealMap.h"

namespace {

CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

// The second date decides where the coupon goes in a map, since the constructor takes the end date
// as the nominal date. The start date plays no part in the order.
boost::shared_ptr<CCouponEvent> Coupon(const CTamberDate& start, const CTamberDate& end)
{
    return boost::shared_ptr<CCouponEvent>(new CCouponEvent(start, end));
}

// Reads the date each event carries now, not the key it was filed under. The two agree only while
// no event has been moved after filing, which holds for the maps passed here.
std::vector<double> FiledSerials(const CDealMap& m)
{
    std::vector<double> out;
    for (CDealMap::Position it = m.Begin(); it != m.End(); ++it)
        out.push_back(it->second->NominalEventDate.GetSerial());
    return out;
}

} // namespace

TEST(DealMapEvents, CouponConstructionDefaults)
{
    CCouponEvent e(D(2013, 1, 1), D(2013, 7, 1));
    // January to June 2013 has 31+28+31+30+31+30 = 181 days, so the end date itself is not
    // counted. The accrual days start out equal to the actual days.
    EXPECT_EQ(181.0, e.ActualDays);
    EXPECT_EQ(181.0, e.AccrualDays);
    EXPECT_EQ(1.0, e.ExchangeRate);
    EXPECT_EQ(D(2013, 7, 1).GetSerial(), e.NominalEventDate.GetSerial());
    EXPECT_EQ(D(2013, 7, 1).GetSerial(), e.ActualEventDate.GetSerial());
    EXPECT_EQ(D(2013, 7, 1).GetSerial(), e.DiscountDate.GetSerial());
    EXPECT_EQ(0.0, e.DiscountFactor);
    EXPECT_FALSE(e.Virtual);
    EXPECT_FALSE(e.Customised);
}

TEST(DealMapEvents, DoubleDebugTextForms)
{
    struct Case { double x; const char* text; };
    // Four decimals are printed. The zero before the point goes when the first decimal is not
    // zero, as in .5000 and -.2500, but stays in 0.0500 and 0.0000. Rounding comes before that
    // choice: 0.99996 becomes 1.0000 and so shows a whole digit.
    const Case cases[] = {
        {-0.25, "(double) { -.2500 }"}, {0.0125, "(double) { 0.0125 }"}, {1.5, "(double) { 1.5000 }"},
        {123.456, "(double) { 123.4560 }"}, {0.5, "(double) { .5000 }"}, {0.05, "(double) { 0.0500 }"},
        {0.0, "(double) { 0.0000 }"}, {2.5, "(double) { 2.5000 }"}, {0.99996, "(double) { 1.0000 }"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, DoubleDebugText(c.x)) << c.x;
}

TEST(DealMapEvents, CouponDebugText)
{
    CCouponEvent e(D(2013, 1, 1), D(2013, 7, 1), 2.5, 0.0);
    // The whole text is compared, so the order of the fields and the single spaces between them
    // count. The first seven fields are common to the event kinds, and the coupon's own follow
    // from AccrualStartDate on.
    const std::string expected =
        "StartDate: (Date) { 2013/01/01 } EndDate: (Date) { 2013/07/01 } NominalEventDate: (Date) { 2013/07/01 }"
        " ActualEventDate: (Date) { 2013/07/01 } Value: (double) { 2.5000 } Virtual: (bool) { false }"
        " Customised: (bool) { false } AccrualStartDate: (Date) { 2013/01/01 } AccrualEndDate: (Date) { 2013/07/01 }"
        " DiscountDate: (Date) { 2013/07/01 } Percentage: (double) { 0.0000 } ActualDays: (double) { 181.0000 }"
        " AccrualDays: (double) { 181.0000 } RateUsed: (double) { 0.0000 } ExchangeRate: (double) { 1.0000 }";
    EXPECT_EQ(expected, e.DebugText());
}

TEST(DealMapEvents, FaceValueAndRateDebugText)
{
    CFaceValueEvent f(D(2013, 1, 15), D(2013, 1, 15), 100.0, true);
    // The part that both events below print. The face value event adds three fields of its own
    // after it, while the rate event adds none, so its text must equal this base exactly.
    const std::string base =
        "StartDate: (Date) { 2013/01/15 } EndDate: (Date) { 2013/01/15 } NominalEventDate: (Date) { 2013/01/15 }"
        " ActualEventDate: (Date) { 2013/01/15 } Value: (double) { 100.0000 } Virtual: (bool) { false }"
        " Customised: (bool) { false }";
    EXPECT_EQ(base + " Percentage Change: (double) { 0.0000 } Change: (double) { 0.0000 } Notional: (bool) { true }",
              f.DebugText());
    CRateEvent r(D(2013, 1, 15), D(2013, 1, 15), 100.0);
    EXPECT_EQ(base, r.DebugText());
    // Built without dates, a rate set event has serial 0 in them, not an uninitialised value.
    CRateSetEvent rs;
    EXPECT_EQ(0.0, rs.ResetDate.GetSerial());
    EXPECT_EQ(0.0, rs.StartDate.GetSerial());
}

TEST(DealMapEvents, EventTypesAndMask)
{
    CCouponEvent c;
    CRateEvent r;
    CRateSetEvent rs;
    CFaceValueEvent f(D(2013, 1, 1), D(2013, 1, 1));
    EXPECT_EQ(1, c.GetEventType());
    EXPECT_EQ(2, r.GetEventType());
    EXPECT_EQ(4, rs.GetEventType());
    EXPECT_EQ(8, f.GetEventType());
    // The types are single bits, so a mask can name several kinds at once. Here 5 is 1 + 4,
    // coupons and rate sets, which leaves out rates (2) and face values (8).
    EXPECT_TRUE(EventMatches(c, 5));
    EXPECT_TRUE(EventMatches(rs, 5));
    EXPECT_FALSE(EventMatches(r, 5));
    EXPECT_FALSE(EventMatches(f, 5));
}

TEST(DealMap, EqualKeysKeepInsertionOrderAndEarlierDatesComeFirst)
{
    // Coupons a and b both end on 1 July 2013, so they tie and must stay in the order of their
    // insertion, although b starts later. Coupon c goes in last but ends on 1 January 2013, so it
    // must come out first.
    CDealMap m;
    auto a = Coupon(D(2013, 1, 1), D(2013, 7, 1));
    auto b = Coupon(D(2013, 3, 1), D(2013, 7, 1));
    auto c = Coupon(D(2012, 7, 1), D(2013, 1, 1));
    m.Insert(a);
    m.Insert(b);
    m.Insert(c);
    ASSERT_EQ(3, m.Count());
    CDealMap::Position it = m.Begin();
    EXPECT_EQ(c, it->second);
    EXPECT_EQ(a, (++it)->second);
    EXPECT_EQ(b, (++it)->second);
    EXPECT_EQ(b, m.Last()->second);
    CDealMap empty;
    // With nothing filed, Last gives End, so a caller has to compare the two before reading
    // through the position.
    EXPECT_TRUE(empty.End() == empty.Last());
}

TEST(DealMap, MovedEventStaysFiledButCopiesRefile)
{
    CDealMap m;
    auto a = Coupon(D(2013, 1, 1), D(2013, 7, 1));
    auto b = Coupon(D(2013, 7, 1), D(2014, 1, 1));
    m.Insert(a);
    m.Insert(b);
    // The handle reaches the very event the map holds, so this changes the date the event carries
    // without touching the key it is filed under.
    b->NominalEventDate = D(2013, 6, 1);
    // Filed under 1 January 2014 still, so nothing lies before 15 June 2013 here...
    EXPECT_TRUE(m.End() == m.FindPrevious(EVENT_COUPON, D(2013, 6, 15)));
    CDealMap copy;
    m.CopyEventsOfKind(copy, EVENT_COUPON, false);
    // ...but the copy files it under its new date.
    ASSERT_TRUE(copy.End() != copy.FindPrevious(EVENT_COUPON, D(2013, 6, 15)));
    EXPECT_EQ(b, copy.FindPrevious(EVENT_COUPON, D(2013, 6, 15))->second);
    // Events are shared, not cloned: what the copy hands out is the same event.
    b->Value = 7.0;
    EXPECT_EQ(7.0, copy.Begin()->second->Value);
    EXPECT_EQ(b.get(), copy.Begin()->second.get());
}

// Filed order is c1 (1 January 2013), fv (1 March), c2 (1 July), c3 (1 January 2014). The face
// value lies between two coupons, so a search that ignored the mask would give a wrong answer.
// GoogleTest builds a new fixture for each test, so a test may change these events freely.
class DealMapQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        c1 = Coupon(D(2012, 7, 1), D(2013, 1, 1));
        c2 = Coupon(D(2013, 1, 1), D(2013, 7, 1));
        c3 = Coupon(D(2013, 7, 1), D(2014, 1, 1));
        fv.reset(new CFaceValueEvent(D(2013, 3, 1), D(2013, 3, 1), 100.0));
        m.Insert(c1);
        m.Insert(fv);
        m.Insert(c2);
        m.Insert(c3);
    }
    CDealMap m;
    boost::shared_ptr<CCouponEvent> c1, c2, c3;
    boost::shared_ptr<CFaceValueEvent> fv;
};

TEST_F(DealMapQueries, FindPreviousAndNextAreStrict)
{
    // The search is for a date strictly before 1 July, so c2, filed on that day, is no answer. The
    // nearest event before it is fv, but that is no coupon, which leaves c1.
    EXPECT_EQ(c1, m.FindPrevious(EVENT_COUPON, D(2013, 7, 1))->second);
    EXPECT_EQ(c3, m.FindNext(EVENT_COUPON, D(2013, 7, 1))->second);
    EXPECT_EQ(m.End(), m.FindPrevious(EVENT_COUPON, D(2013, 1, 1)));
    EXPECT_EQ(m.End(), m.FindNext(EVENT_COUPON, D(2014, 1, 1)));
    EXPECT_EQ(fv, m.FindPrevious(EVENT_FACEVALUE, D(2014, 1, 1))->second);
    EXPECT_EQ(m.End(), m.FindNext(EVENT_RATE, D(2000, 1, 1)));
}

TEST_F(DealMapQueries, FindPreviousActual)
{
    // Only the actual date moves; c3 stays filed under 1 January 2014. Asked for 2 December, the
    // search finds c3, but for 1 December itself the strict comparison rejects it and c2, with its
    // actual date of 1 July, is the answer.
    c3->ActualEventDate = D(2013, 12, 1);
    EXPECT_EQ(c3, m.FindPreviousActual(EVENT_COUPON, D(2013, 12, 2))->second);
    EXPECT_EQ(c2, m.FindPreviousActual(EVENT_COUPON, D(2013, 12, 1))->second);
    CDealMap empty;
    EXPECT_TRUE(empty.End() == empty.FindPreviousActual(EVENT_COUPON, D(2013, 12, 1)));
    // The flag is set after the event was filed, so the count has to read it from the event at the
    // time of the call. The lambda does both steps in order within one expression.
    EXPECT_EQ(1, [&] { c2->Virtual = true; return m.CountVirtual(); }());
}

// The look-up answers what the walk back over the map answers, for dates asked in
// increasing order and out of it, with actual dates moved out of the map's order and
// one that compares with nothing.
TEST_F(DealMapQueries, ActualDateLookupFindsWhatFindPreviousActualFinds)
{
    // By actual date the coupons now run c3 (1 May), c2 (1 July), c1 (1 August), the reverse of
    // their filed order. The dates asked include each of these days and the day after it, so the
    // strict bound is tried from both sides.
    c1->ActualEventDate = D(2013, 8, 1);
    c3->ActualEventDate = D(2013, 5, 1);
    boost::shared_ptr<CCouponEvent> c4 = Coupon(D(2014, 1, 1), D(2014, 7, 1));
    // Comparisons with NaN are false, so this event is before no date and can never be an answer,
    // though it is filed last and a walk back meets it first.
    c4->ActualEventDate = CTamberDate(std::nan(""));
    m.Insert(c4);
    const CTamberDate asked[] = {D(2012, 1, 1), D(2013, 5, 1),  D(2013, 5, 2), D(2013, 7, 1), D(2013, 7, 2),
                                 D(2013, 8, 2), D(2014, 12, 1), D(2013, 6, 1), D(2012, 1, 1), D(2013, 8, 1)};
    const int32_t masks[] = {EVENT_COUPON, EVENT_FACEVALUE, EVENT_COUPON | EVENT_FACEVALUE, EVENT_RATESET};
    for (int32_t mask : masks) {
        CActualDateLookup lookup(m, mask);
        for (const CTamberDate& d : asked) {
            const CDealMap::Position walked = m.FindPreviousActual(mask, d);
            // The search reports a miss as End and the look-up as a null pointer, so the position
            // is turned into a pointer before the two are compared.
            const CDealMapEvent* expected = walked == m.End() ? nullptr : walked->second.get();
            EXPECT_EQ(expected, lookup.LastBefore(d)) << mask << " " << d.GetSerial();
        }
    }
    EXPECT_EQ(nullptr, CActualDateLookup(m, EVENT_COUPON).LastBefore(std::nan("")));
}

// A range of a kind the map holds none of is empty, its preceding event included,
// wherever it lies.
TEST_F(DealMapQueries, ARangeOfAKindTheMapLacksIsEmpty)
{
    m.Freeze();
    // One range lies among the events, one after them all, and one has no bounds but names two
    // absent kinds. In the second, a preceding event would turn up if the mask were not applied to
    // it as well.
    for (const TEventRange& r : {TEventRange::Between(D(2013, 1, 1), D(2013, 12, 31), EVENT_RATESET).WithPreceding(),
                                 TEventRange::Between(D(2020, 1, 1), D(2021, 1, 1), EVENT_RATESET).WithPreceding(),
                                 TEventRange::All(EVENT_RATESET | EVENT_RATE)}) {
        EXPECT_EQ(0u, m.CountIn(r));
        EXPECT_EQ(nullptr, m.First(r));
    }
    // The range is closed at its end, so it holds c2 (1 July 2013) and c3 (1 January 2014). The
    // last coupon before 1 February, c1, makes three.
    EXPECT_EQ(3u, m.CountIn(TEventRange::Between(D(2013, 2, 1), D(2014, 1, 1), EVENT_COUPON).WithPreceding()));
}

namespace {

// The expected dates stand in filed order. A preceding event therefore comes first in the list,
// because the extraction is itself a map and files it by its date.
struct RangeCase {
    const char* name;
    CTamberDate from, to;
    bool includePreceding, skipVirtual;
    std::vector<CTamberDate> expected;
};

} // namespace

TEST(DealMapExtract, RangesWithAndWithoutPrecedingEvent)
{
    CDealMap m;
    const CTamberDate dates[] = {D(2013, 4, 1), D(2013, 7, 1), D(2013, 10, 1), D(2014, 1, 1)};
    for (const CTamberDate& d : dates)
        m.Insert(Coupon(d.SubtractDays(91), d));
    // This lies inside several of the ranges but is no coupon. In the range from 2 July to 30
    // September it is the only event, so for the coupon mask that range is still empty and the
    // coupon of 1 July is taken as the preceding one.
    m.Insert(DealMapEventPtr(new CFaceValueEvent(D(2013, 8, 1), D(2013, 8, 1), 50.0)));
    const RangeCase cases[] = {
        {"preceding", D(2013, 7, 1), D(2013, 12, 31), true, false, {D(2013, 4, 1), D(2013, 7, 1), D(2013, 10, 1)}},
        {"plain", D(2013, 7, 1), D(2013, 12, 31), false, false, {D(2013, 7, 1), D(2013, 10, 1)}},
        {"empty range takes last before", D(2013, 7, 2), D(2013, 9, 30), true, false, {D(2013, 7, 1)}},
        {"empty range nothing before", D(2012, 1, 1), D(2013, 3, 1), true, false, {}},
        {"closed ends", D(2013, 4, 1), D(2013, 10, 1), false, false, {D(2013, 4, 1), D(2013, 7, 1), D(2013, 10, 1)}},
    };
    for (const RangeCase& c : cases) {
        const CDealMap out = m.ExtractRange(c.from, c.to, EVENT_COUPON, c.includePreceding, c.skipVirtual);
        std::vector<double> want;
        for (const CTamberDate& d : c.expected)
            want.push_back(d.GetSerial());
        EXPECT_EQ(want, FiledSerials(out)) << c.name;
        // The same range read as a walk must give the same events in the same order as the
        // extraction. The callback returns true to go on, and it copies the handle because the
        // reference it gets lasts only for the call.
        std::vector<ConstDealMapEventPtr> fast;
        m.ForEach(TEventRange::Between(c.from, c.to, EVENT_COUPON)
                      .WithPreceding(c.includePreceding)
                      .WithoutVirtual(c.skipVirtual),
                  [&fast](const ConstDealMapEventPtr& e) {
                      fast.push_back(e);
                      return true;
                  });
        // This has to stop the test on a mismatch, since the loop below indexes the vector by the
        // position in the map.
        ASSERT_EQ(static_cast<size_t>(out.Count()), fast.size()) << c.name;
        size_t i = 0;
        for (CDealMap::Position it = out.Begin(); it != out.End(); ++it, ++i)
            EXPECT_EQ(it->second, fast[i]) << c.name;
    }
}

TEST(DealMapExtract, SkipVirtualStillTakesVirtualPreceding)
{
    CDealMap m;
    auto a = Coupon(D(2013, 1, 1), D(2013, 4, 1));
    auto b = Coupon(D(2013, 4, 1), D(2013, 7, 1));
    auto c = Coupon(D(2013, 7, 1), D(2013, 10, 1));
    a->Virtual = true;
    b->Virtual = true;
    m.Insert(a);
    m.Insert(b);
    m.Insert(c);
    // Skipping applies to the events in the range but not to the preceding one. Coupon b, on 1
    // July, is in the range and virtual, so it is dropped; c is taken; and a, on 1 April, is the
    // last before the range and is taken although virtual.
    const CDealMap out = m.ExtractRange(D(2013, 7, 1), D(2013, 12, 31), EVENT_COUPON, true, true);
    EXPECT_EQ(2, out.Count());
    EXPECT_EQ(a, out.Begin()->second);
    EXPECT_EQ(c, out.Last()->second);
    // Each extraction is a new map, and leaves the one it reads as it was.
    const CDealMap one = m.ExtractRange(D(2013, 4, 1), D(2013, 4, 1), EVENT_COUPON, false, false);
    ASSERT_EQ(1, one.Count());
    EXPECT_EQ(a, one.Begin()->second);
    EXPECT_EQ(2, out.Count());
    EXPECT_EQ(3, m.Count());
}

TEST(DealMapExtract, ActualRangeJudgesActualDates)
{
    CDealMap m;
    auto a = Coupon(D(2013, 1, 1), D(2013, 6, 30));
    a->ActualEventDate = D(2013, 7, 1);
    auto b = Coupon(D(2013, 7, 1), D(2013, 12, 31));
    m.Insert(a);
    m.Insert(b);
    // Judged by nominal dates this range would be empty, as a is filed under 30 June and b under
    // 31 December. The actual date of a, 1 July, falls on the closed start of the range and brings
    // it in.
    const CDealMap out = m.ExtractActualRange(D(2013, 7, 1), D(2013, 7, 31), EVENT_COUPON, false, false);
    ASSERT_EQ(1, out.Count());
    EXPECT_EQ(a, out.Begin()->second);
}

namespace {

// Writes its name to a log in place of doing work, with G for generation and A for adjustment. It
// keeps a reference to the log and the bare name pointer, so both must outlive the behaviour. It
// accepts any instrument, which lets the test build with a null one.
class CRecordingBehaviour : public IDealMapBehaviour {
public:
    CRecordingBehaviour(const char* name, int32_t gen, int32_t adj, std::vector<std::string>& log)
        : m_Name(name), m_Gen(gen), m_Adj(adj), m_Log(log) {}
    int32_t GetGenerationPhase() const override { return m_Gen; }
    int32_t GetAdjustmentPhase() const override { return m_Adj; }
    bool SupportsInstrument(const boost::shared_ptr<IInstrument>&) const override { return true; }
    void GenerateEvents(CDealMap&, const boost::shared_ptr<IInstrument>&, const CTamberDate&, const CTamberDate&,
                        const CTamberDate&, const CTamberDate&) override { m_Log.push_back(std::string("G:") + m_Name); }
    void AdjustEvents(CDealMap&, const boost::shared_ptr<IInstrument>&, const CTamberDate&, const CTamberDate&,
                      const CTamberDate&, const CTamberDate&) override { m_Log.push_back(std::string("A:") + m_Name); }

private:
    const char* m_Name;
    int32_t m_Gen, m_Adj;
    std::vector<std::string>& m_Log;
};

} // namespace

TEST(DealMapFactory, PhasesOrderTheSweeps)
{
    std::vector<std::string> log;
    CDealMapFactory f;
    // Generation runs through the whole set before adjustment begins. Coupons generate in phase 1,
    // then rateset and facevalue share phase 8 and keep the order they were added in. Adjustment
    // goes by phases 1, 4 and 8: facevalue, coupons, rateset. Phase 3 belongs to no sweep, so the
    // last behaviour logs nothing.
    f.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRecordingBehaviour("rateset", 8, 8, log)));
    f.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRecordingBehaviour("coupons", 1, 4, log)));
    f.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRecordingBehaviour("facevalue", 8, 1, log)));
    f.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRecordingBehaviour("never", 3, 3, log)));
    f.BuildDealMap(D(2013, 1, 1), D(2013, 1, 1), D(2013, 1, 1), D(2014, 1, 1), boost::shared_ptr<IInstrument>());
    const std::vector<std::string> expected = {"G:coupons", "G:rateset", "G:facevalue",
                                               "A:facevalue", "A:coupons", "A:rateset"};
    EXPECT_EQ(expected, log);
    EXPECT_EQ(4, f.BehaviourCount());
    EXPECT_THROW(f.GetBehaviour(4), CInvalidIndexError);
    // A negative index gives the first behaviour and does not count back from the end. With no
    // behaviours there is no first one, so even -1 throws.
    EXPECT_EQ(f.GetBehaviour(0), f.GetBehaviour(-3));
    EXPECT_THROW(CDealMapFactory().GetBehaviour(-1), CInvalidIndexError);
    // The more specific error must also be catchable as the common base class, with its code
    // intact. That the call throws at all has been checked above.
    try {
        f.GetBehaviour(4);
    } catch (const CTamberError& e) {
        EXPECT_EQ(11, e.GetCode());
    }
}

// ---- cached blocks

TEST(CachingAllocator, FreedBlocksAreReusedAndLargeOnesBypassTheCache)
{
    typedef std::array<char, 40> TBlock;  // the 48-byte class
    qvfw::TCachingAllocator<TBlock> alloc;
    const std::size_t before = qvfw::CachedBlockCount(sizeof(TBlock));
    TBlock* a = alloc.allocate(1);
    TBlock* b = alloc.allocate(1);
    alloc.deallocate(a, 1);
    alloc.deallocate(b, 1);
    EXPECT_EQ(before + 2, qvfw::CachedBlockCount(sizeof(TBlock)));
    // Last freed, first reused.
    EXPECT_EQ(b, alloc.allocate(1));
    EXPECT_EQ(a, alloc.allocate(1));
    EXPECT_EQ(before, qvfw::CachedBlockCount(sizeof(TBlock)));
    alloc.deallocate(a, 1);
    alloc.deallocate(b, 1);
    // Sizes share a class only within 16 bytes.
    EXPECT_EQ(before + 2, qvfw::CachedBlockCount(33));
    EXPECT_EQ(before + 2, qvfw::CachedBlockCount(48));
    qvfw::TCachingAllocator<std::array<char, 600>> big;
    std::array<char, 600>* p = big.allocate(1);
    big.deallocate(p, 1);
    // Sizes without a class, here one that is too large and zero, report no cached blocks.
    EXPECT_EQ(0u, qvfw::CachedBlockCount(600));
    EXPECT_EQ(0u, qvfw::CachedBlockCount(0));
    qvfw::TCachingAllocator<double> many;
    // A double takes eight bytes, so a quarter of the largest size_t asks for about twice what
    // size_t can hold. The count has to be refused before the multiplication wraps round to some
    // other size.
    EXPECT_THROW(many.allocate(static_cast<std::size_t>(-1) / 4), std::bad_array_new_length);
}

TEST(CachingAllocator, AThreadThatOnlyFreesKeepsTheBlockForReuse)
{
    typedef std::array<char, 40> TBlock;
    qvfw::TCachingAllocator<TBlock> alloc;
    TBlock* a = alloc.allocate(1);
    // Blocks are counted for the calling thread, so the count is taken inside the thread. A new
    // thread starts with an empty cache, which makes the expected number exactly one, and the join
    // orders the write to this variable before the read.
    std::size_t kept = 0;
    std::thread other([&] {
        alloc.deallocate(a, 1);
        kept = qvfw::CachedBlockCount(sizeof(TBlock));
    });
    other.join();
    EXPECT_EQ(1u, kept);
}

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer a cached block is poisoned while it waits, and a reused one only
// as far as it was asked for: a use after free or a write past the size is reported.
TEST(CachingAllocator, CachedBlocksArePoisonedUnderTheSanitizer)
{
    typedef std::array<char, 40> TBlock;  // the 48-byte class
    qvfw::TCachingAllocator<TBlock> alloc;
    TBlock* a = alloc.allocate(1);
    EXPECT_FALSE(__asan_address_is_poisoned(a->data() + 39));
    alloc.deallocate(a, 1);
    // Only the state of the address is asked for here; the freed bytes themselves are not read.
    EXPECT_TRUE(__asan_address_is_poisoned(a->data()));
    EXPECT_TRUE(__asan_address_is_poisoned(a->data() + 39));
    TBlock* b = alloc.allocate(1);
    // The checks below are about a reused block, so they mean something only if the cache handed
    // back the same one.
    ASSERT_EQ(a, b);
    EXPECT_FALSE(__asan_address_is_poisoned(b->data()));
    EXPECT_FALSE(__asan_address_is_poisoned(b->data() + 39));
    // Byte 40 is the first past the requested size but still inside the 48-byte block. Unless it
    // is poisoned, a write just past the array would go unnoticed.
    EXPECT_TRUE(__asan_address_is_poisoned(b->data() + 40));
    alloc.deallocate(b, 1);
}
#endif

TEST(CachingAllocator, EventsOutliveTheirMapAndMayBeFreedOnAnotherThread)
{
    std::vector<ConstDealMapEventPtr> kept;
    {
        CDealMap m;
        for (int32_t i = 0; i < 200; ++i) {
            boost::shared_ptr<CCouponEvent> c =
                qvfw::MakeEvent<CCouponEvent>(D(2013, 1, 1).AddDays(i), D(2013, 7, 1).AddDays(i));
            c->Value = i;
            // Moving the handle in leaves the map as the only owner, so after the block ends the
            // events live through the handles in kept alone.
            m.Insert(DealMapEventPtr(std::move(c)));
        }
        m.ForEach(TEventRange::Between(D(2013, 7, 1), D(2014, 1, 1), EVENT_COUPON), [&kept](const ConstDealMapEventPtr& e) {
            kept.push_back(e);
            return true;
        });
    }
    // The days from 1 July 2013 to 1 January 2014 number 31+31+30+31+30+31 = 184. With both ends
    // included, the events 0 to 184 are taken, which makes 185.
    ASSERT_EQ(185u, kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(static_cast<double>(i), kept[i]->Value);
        EXPECT_EQ(EVENT_COUPON, kept[i]->GetEventType());
    }
    // Blocks made here, freed there; that thread's cache goes back to free as it ends.
    std::thread other([&kept] {
        CDealMap m;
        for (const ConstDealMapEventPtr& e : kept)
            m.Insert(boost::const_pointer_cast<CDealMapEvent>(e));
        // The local map still holds the events at this point. They are freed when it goes out of
        // scope, on this thread and not on the one that made them. The main thread touches kept
        // again only after the join, so the two never use it at once.
        kept.clear();
    });
    other.join();
    EXPECT_TRUE(kept.empty());
    // This thread's blocks still serve new maps.
    CDealMap again;
    again.Insert(DealMapEventPtr(qvfw::MakeEvent<CRateEvent>(D(2013, 1, 1), D(2013, 1, 1), 0.05)));
    EXPECT_EQ(0.05, again.Begin()->second->Value);
}

namespace {

// An event that counts how many of its kind are alive, so that a test sees each one
// destroyed exactly once.
struct TCountedEvent : CRateEvent {
    // One counter serves the whole program, so the tests that read it set it to zero first.
    static int Alive;
    TCountedEvent(const CTamberDate& d, double value) : CRateEvent(d, d, value) { ++Alive; }
    ~TCountedEvent() override { --Alive; }
};
int TCountedEvent::Alive = 0;

// Throws from its constructor when asked to.
struct TFailingEvent : CRateEvent {
    // The base part is complete when the body throws, so the language destroys it again, but the
    // destructor of this type does not run. The store must not treat such a slot as holding an
    // event.
    explicit TFailingEvent(bool fail) : CRateEvent(CTamberDate(41275.0), CTamberDate(41275.0), 0.0)
    {
        if (fail)
            throw std::runtime_error("refused");
    }
};

} // namespace

TEST(EventStore, EventsLiveWhileAnyHandleDoesAndAreDestroyedOnce)
{
    TCountedEvent::Alive = 0;
    std::vector<ConstDealMapEventPtr> kept;
    {
        CDealMap m;
        // Enough events for several of the store's blocks.
        for (int32_t i = 0; i < 1000; ++i)
            m.File(m.MakeEvent<TCountedEvent>(D(2013, 1, 1).AddDays(i), static_cast<double>(i)));
        EXPECT_EQ(1000, TCountedEvent::Alive);
        // Copying the map shares its events and builds none, so the count stays at 1000 until the
        // copy makes one of its own.
        CDealMap copy(m);
        // A copy lays into a store of its own; its new event goes with the copy.
        copy.File(copy.MakeEvent<TCountedEvent>(D(2016, 1, 1), -1.0));
        EXPECT_EQ(1001, TCountedEvent::Alive);
        const CDealMap part = m.ExtractRange(D(2014, 1, 1), D(2014, 1, 10), EVENT_RATE, false, false);
        part.ForEach(TEventRange::All(EVENT_RATE), [&kept](const ConstDealMapEventPtr& e) {
            kept.push_back(e);
            return true;
        });
    }
    // The map, its copy and the extraction are gone; the events kept are still whole,
    // and every other event of their store with them.
    ASSERT_EQ(10u, kept.size());
    // Ten handles keep all 1000 events of the first store alive, since the store goes as a whole.
    // The event numbered 1001 lay in the copy's store, to which no handle is left, so it is
    // already destroyed.
    EXPECT_EQ(1000, TCountedEvent::Alive);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(D(2014, 1, 1).AddDays(static_cast<int32_t>(i)).GetSerial(), kept[i]->NominalEventDate.GetSerial());
    // These were the last handles to the store, so dropping them destroys its 1000 events, not
    // just the ten.
    kept.clear();
    EXPECT_EQ(0, TCountedEvent::Alive);
}

TEST(EventStore, AConstructorThatThrowsLeavesTheStoreWhole)
{
    TCountedEvent::Alive = 0;
    {
        CDealMap m;
        m.File(m.MakeEvent<TCountedEvent>(D(2013, 1, 1), 1.0));
        // The exception leaves MakeEvent before anything is filed. The two calls after it show
        // that the store can still lay events, and the count of three covers only what was filed.
        EXPECT_THROW(m.MakeEvent<TFailingEvent>(true), std::runtime_error);
        m.File(m.MakeEvent<TFailingEvent>(false));
        m.File(m.MakeEvent<TCountedEvent>(D(2013, 1, 3), 3.0));
        EXPECT_EQ(3, m.Count());
        // Only two of the three filed events are of the counted type. Reaching zero after the
        // block shows that the failed slot did not upset the destruction of its neighbours.
        EXPECT_EQ(2, TCountedEvent::Alive);
    }
    EXPECT_EQ(0, TCountedEvent::Alive);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(EventStore, PoisonsWhatNoEventHolds)
{
    CDealMap m;
    const boost::shared_ptr<CRateEvent> e = m.MakeEvent<CRateEvent>(D(2013, 1, 1), D(2013, 1, 1), 0.05);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(e.get());
    // The first and last bytes of the event must be open, and the bytes just outside on either
    // side closed, so an overrun by a single byte is caught.
    EXPECT_FALSE(__asan_address_is_poisoned(bytes));
    EXPECT_FALSE(__asan_address_is_poisoned(bytes + sizeof(CRateEvent) - 1));
    // The slot's own record before it, and the room after it, are not the event's.
    EXPECT_TRUE(__asan_address_is_poisoned(bytes - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(bytes + sizeof(CRateEvent)));
}
#endif

// ---- range readings against the general extraction

namespace {

// What the extractions file, worked the plain way: the events of the mask in the
// map's order, judged by the dates they were filed under or by their actual dates.
std::vector<ConstDealMapEventPtr> ReferenceExtract(const CDealMap& m, double from, double to, int32_t mask,
                                                   bool includePreceding, bool skipVirtual, bool actual)
{
    // Holds only events of the mask, so the loops below need no test of the kind, and their first
    // and last positions are those of matching events.
    CDealMap temp;
    for (CDealMap::Position it = m.Begin(); it != m.End(); ++it)
        if (EventMatches(*it->second, mask)) {
            // Filed under the date it was filed under in m.
            const DealMapEventPtr e = boost::const_pointer_cast<CDealMapEvent>(it->second);
            // Insert files an event under the nominal date it carries, so a moved event would land
            // in a new place. Its old key is lent to it for the call and the real date put back at
            // once, since the event is shared with m and with other maps.
            const CTamberDate nominal = e->NominalEventDate;
            e->NominalEventDate = it->first;
            temp.Insert(e);
            e->NominalEventDate = nominal;
        }
    auto date = [actual](const TFiledEvent& e) {
        return actual ? e.second->ActualEventDate.GetSerial() : e.first.GetSerial();
    };
    std::vector<ConstDealMapEventPtr> out;
    CDealMap::Position firstTaken = temp.End();
    for (CDealMap::Position it = temp.Begin(); it != temp.End(); ++it) {
        const double d = date(*it);
        // Ends the walk at the first event past the range, also when judging by actual dates,
        // which need not rise along the map; events behind it are then not looked at. A NaN end
        // never ends the walk, as the comparison is false, and a NaN start takes nothing.
        if (d > to)
            break;
        if (d >= from && !(skipVirtual && it->second->Virtual)) {
            if (firstTaken == temp.End())
                firstTaken = it;
            out.push_back(it->second);
        }
    }
    if (!includePreceding)
        return out;
    if (firstTaken != temp.End()) {
        // Goes back from the first event taken to the nearest one filed before the start, by its
        // key even when actual dates are in use. Virtual events are not passed over here. The test
        // for Begin comes before the step back, since a position must not move ahead of the first.
        for (CDealMap::Position it = firstTaken;; --it) {
            if (it->first.GetSerial() < from) {
                // The preceding event goes to the back of the result although it is earlier in the
                // map. Callers either file the result into a map or move the last element to the
                // front.
                out.push_back(it->second);
                break;
            }
            if (it == temp.Begin())
                break;
        }
        return out;
    }
    // Nothing was taken, so the last event in map order whose date lies before the start is used,
    // by whichever date the caller chose. The loop runs to the end because actual dates may fall
    // again after rising.
    CDealMap::Position preceding = temp.End();
    for (CDealMap::Position it = temp.Begin(); it != temp.End(); ++it)
        if (date(*it) < from)
            preceding = it;
    if (preceding != temp.End())
        out.push_back(preceding->second);
    return out;
}

} // namespace

namespace {

struct TScanCase {
    const char* name;
    double from, to;
    int32_t mask;
    bool skipVirtual;
};

// The handles are compared by the pointer they hold, so two such lists are equal only if they name
// the same event objects in the same order, not just equal dates or values.
std::vector<ConstDealMapEventPtr> Events(const CDealMap& m)
{
    std::vector<ConstDealMapEventPtr> out;
    for (CDealMap::Position it = m.Begin(); it != m.End(); ++it)
        out.push_back(it->second);
    return out;
}

// The events a walk of the range takes, in the map's order: the preceding one first.
std::vector<ConstDealMapEventPtr> Extracted(const CDealMap& m, const TScanCase& c, bool includePreceding)
{
    std::vector<ConstDealMapEventPtr> in = ReferenceExtract(m, c.from, c.to, c.mask, false, c.skipVirtual, false);
    if (!includePreceding)
        return in;
    // With a preceding event the second list is one longer and has that event at its back, so it
    // is moved to the front, where a forward walk meets it. Equal lengths mean that nothing lies
    // before the range.
    std::vector<ConstDealMapEventPtr> with = ReferenceExtract(m, c.from, c.to, c.mask, true, c.skipVirtual, false);
    if (with.size() > in.size())
        in.insert(in.begin(), with.back());
    return in;
}

TEventRange RangeOf(const TScanCase& c, bool preceding)
{
    return TEventRange::Between(CTamberDate(c.from), CTamberDate(c.to), c.mask)
        .WithPreceding(preceding)
        .WithoutVirtual(c.skipVirtual);
}

// Holds each way of reading a range against the reference: backward, counted, forward, first only,
// and stopped early. The label and the case name go into the failure message, since the same cases
// run on several maps.
void CheckReadings(const CDealMap& m, const std::vector<TScanCase>& cases, const char* where)
{
    for (const TScanCase& c : cases) {
        const std::vector<ConstDealMapEventPtr> want = Extracted(m, c, false);
        std::vector<ConstDealMapEventPtr> backward;
        m.ForEachBackward(RangeOf(c, false), [&backward](const ConstDealMapEventPtr& e) {
            // Each event goes in at the front, which turns the backward walk round so that it can
            // be compared with the forward list.
            backward.insert(backward.begin(), e);
            return true;
        });
        EXPECT_EQ(want, backward) << where << ": " << c.name;
        EXPECT_EQ(want.size(), m.CountIn(RangeOf(c, false))) << where << ": " << c.name;
        EXPECT_EQ(Extracted(m, c, true).size(), m.CountIn(RangeOf(c, true))) << where << ": " << c.name;
        // Forward, with and without the event in force at the start, in full and
        // stopping at the first.
        for (const bool preceding : {false, true}) {
            const std::vector<ConstDealMapEventPtr> wanted = Extracted(m, c, preceding);
            std::vector<ConstDealMapEventPtr> forward;
            m.ForEach(RangeOf(c, preceding), [&forward](const ConstDealMapEventPtr& e) {
                forward.push_back(e);
                return true;
            });
            EXPECT_EQ(wanted, forward) << where << ": " << c.name << (preceding ? ", preceding" : "");
            EXPECT_EQ(wanted.empty() ? nullptr : wanted.front().get(), m.First(RangeOf(c, preceding)))
                << where << ": " << c.name << (preceding ? ", preceding" : "");
        }
        // Stopping early hands over the last event first (the reference lasts only
        // for the call).
        ConstDealMapEventPtr last;
        m.ForEachBackward(RangeOf(c, false), [&last](const ConstDealMapEventPtr& e) {
            last = e;
            return false;
        });
        // For an empty range the callback never runs and the handle stays null, which is what the
        // expected side gives too.
        EXPECT_EQ(want.empty() ? ConstDealMapEventPtr() : want.back(), last) << where << ": " << c.name;
    }
}

// The map as the factory leaves it: nothing more filed, the order fixed.
CDealMap FrozenCopy(const CDealMap& m)
{
    // The map passed in stays open, but its events are shared with the frozen copy, so a date
    // moved through either is seen in both.
    CDealMap frozen = m;
    frozen.Freeze();
    return frozen;
}

} // namespace

TEST(DealMapWalk, ForwardBackwardAndCountsMatchTheExtraction)
{
    CDealMap m;
    const double jan = D(2013, 1, 1).GetSerial();
    // Coupon k is filed at jan + 91(k+1), so the eight stand at 91, 182 and so on up to 728. Those
    // with k of 0, 3 and 6 are virtual, and k of 4 adds a twin at 455.
    for (int32_t k = 0; k < 8; ++k) {
        auto c = Coupon(CTamberDate(jan + 91.0 * k), CTamberDate(jan + 91.0 * (k + 1)));
        c->Virtual = k % 3 == 0;
        m.Insert(c);
        if (k == 4)  // two coupons under one date keep their order
            m.Insert(Coupon(CTamberDate(jan + 91.0 * k + 10), CTamberDate(jan + 91.0 * (k + 1))));
    }
    m.Insert(DealMapEventPtr(new CFaceValueEvent(CTamberDate(jan + 200), CTamberDate(jan + 200), 50.0)));
    // Shares jan + 273 with coupon 2 and is filed after it, which gives a tie between events of
    // different kinds.
    m.Insert(DealMapEventPtr(new CFaceValueEvent(CTamberDate(jan + 91.0 * 3), CTamberDate(jan + 91.0 * 3), 40.0)));
    const double nan = std::nan("");
    // With closed ends, 91 to 455 holds six coupons, as 455 has two. In the range 274 to 275
    // nothing lies, and the preceding event is the face value of 40: it and coupon 2 are both
    // filed at 273, and the later filed of the two wins.
    const std::vector<TScanCase> cases = {
        {"all coupons", jan - 1000, jan + 10000, EVENT_COUPON, false},
        {"all, no virtual", jan - 1000, jan + 10000, EVENT_COUPON, true},
        {"closed ends", jan + 91, jan + 91 * 5, EVENT_COUPON, false},
        {"equal keys at the end", jan + 91, jan + 91 * 5, EVENT_COUPON | EVENT_FACEVALUE, true},
        {"face values", jan, jan + 91 * 8, EVENT_FACEVALUE, false},
        {"one day", jan + 91 * 3, jan + 91 * 3, EVENT_COUPON | EVENT_FACEVALUE, false},
        {"between events", jan + 92, jan + 100, EVENT_COUPON, false},
        {"inverted", jan + 91 * 6, jan + 91, EVENT_COUPON, false},
        {"before all", jan - 1000, jan - 1, EVENT_COUPON, false},
        {"after all", jan + 5000, jan + 6000, EVENT_COUPON, false},
        {"no kind", jan - 1000, jan + 10000, EVENT_RATE, false},
        {"start compares with nothing", nan, jan + 10000, EVENT_COUPON, false},
        {"end compares with nothing", jan + 91 * 2, nan, EVENT_COUPON, false},
        {"starts on equal keys", jan + 91 * 3, jan + 91 * 4, EVENT_COUPON | EVENT_FACEVALUE, false},
        {"preceding is virtual", jan + 1, jan + 91 * 2, EVENT_COUPON, true},
        {"empty between equal keys", jan + 91 * 3 + 1, jan + 91 * 3 + 2, EVENT_COUPON | EVENT_FACEVALUE, true},
    };
    CheckReadings(m, cases, "open");
    CheckReadings(FrozenCopy(m), cases, "frozen");
    // The map has one order, the dates its events were filed under: an event whose
    // nominal date its maker moves afterwards is still read where it was filed, open or
    // frozen, and a copy files it under its new date.
    boost::const_pointer_cast<CDealMapEvent>(m.Last()->second)->NominalEventDate = CTamberDate(jan + 50);
    CheckReadings(m, cases, "moved");
    CheckReadings(FrozenCopy(m), cases, "moved, frozen");
    CDealMap refiled;
    m.CopyEventsOfKind(refiled, ~0, false);
    CheckReadings(refiled, cases, "moved, copied");
    CheckReadings(CDealMap(), cases, "empty");
    CheckReadings(FrozenCopy(CDealMap()), cases, "empty, frozen");
}

TEST(DealMapWalk, AFrozenMapRefusesFilingAndKeepsItsOrder)
{
    CDealMap m;
    auto a = Coupon(D(2013, 1, 1), D(2013, 7, 1));
    auto b = Coupon(D(2013, 7, 1), D(2014, 1, 1));
    m.Insert(b);
    m.Insert(a);
    // Now b carries a date before that of a, yet its key is still 1 January 2014. Any later
    // sorting by the carried dates would swap the two, which the checks below would show.
    b->NominalEventDate = D(2013, 6, 1);
    m.Freeze();
    EXPECT_TRUE(m.IsFrozen());
    EXPECT_THROW(m.Insert(Coupon(D(2014, 1, 1), D(2014, 7, 1))), CProgramFlowError);
    EXPECT_THROW(m.File(Coupon(D(2014, 1, 1), D(2014, 7, 1))), CProgramFlowError);
    // The filed order stays, and the walk takes the events in it; a copy files the
    // moved one under its new date.
    ASSERT_EQ(2, m.Count());
    EXPECT_EQ(a, m.Begin()->second);
    EXPECT_EQ(b, m.Last()->second);
    std::vector<ConstDealMapEventPtr> walked;
    m.ForEach(TEventRange::All(EVENT_COUPON), [&walked](const ConstDealMapEventPtr& e) {
        walked.push_back(e);
        return true;
    });
    EXPECT_EQ((std::vector<ConstDealMapEventPtr>{a, b}), walked);
    CDealMap refiled;
    m.CopyEventsOfKind(refiled, EVENT_COUPON, false);
    EXPECT_EQ((std::vector<ConstDealMapEventPtr>{b, a}), Events(refiled));
    // A copy is frozen too, and shares the events.
    const CDealMap copy = m;
    // Copying does not reopen a frozen map. To file the events afresh they have to be copied into
    // a new map, as done above.
    EXPECT_TRUE(copy.IsFrozen());
    EXPECT_EQ(a, copy.Begin()->second);
}

namespace {

std::vector<ConstDealMapEventPtr> Filed(const CDealMap& m)
{
    std::vector<ConstDealMapEventPtr> out;
    for (CDealMap::Position it = m.Begin(); it != m.End(); ++it)
        out.push_back(it->second);
    return out;
}

} // namespace

TEST(DealMapExtract, ExtractionsMatchThePlainWalkOfTheFiledOrder)
{
    CDealMap m;
    const double jan = D(2013, 1, 1).GetSerial();
    // Actual dates out of nominal order, holidays pushing some past the next coupon.
    const double shifts[] = {0, 3, 95, -2, 0, 120, 1, 0};
    for (int32_t k = 0; k < 8; ++k) {
        auto c = Coupon(CTamberDate(jan + 91.0 * k), CTamberDate(jan + 91.0 * (k + 1)));
        c->ActualEventDate = CTamberDate(jan + 91.0 * (k + 1) + shifts[k]);
        c->Virtual = k == 1 || k == 6;
        m.Insert(c);
    }
    m.Insert(DealMapEventPtr(new CFaceValueEvent(CTamberDate(jan + 300), CTamberDate(jan + 300), 50.0)));
    struct TCase { double from, to; int32_t mask; };
    const TCase cases[] = {
        {jan - 100, jan + 5000, EVENT_COUPON}, {jan + 182, jan + 400, EVENT_COUPON},
        {jan + 183, jan + 300, EVENT_COUPON | EVENT_FACEVALUE}, {jan + 500, jan + 600, EVENT_COUPON},
        {jan - 100, jan, EVENT_COUPON}, {jan + 900, jan + 1000, EVENT_COUPON}, {jan + 300, jan + 300, EVENT_FACEVALUE},
        {jan + 400, jan + 200, EVENT_COUPON}, {jan, jan + 5000, EVENT_RATE},
    };
    // The same events again, one of them moved after filing, which leaves it where it
    // was filed (events are shared by copies, so these are new ones).
    CDealMap moved;
    for (CDealMap::Position it = m.Begin(); it != m.End(); ++it) {
        // The copy is made by concrete type, as copying through the base would lose the fields of
        // the derived event. This map holds only coupons and face values, so whatever is not a
        // coupon can be cast to the other; a further kind here would need its own branch.
        const CCouponEvent* c = dynamic_cast<const CCouponEvent*>(it->second.get());
        moved.Insert(c ? DealMapEventPtr(new CCouponEvent(*c))
                       : DealMapEventPtr(new CFaceValueEvent(*static_cast<const CFaceValueEvent*>(it->second.get()))));
    }
    boost::const_pointer_cast<CDealMapEvent>(moved.Last()->second)->NominalEventDate = CTamberDate(jan + 100);
    const CDealMap frozen = FrozenCopy(m), frozenMoved = FrozenCopy(moved);
    for (const CDealMap* map : std::vector<const CDealMap*>{&m, &frozen, &moved, &frozenMoved})
        for (const TCase& c : cases)
            for (int flags = 0; flags < 8; ++flags) {
                // The three bits of flags run through all eight combinations. For example, 5 asks
                // for the preceding event and actual dates without skipping virtual events.
                const bool preceding = flags & 1, skip = flags & 2, actual = flags & 4;
                const CDealMap out =
                    actual ? map->ExtractActualRange(CTamberDate(c.from), CTamberDate(c.to), c.mask, preceding, skip)
                           : map->ExtractRange(CTamberDate(c.from), CTamberDate(c.to), c.mask, preceding, skip);
                // Filing the reference list into a map puts the preceding event, which comes last
                // in the list, into its order by date. It also files the moved coupon under the
                // date it carries now, jan + 100, and the extraction must show the same order.
                CDealMap want;
                for (const ConstDealMapEventPtr& e :
                     ReferenceExtract(*map, c.from, c.to, c.mask, preceding, skip, actual))
                    want.Insert(boost::const_pointer_cast<CDealMapEvent>(e));
                EXPECT_EQ(Filed(want), Filed(out)) << c.from - jan << ".." << c.to - jan << " flags " << flags;
            }
}

namespace {

// Ways to change a coupon of a sealed map through a map that reaches it.
void ThroughTheMapItself(const CDealMap& m, const CCouponEvent& e) { const_cast<CDealMap&>(m).Edit(e).Value = 99.0; }

// The extraction is a temporary map, but it shares its events with the source. A write that got
// through would stay in the sealed map after the extraction is gone.
void ThroughAnExtraction(const CDealMap& m, const CCouponEvent& e)
{
    m.ExtractRange(D(2013, 1, 1), D(2014, 1, 1), EVENT_COUPON, false, false).Edit(e).Value = 99.0;
}

void ThroughAnExtractionByActualDates(const CDealMap& m, const CCouponEvent& e)
{
    m.ExtractActualRange(D(2013, 1, 1), D(2014, 1, 1), EVENT_COUPON, true, true).Edit(e).Value = 99.0;
}

void ThroughAMapTheEventsWereCopiedInto(const CDealMap& m, const CCouponEvent& e)
{
    // This map is neither frozen nor sealed, so a refusal can only come from its not having made
    // the event it holds.
    CDealMap open;
    m.CopyEventsOfKind(open, EVENT_COUPON, false);
    open.Edit(e).Value = 99.0;
}

void ThroughACopy(const CDealMap& m, const CCouponEvent& e) { CDealMap(m).Edit(e).Value = 99.0; }

void ThroughAnotherOpenMap(const CDealMap&, const CCouponEvent& e)
{
    CDealMap open;
    // Gives the open map an event of its own of the same kind. Edit must therefore look at which
    // event it is handed, and not merely at whether the map has made any.
    open.File(open.MakeEvent<CCouponEvent>(D(2015, 1, 1), D(2015, 7, 1)));
    open.Edit(e).Value = -1.0;
}

void ThroughAnOpenMapItWasFiledInto(const CDealMap& m, const CCouponEvent& e)
{
    CDealMap open;
    // Files the same event that the route is asked to change, so the open map does hold it. Filing
    // gives a place in the order but no right to edit.
    open.File(boost::const_pointer_cast<CDealMapEvent>(m.Begin()->second));
    open.Edit(e).Value = -1.0;
}

}  // namespace

// A sealed map's events stay as the build left them whichever map reaches them: an
// extraction of the sealed map is sealed too, and a map the events were copied into, or
// any other open map, did not lay them. The map's own Edit is the control: it changes
// its event until the map is sealed.
TEST(DealMapSeal, NoRouteChangesASealedMapsEvents)
{
    CDealMap sealed;
    sealed.File(sealed.MakeEvent<CCouponEvent>(D(2013, 1, 1), D(2013, 7, 1)));
    sealed.File(sealed.MakeEvent<CCouponEvent>(D(2013, 7, 1), D(2014, 1, 1)));
    sealed.Freeze();
    const CCouponEvent& first = static_cast<const CCouponEvent&>(sealed.At(0));
    // Freezing fixes the order and stops filing, but the map may still edit its own events until
    // it is sealed. The routes write 99 or -1, so 2.5 afterwards proves that nothing was written.
    sealed.Edit(first).Value = 2.5;
    sealed.Seal();

    struct TRoute {
        const char* Name;
        void (*Change)(const CDealMap&, const CCouponEvent&);
    };
    const TRoute routes[] = {
        {"the sealed map itself", ThroughTheMapItself},
        {"an extraction", ThroughAnExtraction},
        {"an extraction by actual dates", ThroughAnExtractionByActualDates},
        {"a map the events were copied into", ThroughAMapTheEventsWereCopiedInto},
        {"a copy of the map", ThroughACopy},
        {"another open map", ThroughAnotherOpenMap},
        {"another open map it was filed into", ThroughAnOpenMapItWasFiledInto},
    };
    for (const TRoute& r : routes) {
        // Both checks are needed: a route that wrote the value first and threw afterwards would
        // pass this one and fail the next.
        EXPECT_THROW(r.Change(sealed, first), CProgramFlowError) << r.Name;
        EXPECT_EQ(2.5, first.Value) << r.Name;
    }
}

// An extraction is frozen and sealed as its source is, and an open map's own events stay
// its to change.
TEST(DealMapSeal, AnExtractionKeepsItsSourcesState)
{
    CDealMap m;
    m.File(m.MakeEvent<CRateEvent>(D(2013, 1, 1), D(2013, 1, 1), 0.05));
    m.File(m.MakeEvent<CRateEvent>(D(2013, 2, 1), D(2013, 2, 1), 0.06));
    const auto extract = [](const CDealMap& source) {
        return source.ExtractRange(D(2013, 1, 1), D(2013, 3, 1), EVENT_RATE, false, false);
    };
    CDealMap open = extract(m);
    EXPECT_FALSE(open.IsFrozen());
    open.File(open.MakeEvent<CRateEvent>(D(2013, 3, 1), D(2013, 3, 1), 0.07));
    // The two extracted events take places 0 and 1, so the new one of 1 March is at 2. The
    // extraction made that event itself, which is why it may edit it.
    open.Edit(static_cast<const CRateEvent&>(open.At(2))).Value = 0.08;
    EXPECT_EQ(0.08, open.At(2).Value);
    // That an extraction shares this event does not take away the right of the map that made it to
    // change it.
    m.Edit(static_cast<const CRateEvent&>(m.At(0))).Value = 0.04;
    m.Freeze();
    // The state is that of the source when the extraction is made: taken after Freeze but before
    // Seal, it is frozen and not sealed.
    CDealMap frozen = extract(m);
    EXPECT_TRUE(frozen.IsFrozen());
    EXPECT_FALSE(frozen.IsSealed());
    EXPECT_THROW(frozen.File(frozen.MakeEvent<CRateEvent>(D(2013, 3, 1), D(2013, 3, 1), 0.07)), CProgramFlowError);
    m.Seal();
    EXPECT_TRUE(extract(m).IsSealed());
    EXPECT_EQ(0.04, m.At(0).Value);
}
