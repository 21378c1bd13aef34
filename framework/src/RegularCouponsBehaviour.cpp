#include "framework/RegularCouponsBehaviour.h"
#include "framework/CouponAmountCalculators.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "ScheduleDatesList.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <iterator>
#include <memory>

using namespace qvfw;

namespace {

const char* const kSource = "RegularCouponsBehaviour";

CTamberDate Whole(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

const CCouponEvent* AsCoupon(const ConstDealMapEventPtr& e) { return static_cast<const CCouponEvent*>(e.get()); }
const CCouponEvent* AsCoupon(const CDealMapEvent* e) { return static_cast<const CCouponEvent*>(e); }

// Whether the convention is plain and leaves every date as it is.
bool LeavesDates(const IBusinessDayConvention& c) { return c.AsPlain() && c.GetCode() == BDC_NoAdjustment; }

// Leaving dates as they are depends on nothing but the date (neither holidays nor week
// days), so two such conventions move every date alike. Two plain ones of the same
// rule move every date alike when they read the same holiday set and week days.
bool MoveDatesAlike(const IBusinessDayConvention& a, const IBusinessDayConvention& b)
{
    if (!a.AsPlain() || !b.AsPlain() || a.GetCode() != b.GetCode())
        return false;
    if (LeavesDates(a))
        return true;
    return a.Holidays().get() == b.Holidays().get() && a.WeekDays() == b.WeekDays();
}

// The convention applied to a whole day. Leaving dates as they are gives back a whole
// day of the calendar as Whole builds it, so that call is skipped; a day outside the
// calendar still goes to the convention, which raises its error.
CTamberDate AdjustedWhole(const IBusinessDayConvention& convention, bool leavesDates, int32_t serial)
{
    if (leavesDates && serial >= CTamberDate::MinSerial && serial < CTamberDate::MaxSerial + 1.0)
        return Whole(serial);
    return convention.GetAdjustedBusinessDay(Whole(serial));
}

// A regular coupon's figures as the adjustment sweep puts them: the amount is scaled by
// the factor at payment after its percentage of the face value is taken.
void PutCouponFigures(CCouponEvent& e, const TCouponFigures& figures, double amountFactor)
{
    e.RateUsed = figures.Rate;
    e.Percentage = PercentageOfFace(figures.Amount, figures.FaceValue);
    e.Value = figures.Amount * amountFactor;
}

// The instrument's coupon-amount calculator, which every amount needs.
const ICouponAmountCalculator& AmountCalculatorOf(const TInstrumentTerms& t)
{
    RequireTerm<IHasCouponAmountCalculator>(t, TInstrumentTerms::HAS_COUPON_CALCULATOR, kSource);
    if (!t.CouponAmountCalculator)
        throw MakeUnsupportedInterfaceError<ICouponAmountCalculator>(kSource);
    return *t.CouponAmountCalculator;
}

// The first stub's adjustment runs until its coupon date has passed.
bool FirstStubInPlay(const TInstrumentTerms& t, const CTamberDate& valueDate)
{
    return t.FirstStub && WholeDay(valueDate) <= WholeDay(t.FirstCouponDate);
}

} // namespace

RegularCouponsParameters::RegularCouponsParameters(bool notionalEvents)
    : AccrualDaysByBasis(true), NotionalEvents(notionalEvents), InitialRateEvent(true), InitialFaceValueEvent(true),
      BuildForward(false), BusinessDayConvention(boost::make_shared<CBDC_No_Adjustment>()),
      AmountFactor(boost::make_shared<CRate>(1.0))
{
}

RegularCouponsParameters& RegularCouponsParameters::WithoutBuildForward()
{
    BuildForward = false;
    return *this;
}

RegularCouponsParameters& RegularCouponsParameters::WithoutInitialRateEvent()
{
    InitialRateEvent = false;
    return *this;
}

RegularCouponsParameters& RegularCouponsParameters::WithoutInitialFaceValueEvent()
{
    InitialFaceValueEvent = false;
    return *this;
}

RegularCouponsParameters& RegularCouponsParameters::WithBusinessDayConvention(
    const boost::shared_ptr<IBusinessDayConvention>& bdc)
{
    if (!bdc)
        throw CInvalidParameterError("Error - the business day convention cannot be empty", kSource);
    BusinessDayConvention = bdc;
    return *this;
}

RegularCouponsParameters& RegularCouponsParameters::WithRate(const boost::shared_ptr<IRate>& factor)
{
    if (!factor)
        throw CInvalidParameterError("Error - the amount factor cannot be empty", kSource);
    AmountFactor = factor;
    return *this;
}

CRegularCouponsBehaviour::CRegularCouponsBehaviour(const RegularCouponsParameters& p)
    : BuildForward(p.BuildForward), m_AccrualDaysByBasis(p.AccrualDaysByBasis), m_InitialRateEvent(p.InitialRateEvent),
      m_InitialFaceValueEvent(p.InitialFaceValueEvent), m_NotionalEvents(p.NotionalEvents),
      m_AmountFactor(p.AmountFactor), m_BDC(p.BusinessDayConvention)
{
    if (!m_AmountFactor || !m_BDC)
        throw CInvalidParameterError("Error - the coupon parameters are incomplete", kSource);
}

void CRegularCouponsBehaviour::SetBusinessDayConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc)
{
    if (!bdc)
        throw CInvalidParameterError("Error - the business day convention cannot be empty", kSource);
    m_BDC = bdc;
}

