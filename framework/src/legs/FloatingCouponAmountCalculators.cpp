#include "framework/legs/FloatingCouponAmountCalculators.h"

#include <typeinfo>
#include <vector>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/legs/FRN.h"

namespace {

const char* const kMessage = "Error - the FRN Coupon Amount Calculator can only be used with FRNs";
const char* const kFRNSource = "FRNCouponAmountCalculator";
const char* const kQDRXSource = "QDRXCouponAmountCalculator";
const char* const kKnockoutSource = "KnockoutCouponCalculator";

void RequireEvent(const CCouponEvent* event, const char* source)
{
    if (!event)
        throw CInvalidParameterError("Error - the coupon calculation needs an instrument and a coupon event", source);
}

// Every swap leg is exactly a note: its terms are then read in place, without
// copying the shared bases and margin out through the term interfaces.
CFRN* ExactNote(IBasicBond* bond)
{
    return typeid(*bond) == typeid(CFRN) ? static_cast<CFRN*>(static_cast<CBond*>(bond)) : nullptr;
}

// The regular amount needs the floating terms only.
IBasicFRN& RequireBasicFRN(IBasicBond* bond, const CCouponEvent* event, const char* source)
{
    IBasicFRN* frn = qvfw::InterfaceCast<IBasicFRN>(bond);
    if (!frn)
        throw CUnsupportedInterfaceError(kMessage, source);
    RequireEvent(event, source);
    return *frn;
}

// The stubs need the note itself.
CFRN& RequireNote(IBasicBond* bond, const CCouponEvent* event, const char* source)
{
    CFRN* frn = qvfw::InterfaceCast<CFRN>(bond);
    if (!frn)
        throw CInvalidParameterError(kMessage, source);
    RequireEvent(event, source);
    return *frn;
}

double MarginAt(const IBasicFRN& frn, const CTamberDate& date) { return frn.GetCouponMargin()->Rate(date); }

// The reset basis, coupon basis and coupon margin a regular floating coupon reads:
// in place on an exact note, through the term interfaces on anything else.
class CFloatingTerms {
public:
    CFloatingTerms(IBasicBond* bond, const CCouponEvent* event, const char* source)
    {
        if (const CFRN* note = bond ? ExactNote(bond) : nullptr) {
            RequireEvent(event, source);
            m_ResetBasis = &note->ResetBasisRef();
            m_CouponBasis = &note->CouponBasisRef();
            m_Margin = &note->CouponMarginRef();
            return;
        }
        const IBasicFRN& frn = RequireBasicFRN(bond, event, source);
        m_HeldResetBasis = frn.GetResetBasis();
        m_HeldCouponBasis = bond->GetCouponBasis();
        m_HeldMargin = frn.GetCouponMargin();
        m_ResetBasis = &m_HeldResetBasis;
        m_CouponBasis = &m_HeldCouponBasis;
        m_Margin = &m_HeldMargin;
    }
    CFloatingTerms(const CFloatingTerms&) = delete;
    CFloatingTerms& operator=(const CFloatingTerms&) = delete;

