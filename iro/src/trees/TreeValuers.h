// The tree valuers: options on a bond, bonds callable or puttable by an embedded option,
// and swaptions (an option on the fixed leg written as a bond), each on the binomial and
// on the trinomial lattice. A valuer values on the lattice its model has just built and
// works out its risk figures by bumped valuations through the model (trees/TreeGreeks.h).
// The underlying is a framework bond valued per 100 of face.
//
// Coupons on the lattices: a coupon whose nominal date is the valuation date or before is
// paid already, on both shapes. On the binomial lattice every later coupon goes to the
// step nearest its payment date (the first step at the earliest, the last at the latest).
// On the trinomial lattice a coupon due and paid by the last step goes to the first step
// ending on or after its nominal date (options) or its payment date (callable bonds and
// swaptions); the later ones are priced in closed form at the last step by an affine
// model, whose lattice stops at the option's expiry.
#pragma once

#include <cstdint>
#include <vector>

#include <tovic/ResultSet.h>
#include <tovic/TamberDate.h>

#include "trees/Lattice.h"
#include "trees/TreeValuer.h"

namespace korrint {

// The parts every valuer of one family shares; TShape is the lattice's valuer base and
// TTree its lattice. `ParameterErrors`: the shape and model checks of GetValues throw
// CInvalidParameterError (else CPointerConversionFailure, as GetValue always does).
template <class TShape, class TTree, bool ParameterErrors>
class CTreeValuerFamily : public TShape {
public:
    void GetValues(COptionResultSet& out, const CTamberDate& date, const IOption& option, CIROTree* lattice) override;
    void GetResultIds(std::vector<int32_t>& out, const IOption& option) const override;
    double GetValueOnTree(int32_t resultId, const CTamberDate& date, const IOption& option, CIROTree& lattice) override;

protected:
    // The family's results in order, all or one (for GetValue; any other id:
    // CInvalidParameterError STR_InvalidResultID).
    virtual void Results(COptionResultSet& out, int32_t onlyId, const CTamberDate& date, const IOption& option,
                         TTree& tree) = 0;
    virtual const std::vector<int32_t>& Ids() const = 0;
};

// Options: the value and its greeks, results 0, 1, 2, 4, 5; with `BondFigures` (options on
// the bond) then the bond's prices with and without the option, 16, 17, 13, 14, 15.
template <class TShape, class TTree, bool BondFigures>
class COptionFamily : public CTreeValuerFamily<TShape, TTree, true> {
protected:
    void Results(COptionResultSet& out, int32_t onlyId, const CTamberDate& date, const IOption& option,
                 TTree& tree) override;
    const std::vector<int32_t>& Ids() const override;
    // The option's value at the date; leaves the underlying's value on every node.
    virtual double OptionValue(const CTamberDate& date, const IOption& option, TTree& tree) = 0;
};

template <class TShape, class TTree>
using CBondOptionFamily = COptionFamily<TShape, TTree, true>;
template <class TShape, class TTree>
using CSwaptionFamily = COptionFamily<TShape, TTree, false>;

// A bond with an embedded call or put: results 16, 15, 17, 18, 19, 4, 20.
template <class TShape, class TTree>
class CCallableBondFamily : public CTreeValuerFamily<TShape, TTree, false> {
protected:
    void Results(COptionResultSet& out, int32_t onlyId, const CTamberDate& date, const IOption& option,
                 TTree& tree) override;
    const std::vector<int32_t>& Ids() const override;
    // The dirty value of the bond with its option at the date.
    virtual double BondValue(const CTamberDate& date, const IOption& option, TTree& tree) = 0;
};

// Valuer kind 0.
class CBondOptionIROValuer : public CBondOptionFamily<CIROBinomialTreeValuer, CIROBinomialTree> {
protected:
    double OptionValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree) override;
};

// Valuer kind 1: callable when the option's call flag is set, else puttable.
class CCallableBondIROValuer : public CCallableBondFamily<CIROBinomialTreeValuer, CIROBinomialTree> {
protected:
    double BondValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree) override;
};

// Valuer kind 2: a call is the right to receive the fixed rate, a put to pay it; strikes
// are fractions of face, an exercise fee of strike times 100.
class CSwaptionIROValuer : public CSwaptionFamily<CIROBinomialTreeValuer, CIROBinomialTree> {
protected:
    double OptionValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree) override;
};

// Valuer kind 3.
class CIROTrinomialBondOptionValuer : public CBondOptionFamily<CIROTrinomialTreeValuer, CIROTrinomialTree> {
protected:
    double OptionValue(const CTamberDate& date, const IOption& option, CIROTrinomialTree& tree) override;
};

// Valuer kind 4.
class CIROTrinomialCallableBondValuer : public CCallableBondFamily<CIROTrinomialTreeValuer, CIROTrinomialTree> {
protected:
    double BondValue(const CTamberDate& date, const IOption& option, CIROTrinomialTree& tree) override;
};

// Valuer kind 5.
class CIROTrinomialSwaptionValuer : public CSwaptionFamily<CIROTrinomialTreeValuer, CIROTrinomialTree> {
protected:
    double OptionValue(const CTamberDate& date, const IOption& option, CIROTrinomialTree& tree) override;
};

} // namespace korrint
