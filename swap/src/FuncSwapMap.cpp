// The swap-definition exports beside the leg solve: SwapMap (a leg's cash flows with
// notional exchanges and exchange-rate conversion), SwapLegValue and AssetSwapSpread.
#include <cmath>
#include <vector>

#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include <framework/legs/LegFactory.h>
#include <framework/legs/LegValuation.h>

#include "ExportFrame.h"
#include "LegValuation.h"
#include "SwapDefinitionLegs.h"

using namespace belmund;

namespace
{

const char* const kSource = "FuncSwapMap";

double AsDate(int32_t serial) { return static_cast<double>(serial); }
CTamberDate DateOf(double serial) { return CTamberDate(serial); }

void RequireOutput(const void* output)
{
    if (!output)
        throw CNullPointerError(kSource);
}

// The valuation of a definition's built leg on its own rate sources: the fixed leg's
// annuity and ratio, the floating leg's value.
BondPriceResult ValueDefinitionLeg(const SwapDefinitionPtr& definition, int32_t periodStart, int32_t valueDate,
                                   int32_t settlementDate, const CFRN& leg, double* annuity, double* ratio,
                                   double* floatingValue)
{
    TLegPrice price = PriceMadeLeg(leg, AsDate(valueDate), AsDate(settlementDate));
    TLegValue& v = price.Value;
    // A coupon rate of 0 leaves amount / rate as 0 / 0: the annuity is taken from the
    // same coupons paid at a rate of 1 instead.
    if (definition->IsFixed && v.ZeroRateCoupons > 0)
        v.Annuity = PriceMadeLeg(*MakeSwapLegs(periodStart, valueDate, settlementDate, definition,
                                               boost::shared_ptr<IRate>(new CRate(1.0))),
                                 AsDate(valueDate), AsDate(settlementDate))
                        .Value.Annuity;
    if (annuity)
        *annuity = v.Annuity;
    if (ratio)
        *ratio = v.Annuity != 0.0 ? v.PrincipalValue / v.Annuity : 0.0;
    if (floatingValue)
        *floatingValue = v.Value;
    return price.Result;
}

// The coupon events of a valued leg from its period start on, in map order.
std::vector<const CCouponEvent*> CouponEvents(const CFRN& leg, int32_t periodStart, int32_t maturityDate,
                                              CDealMap& holder)
{
    holder = leg.DealMap.ExtractActualRange(DateOf(AsDate(periodStart)), DateOf(2.0 * AsDate(maturityDate)),
                                            EVENT_COUPON, false, true);
    std::vector<const CCouponEvent*> coupons;
    for (CDealMap::Position it = holder.Begin(); it != holder.End(); ++it)
    {
        const CCouponEvent* coupon = dynamic_cast<const CCouponEvent*>(it->second.get());
        if (!coupon)
            throw CPointerConversionFailure(kSource);
        coupons.push_back(coupon);
    }
    return coupons;
}

// Within this much (relative to the notional) the annuity less the accrued part is
// taken as zero: dividing by a rounding residue would give a spread of any size.
const double kSpreadDenominatorTolerance = 1e-9;

}  // namespace