    const boost::shared_ptr<IDaysBasis>& ResetBasis() const { return *m_ResetBasis; }
    const boost::shared_ptr<IDaysBasis>& CouponBasis() const { return *m_CouponBasis; }
    double MarginAt(const CTamberDate& date) const { return (*m_Margin)->Rate(date); }

private:
    const boost::shared_ptr<IDaysBasis>* m_ResetBasis = nullptr;
    const boost::shared_ptr<IDaysBasis>* m_CouponBasis = nullptr;
    const boost::shared_ptr<IRate>* m_Margin = nullptr;
    boost::shared_ptr<IDaysBasis> m_HeldResetBasis;
    boost::shared_ptr<IDaysBasis> m_HeldCouponBasis;
    boost::shared_ptr<IRate> m_HeldMargin;
};

// The compounded rate r over x days of the reset basis's year b, as a rate of the
// coupon basis's year c over the a days the coupon pays for.
double CouponBasisRate(double r, double x, double a, double b, double c)
{
    if (b != 0.0)
        r = r * c / b;
    if (a != 0.0)
        r = r * x / a;
    return r;
}

// The amount of a regular floating coupon of the rate and face value, its day
// counts a and c as CouponBasisRate takes them.
double RegularFloatingAmount(double a, double c, double rate, double face) { return a / c * rate * face; }

// The floating regular coupon's rate up to and including the margin, with the day
// counts of its amount a / c * rate * face.
double RegularFloatingRate(const IRateCalculationMethod& method, IBasicBond* bond, const CDealMap& map,
                           const CCouponEvent& e, const char* source, double& a, double& c, double& face)
{
    const CFloatingTerms terms(bond, &e, source);
    face = FaceValueAtStart(bond, map, e);
    double x = 0.0;
    const double r = method.CalculateRate(e.AccrualStartDate, e.AccrualEndDate, map, terms.ResetBasis(), x);
    a = terms.CouponBasis()->DaysBetween(e.AccrualStartDate, e.ActualEventDate);
    const double b = terms.ResetBasis()->BasisDaysInYear(e.AccrualStartDate, e.AccrualEndDate);
    c = terms.CouponBasis()->BasisDaysInYear(e.AccrualStartDate, e.AccrualEndDate);
    return CouponBasisRate(r, x, a, b, c) + terms.MarginAt(e.AccrualStartDate);
}

// The record of a regular floating coupon is kept for exactly the FRN calculator
// with the compounded method on exactly a note: any other class may read more than
// the record holds.
const CFRN* RecordableNote(const ICouponAmountCalculator& calc, const RateCalculationMethodPtr& method,
                           IBasicBond* bond)
{
    const CFRN* note = bond ? ExactNote(bond) : nullptr;
    if (!note || typeid(calc) != typeid(CFRNCouponAmountCalculator) || !method ||
        typeid(*method) != typeid(CCompoundedRateCalculationMethod) || !note->ResetBasisRef() ||
        !note->CouponBasisRef() || !note->CouponMarginRef())
        return nullptr;
    return note;
}

// A recorded coupon's figures, in the steps of RegularFloatingRate and the FRN
// amount, on the rate events' and face value's current values.
void RecordedFigures(IBasicBond* bond, const CFRN& note, const TCouponAmountRecord& record,
                     TCouponAmountRecord::TCoupon& c)
{
    const CCouponEvent& e = *c.Event;
    const double face = c.Face ? c.Face->Value : bond->GetFaceValue();
    double x = 0.0;
    CCompounding compounding(x);
    if (c.AnyRateEvent) {
        compounding.Start();
        const TCouponAmountRecord::TStretch* s = record.Stretches.data() + c.FirstStretch;
        for (const TCouponAmountRecord::TStretch* end = s + c.StretchCount; s != end; ++s)
            compounding.Add(s->Days, s->Year, s->Rate->Value);
    }
    const double rate =
        CouponBasisRate(compounding.Rate(), x, c.A, c.B, c.C) + note.CouponMarginRef()->Rate(e.AccrualStartDate);
    c.Rate = rate;
    c.FaceValue = face;
    c.Amount = RegularFloatingAmount(c.A, c.C, rate, face);
}

// A floating long first stub pays the coupons from the first in the map up to and
// including the first real one; nothing when no coupon lies on or before the first
// coupon date.
double FloatingLongFirstSum(IBasicBond* bond, const CDealMap& map)
{
    if (map.FindPrevious(EVENT_COUPON, bond->GetFirstCouponDate().AddDays(1)) == map.End())
        return 0.0;
    double sum = 0.0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        if (it->second->GetEventType() != EVENT_COUPON)
            continue;
        sum += it->second->Value;
        if (!it->second->Virtual)
            break;
    }
    return sum;
}

// The face value a stub pays on and its denominator; with equal coupons the rate
// comes back divided by the periods per year.
double StubFaceAndDenominator(IBasicBond* bond, const CDealMap& map, const CCouponEvent& e, double& rate,
                              double& face)
{
    face = FaceValueBeforeEnd(bond, map, e);
    return StubDenominator(bond, e, rate);
}

// A long last stub pays nothing, with zero rate and face, unless a coupon follows
// the penultimate date; then sum holds the folded virtual coupons.
bool HasLongLastStub(IBasicBond* bond, const CDealMap& map, double& rate, double& face, double& sum)
{
    rate = 0.0;
    face = 0.0;
    bool found = false;
    sum = LongLastStubSum(bond, map, found);
    return found;
}

