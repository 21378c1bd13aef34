#include "framework/RegularCouponsBehaviour.h"
#include "framework/Bond.h"
#include "framework/CouponAmountCalculators.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "ScheduleDatesList.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <iterator>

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

template <class TInterface>
TInterface* TermsOf(IInstrument* instrument)
{
    return RequireInterface<TInterface>(instrument, kSource);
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

double PercentageOf(double amount, double face) { return face != 0.0 ? amount / face * 100.0 : 0.0; }

// A regular coupon's figures as the adjustment sweep puts them, whichever path
// worked them out: the amount is scaled by the factor at payment after its
// percentage of the face value is taken.
void PutFigures(CCouponEvent& e, double rate, double amount, double face, const IRate& amountFactor)
{
    e.RateUsed = rate;
    e.Percentage = PercentageOf(amount, face);
    e.Value = amount * amountFactor.Rate(e.ActualEventDate);
}

// The instrument's coupon-amount calculator, which every amount needs.
CouponAmountCalculatorPtr AmountCalculatorOf(IInstrument* instrument)
{
    const CouponAmountCalculatorPtr calc =
        TermsOf<IHasCouponAmountCalculator>(instrument)->GetCouponAmountCalculator();
    if (!calc)
        throw MakeUnsupportedInterfaceError<ICouponAmountCalculator>(kSource);
    return calc;
}

// The first stub's adjustment runs until its coupon date has passed.
bool FirstStubInPlay(IBasicBond& bond, const CTamberDate& valueDate)
{
    return bond.HasFirstStub() && WholeDay(valueDate) <= WholeDay(bond.GetFirstCouponDate());
}

} // namespace

