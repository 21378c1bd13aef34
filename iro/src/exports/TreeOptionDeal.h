// What the tree-option export assembles from its arguments: the fixed-coupon bond (a
// swap's fixed leg for the swaptions), the exercise style from the exercise schedule, and
// the valuer and model of the two codes.
//
// The framework takes the bond's coupon rate as a rate object, its schedule direction as
// the bond's build-forward flag (its coupon behaviour reads the bond's) and the coupon
// behaviour's business-day convention as one of the behaviour's parameters; the helpers
// here put the export's terms onto it through that public interface and change nothing in
// it.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <framework/Bond.h>
#include <tovic/Calendar.h>
#include <tovic/ExerciseStyle.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>

#include "trees/TreeModel.h"

namespace korrint {

// Valuer kinds and model codes of the export; any other value reads as the first.
enum ETreeValuerKind : int32_t {
    TreeValuer_BondOption = 0,
    TreeValuer_CallableBond = 1,
    TreeValuer_Swaption = 2,
    TreeValuer_TrinomialBondOption = 3,
    TreeValuer_TrinomialCallableBond = 4,
    TreeValuer_TrinomialSwaption = 5
};

enum ETreeModelCode : int32_t {
    TreeModel_BlackDermanToy = 0,
    TreeModel_BlackDermanToyCurve = 1,
    TreeModel_HullWhite = 2,
    TreeModel_HoLee = 3,
    TreeModel_BlackKarasinski = 4
};

// The kind and code the export uses: 0 for a value outside their range.
int32_t TreeValuerKindOf(int32_t kind);
int32_t TreeModelCodeOf(int32_t code);
// Kinds 1 and 4 value a bond with its embedded option rather than an option.
inline bool IsCallableBondKind(int32_t kind)
{
    return kind == TreeValuer_CallableBond || kind == TreeValuer_TrinomialCallableBond;
}
inline bool IsSwaptionKind(int32_t kind) { return kind == TreeValuer_Swaption || kind == TreeValuer_TrinomialSwaption; }

// The bond's coupon rate as a constant rate. Not 0 or more (NaN included):
// CInvalidParameterError "Error - the Coupon Rate cannot be less than zero"; infinite:
// "Error - the Coupon Rate must be a finite number".
void SetCouponRate(CBond& bond, double rate);

// The terms of a fixed-coupon bond (the tree option's, the spread's). Dates are whole
// serials (0: no first or penultimate coupon date); basis is the common library's 0-based
// day-count code, convention and frequency their worksheet codes.
struct TTreeBondTerms {
    int32_t ValueDate = 0;
    int32_t DatedDate = 0;
    int32_t FirstCouponDate = 0;
    int32_t PenultimateCouponDate = 0;
    int32_t MaturityDate = 0;
    int32_t Basis = 0;
    int32_t BusinessDayConvention = 0;
    int32_t Frequency = 0;
    double FaceValue = 100.0;
    double CouponRate = 0.0;
    // Coupon dates built forward from the dated date, and every regular coupon the same
    // share of the rate (the bond options and callable bonds); otherwise back from the
    // maturity, each coupon by its accrual days (a swap's fixed leg).
    bool BuildForward = true;
    boost::shared_ptr<CDateVector> Holidays;
};

// What the tree bond and the spread bond take alike from the terms: one day count for the
// accrual, the coupons and the yield, the business-day convention, the frequency of the
// coupons and of the compounding, and the coupon rate (SetCouponRate). The convention, for
// the bond's coupon behaviour.
boost::shared_ptr<IBusinessDayConvention> SetFixedCouponTerms(CBond& bond, const TTreeBondTerms& terms);

// The bond with its deal map laid out on the value date: the frequency's month-end
// check, the framework's date checks (their messages), the coupon schedule.
BondPtr MakeTreeBond(const TTreeBondTerms& terms);

// The valuer of a kind (TreeValuerKindOf).
IIROValuerPtr CreateTreeValuer(int32_t kind);

// The model of a code (TreeModelCodeOf) with the valuer, then the volatility, the zero
// curve and the steps per coupon period set; Hull-White and Black-Karasinski also take
// the mean reversion. The models' refusals: a trinomial model given a binomial valuer,
// a trinomial model given a rate that is not a zero curve, steps below 1, a mean
// reversion not above 0.
IIROTreeModelPtr CreateTreeModel(int32_t code, int32_t stepsPerPeriod, double meanReversion,
                                 const IIROValuerPtr& valuer, const boost::shared_ptr<IRate>& volatility,
                                 const boost::shared_ptr<IRate>& zeroCurve);

// The exercise style of a code: 1 European at lastExercise on the schedule's strike
// there; 2 American from the value date to the maturity on the schedule's strikes, locked
// out until the day before the schedule's first date when that is after the value date,
// expiring at lastExercise; 3 Bermudan on the schedule's dates moved by the business-day
// convention (two moved onto one day keep the first's strike), expiring at lastExercise.
// Any other code: CInvalidParameterError "Error - The Exercise Style must be between 1
// and 3, inclusive".
IExerciseStylePtr CreateExerciseStyle(int32_t style, int32_t valueDate, int32_t maturityDate, int32_t lastExercise,
                                      int32_t businessDayConvention, const boost::shared_ptr<CRateCurve>& schedule,
                                      const boost::shared_ptr<CDateVector>& holidays);

} // namespace korrint