bool CRegularCouponsBehaviour::SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const
{
    if (!instrument)
        return false;
    const CTermsView t(instrument.get());
    return t->Offers(TInstrumentTerms::HAS_BASIC_BOND | TInstrumentTerms::HAS_END_OF_MONTH | TInstrumentTerms::HAS_BUILD_FORWARD |
                     TInstrumentTerms::HAS_COUPON_CALCULATOR);
}

CRegularCouponsBehaviour::TAccrualCount CRegularCouponsBehaviour::AccrualCountOf(const TInstrumentTerms& bond)
{
    return TAccrualCount{*bond.AccrualBasis, *bond.CouponFrequency,
                         bond.CouponAmountCalculator && bond.CouponAmountCalculator->PaysEqualCoupons(bond)};
}

CCouponEvent* CRegularCouponsBehaviour::MakeCouponEvent(CDealMap& map, const TAccrualCount& count, int32_t start,
                                                       int32_t end, const IBusinessDayConvention& convention) const
{
    boost::shared_ptr<CCouponEvent> e = NewCouponEvent(map, count, start, end, m_BDC->GetAdjustedBusinessDay(Whole(start)),
                                                       m_BDC->GetAdjustedBusinessDay(Whole(end)), convention,
                                                       PaysOnAccrualEnd(convention));
    CCouponEvent* coupon = e.get();
    map.File(std::move(e));
    return coupon;
}

boost::shared_ptr<CCouponEvent> CRegularCouponsBehaviour::MakeUnfiledCouponEvent(CDealMap& map,
                                                                                 const TAccrualCount& count,
                                                                                 int32_t start, int32_t end,
                                                                                 const IBusinessDayConvention& convention) const
{
    return NewCouponEvent(map, count, start, end, m_BDC->GetAdjustedBusinessDay(Whole(start)),
                          m_BDC->GetAdjustedBusinessDay(Whole(end)), convention, PaysOnAccrualEnd(convention));
}

bool CRegularCouponsBehaviour::PaysOnAccrualEnd(const IBusinessDayConvention& convention) const
{
    return &convention == m_BDC.get() || MoveDatesAlike(convention, *m_BDC);
}