RegularCouponsParameters::RegularCouponsParameters(bool notionalEvents)
    : AccrualDaysByBasis(true), NotionalEvents(notionalEvents), InitialRateEvent(true), InitialFaceValueEvent(true),
      BusinessDayConvention(boost::make_shared<CBDC_No_Adjustment>()), AmountFactor(boost::make_shared<CRate>(1.0))
{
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
    : m_AccrualDaysByBasis(p.AccrualDaysByBasis), m_InitialRateEvent(p.InitialRateEvent),
      m_InitialFaceValueEvent(p.InitialFaceValueEvent), m_NotionalEvents(p.NotionalEvents),
      m_AmountFactor(p.AmountFactor), m_BDC(p.BusinessDayConvention)
{
    if (!m_AmountFactor || !m_BDC)
        throw CInvalidParameterError("Error - the coupon parameters are incomplete", kSource);
}

bool CRegularCouponsBehaviour::SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const
{
    IInstrument* i = instrument.get();
    return i && dynamic_cast<IBasicBond*>(i) && dynamic_cast<IHasAdjustCouponsToEndOfMonth*>(i) &&
           dynamic_cast<IHasBuildForward*>(i) && dynamic_cast<IHasCouponAmountCalculator*>(i);
}

CCouponEvent* CRegularCouponsBehaviour::MakeCouponEvent(CDealMap& map, const IDaysBasis& accrualBasis,
                                                       const IPeriodFrequency& frequency, int32_t start, int32_t end,
                                                       const IBusinessDayConvention& convention) const
{
    boost::shared_ptr<CCouponEvent> e = MakeCouponEvent(accrualBasis, frequency, start, end, convention);
    CCouponEvent* coupon = e.get();
    map.File(std::move(e));
    return coupon;
}

boost::shared_ptr<CCouponEvent> CRegularCouponsBehaviour::MakeCouponEvent(const IDaysBasis& accrualBasis,
                                                                         const IPeriodFrequency& frequency,
                                                                         int32_t start, int32_t end,
                                                                         const IBusinessDayConvention& convention) const
{
    return NewCouponEvent(accrualBasis, frequency, start, end, m_BDC->GetAdjustedBusinessDay(Whole(start)),
                          m_BDC->GetAdjustedBusinessDay(Whole(end)), convention, PaysOnAccrualEnd(convention));
}

bool CRegularCouponsBehaviour::PaysOnAccrualEnd(const IBusinessDayConvention& convention) const
{
    return &convention == m_BDC.get() || MoveDatesAlike(convention, *m_BDC);
}

boost::shared_ptr<CCouponEvent> CRegularCouponsBehaviour::NewCouponEvent(
    const IDaysBasis& accrualBasis, const IPeriodFrequency& frequency, int32_t start, int32_t end,
    const CTamberDate& accrualStart, const CTamberDate& accrualEnd, const IBusinessDayConvention& convention,
    bool paysOnAccrualEnd) const
{
    boost::shared_ptr<CCouponEvent> e = MakeEvent<CCouponEvent>(Whole(start), Whole(end));
    CCouponEvent* coupon = e.get();
    coupon->AccrualStartDate = accrualStart;
    coupon->AccrualEndDate = accrualEnd;
    if (m_AccrualDaysByBasis)
        coupon->AccrualDays = accrualBasis.DaysInPeriod(coupon->AccrualStartDate, coupon->AccrualEndDate, frequency);
    else
        coupon->AccrualDays = SerialOf(coupon->AccrualEndDate) - SerialOf(coupon->AccrualStartDate);
    // The nominal date is the end: under the behaviour's own convention, or one that
    // moves dates exactly as it does, it is already adjusted.
    coupon->ActualEventDate =
        paysOnAccrualEnd ? accrualEnd : convention.GetAdjustedBusinessDay(coupon->NominalEventDate);
    return e;
}

void CRegularCouponsBehaviour::MakeStartRateEvent(CDealMap& map, double rate, const CTamberDate& date) const
{
    map.File(MakeEvent<CRateEvent>(date, date, rate));
}

void CRegularCouponsBehaviour::MakeFaceValueEvent(CDealMap& map, IBasicBond& bond, double faceValue,
                                                  const CTamberDate& date, bool startForm) const
{
    boost::shared_ptr<CFaceValueEvent> e = MakeEvent<CFaceValueEvent>(date, date, m_NotionalEvents);
    e->Value = startForm ? faceValue : 0.0;
    e->Change = startForm ? faceValue : -faceValue;
    e->ActualEventDate = bond.GetBusinessDayConvention()->GetAdjustedBusinessDay(date);
    map.File(std::move(e));
}

void CRegularCouponsBehaviour::GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                              const CTamberDate& valueDate, const CTamberDate&,
                                              const CTamberDate& periodStartDate, const CTamberDate&)
{
    IBasicBond& bond = *TermsOf<IBasicBond>(instrument.get());
    const bool endOfMonth =
        TermsOf<IHasAdjustCouponsToEndOfMonth>(instrument.get())->GetAdjustCouponsToEndOfMonth();
    const bool forward = TermsOf<IHasBuildForward>(instrument.get())->GetBuildForward();

    const int32_t D = WholeDay(bond.GetDatedDate());
    const int32_t C = WholeDay(bond.GetFirstCouponDate());
    const int32_t P = WholeDay(bond.GetPenultimateCouponDate());
    const int32_t M = WholeDay(bond.GetMaturityDate());
    const bool firstStub = bond.HasFirstStub();
    const bool lastStub = bond.HasLastStub();

    int32_t W = std::min(WholeDay(valueDate), WholeDay(periodStartDate));
    if (lastStub && W >= P)
        W = P - 1;
    const boost::shared_ptr<IPeriodFrequency> frequency = bond.GetCouponFrequency();
    std::vector<int32_t> schedule;
    GenerateCouponDateList(schedule, W, D, C, P, M, forward, firstStub, lastStub, endOfMonth, frequency,
                           bond.GetScheduleWalk());

    // Regular periods from A to Z.
    const int32_t A = C != 0 ? C : D;
    const int32_t Z = P != 0 ? P : M;
    const bool zInSchedule = std::binary_search(schedule.begin(), schedule.end(), Z);
    const boost::shared_ptr<IBusinessDayConvention> bdc = bond.GetBusinessDayConvention();
    const boost::shared_ptr<IBusinessDayConvention> maturityBdc = bond.GetMaturityBDC();
    const boost::shared_ptr<IDaysBasis> accrualBasis = bond.GetAccrualBasis();
    std::vector<int32_t>::const_iterator it = std::lower_bound(schedule.begin(), schedule.end(), A);
    if (it != schedule.end() && std::next(it) != schedule.end()) {
        // A period's adjusted end is the next period's adjusted start: adjust each date once.
        const bool leavesDates = LeavesDates(*m_BDC);
        // Whether a payment date is the accrual end, asked once per convention.
        const bool paysOnEnd = PaysOnAccrualEnd(*bdc);
        CTamberDate accrualStart = AdjustedWhole(*m_BDC, leavesDates, *it);
        for (std::vector<int32_t>::const_iterator next = std::next(it); next != schedule.end(); ++it, ++next) {
            const bool last = zInSchedule && *next == Z;
            const bool atMaturity = last && *next >= M;
            const IBusinessDayConvention& conv = atMaturity ? *maturityBdc : *bdc;
            const CTamberDate accrualEnd = AdjustedWhole(*m_BDC, leavesDates, *next);
            map.File(NewCouponEvent(*accrualBasis, *frequency, *it, *next, accrualStart, accrualEnd, conv,
                                    atMaturity ? PaysOnAccrualEnd(conv) : paysOnEnd));
            if (last)
                break;
            accrualStart = accrualEnd;
        }
    }

    const CTamberDate dated = bond.GetDatedDate();
    if (C != 0 && WholeDay(valueDate) <= C) {
        GenerateFirstStub(map, bond, schedule);
    } else {
        if (m_InitialFaceValueEvent)
            MakeFaceValueEvent(map, bond, bond.GetFaceValue(), dated, true);
        if (m_InitialRateEvent)
            MakeStartRateEvent(map, bond.GetCouponRate(), dated);
    }
    // The final coupon of a last stub ends at maturity; it is filed there after the
    // repayment unless its quasi period also ended there.
    DealMapEventPtr finalCoupon;
    if (P != 0)
        finalCoupon = GenerateLastStub(map, bond, schedule);
    MakeFaceValueEvent(map, bond, bond.GetFaceValue(), bond.GetMaturityDate(), false);
    if (finalCoupon)
        map.File(std::move(finalCoupon));
}

