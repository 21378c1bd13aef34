#include "framework/legs/LegCalculators.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/OffsetConventions.h"
#include "framework/legs/FRN.h"

using namespace qvfw;

namespace {

struct TLegValue {
    double Sum = 0.0;
    double Annuity = 0.0;
    double PrincipalValue = 0.0;
    // Paid coupons whose rate is 0: their amount tells nothing of the annuity.
    int32_t ZeroRateCoupons = 0;
};

CTamberDate DayAfter(const CTamberDate& d) { return CTamberDate(static_cast<double>(WholeDay(d) + 1)); }

// What one valuation reads of the leg's map: the coupons paid in the range, in the
// order the actual-date range extraction gives them; the face value in force on the
// day after settlement; and the face value in force at each payment, found by moving
// forward rather than by a search.
class CLegEvents {
public:
    CLegEvents(const CDealMap& map, const CTamberDate& after, const CTamberDate& horizon)
        : m_FaceValues(map, EVENT_FACEVALUE)
    {
        map.ForEach(TEventRange::Between(after, horizon, EVENT_COUPON).ByActualDates(), [this](const ConstDealMapEventPtr& e) {
            m_Coupons.push_back(static_cast<const CCouponEvent*>(e.get()));
            return true;
        });
        m_InForce = map.First(TEventRange::Between(after, after, EVENT_FACEVALUE).WithPreceding().WithoutVirtual());
    }

    // The face-value event in force on the day after settlement, or null.
    const CFaceValueEvent* InForce() const { return static_cast<const CFaceValueEvent*>(m_InForce); }
    const std::vector<const CCouponEvent*>& Coupons() const { return m_Coupons; }

    // The last face-value event in map order whose actual date is before the date,
    // as CDealMap::FindPreviousActual finds it, or null.
    const CFaceValueEvent* LastBefore(const CTamberDate& date)
    {
        return static_cast<const CFaceValueEvent*>(m_FaceValues.LastBefore(date));
    }

private:
    std::vector<const CCouponEvent*> m_Coupons;
    CActualDateLookup m_FaceValues;
    const CDealMapEvent* m_InForce = nullptr;
};

// The one valuation both leg kinds share. Every coupon amount and principal flow
// is converted by the exchange rate exactly here, once.
TLegValue ValueLeg(CFRN& leg, const IRate& discountCurve, const IRate& exchangeRate, bool initialExchange,
                   const CTamberDate& s, bool withAnnuity)
{
    TLegValue v;
    const CTamberDate after = DayAfter(s);
    const CTamberDate dated = leg.GetDatedDate();
    const CTamberDate horizon(2.0 * leg.GetMaturityDate().GetSerial());
    const OffsetConventionPtr exDividend = leg.GetExDividendConvention();
    if (!exDividend)
        throw CNullPointerError("LegCalculator");

    CLegEvents events(leg.DealMap, after, horizon);
    // With no offset a coupon's offset date is its own date: the test is a comparison
    // of whole days, asked of no convention.
    const bool noOffset = exDividend->IsNoOffset();
    const bool inclusive = exDividend->IsInclusive();
    const int32_t settlementDay = WholeDay(s);

    double F = leg.GetFaceValue();
    bool notional = false;
    if (const CFaceValueEvent* inForce = events.InForce()) {
        F = inForce->Value;
        notional = inForce->Notional;
    }

    if (initialExchange && !notional && WholeDay(s) < WholeDay(dated)) {
        const double d0 = discountCurve.DiscountFactor(s, dated);
        v.Sum = -F * d0 * exchangeRate.Rate(dated);
        v.PrincipalValue = -F * d0;
    }

    for (const CCouponEvent* coupon : events.Coupons()) {
        const double D = discountCurve.DiscountFactor(s, coupon->ActualEventDate);
        const double X = exchangeRate.Rate(coupon->ActualEventDate);
        CCouponEvent& recorded = leg.DealMap.Edit(*coupon);
        recorded.DiscountFactor = D;
        recorded.ExchangeRate = X;

        double amount = 0.0;
        if (!coupon->Virtual) {
            const bool held = noOffset ? (inclusive ? settlementDay <= WholeDay(coupon->ActualEventDate)
                                                    : settlementDay < WholeDay(coupon->ActualEventDate))
                                       : exDividend->IsBeforeOffsetDate(s, coupon->ActualEventDate);
            if (held)
                amount = coupon->Value;
            if (withAnnuity) {
                if (coupon->RateUsed != 0.0)
                    v.Annuity += X * amount * D / coupon->RateUsed;
                else
                    ++v.ZeroRateCoupons;
            }
            const CFaceValueEvent* fv = events.LastBefore(DayAfter(coupon->ActualEventDate));
            if (fv && fv->Value != F) {
                if (!fv->Notional) {
                    amount += F - fv->Value;
                    v.PrincipalValue += (F - fv->Value) * X * D;
                }
                F = fv->Value;
            }
        }
        v.Sum += X * amount * D;
    }
    return v;
}

boost::shared_ptr<IRate> RequireCurve(const boost::shared_ptr<IRate>& curve, const char* source)
{
    if (!curve)
        throw CInvalidParameterError(STR_NullPointer, source);
    return curve;
}

// While alive, the leg's coupons are priced at a rate of 1: the leg's coupon rate
// (equal coupons) and its coupon calculator's curve read 1.
class CUnitCouponRateScope {
public:
    explicit CUnitCouponRateScope(CFRN& leg) : m_Leg(leg), m_CouponRate(leg.GetCouponRateSource())
    {
        const boost::shared_ptr<IRate> one(new CRate(1.0));
        const CouponAmountCalculatorPtr coupons = leg.GetCouponAmountCalculator();
        if (coupons)
            m_Method = boost::dynamic_pointer_cast<CCurveRateCalculationMethod>(coupons->GetRateCalculationMethod());
        if (m_Method)
            m_Curve = m_Method->GetCurve();
        leg.SetCouponRate(one);
        if (m_Method)
            m_Method->SetCurve(one);
    }
    ~CUnitCouponRateScope()
    {
        m_Leg.SetCouponRate(m_CouponRate);
        if (m_Method)
            m_Method->SetCurve(m_Curve);
    }
    CUnitCouponRateScope(const CUnitCouponRateScope&) = delete;
    CUnitCouponRateScope& operator=(const CUnitCouponRateScope&) = delete;

private:
    CFRN& m_Leg;
    boost::shared_ptr<IRate> m_CouponRate;
    boost::shared_ptr<CCurveRateCalculationMethod> m_Method;
    boost::shared_ptr<IRate> m_Curve;
};

// The annuity of a leg whose coupons were built at a rate of 1, so that a leg
// paying 0 still has the annuity its dates, notionals and discount factors give.
double UnitRateAnnuity(CFRN& leg, const IRate& discountCurve, const IRate& exchangeRate, bool initialExchange,
                       const CTamberDate& valueDate, const CTamberDate& s)
{
    CDealMap unit;
    {
        CUnitCouponRateScope scope(leg);
        // The factory needs the leg as an instrument; the caller keeps it alive.
        const boost::shared_ptr<IInstrument> instrument(static_cast<IInstrument*>(&leg), [](IInstrument*) {});
        unit = leg.DealMapFactory.BuildDealMap(valueDate, s, leg.GetDatedDate(), leg.GetMaturityDate(), instrument);
    }
    // The valuation reads the leg's own map: lend it the unit map, and give it back.
    struct TSwapBack {
        CFRN& Leg;
        CDealMap& Other;
        ~TSwapBack() { std::swap(Leg.DealMap, Other); }
    } swapBack{leg, unit};
    std::swap(leg.DealMap, unit);
    return ValueLeg(leg, discountCurve, exchangeRate, initialExchange, s, true).Annuity;
}

const char* const kFixedSource = "FixedLegCalculator";
const char* const kFloatingSource = "FloatingLegCalculator";

} // namespace

