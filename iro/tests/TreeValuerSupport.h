// Models and valuers of every code and kind, for the valuer tests.
#pragma once

#include <string>

#include "TreeTestSupport.h"
#include "trees/BinomialModels.h"
#include "trees/TreeValuers.h"
#include "trees/TrinomialModels.h"

namespace treetest {

enum class EModelCode { BDT0, BDT1, HullWhite, HoLee, BlackKarasinski };
enum class EKind { BondOption, Callable, Swaption };

inline const char* Name(EModelCode m)
{
    switch (m) {
    case EModelCode::BDT0: return "BDT constant";
    case EModelCode::BDT1: return "BDT curve";
    case EModelCode::HullWhite: return "Hull-White";
    case EModelCode::HoLee: return "Ho-Lee";
    default: return "Black-Karasinski";
    }
}

inline bool IsTrinomial(EModelCode m) { return m != EModelCode::BDT0 && m != EModelCode::BDT1; }

inline IIROValuerPtr MakeValuer(EKind kind, bool trinomial)
{
    switch (kind) {
    case EKind::BondOption:
        return trinomial ? IIROValuerPtr(new CIROTrinomialBondOptionValuer())
                         : IIROValuerPtr(new CBondOptionIROValuer());
    case EKind::Callable:
        return trinomial ? IIROValuerPtr(new CIROTrinomialCallableBondValuer())
                         : IIROValuerPtr(new CCallableBondIROValuer());
    default:
        return trinomial ? IIROValuerPtr(new CIROTrinomialSwaptionValuer()) : IIROValuerPtr(new CSwaptionIROValuer());
    }
}

// A typical volatility of each model: normal (absolute) for Hull-White and Ho-Lee,
// lognormal for the others.
inline double TypicalVolatility(EModelCode m)
{
    return m == EModelCode::HullWhite || m == EModelCode::HoLee ? 0.01 : 0.2;
}

inline boost::shared_ptr<IIROTreeModel> MakeModel(EModelCode code, EKind kind, const boost::shared_ptr<IRate>& curve,
                                                  const boost::shared_ptr<IRate>& vol, int32_t steps,
                                                  double meanReversion = 0.1)
{
    const IIROValuerPtr valuer = MakeValuer(kind, IsTrinomial(code));
    boost::shared_ptr<IIROTreeModel> model;
    switch (code) {
    case EModelCode::BDT0: model.reset(new CBlackDermanToyIROTreeModel(valuer)); break;
    case EModelCode::BDT1: model.reset(new CBlackDermanToy2IROTreeModel(valuer)); break;
    case EModelCode::HullWhite: {
        boost::shared_ptr<CHullWhiteIROTreeModel> hw(new CHullWhiteIROTreeModel(valuer));
        hw->SetMeanReversion(meanReversion);
        model = hw;
        break;
    }
    case EModelCode::HoLee: model.reset(new CHoLeeIROTreeModel(valuer)); break;
    default: {
        boost::shared_ptr<CBlackKarasinskiIROTreeModel> bk(new CBlackKarasinskiIROTreeModel(valuer));
        bk->SetMeanReversion(meanReversion);
        model = bk;
    }
    }
    model->SetZeroCurve(curve);
    model->SetVolatility(vol);
    model->SetStepsPerPeriod(steps);
    return model;
}

// One deal on one model: the bond, its option and the model joined.
struct TTreeDeal {
    TBondTerms terms;
    IExerciseStylePtr style;
    bool call = true;
    boost::shared_ptr<CZeroCurve> curve;
    boost::shared_ptr<IRate> vol;
    BondPtr bond;
    boost::shared_ptr<IIROTreeModel> model;
    CVanillaOptionPtr option;

    TTreeDeal(EModelCode code, EKind kind, const TBondTerms& t, const IExerciseStylePtr& s, bool isCall, int32_t steps,
              boost::shared_ptr<CZeroCurve> zc = boost::shared_ptr<CZeroCurve>(),
              boost::shared_ptr<IRate> volatility = boost::shared_ptr<IRate>(), double meanReversion = 0.1)
        : terms(t), style(s), call(isCall)
    {
        curve = zc ? zc : SlopedCurve(t.valueDate);
        vol = volatility ? volatility : Flat(TypicalVolatility(code));
        bond = MakeBond(t);
        model = MakeModel(code, kind, curve, vol, steps, meanReversion);
        option = MakeOption(model, bond, style, curve, call);
    }

    double Value(int32_t id = 0) const { return option->CalculateValue(id, Date(terms.valueDate)); }
    COptionResultSet All() const
    {
        COptionResultSet out;
        option->Calculate(out, Date(terms.valueDate));
        return out;
    }
};

} // namespace treetest
