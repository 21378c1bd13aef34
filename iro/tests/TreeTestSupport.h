// Deals for the lattice, tree-model and tree-valuer tests: fixed-coupon bonds built as the
// tree-option export builds them, zero curves, exercise styles and an option joining them.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <framework/Bond.h>
#include <framework/RegularCouponsBehaviour.h>
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/ExerciseStyle.h>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include <tovic/RateCurve.h>
#include <tovic/ZeroCurve.h>

#include "core/Option.h"
#include "trees/TreeModel.h"

namespace treetest {

using namespace korrint;

inline int32_t Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }
inline CTamberDate Date(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

struct TBondTerms {
    int32_t valueDate = Serial(2020, 1, 15);
    int32_t dated = Serial(2019, 7, 15);
    int32_t maturity = Serial(2025, 7, 15);
    double coupon = 0.05;
    int32_t frequency = Freq_SemiAnnual; // the common library's frequency code
    int32_t convention = BDC_NoAdjustment;
    CDateVectorPtr holidays;
};

// A bond per 100 of face with its deal map built on the value date.
inline BondPtr MakeBond(const TBondTerms& t)
{
    BondPtr bond(new CBond());
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F);
    const IBusinessDayConventionPtr bdc = GetBDC(t.convention, t.holidays);
    bond->SetAccrualBasis(basis);
    bond->SetCouponBasis(basis);
    bond->SetYieldBasis(basis);
    bond->SetBusinessDayConvention(bdc);
    bond->SetCouponFrequency(GetFrequency(t.frequency));
    bond->SetCompoundingFrequency(GetFrequency(t.frequency));
    bond->SetCouponRate(boost::shared_ptr<IRate>(new CRate(t.coupon)));
    bond->SetFaceValue(100.0);
    bond->CheckAllDates(Date(t.dated), Date(t.maturity), CTamberDate(0.0), CTamberDate(0.0));
    bond->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(
        new CRegularCouponsBehaviour(RegularCouponsParameters(true).WithBusinessDayConvention(bdc))));
    bond->DealMap =
        bond->DealMapFactory.BuildDealMap(Date(t.valueDate), Date(t.valueDate), Date(t.dated), Date(t.maturity), bond);
    return bond;
}

// A zero curve of annually compounded rates at the given years from the base, linear in
// the rates, held flat outside its rows.
inline boost::shared_ptr<CZeroCurve> MakeCurve(int32_t base, const std::vector<std::pair<double, double>>& yearRates)
{
    boost::shared_ptr<CZeroCurve> curve(
        new CZeroCurve(Date(base), boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation())));
    for (const std::pair<double, double>& p : yearRates)
        curve->Add(CZeroCurveRow(static_cast<int32_t>(std::lround(p.first * 365.0)), p.second, true));
    curve->SetStartExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()));
    curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CNextItemInterpolation()));
    return curve;
}

inline boost::shared_ptr<CZeroCurve> FlatCurve(int32_t base, double rate)
{
    return MakeCurve(base, {{1.0 / 365.0, rate}, {60.0, rate}});
}

inline boost::shared_ptr<CZeroCurve> SlopedCurve(int32_t base)
{
    return MakeCurve(base, {{0.25, 0.030}, {1.0, 0.034}, {2.0, 0.038}, {5.0, 0.043}, {10.0, 0.047}, {30.0, 0.050}});
}

inline boost::shared_ptr<IRate> Flat(double v) { return boost::shared_ptr<IRate>(new CRate(v)); }

// The curve's discount factor at a serial within a day: log-linear between the days
// either side (a flat forward rate through the day).
inline double DiscountFactorAt(const IRate& curve, double serial)
{
    const double day = std::floor(serial);
    const double p0 = curve.DiscountFactor(Date(static_cast<int32_t>(day)));
    const double p1 = curve.DiscountFactor(Date(static_cast<int32_t>(day) + 1));
    return std::exp(std::log(p0) + (serial - day) * (std::log(p1) - std::log(p0)));
}

// A volatility curve of values by date.
inline boost::shared_ptr<IRate> VolCurve(int32_t base, const std::vector<std::pair<int32_t, double>>& dateValues)
{
    boost::shared_ptr<CRateCurve> curve(new CRateCurve(Date(base)));
    for (const std::pair<int32_t, double>& p : dateValues)
        curve->Add(Date(p.first), p.second);
    return curve;
}

inline IExerciseStylePtr European(int32_t start, int32_t expiry, double strike)
{
    return IExerciseStylePtr(new CEuropeanExercise(Date(start), Date(expiry), strike));
}

inline IExerciseStylePtr Bermudan(int32_t start, int32_t expiry, const std::vector<std::pair<int32_t, double>>& dates)
{
    std::vector<std::pair<CTamberDate, double>> rows;
    for (const std::pair<int32_t, double>& d : dates)
        rows.emplace_back(Date(d.first), d.second);
    return IExerciseStylePtr(new CBermudanExercise(Date(start), Date(expiry), rows));
}

inline CVanillaOptionPtr MakeOption(const IModelPtr& model, const boost::shared_ptr<IInstrument>& underlying,
                                    const IExerciseStylePtr& style, const boost::shared_ptr<IRate>& curve,
                                    bool call = true)
{
    CVanillaOptionParameterSet set(call, style->GetExpiryDate(), model, underlying, style, curve,
                                   CDaysBasisFactory::GetDaysBasis(Basis_Act_365F));
    return CVanillaOptionPtr(new CVanillaOption(set));
}

// A valuer that only records that it was asked; the lattice tests read the lattice.
template <class TBase>
class CProbeValuer : public TBase {
public:
    int32_t Calls = 0;
    double GetValueOnTree(int32_t, const CTamberDate&, const IOption&, CIROTree&) override
    {
        ++Calls;
        return 0.0;
    }
    void GetValues(COptionResultSet& out, const CTamberDate& date, const IOption& option, CIROTree* lattice) override
    {
        out.Set(0, this->GetValue(0, date, option, lattice));
    }
    void GetResultIds(std::vector<int32_t>& out, const IOption&) const override { out.push_back(0); }
};

typedef CProbeValuer<CIROTrinomialTreeValuer> CTrinomialProbe;
typedef CProbeValuer<CIROBinomialTreeValuer> CBinomialProbe;

inline IIROValuerPtr TrinomialProbe() { return IIROValuerPtr(new CTrinomialProbe()); }
inline IIROValuerPtr BinomialProbe() { return IIROValuerPtr(new CBinomialProbe()); }

// A case that must fail with an error of the code and message, from a named source unit.
struct TRefusal {
    const char* name;
    std::function<void()> run;
    int32_t code;
    std::string message;
};

inline void ExpectRefusals(const std::vector<TRefusal>& cases)
{
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const CTamberError& e) {
            EXPECT_EQ(e.GetCode(), c.code);
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_FALSE(e.GetSource().empty());
            EXPECT_NE(e.GetSource(), STR_Unknown);
        }
    }
}

} // namespace treetest
