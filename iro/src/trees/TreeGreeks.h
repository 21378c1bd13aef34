// Bump-and-revalue risk figures of the tree valuers. Each bumped figure values the option
// again through its model, which builds a new lattice: the zero curve is shifted in place
// by whole basis points, the volatility by the model's own bump, theta moves the date a
// day on. Every shift is undone before the calculator returns, also when a bumped
// valuation fails, so the caller's curve and volatility are always left as they were.
#pragma once

#include <cstdint>

#include <tovic/TamberDate.h>

namespace korrint {

class IIROTreeModel;

// Figures of an option's value (result id 0).
class CTreeGreekCalculator {
public:
    CTreeGreekCalculator() : m_Model(nullptr) { }
    void AttachModel(IIROTreeModel* model) { m_Model = model; }

    // V1 - V, V1 the value with the curve 1 basis point up.
    double Delta(const CTamberDate& date, double value, double& valueUp);
    // (V2 - V1) - (V1 - V), V2 the value with the curve 2 basis points up.
    double Gamma(const CTamberDate& date, double value, double valueUp);
    // The value a day later minus V; 0 when that day is on or after the expiry date.
    double Theta(const CTamberDate& date, double value);
    // The value with the volatility bumped up, minus V.
    double Vega(const CTamberDate& date, double value);

private:
    double ValueAt(const CTamberDate& date) const;
    IIROTreeModel* m_Model;
};

// Figures of a bond with an embedded option (result id 17, its dirty price).
class CCallableBondGreekCalculator {
public:
    CCallableBondGreekCalculator() : m_Model(nullptr) { }
    // A null model: CNullPointerError.
    void AttachModel(IIROTreeModel* model);

    // (Vdown - Vup) / 2, the values with the curve 1 basis point up and down.
    double PriceValueOfBasisPoint(const CTamberDate& date, double& valueUp, double& valueDown);
    // pvbp / (V 0.0001), 0 for a bond worth 0.
    static double Duration(double pvbp, double value);
    // (Vdown - 2 V + Vup) / (V 1e-8), 0 for a bond worth 0.
    static double Convexity(double value, double valueUp, double valueDown);
    double Theta(const CTamberDate& date, double value);

private:
    double ValueAt(const CTamberDate& date) const;
    IIROTreeModel* m_Model;
};

} // namespace korrint