// ---------------------------------------------------------------------------

CFixedLegCalculator::CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange)
    : CFixedLegCalculator(discountCurve, initialExchange, boost::shared_ptr<IRate>(new CRate(1.0)))
{
}

CFixedLegCalculator::CFixedLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                                         const boost::shared_ptr<IRate>& exchangeRate)
    : CFRNIterativeCalculator(discountCurve, false),
      m_InitialExchange(initialExchange),
      m_CaptureArmed(false),
      m_Annuity(0.0),
      m_Ratio(0.0),
      m_DiscountCurve(RequireCurve(discountCurve, kFixedSource)),
      m_ExchangeRate(RequireCurve(exchangeRate, kFixedSource))
{
}

double CFixedLegCalculator::CalculateDirtyPrice(CBond* bond, double, const CTamberDate& valueDate,
                                                const CTamberDate& settlementDate)
{
    CFRN* leg = RequireFRN(bond, kFixedSource);
    TLegValue v = ValueLeg(*leg, *m_DiscountCurve, *m_ExchangeRate, m_InitialExchange, settlementDate, true);
    if (m_CaptureArmed) {
        m_CaptureArmed = false;
        // A coupon rate of 0 leaves amount / rate as 0 / 0: take the annuity from
        // the same coupons built at a rate of 1 instead.
        if (v.ZeroRateCoupons > 0)
            v.Annuity = UnitRateAnnuity(*leg, *m_DiscountCurve, *m_ExchangeRate, m_InitialExchange, valueDate,
                                        settlementDate);
        m_Annuity = v.Annuity;
        // No paid coupon left (on or after maturity): no ratio, reported as 0.0 like
        // every figure that cannot be produced there.
        m_Ratio = v.Annuity != 0.0 ? v.PrincipalValue / v.Annuity : 0.0;
    }
    return v.Sum;
}

double CFixedLegCalculator::CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool)
{
    return BaseAccruedAmount(bond, date) * m_ExchangeRate->Rate(date);
}

// ---------------------------------------------------------------------------

CFloatingLegCalculator::CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange)
    : CFloatingLegCalculator(discountCurve, initialExchange, boost::shared_ptr<IRate>(new CRate(1.0)))
{
}

CFloatingLegCalculator::CFloatingLegCalculator(const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                                               const boost::shared_ptr<IRate>& exchangeRate)
    : CFRNIterativeCalculator(discountCurve, false),
      m_InitialExchange(initialExchange),
      m_CaptureArmed(false),
      m_CapturedValue(0.0),
      m_DiscountCurve(RequireCurve(discountCurve, kFloatingSource)),
      m_ExchangeRate(RequireCurve(exchangeRate, kFloatingSource))
{
}

double CFloatingLegCalculator::CalculateDirtyPrice(CBond* bond, double, const CTamberDate&,
                                                   const CTamberDate& settlementDate)
{
    CFRN* leg = RequireFRN(bond, kFloatingSource);
    const TLegValue v =
        ValueLeg(*leg, *m_DiscountCurve, *m_ExchangeRate, m_InitialExchange, settlementDate, false);
    if (m_CaptureArmed) {
        m_CaptureArmed = false;
        m_CapturedValue = v.Sum;
    }
    return v.Sum;
}

double CFloatingLegCalculator::CalculateAccruedInterest(CBond* bond, const CTamberDate& date, bool)
{
    return BaseAccruedAmount(bond, date) * m_ExchangeRate->Rate(date);
}
