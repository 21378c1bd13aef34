// The tree valuers' interface: a valuer computes an option's results on the lattice its
// model has just built. The two shape bases check the lattice's shape before valuing.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/ResultSet.h>
#include <tovic/TamberDate.h>

namespace korrint {

class IOption;
class CIROTree;
class CIROBinomialTree;
class CIROTrinomialTree;

class IIROValuer {
public:
    virtual ~IIROValuer() { }
    // One result on the lattice (null, or of another shape: refused).
    virtual double GetValue(int32_t resultId, const CTamberDate& date, const IOption& option, CIROTree* lattice) = 0;
    // Every result, in the order of GetResultIds; out holds exactly those afterwards.
    virtual void GetValues(COptionResultSet& out, const CTamberDate& date, const IOption& option,
                           CIROTree* lattice) = 0;
    // The valuer's ids (appended); none when the option's model is not a tree model.
    virtual void GetResultIds(std::vector<int32_t>& out, const IOption& option) const = 0;
    // One result on a lattice of the valuer's shape.
    virtual double GetValueOnTree(int32_t resultId, const CTamberDate& date, const IOption& option,
                                  CIROTree& lattice) = 0;
};

typedef boost::shared_ptr<IIROValuer> IIROValuerPtr;

// A valuer of the binomial lattice: GetValue refuses any other lattice with
// CPointerConversionFailure "Error - The selected option valuer requires a binomial tree".
class CIROBinomialTreeValuer : public IIROValuer {
public:
    double GetValue(int32_t resultId, const CTamberDate& date, const IOption& option, CIROTree* lattice) override;

protected:
    // The lattice as a binomial one, or the same refusal; `parameterError` makes it a
    // CInvalidParameterError instead.
    static CIROBinomialTree& Require(CIROTree* lattice, bool parameterError = false);
};

// The same for the trinomial lattice ("Error - The selected option valuer requires a
// trinomial tree").
class CIROTrinomialTreeValuer : public IIROValuer {
public:
    double GetValue(int32_t resultId, const CTamberDate& date, const IOption& option, CIROTree* lattice) override;

protected:
    static CIROTrinomialTree& Require(CIROTree* lattice, bool parameterError = false);
};

} // namespace korrint
