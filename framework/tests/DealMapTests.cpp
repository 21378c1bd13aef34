#include <gtest/gtest.h>

#include "framework/DealMap.h"

namespace {

CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

boost::shared_ptr<CCouponEvent> Coupon(const CTamberDate& start, const CTamberDate& end)
{
    return boost::shared_ptr<CCouponEvent>(new CCouponEvent(start, end));
}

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
    const std::string base =
        "StartDate: (Date) { 2013/01/15 } EndDate: (Date) { 2013/01/15 } NominalEventDate: (Date) { 2013/01/15 }"
        " ActualEventDate: (Date) { 2013/01/15 } Value: (double) { 100.0000 } Virtual: (bool) { false }"
        " Customised: (bool) { false }";
    EXPECT_EQ(base + " Percentage Change: (double) { 0.0000 } Change: (double) { 0.0000 } Notional: (bool) { true }",
              f.DebugText());
    CRateEvent r(D(2013, 1, 15), D(2013, 1, 15), 100.0);
    EXPECT_EQ(base, r.DebugText());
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
    EXPECT_TRUE(EventMatches(c, 5));
    EXPECT_TRUE(EventMatches(rs, 5));
    EXPECT_FALSE(EventMatches(r, 5));
    EXPECT_FALSE(EventMatches(f, 5));
}

TEST(DealMap, EqualKeysKeepInsertionOrderAndEarlierDatesComeFirst)
{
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
    EXPECT_TRUE(empty.End() == empty.Last());
}

TEST(DealMap, MovedEventStaysFiledButCopiesRefile)
{
    CDealMap m;
    auto a = Coupon(D(2013, 1, 1), D(2013, 7, 1));
    auto b = Coupon(D(2013, 7, 1), D(2014, 1, 1));
    m.Insert(a);
    m.Insert(b);
    b->NominalEventDate = D(2013, 6, 1);
    // Filed under 1 January 2014 still, so nothing lies before 15 June 2013 here...
    EXPECT_TRUE(m.End() == m.FindPrevious(EVENT_COUPON, D(2013, 6, 15)));
    CDealMap copy;
    m.CopyEventsOfKind(copy, EVENT_COUPON, false);
    // ...but the copy files it under its new date.
    ASSERT_TRUE(copy.End() != copy.FindPrevious(EVENT_COUPON, D(2013, 6, 15)));
    EXPECT_EQ(b, copy.FindPrevious(EVENT_COUPON, D(2013, 6, 15))->second);
    // Events are shared, not cloned.
    copy.Begin()->second->Value = 7.0;
    EXPECT_EQ(7.0, b->Value);
}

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
    EXPECT_EQ(c1, m.FindPrevious(EVENT_COUPON, D(2013, 7, 1))->second);
    EXPECT_EQ(c3, m.FindNext(EVENT_COUPON, D(2013, 7, 1))->second);
    EXPECT_EQ(m.End(), m.FindPrevious(EVENT_COUPON, D(2013, 1, 1)));
    EXPECT_EQ(m.End(), m.FindNext(EVENT_COUPON, D(2014, 1, 1)));
    EXPECT_EQ(fv, m.FindPrevious(EVENT_FACEVALUE, D(2014, 1, 1))->second);
    EXPECT_EQ(m.End(), m.FindNext(EVENT_RATE, D(2000, 1, 1)));
}

TEST_F(DealMapQueries, FindPreviousActual)
{
    c3->ActualEventDate = D(2013, 12, 1);
    EXPECT_EQ(c3, m.FindPreviousActual(EVENT_COUPON, D(2013, 12, 2))->second);
    EXPECT_EQ(c2, m.FindPreviousActual(EVENT_COUPON, D(2013, 12, 1))->second);
    CDealMap empty;
    EXPECT_TRUE(empty.End() == empty.FindPreviousActual(EVENT_COUPON, D(2013, 12, 1)));
    EXPECT_EQ(1, [&] { c2->Virtual = true; return m.CountVirtual(); }());
}

namespace {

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
    m.Insert(DealMapEventPtr(new CFaceValueEvent(D(2013, 8, 1), D(2013, 8, 1), 50.0)));
    const RangeCase cases[] = {
        {"preceding", D(2013, 7, 1), D(2013, 12, 31), true, false, {D(2013, 4, 1), D(2013, 7, 1), D(2013, 10, 1)}},
        {"plain", D(2013, 7, 1), D(2013, 12, 31), false, false, {D(2013, 7, 1), D(2013, 10, 1)}},
        {"empty range takes last before", D(2013, 7, 2), D(2013, 9, 30), true, false, {D(2013, 7, 1)}},
        {"empty range nothing before", D(2012, 1, 1), D(2013, 3, 1), true, false, {}},
        {"closed ends", D(2013, 4, 1), D(2013, 10, 1), false, false, {D(2013, 4, 1), D(2013, 7, 1), D(2013, 10, 1)}},
    };
    for (const RangeCase& c : cases) {
        CDealMap out;
        m.ExtractRange(out, c.from, c.to, EVENT_COUPON, c.includePreceding, c.skipVirtual);
        std::vector<double> want;
        for (const CTamberDate& d : c.expected)
            want.push_back(d.GetSerial());
        EXPECT_EQ(want, FiledSerials(out)) << c.name;
        std::vector<DealMapEventPtr> fast;
        m.ExtractRangeEvents(fast, c.from, c.to, EVENT_COUPON, c.includePreceding, c.skipVirtual);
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
    CDealMap out;
    m.ExtractRange(out, D(2013, 7, 1), D(2013, 12, 31), EVENT_COUPON, true, true);
    EXPECT_EQ(2, out.Count());
    EXPECT_EQ(a, out.Begin()->second);
    EXPECT_EQ(c, out.Last()->second);
    // Output is added to, not cleared.
    m.ExtractRange(out, D(2013, 4, 1), D(2013, 4, 1), EVENT_COUPON, false, false);
    EXPECT_EQ(3, out.Count());
}

TEST(DealMapExtract, ActualRangeJudgesActualDates)
{
    CDealMap m;
    auto a = Coupon(D(2013, 1, 1), D(2013, 6, 30));
    a->ActualEventDate = D(2013, 7, 1);
    auto b = Coupon(D(2013, 7, 1), D(2013, 12, 31));
    m.Insert(a);
    m.Insert(b);
    CDealMap out;
    m.ExtractActualRange(out, D(2013, 7, 1), D(2013, 7, 31), EVENT_COUPON, false, false);
    ASSERT_EQ(1, out.Count());
    EXPECT_EQ(a, out.Begin()->second);
}

namespace {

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
    EXPECT_EQ(f.GetBehaviour(0), f.GetBehaviour(-3));
    EXPECT_THROW(CDealMapFactory().GetBehaviour(-1), CInvalidIndexError);
    try {
        f.GetBehaviour(4);
    } catch (const CTamberError& e) {
        EXPECT_EQ(11, e.GetCode());
    }
}
