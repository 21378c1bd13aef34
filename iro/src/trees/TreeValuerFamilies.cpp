/*
 * Turns one valuation on a lattice into the list of results a family of valuers reports. GetValues
 * and GetValueOnTree check the request and call the family's Results, which takes the base value
 * from OptionValue or BondValue, reads what else it needs from the lattice, and only then runs the
 * bumped valuations for the greeks. Results receives either one result id or kAll, and that id
 * decides both which bumps are run and which figures are put out. The tables of results must stay
 * in step with the id lists.
 */
#include <algorithm>
#include <iterator>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "core/Results.h"
#include "trees/TreeGreeks.h"
#include "trees/TreeValuers.h"
#include "trees/ValuerSupport.h"

namespace korrint {

using namespace treevaluer;

namespace {

// Every result of the family, not one.
constexpr int32_t kAll = -1;

bool Wanted(int32_t onlyId, int32_t id) { return onlyId == kAll || onlyId == id; }

// The option's delta, gamma, theta and vega, those wanted, by bumped valuations.
struct TOptionGreeks {
    double Delta = 0.0;
    double Gamma = 0.0;
    double Theta = 0.0;
    double Vega = 0.0;
};

// Each greek costs further valuations through the option's model, so those not asked for are
// skipped and stay 0. The caller must drop these zeros, as PutWanted does by testing the same id.
TOptionGreeks OptionGreeks(int32_t onlyId, const CTamberDate& date, const IOption& option, double value)
{
    CTreeGreekCalculator greeks;
    greeks.AttachModel(&RequireTreeModel(option, false));
    TOptionGreeks g;
    double valueUp = 0.0;
    // Delta also runs when only gamma is wanted, because the gamma call below takes the valueUp
    // that was handed to the delta call. Keep the two in this order.
    if (Wanted(onlyId, ResultId_Delta) || Wanted(onlyId, ResultId_Gamma))
        g.Delta = greeks.Delta(date, value, valueUp);
    if (Wanted(onlyId, ResultId_Gamma))
        g.Gamma = greeks.Gamma(date, value, valueUp);
    if (Wanted(onlyId, ResultId_Theta))
        g.Theta = greeks.Theta(date, value);
    if (Wanted(onlyId, ResultId_Vega))
        g.Vega = greeks.Vega(date, value);
    return g;
}

// Appends the wanted results of the first `count`, in the order given.
template <size_t N>
void PutWanted(COptionResultSet& out, int32_t onlyId, const std::pair<int32_t, double> (&results)[N],
               size_t count = N)
{
    // The count cuts the table short for a family that reports only its first entries: with a
    // count of 5, a table of ten never yields its last five, whatever id is asked for.
    for (size_t i = 0; i < count && i < N; ++i)
        if (Wanted(onlyId, results[i].first))
            out.Items().push_back(ResultItem {results[i].first, results[i].second});
}

} // namespace

template <class TShape, class TTree, bool ParameterErrors>
void CTreeValuerFamily<TShape, TTree, ParameterErrors>::GetValues(COptionResultSet& out, const CTamberDate& date,
                                                                  const IOption& option, CIROTree* lattice)
{
    TTree& tree = TShape::Require(lattice, ParameterErrors);
    RequireTreeModel(option, ParameterErrors);
    // The results are gathered aside and swapped in at the end, so if a valuation throws, the
    // caller's set keeps its old content. The swap also discards whatever the set held before.
    COptionResultSet fresh;
    Results(fresh, kAll, date, option, tree);
    out.Items().swap(fresh.Items());
}

template <class TShape, class TTree, bool ParameterErrors>
void CTreeValuerFamily<TShape, TTree, ParameterErrors>::GetResultIds(std::vector<int32_t>& out,
                                                                     const IOption& option) const
{
    // The cast serves as a test only: a null model or one of another kind adds nothing and raises
    // no error.
    if (dynamic_cast<IIROTreeModel*>(option.GetModel().get()))
        out.insert(out.end(), Ids().begin(), Ids().end());
}

template <class TShape, class TTree, bool ParameterErrors>
double CTreeValuerFamily<TShape, TTree, ParameterErrors>::GetValueOnTree(int32_t resultId, const CTamberDate& date,
                                                                         const IOption& option, CIROTree& lattice)
{
    RequireTreeModel(option, false);
    // An id outside the family's list is refused before any valuation is done. This also stops a
    // caller's -1 from being taken for kAll, and ensures that Results puts out the one item read
    // back below.
    if (std::find(Ids().begin(), Ids().end(), resultId) == Ids().end())
        throw CInvalidParameterError(STR_InvalidResultID, kSource);
    COptionResultSet one;
    // The static cast checks nothing, so the lattice must already be of the family's shape.
    // GetValue sees to that through Require; a direct caller must do so itself.
    Results(one, resultId, date, option, static_cast<TTree&>(lattice));
    return one.Get(resultId);
}

// ---------------------------------------------------------------------------------------

// The option families' results in order: the options on the bond give all ten, the
// swaptions the first five.
constexpr int32_t kOptionIds[] = {ResultId_Value,
                                  ResultId_Delta,
                                  ResultId_Gamma,
                                  ResultId_Theta,
                                  ResultId_Vega,
                                  ResultId_CleanPriceWithOption,
                                  ResultId_DirtyPriceWithOption,
                                  ResultId_CleanPrice,
                                  ResultId_DirtyPrice,
                                  ResultId_AccruedInterest};

template <class TShape, class TTree, bool BondFigures>
const std::vector<int32_t>& COptionFamily<TShape, TTree, BondFigures>::Ids() const
{
    // The swaptions' ids are the leading part of kOptionIds, so the order of that array matters: a
    // new id placed among the first five would change both families. The list is built once for
    // each instantiation.
    static const std::vector<int32_t> ids(std::begin(kOptionIds), std::begin(kOptionIds) + (BondFigures ? 10 : 5));
    return ids;
}

template <class TShape, class TTree, bool BondFigures>
void COptionFamily<TShape, TTree, BondFigures>::Results(COptionResultSet& out, int32_t onlyId,
                                                        const CTamberDate& date, const IOption& option, TTree& tree)
{
    // Everything read from this lattice first: a bumped valuation builds another.
    const double value = OptionValue(date, option, tree);
    double dirty = 0.0;
    double accrued = 0.0;
    // Without bond figures these stay 0, and the price entries worked out from them below are cut
    // off by the count given to PutWanted.
    if (BondFigures) {
        dirty = tree.GetRootUnderlying();
        accrued = tree.GetUnderlying().AccruedInterest(WholeDay(date));
    }
    const double clean = dirty - accrued;
    // A call takes its value off the bond's price and a put adds to it. With a dirty price of 102,
    // accrued interest of 1.5 and an option worth 2, a call gives 98.5 clean and 100 dirty, a put
    // 102.5 and 104.
    const double sign = option.GetCallFlag() ? -1.0 : 1.0;

    const TOptionGreeks g = OptionGreeks(onlyId, date, option, value);
    // The entries must follow the order of kOptionIds, because the count passed below selects by
    // position and not by id.
    const std::pair<int32_t, double> all[] = {{ResultId_Value, value},
                                              {ResultId_Delta, g.Delta},
                                              {ResultId_Gamma, g.Gamma},
                                              {ResultId_Theta, g.Theta},
                                              {ResultId_Vega, g.Vega},
                                              {ResultId_CleanPriceWithOption, clean + sign * value},
                                              {ResultId_DirtyPriceWithOption, dirty + sign * value},
                                              {ResultId_CleanPrice, clean},
                                              {ResultId_DirtyPrice, dirty},
                                              {ResultId_AccruedInterest, accrued}};
    PutWanted(out, onlyId, all, Ids().size());
}

template <class TShape, class TTree>
const std::vector<int32_t>& CCallableBondFamily<TShape, TTree>::Ids() const
{
    static const std::vector<int32_t> ids = {
        ResultId_CleanPriceWithOption,  ResultId_AccruedInterest, ResultId_DirtyPriceWithOption,
        ResultId_ModifiedDuration,      ResultId_Convexity,       ResultId_Theta,
        ResultId_PriceValueOfBasisPoint};
    return ids;
}

template <class TShape, class TTree>
void CCallableBondFamily<TShape, TTree>::Results(COptionResultSet& out, int32_t onlyId, const CTamberDate& date,
                                                 const IOption& option, TTree& tree)
{
    // The value and the accrued interest are taken from the lattice before the greeks are run,
    // since a valuation through the model replaces the lattice it holds.
    const double value = BondValue(date, option, tree);
    const double accrued = tree.GetUnderlying().AccruedInterest(WholeDay(date));

    CCallableBondGreekCalculator greeks;
    greeks.AttachModel(&RequireTreeModel(option, false));
    double pvbp = 0.0;
    double valueUp = 0.0;
    double valueDown = 0.0;
    // One call supplies all three figures: duration is worked out from pvbp, convexity from the
    // bumped values up and down. Asking for any one of them therefore costs the same as asking for
    // all.
    if (Wanted(onlyId, ResultId_ModifiedDuration) || Wanted(onlyId, ResultId_Convexity) ||
        Wanted(onlyId, ResultId_PriceValueOfBasisPoint))
        pvbp = greeks.PriceValueOfBasisPoint(date, valueUp, valueDown);
    const double theta = Wanted(onlyId, ResultId_Theta) ? greeks.Theta(date, value) : 0.0;

    const std::pair<int32_t, double> all[] = {
        {ResultId_CleanPriceWithOption, value - accrued},
        {ResultId_AccruedInterest, accrued},
        {ResultId_DirtyPriceWithOption, value},
        {ResultId_ModifiedDuration, CCallableBondGreekCalculator::Duration(pvbp, value)},
        {ResultId_Convexity, CCallableBondGreekCalculator::Convexity(value, valueUp, valueDown)},
        {ResultId_Theta, theta},
        {ResultId_PriceValueOfBasisPoint, pvbp}};
    PutWanted(out, onlyId, all);
}

// The template bodies are in this source file, so the instantiations the valuers derive from are
// named here for other sources to link against. A further lattice shape or flag combination needs
// its own lines.
template class CTreeValuerFamily<CIROBinomialTreeValuer, CIROBinomialTree, true>;
template class CTreeValuerFamily<CIROBinomialTreeValuer, CIROBinomialTree, false>;
template class CTreeValuerFamily<CIROTrinomialTreeValuer, CIROTrinomialTree, true>;
template class CTreeValuerFamily<CIROTrinomialTreeValuer, CIROTrinomialTree, false>;
template class COptionFamily<CIROBinomialTreeValuer, CIROBinomialTree, true>;
template class COptionFamily<CIROTrinomialTreeValuer, CIROTrinomialTree, true>;
template class COptionFamily<CIROBinomialTreeValuer, CIROBinomialTree, false>;
template class COptionFamily<CIROTrinomialTreeValuer, CIROTrinomialTree, false>;
template class CCallableBondFamily<CIROBinomialTreeValuer, CIROBinomialTree>;
template class CCallableBondFamily<CIROTrinomialTreeValuer, CIROTrinomialTree>;

} // namespace korrint
