#include "framework/legs/LegCalculators.h"

#include <vector>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/legs/FRN.h"

using namespace qvfw;

namespace {

struct TLegValue {
    double Sum = 0.0;
    double Annuity = 0.0;
    double PrincipalValue = 0.0;
};

CTamberDate DayAfter(const CTamberDate& d) { return CTamberDate(static_cast<double>(WholeDay(d) + 1)); }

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

    CDealMap coupons;
    leg.DealMap.ExtractActualRange(coupons, after, horizon, EVENT_COUPON, false, false);

    double F = leg.GetFaceValue();
    bool notional = false;
    std::vector<DealMapEventPtr> inForce;
    leg.DealMap.ExtractRangeEvents(inForce, after, after, EVENT_FACEVALUE, true, true);
    if (!inForce.empty()) {
        F = inForce.front()->Value;
        const CFaceValueEvent* fv = dynamic_cast<const CFaceValueEvent*>(inForce.front().get());
        notional = fv && fv->Notional;
    }

    if (initialExchange && !notional && WholeDay(s) < WholeDay(dated)) {
        const double d0 = discountCurve.DiscountFactor(s, dated);
        v.Sum = -F * d0 * exchangeRate.Rate(dated);
        v.PrincipalValue = -F * d0;
    }

    for (CDealMap::Position it = coupons.Begin(); it != coupons.End(); ++it) {
        CCouponEvent* coupon = dynamic_cast<CCouponEvent*>(it->second.get());
        if (!coupon)
            continue;
        const double D = discountCurve.DiscountFactor(s, coupon->ActualEventDate);
        const double X = exchangeRate.Rate(coupon->ActualEventDate);
        coupon->DiscountFactor = D;
        coupon->ExchangeRate = X;

        double amount = 0.0;
        if (!coupon->Virtual) {
            if (exDividend->IsBeforeOffsetDate(s, coupon->ActualEventDate))
                amount = coupon->Value;
            if (withAnnuity)
                v.Annuity += X * amount * D / coupon->RateUsed;
            CDealMap::Position fvPos =
                leg.DealMap.FindPreviousActual(EVENT_FACEVALUE, DayAfter(coupon->ActualEventDate));
            if (fvPos != leg.DealMap.End()) {
                const CFaceValueEvent* fv = dynamic_cast<const CFaceValueEvent*>(fvPos->second.get());
                if (fv && fv->Value != F) {
                    if (!fv->Notional) {
                        amount += F - fv->Value;
                        v.PrincipalValue += (F - fv->Value) * X * D;
                    }
                    F = fv->Value;
                }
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

double CFixedLegCalculator::CalculateDirtyPrice(CBond* bond, double, const CTamberDate&,
                                                const CTamberDate& settlementDate)
{
    CFRN* leg = RequireFRN(bond, kFixedSource);
    const TLegValue v = ValueLeg(*leg, *m_DiscountCurve, *m_ExchangeRate, m_InitialExchange, settlementDate, true);
    if (m_CaptureArmed) {
        m_CaptureArmed = false;
        m_Annuity = v.Annuity;
        m_Ratio = v.PrincipalValue / v.Annuity;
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
