// The option-adjusted spread of a fixed-coupon bond: the parallel shift of a zero curve, in
// basis points, at which the bond (face 100) prices at its quoted price. The quoted price
// is the clean price per 100 of face, as bonds are quoted: the solve targets it plus the
// accrued interest at the value date. The coupon dates are built back from the maturity
// (a first coupon date given makes a first stub, a penultimate one a last stub), every
// regular coupon the same share of the rate.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <framework/legs/FRN.h>
#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/RootFinder.h>
#include <tovic/TamberDate.h>

#include "exports/TreeOptionDeal.h"

namespace korrint {

// The bond (a floating-rate note of the framework carrying the fixed coupon, valued on a
// discount curve) of the terms, its schedule behaviour added; the deal map is built by the
// solve. Its face is 100 and its coupon dates run back from the maturity, whatever the
// terms' face value and build direction. The terms' dates have passed the export frame's
// date rule; the framework checks the rest.
FRNPtr MakeSpreadBond(const TTreeBondTerms& terms);

// What the solver evaluates: the bond's dirty price per 100 on the zero curve shifted by
// x basis points, at the value date.
class COptionAdjustedSpreadCalculator : public IRootFinderEvaluatable {
public:
    COptionAdjustedSpreadCalculator(const FRNPtr& bond, const boost::shared_ptr<IRate>& zeroCurve);

    // The value date, and the bond's deal map laid out on it.
    void Prepare(const CTamberDate& valueDate);
    double Evaluate(double shift, int32_t id) override;
    // The accrued interest per 100 at the value date.
    double AccruedInterest() const;

    // The shift at which the clean price is quotedPrice, by the secant method from -100
    // and +100 basis points to 0.0001 of the price. A quoted price that is not a finite
    // number above 0: CInvalidParameterError. No shift within the curve's reach that
    // gives the price: CFailedToConverge "Error - unable to find the spread at which the
    // bond prices at the Quoted Price", never the solver's last guess.
    double Solve(const CTamberDate& valueDate, double quotedPrice);

private:
    FRNPtr m_Bond;
    boost::shared_ptr<IRate> m_ZeroCurve;
    CTamberDate m_ValueDate;
};

} // namespace korrint