void CRegularCouponsBehaviour::GenerateFirstStub(CDealMap& map, IBasicBond& bond,
                                                 const std::vector<int32_t>& schedule) const
{
    const int32_t C = WholeDay(bond.GetFirstCouponDate());
    const boost::shared_ptr<IBusinessDayConvention> bdc = bond.GetBusinessDayConvention();
    const boost::shared_ptr<IDaysBasis> accrualBasis = bond.GetAccrualBasis();
    const boost::shared_ptr<IPeriodFrequency> frequency = bond.GetCouponFrequency();
    std::vector<int32_t>::const_iterator it = std::lower_bound(schedule.begin(), schedule.end(), C);
    if (it == schedule.end() || *it != C || it == schedule.begin())
        return;
    // Laid back from the first coupon date: the first one laid is the real first coupon,
    // the periods before it are quasi-coupon periods folded into it.
    CCouponEvent* real = nullptr;
    CCouponEvent* earliest = nullptr;
    while (it != schedule.begin()) {
        std::vector<int32_t>::const_iterator earlier = std::prev(it);
        earliest = MakeCouponEvent(map, *accrualBasis, *frequency, *earlier, *it, *bdc);
        earliest->Virtual = true;
        if (!real)
            real = earliest;
        it = earlier;
    }
    earliest->StartDate = bond.GetDatedDate();
    earliest->ActualDays = SerialOf(earliest->EndDate) - SerialOf(earliest->StartDate);
    if (m_InitialRateEvent)
        MakeStartRateEvent(map, bond.GetCouponRate(), earliest->AccrualStartDate);
    if (m_InitialFaceValueEvent)
        MakeFaceValueEvent(map, bond, bond.GetFaceValue(), earliest->AccrualStartDate, true);
    real->Virtual = false;
}