boost::shared_ptr<CCouponEvent> CRegularCouponsBehaviour::NewCouponEvent(CDealMap& map, const TAccrualCount& count,
                                                                         int32_t start, int32_t end,
                                                                         const CTamberDate& accrualStart,
                                                                         const CTamberDate& accrualEnd,
                                                                         const IBusinessDayConvention& convention,
                                                                         bool paysOnAccrualEnd) const
{
    boost::shared_ptr<CCouponEvent> e = map.MakeEvent<CCouponEvent>(Whole(start), Whole(end));
    CCouponEvent* coupon = e.get();
    coupon->AccrualStartDate = accrualStart;
    coupon->AccrualEndDate = accrualEnd;
    if (!m_AccrualDaysByBasis)
        coupon->AccrualDays = SerialOf(coupon->AccrualEndDate) - SerialOf(coupon->AccrualStartDate);
    else if (count.ShareOfYear)
        coupon->AccrualDays = count.Basis.DaysInPeriod(coupon->AccrualStartDate, coupon->AccrualEndDate, count.Frequency);
    else
        coupon->AccrualDays = count.Basis.DaysBetween(coupon->AccrualStartDate, coupon->AccrualEndDate);
    // The nominal date is the end: under the behaviour's own convention, or one that
    // moves dates exactly as it does, it is already adjusted.
    coupon->ActualEventDate =
        paysOnAccrualEnd ? accrualEnd : convention.GetAdjustedBusinessDay(coupon->NominalEventDate);
    return e;
}

void CRegularCouponsBehaviour::MakeStartRateEvent(CDealMap& map, double rate, const CTamberDate& date) const
{
    map.File(map.MakeEvent<CRateEvent>(date, date, rate));
}

void CRegularCouponsBehaviour::MakeFaceValueEvent(CDealMap& map, const TInstrumentTerms& bond, double faceValue,
                                                  const CTamberDate& date, bool startForm) const
{
    boost::shared_ptr<CFaceValueEvent> e = map.MakeEvent<CFaceValueEvent>(date, date, m_NotionalEvents);
    e->Value = startForm ? faceValue : 0.0;
    e->Change = startForm ? faceValue : -faceValue;
    e->ActualEventDate = bond.BusinessDayConvention->GetAdjustedBusinessDay(date);
    map.File(std::move(e));
}

