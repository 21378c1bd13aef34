/*
 * Checks that the lattice handed to a valuer has the shape it works on before any value is
 * computed. GetValue of either base narrows the pointer through its own Require and passes the
 * result to GetValueOnTree, which a derived class supplies. Both Require methods share one
 * template and differ in the target type and the message.
 */
#include "trees/TreeValuer.h"

#include <tovic/TamberError.h>

#include "trees/Lattice.h"

namespace korrint {

namespace {

const char kSource[] = "IROTreeValuer";

template <class TTree>
TTree& RequireShape(CIROTree* lattice, bool parameterError, const char* message)
{
    // A dynamic cast of null gives null, so an absent lattice is refused in the same way as one of
    // the other shape.
    TTree* tree = dynamic_cast<TTree*>(lattice);
    if (!tree) {
        if (parameterError)
            throw CInvalidParameterError(message, kSource);
        throw CPointerConversionFailure(message, kSource);
    }
    return *tree;
}

} // namespace

CIROBinomialTree& CIROBinomialTreeValuer::Require(CIROTree* lattice, bool parameterError)
{
    return RequireShape<CIROBinomialTree>(lattice, parameterError,
                                          "Error - The selected option valuer requires a binomial tree");
}

double CIROBinomialTreeValuer::GetValue(int32_t resultId, const CTamberDate& date, const IOption& option,
                                        CIROTree* lattice)
{
    return GetValueOnTree(resultId, date, option, Require(lattice));
}

CIROTrinomialTree& CIROTrinomialTreeValuer::Require(CIROTree* lattice, bool parameterError)
{
    return RequireShape<CIROTrinomialTree>(lattice, parameterError,
                                           "Error - The selected option valuer requires a trinomial tree");
}

double CIROTrinomialTreeValuer::GetValue(int32_t resultId, const CTamberDate& date, const IOption& option,
                                         CIROTree* lattice)
{
    return GetValueOnTree(resultId, date, option, Require(lattice));
}

} // namespace korrint