extern "C" {

BELMUND_API bool SwapMap(int32_t valueDate, int32_t settlementDate, SwapDefinitionPtr definition, TRowBuffer* rows,
                         int32_t* count, char* errorText)
{
    return RunGuarded(errorText, [&] {
        CheckSwapDefinition(definition);
        CheckRowOutput(rows, count);
        CheckSwapDefinitionTerms(valueDate, settlementDate, *definition);
        CheckSwapDefinitionConventions(*definition);
        const CommonParameters& c = *definition->Common;
        const int32_t periodStart = SwapPeriodStart(definition, settlementDate);
        // The build gives every coupon's rate and amount; its discount factor and
        // conversion are the definition's curves' at its payment.
        const FRNPtr leg = MakeSwapLegs(periodStart, valueDate, settlementDate, definition);

        CDealMap holder;
        const std::vector<const CCouponEvent*> coupons = CouponEvents(*leg, periodStart, c.MaturityDate, holder);
        CFaceValueLookup faceValues(leg->DealMap, kSource);

        // The face value in force before the window: notional face values carry no flow.
        double previousFace = leg->GetFaceValue();
        if (const CFaceValueEvent* opening = faceValues.Before(AsDate(settlementDate)))
            if (!opening->Notional)
                previousFace = opening->Value;

        const TNotionalPaymentFlags flags = NotionalPaymentFlags(c.NotionalPayment);
        auto writer = RowWriter<TSwapMapRow>(rows, count, ERowCount::Reset);
        int32_t numberingBase = 1;
        double previousEnd = AsDate(c.EffectiveDate);

        // The initial exchange, within the capacity like every other row, converted at
        // the exchange rate on the effective date as the leg's valuation converts it.
        // The day the leg's valuation pays it: the effective date adjusted.
        const CTamberDate effective = InitialExchangeDate(leg->Terms());
        if (flags.InitialExchange && !flags.Notional && settlementDate < WholeDay(effective))
        {
            if (!c.ExchangeRateCurve)
                throw CNullPointerError(kSource);
            const double fx = c.ExchangeRateCurve->Rate(effective);
            TSwapMapRow row = {};
            row.PeriodNumber = 1;
            row.PeriodStartDate = effective.GetSerial();
            row.PaymentDate = effective.GetSerial();
            row.FxRate = fx;
            row.CashFlow = -previousFace * fx;
            row.PresentValue =
                -(c.ZeroCurve->DiscountFactor(DateOf(AsDate(settlementDate)), effective) * previousFace * fx);
            if (writer.AppendLeadingRow(row))
                numberingBase = 0;
        }

        for (const CCouponEvent* coupon : coupons)
        {
            if (!writer.HasRoom())
                break;
            const double paid = coupon->ActualEventDate.GetSerial();
            TSwapMapRow row = {};
            row.PeriodNumber = writer.Count() + numberingBase;
            row.PeriodStartDate = WholeDay(previousEnd) < c.EffectiveDate ? AsDate(c.EffectiveDate) : previousEnd;
            // The day the coupon is discounted to, also where the convention moves it past
            // maturity.
            row.PaymentDate = paid;
            previousEnd = row.PaymentDate;
            const TPaymentFactors factors = PaymentFactors(*coupon, AsDate(settlementDate), leg->GetMaturityDate(),
                                                           *c.ZeroCurve, *c.ExchangeRateCurve);
            row.RateUsed = coupon->RateUsed;
            row.CouponAmount = coupon->Value;
            row.FxRate = factors.ExchangeRate;
            row.CashFlow = coupon->Value * factors.ExchangeRate;

            // The face value the coupon was paid on: the last one before its day.
            row.FaceValue = leg->GetFaceValue();
            if (const CFaceValueEvent* before = faceValues.Before(static_cast<double>(WholeDay(paid))))
                row.FaceValue = before->Value;

            // The face value after the coupon's day; its fall is the notional paid.
            double faceAfter = leg->GetFaceValue();
            if (const CFaceValueEvent* after =
                    faceValues.Before(static_cast<double>(WholeDay(paid) + 1)))
                if (!after->Notional)
                    faceAfter = after->Value;

            row.CashFlow += (previousFace - faceAfter) * factors.ExchangeRate;
            row.PresentValue = factors.DiscountFactor * row.CashFlow;
            writer.Append(row);
            previousFace = faceAfter;
        }
    });
}

BELMUND_API bool SwapLegValue(int32_t valueDate, int32_t settlementDate, SwapDefinitionPtr definition,
                              double* fixedAnnuity, double* fixedRatio, double* floatingValue,
                              BondPriceResult* result, char* errorText)
{
    return RunGuarded(errorText, [&] {
        CheckSwapDefinition(definition);
        RequireOutput(result);
        if (definition->IsFixed)
        {
            RequireOutput(fixedAnnuity);
            RequireOutput(fixedRatio);
        }
        else
            RequireOutput(floatingValue);
        CheckSwapDefinitionTerms(valueDate, settlementDate, *definition);
        CheckSwapDefinitionConventions(*definition);
        const int32_t periodStart = SwapPeriodStart(definition, settlementDate);
        const FRNPtr leg = MakeSwapLegs(periodStart, valueDate, settlementDate, definition);
        // Written only after the whole valuation, so that a failure leaves the outputs.
        double annuity = 0.0, ratio = 0.0, value = 0.0;
        const BondPriceResult priced =
            ValueDefinitionLeg(definition, periodStart, valueDate, settlementDate, *leg, &annuity, &ratio, &value);
        CheckFiniteResult(priced);
        CheckFinite(annuity, "Annuity");
        CheckFinite(ratio, "Ratio");
        CheckFinite(value, "Floating Value");
        if (definition->IsFixed)
        {
            *fixedAnnuity = annuity;
            *fixedRatio = ratio;
        }
        else
            *floatingValue = value;
        *result = priced;
    });
}

BELMUND_API bool AssetSwapSpread(int32_t valueDate, int32_t settlementDate, SwapDefinitionPtr fixedLeg,
                                 SwapDefinitionPtr floatingLeg, double notional, double averageNotional,
                                 double faceValue, double spotRate, double premium, double* spread,
                                 char* errorText)
{
    return RunGuarded(errorText, [&] {
        CheckSwapDefinition(fixedLeg);
        CheckSwapDefinition(floatingLeg);
        // A fixed definition first and a floating one second; anything else has no
        // meaning here.
        if (!fixedLeg->IsFixed || floatingLeg->IsFixed)
            throw CInvalidParameterError(STR_Unknown, kSource);
        RequireOutput(spread);
        CheckFinite(notional, "Notional");
        CheckFinite(averageNotional, "Average Notional");
        CheckFinite(faceValue, "Face Value");
        CheckFinite(spotRate, "Spot Rate");
        CheckFinite(premium, "Premium");
        CheckSwapDefinitionTerms(valueDate, settlementDate, *fixedLeg);
        CheckSwapDefinitionTerms(valueDate, settlementDate, *floatingLeg);
        CheckSwapDefinitionConventions(*fixedLeg);
        CheckSwapDefinitionConventions(*floatingLeg);

        const CommonParameters& X = *fixedLeg->Common;
        const CommonParameters& Y = *floatingLeg->Common;
        const int32_t pX = SwapPeriodStart(fixedLeg, settlementDate);
        const int32_t pY = SwapPeriodStart(floatingLeg, settlementDate);
        // Only the fixed leg's terms are read: its deal map is not built.
        const FRNPtr fixed = MakeSwapLegs(pX, valueDate, settlementDate, fixedLeg, boost::shared_ptr<IRate>(), false);
        const FRNPtr floating = MakeSwapLegs(pY, valueDate, settlementDate, floatingLeg);

        CDealMap holder;
        const std::vector<const CCouponEvent*> coupons = CouponEvents(*floating, pY, Y.MaturityDate, holder);

        const boost::shared_ptr<IDaysBasis> bfa = floating->GetAccrualBasis();
        const boost::shared_ptr<IDaysBasis> bfc = floating->GetCouponBasis();
        const boost::shared_ptr<IDaysBasis> bx = fixed->GetAccrualBasis();
        const boost::shared_ptr<IRate>& Z = Y.ZeroCurve;
        const boost::shared_ptr<IRate>& E = X.ExchangeRateCurve;
        if (!bfa || !bfc || !bx || !Z || !E || !fixedLeg->FixedLeg->CouponRate)
            throw CNullPointerError(kSource);
        const double R = fixedLeg->FixedLeg->CouponRate->Rate(DateOf(AsDate(Y.EffectiveDate)));
        const IPeriodFrequencyPtr qy = GetFrequency(Y.PaymentFrequency);

        const CTamberDate settlement(AsDate(settlementDate));
        double A = 0.0, B = 0.0, C = 0.0, D = 1.0, Fx = 1.0, r = 0.0;
        bool hasCurrent = false;
        double s0 = 0.0;
        double previousEnd = AsDate(Y.EffectiveDate);
        for (const CCouponEvent* coupon : coupons)
        {
            const double s = WholeDay(previousEnd) < Y.EffectiveDate ? AsDate(Y.EffectiveDate) : previousEnd;
            const double paid = coupon->ActualEventDate.GetSerial();
            const double e = WholeDay(paid) > Y.MaturityDate ? AsDate(Y.MaturityDate) : paid;
            previousEnd = e;
            if (WholeDay(e) <= settlementDate)
                continue;
            if (!hasCurrent && WholeDay(s) < settlementDate)
            {
                hasCurrent = true;
                r = coupon->RateUsed;
                s0 = s;
            }
            const CTamberDate sd(s), ed(e);
            D = Z->DiscountFactor(settlement, ed);
            Fx = E->Rate(ed);
            // A coupon period's fraction over its own coupon year: actual/365L with annual
            // coupons counts 366 when the period holds 29 February, whatever the end year.
            const double yf = bfc->DaysInPeriod(sd, ed, *qy) / bfc->CouponDaysInYear(sd, ed, *qy);
            A += yf * D * notional;
            B += yf * D * notional * coupon->RateUsed;
            const double yx = bx->DaysInPeriod(sd, ed, *qy) / bx->CouponDaysInYear(sd, ed, *qy);
            C += yx * Fx * D * R * faceValue;
        }

        const double L = D * notional;
        const double K = Fx * D * faceValue + C;
        double af = 0.0, ax = 0.0;
        if (!hasCurrent)
        {
            // No period runs over the settlement date. A leg that has not begun has no
            // accrued parts; otherwise they run from its first coupon date on.
            const int32_t first = Y.FirstCouponDate != 0 ? Y.FirstCouponDate : Y.EffectiveDate;
            if (first < settlementDate)
            {
                hasCurrent = true;
                s0 = AsDate(first);
            }
        }
        if (hasCurrent)
        {
            // The accrual from the period start to the settlement date. DaysInPeriod
            // would give a whole regular period on the fixed-year bases whatever the
            // dates; on the actual/actual bases the two agree.
            const CTamberDate sd(s0);
            af = bfa->DaysBetween(sd, settlement) / bfa->BasisDaysInYear(sd, settlement);
            ax = bx->DaysBetween(sd, settlement) / bx->BasisDaysInYear(sd, settlement);
        }
        const double Gf = af * notional * r;
        const double Gx = ax * R * faceValue * spotRate;
        const double W = averageNotional * premium * 0.01;

        double value = 0.0;
        const double denominator = A - af * notional;
        const double scale = std::fabs(notional) > 1.0 ? std::fabs(notional) : 1.0;
        if (std::fabs(denominator) > kSpreadDenominatorTolerance * scale)
            value = 10000.0 * (W + K - Gx - B - L + Gf) / denominator;
        CheckFinite(value, "Spread");
        *spread = value;
    });
}

}  // extern "C"