void CRegularCouponsBehaviour::GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                              const CTamberDate& valueDate, const CTamberDate&,
                                              const CTamberDate& periodStartDate, const CTamberDate&)
{
    const CTermsView terms(instrument.get());
    const TInstrumentTerms& bond = *terms;
    RequireTerm<IBasicBond>(bond, TInstrumentTerms::HAS_BASIC_BOND, kSource);
    RequireTerm<IHasAdjustCouponsToEndOfMonth>(bond, TInstrumentTerms::HAS_END_OF_MONTH, kSource);
    RequireTerm<IHasBuildForward>(bond, TInstrumentTerms::HAS_BUILD_FORWARD, kSource);
    const bool endOfMonth = bond.AdjustCouponsToEndOfMonth;
    // The behaviour's own flag builds forward whatever the instrument says.
    const bool forward = BuildForward || bond.BuildForward;

    const int32_t D = WholeDay(bond.DatedDate);
    const int32_t C = WholeDay(bond.FirstCouponDate);
    const int32_t P = WholeDay(bond.PenultimateCouponDate);
    const int32_t M = WholeDay(bond.MaturityDate);
    const bool firstStub = bond.FirstStub;
    const bool lastStub = bond.LastStub;
    // Coupon dates on a calendar with no business day over the whole life would all move
    // onto the one day past it.
    CheckScheduleHasBusinessDay(*m_BDC, D, M, kSource);
    if (bond.BusinessDayConvention)
        CheckScheduleHasBusinessDay(*bond.BusinessDayConvention, D, M, kSource);

    int32_t W = std::min(WholeDay(valueDate), WholeDay(periodStartDate));
    if (lastStub && W >= P)
        W = P - 1;
    const boost::shared_ptr<IPeriodFrequency>& frequency = bond.CouponFrequency;
    std::vector<int32_t> schedule;
    GenerateCouponDateList(schedule, W, D, C, P, M, forward, firstStub, lastStub, endOfMonth, frequency,
                           bond.ScheduleWalk);

    // Regular periods from A to Z.
    const int32_t A = C != 0 ? C : D;
    const int32_t Z = P != 0 ? P : M;
    const bool zInSchedule = std::binary_search(schedule.begin(), schedule.end(), Z);
    const boost::shared_ptr<IBusinessDayConvention>& bdc = bond.BusinessDayConvention;
    const boost::shared_ptr<IBusinessDayConvention>& maturityBdc = bond.MaturityBDC;
    const TAccrualCount count = AccrualCountOf(bond);
    std::vector<int32_t>::const_iterator it = std::lower_bound(schedule.begin(), schedule.end(), A);
    // A first coupon date on the penultimate one (or a life shorter than one period built
    // forward, whose penultimate date is the dated date) leaves no regular period: the
    // dates after Z are the last stub's quasi dates, laid by the stub alone.
    if (A < Z && it != schedule.end() && std::next(it) != schedule.end()) {
        // A period's adjusted end is the next period's adjusted start: adjust each date once.
        const bool leavesDates = LeavesDates(*m_BDC);
        // Whether a payment date is the accrual end, asked once per convention.
        const bool paysOnEnd = PaysOnAccrualEnd(*bdc);
        // Dates that adjust onto one business day make one period: a period whose
        // adjusted dates coincide is not laid, the period before runs to the last of
        // those dates (so Friday's daily coupon accrues to Monday and the week-end
        // lays none), and the nominal dates stay contiguous.
        const auto isLast = [&](std::vector<int32_t>::const_iterator at) { return zInSchedule && *at == Z; };
        CTamberDate accrualStart = AdjustedWhole(*m_BDC, leavesDates, *it);
        std::vector<int32_t>::const_iterator next = std::next(it);
        CTamberDate accrualEnd = AdjustedWhole(*m_BDC, leavesDates, *next);
        while (true) {
            // The end moves on through the dates adjusting onto the same day.
            CTamberDate following;
            std::vector<int32_t>::const_iterator after = std::next(next);
            while (!isLast(next) && after != schedule.end()) {
                following = AdjustedWhole(*m_BDC, leavesDates, *after);
                if (WholeDay(following) != WholeDay(accrualEnd) && WholeDay(accrualEnd) != WholeDay(accrualStart))
                    break;
                next = after;
                accrualEnd = following;
                ++after;
            }
            const bool last = isLast(next);
            const bool atMaturity = last && *next >= M;
            const IBusinessDayConvention& conv = atMaturity ? *maturityBdc : *bdc;
            map.File(NewCouponEvent(map, count, *it, *next, accrualStart, accrualEnd, conv,
                                    atMaturity ? PaysOnAccrualEnd(conv) : paysOnEnd));
            if (last || after == schedule.end())
                break;
            it = next;
            next = after;
            accrualStart = accrualEnd;
            accrualEnd = following;
        }
    }

    const CTamberDate dated = bond.DatedDate;
    if (C != 0 && WholeDay(valueDate) <= C) {
        GenerateFirstStub(map, bond, schedule);
    } else {
        if (m_InitialFaceValueEvent)
            MakeFaceValueEvent(map, bond, bond.FaceValue, dated, true);
        if (m_InitialRateEvent)
            MakeStartRateEvent(map, bond.CouponRate, dated);
    }
    // The final coupon of a last stub ends at maturity; it is filed there after the
    // repayment unless its quasi period also ended there.
    DealMapEventPtr finalCoupon;
    if (P != 0)
        finalCoupon = GenerateLastStub(map, bond, schedule);
    MakeFaceValueEvent(map, bond, bond.FaceValue, bond.MaturityDate, false);
    if (finalCoupon)
        map.File(std::move(finalCoupon));
}

