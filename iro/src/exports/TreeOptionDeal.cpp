#include "exports/TreeOptionDeal.h"

#include <cmath>
#include <utility>
#include <vector>

#include <framework/BondCalculators.h>
#include <framework/FrameworkErrors.h>
#include <framework/OffsetConventions.h>
#include <framework/PriceRounding.h>
#include <framework/RegularCouponsBehaviour.h>
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rounding.h>
#include <tovic/TamberError.h>

#include "trees/BinomialModels.h"
#include "trees/TreeValuers.h"
#include "trees/TrinomialModels.h"

namespace korrint {

namespace {

const char kSource[] = "FuncIRO";

CTamberDate DateOf(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

// No ex-dividend offset, and a holder who settles on a coupon date still receives it.
class CInclusiveNoOffsetConvention : public CNoOffsetConvention {
public:
    CInclusiveNoOffsetConvention() { m_Inclusive = true; }
};

} // namespace

int32_t TreeValuerKindOf(int32_t kind)
{
    return kind >= TreeValuer_BondOption && kind <= TreeValuer_TrinomialSwaption ? kind : TreeValuer_BondOption;
}

int32_t TreeModelCodeOf(int32_t code)
{
    return code >= TreeModel_BlackDermanToy && code <= TreeModel_BlackKarasinski ? code : TreeModel_BlackDermanToy;
}

void SetCouponRate(CBond& bond, double rate)
{
    if (!(rate >= 0.0))
        throw CInvalidParameterError("Error - the Coupon Rate cannot be less than zero", kSource);
    if (!std::isfinite(rate))
        throw CInvalidParameterError("Error - the Coupon Rate must be a finite number", kSource);
    bond.SetCouponRate(boost::shared_ptr<IRate>(new CRate(rate)));
}

IBusinessDayConventionPtr SetFixedCouponTerms(CBond& bond, const TTreeBondTerms& t)
{
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(t.Basis, 4);
    const IBusinessDayConventionPtr convention = GetBDC(t.BusinessDayConvention, t.Holidays);
    bond.SetAccrualBasis(basis);
    // The framework keeps the coupons' day count apart from the accrual's; the deal has one.
    bond.SetCouponBasis(basis);
    bond.SetYieldBasis(basis);
    bond.SetBusinessDayConvention(convention);
    bond.SetCouponFrequency(GetFrequency(t.Frequency));
    bond.SetCompoundingFrequency(GetFrequency(t.Frequency));
    SetCouponRate(bond, t.CouponRate);
    return convention;
}

BondPtr MakeTreeBond(const TTreeBondTerms& t)
{
    CheckEndOfMonthConvention(t.Frequency, t.BusinessDayConvention);
    BondPtr bond(new CBond());
    const IBusinessDayConventionPtr convention = SetFixedCouponTerms(*bond, t);
    bond->SetAdjustCouponsToEndOfMonth(false);
    bond->SetCalculator(BondCalculatorPtr(new CCompoundYieldCalculator()));
    bond->SetBuildForward(t.BuildForward);
    bond->SetEqualCoupons(t.BuildForward);
    bond->SetExDividendConvention(OffsetConventionPtr(new CInclusiveNoOffsetConvention()));
    bond->SetFaceValue(t.FaceValue);
    bond->SetFinalPeriodCalculator(BondCalculatorPtr(new CCompoundYieldCalculator()));
    bond->SetFinalPeriodRule(0);
    bond->SetRoundingConvention(PPHRoundingConventionPtr(
        new CGenericPPHRounding(0, 0, 0, boost::shared_ptr<IRoundingStyle>(new CSwedishRounding()))));
    bond->CheckAllDates(DateOf(t.DatedDate), DateOf(t.MaturityDate), DateOf(t.FirstCouponDate),
                        DateOf(t.PenultimateCouponDate));

    RegularCouponsParameters parameters(true);
    parameters.WithBusinessDayConvention(convention);
    bond->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(parameters)));
    const CTamberDate value = DateOf(t.ValueDate);
    bond->DealMap = bond->DealMapFactory.BuildDealMap(value, value, DateOf(t.DatedDate), DateOf(t.MaturityDate), bond);
    return bond;
}