DealMapEventPtr CRegularCouponsBehaviour::GenerateLastStub(CDealMap& map, IBasicBond& bond,
                                                           const std::vector<int32_t>& schedule) const
{
    const int32_t P = WholeDay(bond.GetPenultimateCouponDate());
    const CTamberDate M = bond.GetMaturityDate();
    const boost::shared_ptr<IBusinessDayConvention> bdc = bond.GetBusinessDayConvention();
    const boost::shared_ptr<IDaysBasis> accrualBasis = bond.GetAccrualBasis();
    const boost::shared_ptr<IPeriodFrequency> frequency = bond.GetCouponFrequency();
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
        last = MakeCouponEvent(*accrualBasis, *frequency, *it, *next, *bdc);
        last->Virtual = true;
    }
    if (!last)
        return DealMapEventPtr();
    const bool quasiEndAtMaturity = SerialOf(last->NominalEventDate) == SerialOf(M);
    last->EndDate = M;
    last->NominalEventDate = M;
    CTamberDate actual = bond.GetMaturityBDC()->GetAdjustedBusinessDay(M);
    if (SerialOf(actual) > SerialOf(M))
        actual = M;
    last->ActualEventDate = actual;
    last->Virtual = false;
    last->ActualDays = SerialOf(last->EndDate) - SerialOf(last->StartDate);
    if (quasiEndAtMaturity) {
        map.File(std::move(last));
        return DealMapEventPtr();
    }
    return last;
}

void CRegularCouponsBehaviour::SetPercentage(CCouponEvent& e, double amount, double face) const
{
    e.Percentage = PercentageOf(amount, face);
}

void CRegularCouponsBehaviour::AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                            const CTamberDate& valueDate, const CTamberDate&, const CTamberDate&,
                                            const CTamberDate&)
{
    IBasicBond& bond = *TermsOf<IBasicBond>(instrument.get());
    const CouponAmountCalculatorPtr calc = AmountCalculatorOf(instrument.get());
    // The plan of a frozen map stays with it for the revaluations; a map still open may
    // yet change, so its plan serves only this sweep.
    const std::shared_ptr<TValuationPlan> built = std::make_shared<TValuationPlan>();
    TCouponPlan& plan = built->Coupons;
    Plan(map, bond, *calc, plan);
    plan.Calculator = calc;
    plan.Complete = !StubInPlay(bond, valueDate);
    PutAmounts(map, bond, *calc, plan);
    if (map.IsFrozen())
        map.SetPlan(built);
    if (FirstStubInPlay(bond, valueDate))
        AdjustFirstStub(map, bond, *calc);
    if (bond.HasLastStub())
        AdjustLastStub(map, bond, *calc);
}

bool CRegularCouponsBehaviour::StubInPlay(IBasicBond& bond, const CTamberDate& valueDate) const
{
    return FirstStubInPlay(bond, valueDate) || bond.HasLastStub();
}

bool CRegularCouponsBehaviour::CanRecalculateAmounts(const boost::shared_ptr<IInstrument>& instrument,
                                                     const CTamberDate& valueDate) const
{
    return !StubInPlay(*TermsOf<IBasicBond>(instrument.get()), valueDate);
}

bool CRegularCouponsBehaviour::RecalculateAmounts(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                                  const CTamberDate& valueDate) const
{
    IBasicBond& bond = *TermsOf<IBasicBond>(instrument.get());
    const CouponAmountCalculatorPtr calc = AmountCalculatorOf(instrument.get());
    if (StubInPlay(bond, valueDate))
        return false;
    // The build's plan, made by this calculator; a map without one (or with another
    // calculator since) is planned afresh.
    const TValuationPlan* built = map.Plan();
    if (built && built->Coupons.Complete && built->Coupons.Calculator == calc) {
        PutAmounts(map, bond, *calc, built->Coupons);
        return true;
    }
    TCouponPlan plan;
    Plan(map, bond, *calc, plan);
    PutAmounts(map, bond, *calc, plan);
    return true;
}

void CRegularCouponsBehaviour::Plan(const CDealMap& map, IBasicBond& bond, const ICouponAmountCalculator& calc,
                                    TCouponPlan& plan) const
{
    // In the order a re-filed copy of the coupons would have; a customised coupon keeps
    // its value.
    std::vector<const CCouponEvent*> coupons;
    coupons.reserve(static_cast<std::size_t>(map.Count()));
    map.ForEach(TEventRange::All(EVENT_COUPON), [&coupons](const ConstDealMapEventPtr& e) {
        const CCouponEvent* c = AsCoupon(e);
        if (!c->Customised)
            coupons.push_back(c);
        return true;
    });
    calc.PlanAmounts(&bond, map, coupons, plan);
}