void CRegularCouponsBehaviour::GenerateFirstStub(CDealMap& map, const TInstrumentTerms& bond,
                                                 const std::vector<int32_t>& schedule) const
{
    const int32_t C = WholeDay(bond.FirstCouponDate);
    const boost::shared_ptr<IBusinessDayConvention>& bdc = bond.BusinessDayConvention;
    const TAccrualCount count = AccrualCountOf(bond);
    std::vector<int32_t>::const_iterator it = std::lower_bound(schedule.begin(), schedule.end(), C);
    if (it == schedule.end() || *it != C || it == schedule.begin())
        return;
    // Laid back from the first coupon date: the first one laid is the real first coupon,
    // the periods before it are quasi-coupon periods folded into it.
    CCouponEvent* real = nullptr;
    CCouponEvent* earliest = nullptr;
    while (it != schedule.begin()) {
        std::vector<int32_t>::const_iterator earlier = std::prev(it);
        earliest = MakeCouponEvent(map, count, *earlier, *it, *bdc);
        earliest->Virtual = true;
        if (!real)
            real = earliest;
        it = earlier;
    }
    earliest->StartDate = bond.DatedDate;
    earliest->ActualDays = SerialOf(earliest->EndDate) - SerialOf(earliest->StartDate);
    // The stub accrues from the dated date as every other coupon date is adjusted, where
    // a first period laid from the dated date would start.
    earliest->StubStartDate = m_BDC->GetAdjustedBusinessDay(bond.DatedDate);
    if (m_InitialRateEvent)
        MakeStartRateEvent(map, bond.CouponRate, earliest->AccrualStartDate);
    if (m_InitialFaceValueEvent)
        MakeFaceValueEvent(map, bond, bond.FaceValue, earliest->AccrualStartDate, true);
    real->Virtual = false;
}

DealMapEventPtr CRegularCouponsBehaviour::GenerateLastStub(CDealMap& map, const TInstrumentTerms& bond,
                                                           const std::vector<int32_t>& schedule) const
{
    const int32_t P = WholeDay(bond.PenultimateCouponDate);
    const CTamberDate M = bond.MaturityDate;
    const boost::shared_ptr<IBusinessDayConvention>& bdc = bond.BusinessDayConvention;
    const TAccrualCount count = AccrualCountOf(bond);
    std::vector<int32_t>::const_iterator it = std::lower_bound(schedule.begin(), schedule.end(), P);
    if (it == schedule.end() || *it != P)
        return DealMapEventPtr();
    // The quasi-coupon periods from the penultimate date are filed as they are laid; the
    // last, the real final coupon, ends at maturity and is dated there before it is
    // filed, after the repayment at maturity.
    boost::shared_ptr<CCouponEvent> last;
    for (std::vector<int32_t>::const_iterator next = std::next(it); next != schedule.end(); ++it, ++next) {
        if (last)
            map.File(last);
        last = MakeUnfiledCouponEvent(map, count, *it, *next, *bdc);
        last->Virtual = true;
    }
    if (!last)
        return DealMapEventPtr();
    // A short stub whose adjusted start is the adjusted maturity (the last regular date of a
    // forward schedule moved onto it) holds no day: it is not a period, and the period
    // before, which accrues to that same day, is the final one.
    const CTamberDate accrualEnd = m_BDC->GetAdjustedBusinessDay(M);
    if (WholeDay(last->StartDate) == P && WholeDay(last->AccrualStartDate) >= WholeDay(accrualEnd))
        return DealMapEventPtr();
    const bool quasiEndAtMaturity = SerialOf(last->NominalEventDate) == SerialOf(M);
    last->EndDate = M;
    last->NominalEventDate = M;
    CTamberDate actual = bond.MaturityBDC->GetAdjustedBusinessDay(M);
    if (SerialOf(actual) > SerialOf(M))
        actual = M;
    last->ActualEventDate = actual;
    // The stub accrues to maturity as a final regular period does: to the maturity date
    // as the coupons' convention adjusts it.
    last->DiscountDate = accrualEnd;
    last->Virtual = false;
    last->ActualDays = SerialOf(last->EndDate) - SerialOf(last->StartDate);
    if (quasiEndAtMaturity) {
        map.File(std::move(last));
        return DealMapEventPtr();
    }
    return last;
}