IIROValuerPtr CreateTreeValuer(int32_t kind)
{
    switch (TreeValuerKindOf(kind)) {
    case TreeValuer_CallableBond: return IIROValuerPtr(new CCallableBondIROValuer());
    case TreeValuer_Swaption: return IIROValuerPtr(new CSwaptionIROValuer());
    case TreeValuer_TrinomialBondOption: return IIROValuerPtr(new CIROTrinomialBondOptionValuer());
    case TreeValuer_TrinomialCallableBond: return IIROValuerPtr(new CIROTrinomialCallableBondValuer());
    case TreeValuer_TrinomialSwaption: return IIROValuerPtr(new CIROTrinomialSwaptionValuer());
    default: return IIROValuerPtr(new CBondOptionIROValuer());
    }
}

IIROTreeModelPtr CreateTreeModel(int32_t code, int32_t stepsPerPeriod, double meanReversion,
                                 const IIROValuerPtr& valuer, const boost::shared_ptr<IRate>& volatility,
                                 const boost::shared_ptr<IRate>& zeroCurve)
{
    IIROTreeModelPtr model;
    switch (TreeModelCodeOf(code)) {
    case TreeModel_BlackDermanToyCurve: model.reset(new CBlackDermanToy2IROTreeModel(valuer)); break;
    case TreeModel_HullWhite: {
        boost::shared_ptr<CHullWhiteIROTreeModel> hullWhite(new CHullWhiteIROTreeModel(valuer));
        hullWhite->SetMeanReversion(meanReversion);
        model = hullWhite;
        break;
    }
    case TreeModel_HoLee: model.reset(new CHoLeeIROTreeModel(valuer)); break;
    case TreeModel_BlackKarasinski: {
        boost::shared_ptr<CBlackKarasinskiIROTreeModel> bk(new CBlackKarasinskiIROTreeModel(valuer));
        bk->SetMeanReversion(meanReversion);
        model = bk;
        break;
    }
    default: model.reset(new CBlackDermanToyIROTreeModel(valuer)); break;
    }
    model->SetVolatility(volatility);
    model->SetZeroCurve(zeroCurve);
    model->SetStepsPerPeriod(stepsPerPeriod);
    return model;
}

IExerciseStylePtr CreateExerciseStyle(int32_t style, int32_t valueDate, int32_t maturityDate, int32_t lastExercise,
                                      int32_t businessDayConvention, const boost::shared_ptr<CRateCurve>& schedule,
                                      const boost::shared_ptr<CDateVector>& holidays)
{
    const CTamberDate value = DateOf(valueDate);
    const CTamberDate last = DateOf(lastExercise);
    switch (style) {
    case 1: return IExerciseStylePtr(new CEuropeanExercise(value, last, schedule->Rate(last)));
    case 2: {
        boost::shared_ptr<CAmericanExercise> american(new CAmericanExercise(value, DateOf(maturityDate), schedule));
        const int32_t first = schedule->FirstDate().GetWholeSerial();
        if (first > valueDate)
            american->AddLockout(value, DateOf(first - 1));
        american->SetExpiryDate(last);
        return american;
    }
    case 3: {
        const IBusinessDayConventionPtr convention = GetBDC(businessDayConvention, holidays);
        std::vector<std::pair<CTamberDate, double>> dates;
        for (int32_t i = 0; i < schedule->Count(); ++i) {
            // The schedule's dates increase and a convention keeps their order, so a date
            // moved onto another can only be moved onto the one before it.
            const CTamberDate moved = convention->GetAdjustedBusinessDay(schedule->GetDate(i));
            if (dates.empty() || dates.back().first.GetWholeSerial() != moved.GetWholeSerial())
                dates.emplace_back(moved, schedule->GetValue(i));
        }
        return IExerciseStylePtr(new CBermudanExercise(value, last, dates));
    }
    default: throw CInvalidParameterError("Error - The Exercise Style must be between 1 and 3, inclusive", kSource);
    }
}

} // namespace korrint