void CRegularCouponsBehaviour::PutAmounts(CDealMap& map, IBasicBond& bond, const ICouponAmountCalculator& calc,
                                          const TCouponPlan& plan) const
{
    std::vector<TCouponFigures> figures;
    calc.PlannedAmounts(&bond, map, plan, figures);
    for (std::size_t i = 0; i < figures.size(); ++i)
        PutFigures(map.Edit(*plan.Coupons[i].Event), figures[i].Rate, figures[i].Amount, figures[i].FaceValue,
                   *m_AmountFactor);
}

void CRegularCouponsBehaviour::AdjustFirstStub(CDealMap& map, IBasicBond& bond, ICouponAmountCalculator& calc) const
{
    CDealMap::Position pos = map.FindPrevious(EVENT_COUPON, bond.GetFirstCouponDate().AddDays(1));
    if (pos == map.End())
        return;
    CCouponEvent& e = map.Edit(*AsCoupon(pos->second));
    const CTamberDate dated = bond.GetDatedDate();
    double rate = 0.0, face = 0.0, amount;
    if (WholeDay(e.StartDate) == WholeDay(dated)) {
        amount = calc.CalculateShortFirstAmount(&bond, map, &e, rate, face);
    } else {
        CCouponEvent& v = map.Edit(*AsCoupon(map.First(TEventRange::All(EVENT_COUPON))));
        double vRate = 0.0, vFace = 0.0;
        v.Value = calc.CalculateShortFirstAmount(&bond, map, &v, vRate, vFace);
        v.RateUsed = vRate;
        v.StartDate = dated;
        v.ActualDays = SerialOf(v.EndDate) - SerialOf(v.StartDate);
        SetPercentage(v, v.Value, vFace);
        amount = calc.CalculateLongFirstAmount(&bond, map, &e, rate, face);
    }
    e.Value = amount;
    e.RateUsed = rate;
    e.StartDate = dated;
    e.ActualDays = SerialOf(e.EndDate) - SerialOf(e.StartDate);
    SetPercentage(e, amount, face);
    e.Value *= m_AmountFactor->Rate(e.ActualEventDate);
}

void CRegularCouponsBehaviour::AdjustLastStub(CDealMap& map, IBasicBond& bond, ICouponAmountCalculator& calc) const
{
    const CTamberDate P = bond.GetPenultimateCouponDate();
    const CTamberDate M = bond.GetMaturityDate();
    CDealMap::Position pos = map.FindPrevious(EVENT_COUPON, M.AddDays(1));
    if (pos == map.End())
        return;
    CCouponEvent& e = map.Edit(*AsCoupon(pos->second));
    const bool shortStub = WholeDay(e.StartDate) == WholeDay(P);
    if (!shortStub) {
        CDealMap::Position vp = map.FindNext(EVENT_COUPON, P);
        if (vp != map.End()) {
            CCouponEvent& v = map.Edit(*AsCoupon(vp->second));
            double vRate = 0.0, vFace = 0.0;
            v.Value = calc.CalculateAmount(&bond, map, &v, vRate, vFace);
            v.RateUsed = vRate;
            v.ActualDays = SerialOf(v.EndDate) - SerialOf(v.StartDate);
            SetPercentage(v, v.Value, vFace);
        }
    }
    // The last stub's generation already dated it at maturity (its nominal date files
    // it in the frozen map); the rest of its dates are completed here.
    e.StartDate = P;
    e.EndDate = M;
    e.ActualEventDate = bond.GetMaturityBDC()->GetAdjustedBusinessDay(e.NominalEventDate);
    e.ActualDays = SerialOf(e.EndDate) - SerialOf(e.StartDate);
    e.DiscountDate = M;
    double rate = 0.0, face = 0.0;
    const double amount = shortStub ? calc.CalculateShortLastAmount(&bond, map, &e, rate, face)
                                    : calc.CalculateLongLastAmount(&bond, map, &e, rate, face);
    e.Value = amount;
    e.RateUsed = rate;
    SetPercentage(e, amount, face);
    e.Value *= m_AmountFactor->Rate(e.ActualEventDate);
}