void CRegularCouponsBehaviour::AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                            const CTamberDate& valueDate, const CTamberDate&, const CTamberDate&,
                                            const CTamberDate&)
{
    const CTermsView terms(instrument.get());
    const TInstrumentTerms& bond = *terms;
    RequireTerm<IBasicBond>(bond, TInstrumentTerms::HAS_BASIC_BOND, kSource);
    const ICouponAmountCalculator& calc = AmountCalculatorOf(bond);
    // The plan of a frozen map stays with it for the valuations; a map still open may
    // yet change, so its plan serves only this sweep.
    const std::shared_ptr<TValuationPlan> built = std::make_shared<TValuationPlan>();
    built->TermsRevision = bond.Revision;
    TCouponPlan& plan = built->Coupons;
    Plan(map, bond, calc, plan);
    plan.Complete = !StubInPlay(bond, valueDate);
    PutAmounts(map, bond, calc, plan);
    if (FirstStubInPlay(bond, valueDate))
        AdjustFirstStub(map, bond, calc);
    if (bond.LastStub)
        AdjustLastStub(map, bond, calc);
    if (map.IsFrozen()) {
        built->FaceValues = TActualDateIndex(map, EVENT_FACEVALUE);
        PlanPayments(map, *built);
        map.SetPlan(built);
    }
}

void CRegularCouponsBehaviour::PlanPayments(const CDealMap& map, TValuationPlan& plan)
{
    // The coupons' dates are complete once the stubs are adjusted.
    CActualDateLookup faceValues(map, EVENT_FACEVALUE, &plan.FaceValues);
    plan.Payments.reserve(plan.Coupons.Coupons.size() + 2);
    map.ForEach(TEventRange::All(EVENT_COUPON), [&](std::size_t at, const ConstDealMapEventPtr& e) {
        const double paid = e->ActualEventDate.GetSerial();
        plan.Payments.push_back(TValuationPlan::TPayment{
            static_cast<uint32_t>(at), e->Virtual, map.FiledDate(at), paid,
            faceValues.LastBefore(static_cast<double>(WholeDay(e->ActualEventDate) + 1))});
        return true;
    });
}

bool CRegularCouponsBehaviour::StubInPlay(const TInstrumentTerms& bond, const CTamberDate& valueDate) const
{
    return FirstStubInPlay(bond, valueDate) || bond.LastStub;
}

void CRegularCouponsBehaviour::Plan(const CDealMap& map, const TInstrumentTerms& bond, const ICouponAmountCalculator& calc,
                                    TCouponPlan& plan) const
{
    // In the map's order; a customised coupon keeps its value.
    std::vector<uint32_t> coupons;
    coupons.reserve(static_cast<std::size_t>(map.Count()));
    map.ForEach(TEventRange::All(EVENT_COUPON), [&coupons](std::size_t at, const ConstDealMapEventPtr& e) {
        if (!e->Customised)
            coupons.push_back(static_cast<uint32_t>(at));
        return true;
    });
    calc.PlanAmounts(bond, map, coupons, plan);
    // What each amount is scaled by at its payment depends on nothing a valuation changes.
    for (TCouponPlan::TCoupon& c : plan.Coupons)
        c.AmountFactor = m_AmountFactor->Rate(map.At(c.Event).ActualEventDate);
}

void CRegularCouponsBehaviour::PutAmounts(CDealMap& map, const TInstrumentTerms& bond, const ICouponAmountCalculator& calc,
                                          const TCouponPlan& plan) const
{
    std::vector<TCouponFigures> figures;
    calc.PlannedAmounts(bond, map, plan, TCouponMarket(), figures);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const TCouponPlan::TCoupon& c = plan.Coupons[i];
        CCouponEvent& e = map.Edit(static_cast<const CCouponEvent&>(map.At(c.Event)));
        PutCouponFigures(e, figures[i], c.AmountFactor);
    }
}

