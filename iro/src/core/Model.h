// The valuation models of Korrint: IModel, which every model answers, and IIROModel,
// the base of the closed-form (Black-type) models of optlets and swaptions. The tree
// models derive from IModel through IIROTreeModel (trees/TreeModel.h).
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/ResultSet.h>
#include <tovic/TamberDate.h>

namespace korrint {

class IOption;

class IModel {
public:
    virtual ~IModel() { }
    // Every result the model gives for the option at the date. The caller's set holds
    // exactly these afterwards, in the model's order (IOption::Calculate passes a fresh
    // set and replaces its caller's with it, so a failure leaves the caller's set alone).
    virtual void Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date) = 0;
    // The ids Calculate gives for the option, in its order (appended to out).
    virtual void GetResultIds(std::vector<int32_t>& out, const IOption& option) const = 0;
    // One result. An id the model does not give: CInvalidParameterError (STR_InvalidResultID).
    virtual double CalculateValue(int32_t resultId, const IOption& option, const CTamberDate& date) = 0;
};

typedef boost::shared_ptr<IModel> IModelPtr;

// A model of one optlet or swaption at a time.
class IIROModel : public IModel {
public:
    ~IIROModel() override { }
    // The results of one period: priced at pricingDate, the rate reset at resetDate, the
    // period running from periodStart to periodEnd.
    virtual void Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& pricingDate,
                           const CTamberDate& resetDate, const CTamberDate& periodStart,
                           const CTamberDate& periodEnd) = 0;
    // True: the period's payment is made at its end (discounted from there).
    virtual void SetPaymentAtPeriodEnd(bool atEnd) = 0;

    using IModel::Calculate;
};

typedef boost::shared_ptr<IIROModel> IIROModelPtr;

} // namespace korrint