// A short first stub's amount from the dated date to the coupon's end.
double ShortFirstAmount(IBasicBond* bond, const CCouponEvent& e, const CTamberDate& dated, double rate, double face,
                        double denominator)
{
    return rate * face * bond->GetCouponBasis()->DaysBetween(dated, e.EndDate) / denominator;
}

// A last stub's amount from a date to maturity: days / denominator * x * y, the
// factors in the order each calculator has always multiplied them.
double LastStubAmount(IBasicBond* bond, const CTamberDate& from, double denominator, double x, double y)
{
    return bond->GetCouponBasis()->DaysBetween(from, bond->GetMaturityDate()) / denominator * x * y;
}

} // namespace

CFloatingCouponAmountCalculatorBase::CFloatingCouponAmountCalculatorBase()
    : m_Method(new CCompoundedRateCalculationMethod())
{
}

void CFloatingCouponAmountCalculatorBase::SetRateCalculationMethod(const RateCalculationMethodPtr& method)
{
    if (!method)
        throw CInvalidParameterError(STR_NullPointer, "CouponAmountCalculator");
    m_Method = method;
}

// ---------------------------------------------------------------------------

double CFRNCouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                                   double& rate, double& faceValue) const
{
    double a = 0.0, c = 0.0;
    rate = RegularFloatingRate(*m_Method, bond, map, *event, kFRNSource, a, c, faceValue);
    return RegularFloatingAmount(a, c, rate, faceValue);
}

bool CFRNCouponAmountCalculator::RecordAmounts(IBasicBond* bond, const CDealMap& map,
                                               TCouponAmountRecord& record) const
{
    record.Clear();
    const CFRN* note = RecordableNote(*this, m_Method, bond);
    if (!note || !record.LayOut(map))
        return false;
    record.Calculator = this;
    record.Instrument = bond;
    record.Method = m_Method;
    record.Bases[0] = note->ResetBasisRef();
    record.Bases[1] = note->CouponBasisRef();
    const IDaysBasis& resetBasis = *record.Bases[0];
    const CStretchBasis stretchBasis(resetBasis);
    const IDaysBasis& couponBasis = *record.Bases[1];
    std::vector<uint32_t> events;
    std::size_t periodHint = 0, faceHint = 0;
    for (const TCouponAmountRecord::TEvent& t : record.Events) {
        if (t.Kind != EVENT_COUPON || t.Customised)
            continue;
        // The map's own event, which the adjustment sweep writes.
        CCouponEvent& e = *static_cast<CCouponEvent*>(const_cast<CDealMapEvent*>(t.Event));
        TCouponAmountRecord::TCoupon c = TCouponAmountRecord::TCoupon();
        c.Event = &e;
        c.Face = record.FaceAtStart(e, faceHint);
        // CCompoundedRateCalculationMethod::CalculateRate's stretches, kept when they count.
        record.PeriodEvents(e.AccrualStartDate, e.AccrualEndDate, events, periodHint);
        c.AnyRateEvent = !events.empty();
        c.FirstStretch = static_cast<uint32_t>(record.Stretches.size());
        const double start = qvfw::SerialOf(e.AccrualStartDate);
        const double end = qvfw::SerialOf(e.AccrualEndDate);
        for (std::size_t k = 0; k < events.size(); ++k) {
            const CDealMapEvent& rateEvent = *record.Events[events[k]].Event;
            const CDealMapEvent* next = k + 1 < events.size() ? record.Events[events[k + 1]].Event : nullptr;
            double d = 0.0, y = 0.0;
            if (CompoundedStretch(start, end, e.AccrualEndDate, rateEvent, next, stretchBasis, d, y) &&
                CCompounding::Counts(d, y))
                record.Stretches.push_back(TCouponAmountRecord::TStretch{&rateEvent, d, y});
        }
        c.StretchCount = static_cast<uint32_t>(record.Stretches.size()) - c.FirstStretch;
        c.A = couponBasis.DaysBetween(e.AccrualStartDate, e.ActualEventDate);
        c.B = resetBasis.BasisDaysInYear(e.AccrualStartDate, e.AccrualEndDate);
        c.C = couponBasis.BasisDaysInYear(e.AccrualStartDate, e.AccrualEndDate);
        record.Coupons.push_back(c);
        RecordedFigures(bond, *note, record, record.Coupons.back());
    }
    return true;
}