void CRegularCouponsBehaviour::AdjustFirstStub(CDealMap& map, const TInstrumentTerms& bond,
                                               const ICouponAmountCalculator& calc) const
{
    CDealMap::Position pos = map.FindPrevious(EVENT_COUPON, bond.FirstCouponDate.AddDays(1));
    if (pos == map.End())
        return;
    CCouponEvent& e = map.Edit(*AsCoupon(pos->second));
    const CTamberDate dated = bond.DatedDate;
    double rate = 0.0, face = 0.0, amount;
    if (WholeDay(e.StartDate) == WholeDay(dated)) {
        amount = calc.ShortFirstAmount(bond, map, e, rate, face);
    } else {
        CCouponEvent& v = map.Edit(*AsCoupon(map.First(TEventRange::All(EVENT_COUPON))));
        double vRate = 0.0, vFace = 0.0;
        v.Value = calc.ShortFirstAmount(bond, map, v, vRate, vFace);
        v.RateUsed = vRate;
        v.StartDate = dated;
        v.ActualDays = SerialOf(v.EndDate) - SerialOf(v.StartDate);
        v.Percentage = PercentageOfFace(v.Value, vFace);
        amount = calc.LongFirstAmount(bond, map, e, rate, face);
    }
    e.Value = amount;
    e.RateUsed = rate;
    e.StartDate = dated;
    e.ActualDays = SerialOf(e.EndDate) - SerialOf(e.StartDate);
    e.Percentage = PercentageOfFace(amount, face);
    e.Value *= m_AmountFactor->Rate(e.ActualEventDate);
}

void CRegularCouponsBehaviour::AdjustLastStub(CDealMap& map, const TInstrumentTerms& bond,
                                              const ICouponAmountCalculator& calc) const
{
    const CTamberDate P = bond.PenultimateCouponDate;
    const CTamberDate M = bond.MaturityDate;
    CDealMap::Position pos = map.FindPrevious(EVENT_COUPON, M.AddDays(1));
    // No coupon ends at maturity when the stub held no day: nothing to adjust.
    if (pos == map.End() || WholeDay(pos->second->NominalEventDate) != WholeDay(M))
        return;
    CCouponEvent& e = map.Edit(*AsCoupon(pos->second));
    const bool shortStub = WholeDay(e.StartDate) == WholeDay(P);
    if (!shortStub) {
        CDealMap::Position vp = map.FindNext(EVENT_COUPON, P);
        if (vp != map.End()) {
            CCouponEvent& v = map.Edit(*AsCoupon(vp->second));
            double vRate = 0.0, vFace = 0.0;
            v.Value = calc.Amount(bond, map, v, vRate, vFace);
            v.RateUsed = vRate;
            v.ActualDays = SerialOf(v.EndDate) - SerialOf(v.StartDate);
            v.Percentage = PercentageOfFace(v.Value, vFace);
        }
    }
    // The last stub's generation already dated it at maturity; the rest of its dates
    // are completed here.
    e.StartDate = P;
    e.EndDate = M;
    e.ActualEventDate = bond.MaturityBDC->GetAdjustedBusinessDay(e.NominalEventDate);
    e.ActualDays = SerialOf(e.EndDate) - SerialOf(e.StartDate);
    e.DiscountDate = m_BDC->GetAdjustedBusinessDay(M);
    double rate = 0.0, face = 0.0;
    const double amount = shortStub ? calc.ShortLastAmount(bond, map, e, rate, face)
                                    : calc.LongLastAmount(bond, map, e, rate, face);
    e.Value = amount;
    e.RateUsed = rate;
    e.Percentage = PercentageOfFace(amount, face);
    e.Value *= m_AmountFactor->Rate(e.ActualEventDate);
}