bool CFRNCouponAmountCalculator::ReplayAmounts(IBasicBond* bond, const CDealMap& map,
                                               TCouponAmountRecord& record) const
{
    const CFRN* note = RecordableNote(*this, m_Method, bond);
    if (!note || record.Calculator != this || record.Instrument != bond || record.Method != m_Method ||
        record.Bases[0] != note->ResetBasisRef() || record.Bases[1] != note->CouponBasisRef() ||
        !record.StillHolds(map))
        return false;
    for (TCouponAmountRecord::TCoupon& c : record.Coupons)
        RecordedFigures(bond, *note, record, c);
    return true;
}

double CFRNCouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                             CCouponEvent* event, double& rate,
                                                             double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    const CTamberDate dated = bond->GetDatedDate();
    double x = 0.0;
    rate = m_Method->CalculateRate(dated, event->AccrualEndDate, map, frn.GetResetBasis(), x) + MarginAt(frn, dated);
    double used = rate;
    const double denominator = StubFaceAndDenominator(bond, map, *event, used, faceValue);
    return ShortFirstAmount(bond, *event, dated, used, faceValue, denominator);
}

double CFRNCouponAmountCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                            CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    double x = 0.0;
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map, frn.GetResetBasis(), x) +
           MarginAt(frn, event->AccrualStartDate);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    return FloatingLongFirstSum(bond, map);
}

double CFRNCouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                            CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    const CTamberDate maturity = bond->GetMaturityDate();
    double x = 0.0;
    rate = m_Method->CalculateRate(event->AccrualStartDate, maturity, map, frn.GetResetBasis(), x) +
           MarginAt(frn, event->AccrualStartDate);
    double used = rate;
    const double denominator = StubFaceAndDenominator(bond, map, *event, used, faceValue);
    return LastStubAmount(bond, event->AccrualStartDate, denominator, faceValue, used);
}

double CFRNCouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                           CCouponEvent* event, double& rate,
                                                           double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kFRNSource);
    double sum = 0.0;
    if (!HasLongLastStub(bond, map, rate, faceValue, sum))
        return 0.0;
    double used = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    rate = used;
    const double denominator = StubFaceAndDenominator(bond, map, *event, used, faceValue);
    used += MarginAt(frn, event->AccrualStartDate);
    return LastStubAmount(bond, event->AccrualStartDate, denominator, faceValue, used) + sum;
}

// ---------------------------------------------------------------------------

double CQDRXCouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                                    double& rate, double& faceValue) const
{
    const CFloatingTerms terms(bond, event, kQDRXSource);
    faceValue = FaceValueAtStart(bond, map, *event);
    // Accrues from the previous payment; the first coupon from its accrual start.
    CTamberDate start = event->AccrualStartDate;
    const CDealMap::Position previous = map.FindPreviousActual(EVENT_COUPON, event->ActualEventDate);
    if (previous != map.End())
        start = previous->second->ActualEventDate;
    double x = 0.0;
    const double r = m_Method->CalculateRate(start, event->ActualEventDate, map, terms.ResetBasis(), x);
    const double a = terms.CouponBasis()->DaysBetween(start, event->ActualEventDate);
    const double c = terms.CouponBasis()->BasisDaysInYear(event->AccrualStartDate, event->AccrualEndDate);
    rate = r + terms.MarginAt(event->AccrualStartDate);
    return a / c * rate * faceValue;
}

// The stubs take the fixed class's formulas with the margin added to the rate used
// after the equal-coupons division; the rate output is the rate used.

double CQDRXCouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                              CCouponEvent* event, double& rate,
                                                              double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    const CTamberDate dated = bond->GetDatedDate();
    rate = m_Method->CalculateRate(dated, event->ActualEventDate, map);
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    rate += MarginAt(frn, dated);
    return ShortFirstAmount(bond, *event, dated, rate, faceValue, denominator);
}

double CQDRXCouponAmountCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                             CCouponEvent* event, double& rate,
                                                             double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->ActualEventDate, map) +
           MarginAt(frn, event->AccrualStartDate);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    return FloatingLongFirstSum(bond, map);
}

double CQDRXCouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                             CCouponEvent* event, double& rate,
                                                             double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    rate += MarginAt(frn, event->AccrualStartDate);
    return LastStubAmount(bond, event->StartDate, denominator, rate, faceValue);
}

double CQDRXCouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                            CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kQDRXSource);
    double sum = 0.0;
    if (!HasLongLastStub(bond, map, rate, faceValue, sum))
        return 0.0;
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->ActualEventDate, map);
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    rate += MarginAt(frn, event->AccrualStartDate);
    return LastStubAmount(bond, event->AccrualStartDate, denominator, rate, faceValue) + sum;
}

// ---------------------------------------------------------------------------

CKnockoutCouponCalculator::CKnockoutCouponCalculator(const boost::shared_ptr<IRate>& knockoutLevel,
                                                     const boost::shared_ptr<IRate>& paidRate)
    : m_Level(knockoutLevel), m_PaidRate(paidRate)
{
}

bool CKnockoutCouponCalculator::KnockedOut(const CCouponEvent& event, double rate) const
{
    // Reaching the level exactly knocks the coupon out.
    return m_Level && m_Level->Rate(event.AccrualStartDate) <= rate;
}

double CKnockoutCouponCalculator::PaidOrWithMargin(const CCouponEvent& event, double rate, double margin) const
{
    return m_PaidRate ? m_PaidRate->Rate(event.AccrualStartDate) : rate + margin;
}

double CKnockoutCouponCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                                  double& rate, double& faceValue) const
{
    double a = 0.0, c = 0.0;
    double r = RegularFloatingRate(*m_Method, bond, map, *event, kKnockoutSource, a, c, faceValue);
    const bool knockedOut = KnockedOut(*event, r);
    if (m_PaidRate)
        r = m_PaidRate->Rate(event->AccrualStartDate);
    rate = r;
    return knockedOut ? 0.0 : a / c * r * faceValue;
}

// The stubs test the method's own rate against the level (the long first stub the
// rate plus the margin); the margin is added only when no paid rate replaces it.

double CKnockoutCouponCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                            CCouponEvent* event, double& rate,
                                                            double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    const CTamberDate dated = bond->GetDatedDate();
    const double r = m_Method->CalculateRate(dated, event->AccrualEndDate, map);
    const bool knockedOut = KnockedOut(*event, r);
    rate = PaidOrWithMargin(*event, r, MarginAt(frn, dated));
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    return knockedOut ? 0.0 : ShortFirstAmount(bond, *event, dated, rate, faceValue, denominator);
}

double CKnockoutCouponCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                           CCouponEvent* event, double& rate,
                                                           double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    const double r = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map) +
                     MarginAt(frn, event->AccrualStartDate);
    const bool knockedOut = KnockedOut(*event, r);
    rate = m_PaidRate ? m_PaidRate->Rate(event->AccrualStartDate) : r;
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    return knockedOut ? 0.0 : FloatingLongFirstSum(bond, map);
}

double CKnockoutCouponCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                           CCouponEvent* event, double& rate,
                                                           double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    const double r = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    const bool knockedOut = KnockedOut(*event, r);
    rate = PaidOrWithMargin(*event, r, MarginAt(frn, event->AccrualStartDate));
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    return knockedOut ? 0.0 : LastStubAmount(bond, event->StartDate, denominator, rate, faceValue);
}

double CKnockoutCouponCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                          CCouponEvent* event, double& rate,
                                                          double& faceValue) const
{
    CFRN& frn = RequireNote(bond, event, kKnockoutSource);
    double sum = 0.0;
    if (!HasLongLastStub(bond, map, rate, faceValue, sum))
        return 0.0;
    const double r = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    const bool knockedOut = KnockedOut(*event, r);
    rate = PaidOrWithMargin(*event, r, MarginAt(frn, event->AccrualStartDate));
    const double denominator = StubFaceAndDenominator(bond, map, *event, rate, faceValue);
    return knockedOut ? 0.0 : LastStubAmount(bond, event->AccrualStartDate, denominator, rate, faceValue) + sum;
}
