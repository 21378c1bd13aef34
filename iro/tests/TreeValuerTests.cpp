#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <tovic/RateCurve.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "TreeValuerSupport.h"
#include "core/Results.h"
#include "trees/TreeGreeks.h"

using namespace korrint;
using namespace treetest;

namespace {

const EModelCode kAllModels[] = {EModelCode::BDT0, EModelCode::BDT1, EModelCode::HullWhite, EModelCode::HoLee,
                                 EModelCode::BlackKarasinski};

// A six-year 5% semi-annual bond valued on 15 January 2020, exercisable on the coupon
// dates of 2021 to 2023.
TBondTerms Bond6y()
{
    TBondTerms t;
    t.valueDate = Serial(2020, 1, 15);
    t.dated = Serial(2019, 7, 15);
    t.maturity = Serial(2026, 1, 15);
    t.coupon = 0.05;
    return t;
}

const int32_t kLast = Serial(2023, 1, 15);

IExerciseStylePtr EuropeanAt(double strike, int32_t expiry = kLast)
{
    return European(Bond6y().valueDate, expiry, strike);
}

IExerciseStylePtr BermudanAt(double strike)
{
    return Bermudan(Bond6y().valueDate, kLast,
                    {{Serial(2021, 1, 15), strike}, {Serial(2022, 1, 15), strike}, {kLast, strike}});
}

// As the tree-option export makes it: exercisable every day to the last date, at the
// schedule's strikes, and not before the first scheduled date.
IExerciseStylePtr AmericanAt(double strike, int32_t first = Serial(2021, 1, 15))
{
    const TBondTerms t = Bond6y();
    boost::shared_ptr<CRateCurve> strikes(new CRateCurve(Date(t.valueDate)));
    strikes->Add(Date(first), strike);
    strikes->Add(Date(kLast), strike);
    boost::shared_ptr<CAmericanExercise> style(new CAmericanExercise(Date(t.valueDate), Date(t.maturity), strikes));
    if (first > t.valueDate)
        style->AddLockout(Date(t.valueDate), Date(first - 1));
    style->SetExpiryDate(Date(kLast));
    return style;
}

int32_t Steps(EModelCode m) { return IsTrinomial(m) ? 12 : 6; }

double OptionValue(EModelCode m, const IExerciseStylePtr& style, bool call, int32_t id = ResultId_Value)
{
    return TTreeDeal(m, EKind::BondOption, Bond6y(), style, call, Steps(m)).Value(id);
}

TEST(TreeValuers, MoreExerciseIsWorthMoreOnEveryModel)
{
    for (EModelCode m : kAllModels) {
        for (bool call : {true, false}) {
            SCOPED_TRACE(std::string(Name(m)) + (call ? " call" : " put"));
            const double strike = 101.0;
            const double european = OptionValue(m, EuropeanAt(strike), call);
            const double bermudan = OptionValue(m, BermudanAt(strike), call);
            const double american = OptionValue(m, AmericanAt(strike), call);
            EXPECT_GT(european, 0.05);
            EXPECT_GE(bermudan, european - 1e-12);
            EXPECT_GE(american, bermudan - 1e-12);
            EXPECT_GT(american, european); // exercise before the last date is worth something here
        }
    }
}

TEST(TreeValuers, ABermudanOptionOnItsExpiryAloneIsTheEuropean)
{
    for (EModelCode m : kAllModels) {
        for (bool call : {true, false}) {
            SCOPED_TRACE(std::string(Name(m)) + (call ? " call" : " put"));
            const IExerciseStylePtr single = Bermudan(Bond6y().valueDate, kLast, {{kLast, 99.5}});
            EXPECT_NEAR(OptionValue(m, single, call), OptionValue(m, EuropeanAt(99.5), call), 1e-12);
        }
    }
}

TEST(TreeValuers, ACallOrPutTheBondCannotReachIsWorthNothing)
{
    for (EModelCode m : kAllModels) {
        SCOPED_TRACE(Name(m));
        EXPECT_EQ(OptionValue(m, AmericanAt(250.0), true), 0.0);
        // (Black-Karasinski's lognormal rates leave a bond a far tail towards nothing.)
        EXPECT_NEAR(OptionValue(m, BermudanAt(5.0), false), 0.0, 1e-30);
        // A put struck above every price the bond can have at expiry is worth its strike
        // less the bond, and more than nothing.
        EXPECT_GT(OptionValue(m, EuropeanAt(150.0), false), 30.0);
    }
}

TEST(TreeValuers, EuropeanCallLessPutIsTheBondsForward)
{
    // C - P = (dirty bond today - coupons paid to the expiry - (strike + accrued at
    // expiry) P(expiry)), whatever the model: every lattice has a node on the expiry and
    // on every coupon date and is fitted to the curve at every node date, so the identity
    // holds to the fit, at an expiry between coupon dates and at coarse steps and fine.
    const TBondTerms t = Bond6y();
    for (EModelCode m : kAllModels) {
        for (int32_t steps : {1, 6, 25}) {
            SCOPED_TRACE(std::string(Name(m)) + " " + std::to_string(steps));
            const int32_t expiry = Serial(2022, 11, 2);
            TTreeDeal call(m, EKind::BondOption, t, EuropeanAt(100.0, expiry), true, steps);
            TTreeDeal put(m, EKind::BondOption, t, EuropeanAt(100.0, expiry), false, steps);
            const double dirty = call.Value(ResultId_DirtyPrice);
            std::vector<TTreeCoupon> coupons;
            CTreeUnderlying(*call.bond, "test").CollectCoupons(t.valueDate + 1, expiry, coupons);
            double paid = 0.0;
            for (const TTreeCoupon& c : coupons)
                paid += c.Percentage * call.curve->DiscountFactor(Date(c.Actual));
            const double accrued =
                call.bond->GetAccrualCalculator()->GetAccruedInterest(call.bond.get(), Date(expiry));
            const double forward = dirty - paid - (100.0 + accrued) * call.curve->DiscountFactor(Date(expiry));
            EXPECT_NEAR(call.Value() - put.Value(), forward, 1e-10);
        }
    }
}

TEST(TreeValuers, ACallableBondIsWorthNoMoreThanTheBondAndAPuttableNoLess)
{
    for (EModelCode m : kAllModels) {
        for (const char* style : {"European", "Bermudan", "American"}) {
            SCOPED_TRACE(std::string(Name(m)) + " " + style);
            const double strike = 101.0;
            auto make = [&]() {
                const std::string s(style);
                return s == "European" ? EuropeanAt(strike)
                                       : (s == "Bermudan" ? BermudanAt(strike) : AmericanAt(strike));
            };
            const double straight = OptionValue(m, make(), true, ResultId_DirtyPrice);
            const double callable =
                TTreeDeal(m, EKind::Callable, Bond6y(), make(), true, Steps(m)).Value(ResultId_DirtyPriceWithOption);
            const double puttable =
                TTreeDeal(m, EKind::Callable, Bond6y(), make(), false, Steps(m)).Value(ResultId_DirtyPriceWithOption);
            EXPECT_LT(callable, straight);
            EXPECT_GT(puttable, straight);
            // A strike no price reaches leaves the bond as it is.
            const double free = TTreeDeal(m, EKind::Callable, Bond6y(), EuropeanAt(400.0), true, Steps(m))
                                    .Value(ResultId_DirtyPriceWithOption);
            EXPECT_NEAR(free, straight, 1e-9);
        }
    }
}

TEST(TreeValuers, AEuropeanCallableBondIsTheBondLessTheCallOnItsCleanPrice)
{
    // At the expiry the issuer calls when the clean value is above the strike: the bond
    // loses exactly the call's payoff, also where the last step prices the bond in closed
    // form and the coupon running over the expiry has accrued.
    const int32_t expiry = Serial(2022, 11, 2);
    for (EModelCode m : {EModelCode::HullWhite, EModelCode::HoLee, EModelCode::BlackKarasinski}) {
        for (double strike : {99.0, 102.0}) {
            SCOPED_TRACE(std::string(Name(m)) + " strike " + std::to_string(strike));
            TTreeDeal option(m, EKind::BondOption, Bond6y(), EuropeanAt(strike, expiry), true, 10);
            TTreeDeal callable(m, EKind::Callable, Bond6y(), EuropeanAt(strike, expiry), true, 10);
            TTreeDeal puttable(m, EKind::Callable, Bond6y(), EuropeanAt(strike, expiry), false, 10);
            TTreeDeal put(m, EKind::BondOption, Bond6y(), EuropeanAt(strike, expiry), false, 10);
            const double straight = option.Value(ResultId_DirtyPrice);
            EXPECT_NEAR(callable.Value(ResultId_DirtyPriceWithOption), straight - option.Value(), 1e-9);
            EXPECT_NEAR(puttable.Value(ResultId_DirtyPriceWithOption), straight + put.Value(), 1e-9);
        }
    }
}

TEST(TreeValuers, ACouponOnTheValuationDateIsPaidAlreadyOnBothLattices)
{
    // Valued on a coupon date: the dirty price is the market value of the later flows on
    // both shapes (the binomial one to its date rounding).
    TBondTerms t = Bond6y();
    t.valueDate = Serial(2020, 7, 15);
    for (EModelCode m : kAllModels) {
        SCOPED_TRACE(Name(m));
        TTreeDeal deal(m, EKind::BondOption, t, European(t.valueDate, kLast, 100.0), true, Steps(m));
        std::vector<TTreeCoupon> coupons;
        CTreeUnderlying(*deal.bond, "test").CollectCoupons(t.valueDate + 1, t.maturity, coupons);
        double market = 100.0 * deal.curve->DiscountFactor(Date(t.maturity));
        for (const TTreeCoupon& c : coupons)
            market += c.Percentage * deal.curve->DiscountFactor(Date(c.Actual));
        EXPECT_NEAR(deal.Value(ResultId_DirtyPrice), market, IsTrinomial(m) ? 0.01 : 0.05);
        EXPECT_EQ(deal.Value(ResultId_AccruedInterest), 0.0);
    }
}

TEST(TreeValuers, ACouponMovedOffAWeekendIsStillReceived)
{
    // Coupons on the 15th of January and July 2023 fall on a Sunday and a Saturday; paid
    // the following Monday, each is still in the bond's value.
    TBondTerms t = Bond6y();
    t.convention = BDC_Following;
    for (EModelCode m : kAllModels) {
        SCOPED_TRACE(Name(m));
        TTreeDeal deal(m, EKind::Callable, t, European(t.valueDate, Serial(2024, 3, 1), 400.0), true, Steps(m));
        std::vector<TTreeCoupon> coupons;
        CTreeUnderlying(*deal.bond, "test").CollectCoupons(t.valueDate + 1, t.maturity, coupons);
        double market = 0.0;
        int32_t moved = 0;
        for (const TTreeCoupon& c : coupons) {
            market += c.Percentage * deal.curve->DiscountFactor(Date(c.Actual));
            moved += c.Actual != c.Nominal;
        }
        market += 100.0 * deal.curve->DiscountFactor(Date(coupons.back().Actual));
        ASSERT_GE(moved, 2);
        EXPECT_NEAR(deal.Value(ResultId_DirtyPriceWithOption), market, IsTrinomial(m) ? 0.01 : 0.05);
    }
}

TEST(TreeValuers, AnExpiryTheConventionMovesBackIsValued)
{
    TBondTerms t = Bond6y();
    t.convention = BDC_Preceding;
    const int32_t sunday = Serial(2023, 7, 16);
    for (EModelCode m : kAllModels) {
        SCOPED_TRACE(Name(m));
        for (EKind kind : {EKind::BondOption, EKind::Swaption}) {
            TTreeDeal deal(m, kind, t, European(t.valueDate, sunday, kind == EKind::Swaption ? 0.0 : 100.0), true,
                           Steps(m));
            EXPECT_GT(deal.Value(), 0.0);
        }
        TTreeDeal callable(m, EKind::Callable, t,
                           Bermudan(t.valueDate, sunday, {{Serial(2022, 7, 15), 100.0}, {sunday, 100.0}}), true,
                           Steps(m));
        EXPECT_GT(callable.Value(ResultId_DirtyPriceWithOption), 90.0);
    }
}

TEST(TreeValuers, AZeroStrikeSwaptionIsTheOptionOnTheSwapAtPar)
{
    // Exercised on a coupon date, a receiver (payer) swaption with no fee is the call
    // (put) on the fixed leg, written as a bond, struck at par.
    for (EModelCode m : kAllModels) {
        for (bool receiver : {true, false}) {
            SCOPED_TRACE(std::string(Name(m)) + (receiver ? " receiver" : " payer"));
            const double swaption =
                TTreeDeal(m, EKind::Swaption, Bond6y(), EuropeanAt(0.0), receiver, Steps(m)).Value();
            EXPECT_NEAR(swaption, OptionValue(m, EuropeanAt(100.0), receiver), 1e-12);
            // A fee lowers both directions.
            EXPECT_LT(TTreeDeal(m, EKind::Swaption, Bond6y(), EuropeanAt(0.002), receiver, Steps(m)).Value(), swaption);
            // More exercise dates are worth more.
            const double bermudan =
                TTreeDeal(m, EKind::Swaption, Bond6y(), BermudanAt(0.0), receiver, Steps(m)).Value();
            EXPECT_GE(bermudan, swaption - 1e-12);
        }
    }
}

TEST(TreeValuers, GreeksAreTheBumpedValuesOfTheModel)
{
    for (EModelCode m : kAllModels) {
        SCOPED_TRACE(Name(m));
        TTreeDeal deal(m, EKind::BondOption, Bond6y(), BermudanAt(100.5), false, Steps(m));
        const COptionResultSet all = deal.All();
        const std::vector<int32_t> order = {0, 1, 2, 4, 5, 16, 17, 13, 14, 15};
        ASSERT_EQ(all.Count(), static_cast<int32_t>(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(all.Items()[i].ResultId, order[i]);
        const double v = all.Get(0);
        const CTamberDate d = Date(deal.terms.valueDate);
        const double before = deal.curve->DiscountFactor(Date(Serial(2024, 1, 1)));
        deal.curve->ShiftCurve(1.0);
        const double up1 = deal.option->CalculateValue(0, d);
        deal.curve->ShiftCurve(1.0);
        const double up2 = deal.option->CalculateValue(0, d);
        deal.curve->ShiftCurve(-2.0);
        deal.vol->ShiftCurve(deal.model->GetVolatilityBump());
        const double vegaUp = deal.option->CalculateValue(0, d);
        deal.vol->ShiftCurve(-deal.model->GetVolatilityBump());
        const double later = deal.option->CalculateValue(0, Date(deal.terms.valueDate + 1));
        EXPECT_NEAR(all.Get(1), up1 - v, 1e-12);
        EXPECT_NEAR(all.Get(2), (up2 - up1) - (up1 - v), 1e-12);
        EXPECT_NEAR(all.Get(4), later - v, 1e-12);
        EXPECT_NEAR(all.Get(5), vegaUp - v, 1e-12);
        EXPECT_NE(all.Get(1), 0.0);
        EXPECT_NE(all.Get(5), 0.0);
        EXPECT_EQ(deal.curve->DiscountFactor(Date(Serial(2024, 1, 1))), before);
        EXPECT_EQ(deal.vol->Rate(d), TypicalVolatility(m));
        // Each figure alone is the same.
        for (int32_t id : order)
            EXPECT_NEAR(deal.Value(id), all.Get(id), 1e-12) << id;
    }
}

TEST(TreeValuers, CallableBondFiguresAreTheBumpedPricesOfTheModel)
{
    for (EModelCode m : kAllModels) {
        SCOPED_TRACE(Name(m));
        TTreeDeal deal(m, EKind::Callable, Bond6y(), AmericanAt(101.0), true, Steps(m));
        const COptionResultSet all = deal.All();
        const std::vector<int32_t> order = {16, 15, 17, 18, 19, 4, 20};
        ASSERT_EQ(all.Count(), static_cast<int32_t>(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(all.Items()[i].ResultId, order[i]);
        const CTamberDate d = Date(deal.terms.valueDate);
        const double v = all.Get(17);
        deal.curve->ShiftCurve(1.0);
        const double up = deal.option->CalculateValue(17, d);
        deal.curve->ShiftCurve(-2.0);
        const double down = deal.option->CalculateValue(17, d);
        deal.curve->ShiftCurve(1.0);
        const double pvbp = (down - up) * 0.5;
        EXPECT_NEAR(all.Get(20), pvbp, 1e-12);
        EXPECT_NEAR(all.Get(18), pvbp / (v * 0.0001), 1e-9);
        EXPECT_NEAR(all.Get(19), (down - 2.0 * v + up) / (v * 1e-8), 1e-3);
        EXPECT_NEAR(all.Get(16), v - all.Get(15), 1e-12);
        // Theta is the dirty price with the option a day later, less today's.
        EXPECT_NEAR(all.Get(4), deal.option->CalculateValue(17, Date(deal.terms.valueDate + 1)) - v, 1e-12);
        EXPECT_NE(all.Get(4), 0.0);
        EXPECT_GT(all.Get(18), 0.0);
    }
    // A bond worth nothing has no duration or convexity.
    EXPECT_EQ(CCallableBondGreekCalculator::Duration(0.3, 0.0), 0.0);
    EXPECT_EQ(CCallableBondGreekCalculator::Convexity(0.0, 1.0, 2.0), 0.0);
}

TEST(TreeValuers, ThetaTheDayBeforeExpiryIsNothing)
{
    TBondTerms t = Bond6y();
    t.valueDate = kLast - 1;
    for (EModelCode m : {EModelCode::BDT0, EModelCode::HullWhite}) {
        TTreeDeal deal(m, EKind::BondOption, t, European(t.valueDate, kLast, 100.0), true, Steps(m));
        EXPECT_EQ(deal.Value(ResultId_Theta), 0.0);
    }
}

// A curve that refuses to be read while shifted, and a volatility that refuses to be read
// while bumped: a greek's bumped valuation then fails.
class CFragileCurve : public CZeroCurve {
public:
    explicit CFragileCurve(const CZeroCurve& source) : CZeroCurve(source, 0.0) { }
    using CZeroCurve::DiscountFactor;
    double DiscountFactor(const CTamberDate& date) const override
    {
        if (GetShift() != 0.0)
            throw CZeroCurveError("Error - shifted", "test");
        return CZeroCurve::DiscountFactor(date);
    }
};

class CFragileRate : public CRate {
public:
    explicit CFragileRate(double v) : CRate(v) { }
    using CRate::Rate;
    double Rate(const CTamberDate& date) const override
    {
        if (GetShift() != 0.0)
            throw CInvalidParameterError("Error - bumped", "test");
        return CRate::Rate(date);
    }
};

TEST(TreeValuers, AFailedBumpedValuationLeavesTheCurveAndVolatilityAsTheyWere)
{
    const TBondTerms t = Bond6y();
    for (EModelCode m : {EModelCode::HullWhite, EModelCode::BlackKarasinski}) {
        SCOPED_TRACE(Name(m));
        boost::shared_ptr<CFragileCurve> curve(new CFragileCurve(*SlopedCurve(t.valueDate)));
        TTreeDeal shifted(m, EKind::BondOption, t, EuropeanAt(100.0), true, 6, curve);
        EXPECT_THROW(shifted.Value(ResultId_Gamma), CZeroCurveError);
        EXPECT_EQ(curve->GetShift(), 0.0);
        EXPECT_THROW(shifted.All(), CZeroCurveError);
        EXPECT_EQ(curve->GetShift(), 0.0);

        boost::shared_ptr<CFragileRate> vol(new CFragileRate(TypicalVolatility(m)));
        TTreeDeal bumped(m, EKind::Callable, t, EuropeanAt(100.0), true, 6, boost::shared_ptr<CZeroCurve>(), vol);
        EXPECT_NO_THROW(bumped.All()); // the callable figures bump the curve only
        TTreeDeal vega(m, EKind::Swaption, t, EuropeanAt(0.0), true, 6, boost::shared_ptr<CZeroCurve>(), vol);
        EXPECT_THROW(vega.Value(ResultId_Vega), CInvalidParameterError);
        EXPECT_EQ(vol->GetShift(), 0.0);

        boost::shared_ptr<CFragileCurve> pvbpCurve(new CFragileCurve(*SlopedCurve(t.valueDate)));
        TTreeDeal pvbp(m, EKind::Callable, t, EuropeanAt(100.0), true, 6, pvbpCurve);
        EXPECT_THROW(pvbp.Value(ResultId_PriceValueOfBasisPoint), CZeroCurveError);
        EXPECT_EQ(pvbpCurve->GetShift(), 0.0);
    }
}

TEST(TreeValuers, RefusesWhatItCannotValue)
{
    const TBondTerms t = Bond6y();
    auto binomialOnTrinomial = [&](EKind kind, bool all) {
        TTreeDeal hw(EModelCode::HullWhite, kind, t, EuropeanAt(100.0), true, 4);
        CIROTree& lattice = hw.model->BuildLattice(*hw.option, Date(t.valueDate));
        IIROValuerPtr binomial = MakeValuer(kind, false);
        if (all) {
            COptionResultSet out;
            binomial->GetValues(out, Date(t.valueDate), *hw.option, &lattice);
        } else {
            binomial->GetValue(0, Date(t.valueDate), *hw.option, &lattice);
        }
    };
    const char* needsBinomial = "Error - The selected option valuer requires a binomial tree";
    const std::vector<TRefusal> cases = {
        {"bond option values on a trinomial lattice", [&] { binomialOnTrinomial(EKind::BondOption, true); },
         CInvalidParameterError::Code, needsBinomial},
        {"swaption values on a trinomial lattice", [&] { binomialOnTrinomial(EKind::Swaption, true); },
         CInvalidParameterError::Code, needsBinomial},
        {"callable values on a trinomial lattice", [&] { binomialOnTrinomial(EKind::Callable, true); },
         CPointerConversionFailure::Code, needsBinomial},
        {"one value on a trinomial lattice", [&] { binomialOnTrinomial(EKind::BondOption, false); },
         CPointerConversionFailure::Code, needsBinomial},
        {"trinomial valuer under a binomial model",
         [&] {
             boost::shared_ptr<IIROTreeModel> bdt(new CBlackDermanToyIROTreeModel(MakeValuer(EKind::Swaption, true)));
             bdt->SetZeroCurve(SlopedCurve(t.valueDate));
             bdt->SetVolatility(Flat(0.2));
             MakeOption(bdt, MakeBond(t), EuropeanAt(0.0), SlopedCurve(t.valueDate))
                 ->CalculateValue(0, Date(t.valueDate));
         },
         CPointerConversionFailure::Code, "Error - The selected option valuer requires a trinomial tree"},
        {"an id the valuer does not give",
         [&] { TTreeDeal(EModelCode::HullWhite, EKind::Swaption, t, EuropeanAt(0.0), true, 4).Value(13); },
         CInvalidParameterError::Code, STR_InvalidResultID},
        {"expiry after maturity",
         [&] {
             TTreeDeal(EModelCode::BlackKarasinski, EKind::BondOption, t, EuropeanAt(100.0, t.maturity + 1), true, 4)
                 .Value();
         },
         CInvalidParameterError::Code,
         "Error - The option cannot be exercised after the maturity date of the underlying instrument"},
        {"binomial expiry after maturity",
         [&] { TTreeDeal(EModelCode::BDT0, EKind::Callable, t, EuropeanAt(100.0, t.maturity + 1), true, 4).Value(17); },
         CInvalidParameterError::Code,
         "Error - The option cannot be exercised after the maturity date of the underlying instrument"},
        {"not a bond",
         [&] {
             boost::shared_ptr<IIROTreeModel> m =
                 MakeModel(EModelCode::BDT0, EKind::BondOption, SlopedCurve(t.valueDate), Flat(0.2), 2);
             class CPaying : public IInstrument, public IHasMaturityDate, public IHasPayments {
             public:
                 CTamberDate GetMaturityDate() const override { return Date(Serial(2024, 1, 1)); }
                 TPaymentList GetPayments() const override { return {{Serial(2024, 1, 1), Serial(2024, 1, 1), 5.0}}; }
             };
             MakeOption(m, boost::shared_ptr<IInstrument>(new CPaying()), EuropeanAt(100.0), SlopedCurve(t.valueDate))
                 ->CalculateValue(0, Date(t.valueDate));
         },
         CInvalidParameterError::Code, "Error - The valuer class requires a bond as the underlying instrument"},
    };
    ExpectRefusals(cases);
    // An expiry on the maturity date is valued: the call at 99 on the redemption of 100.
    TTreeDeal atMaturity(EModelCode::HullWhite, EKind::BondOption, t, EuropeanAt(99.0, t.maturity), true, 4);
    EXPECT_NEAR(atMaturity.Value(), atMaturity.curve->DiscountFactor(Date(t.maturity)), 1e-12);
    // A model that does not price from a tree gets no ids from a valuer.
    class CFlatModel : public IModel {
    public:
        void Calculate(COptionResultSet&, const IOption&, const CTamberDate&) override { }
        void GetResultIds(std::vector<int32_t>&, const IOption&) const override { }
        double CalculateValue(int32_t, const IOption&, const CTamberDate&) override { return 0.0; }
    };
    CVanillaOptionPtr flat =
        MakeOption(IModelPtr(new CFlatModel()), MakeBond(t), EuropeanAt(100.0), SlopedCurve(t.valueDate));
    std::vector<int32_t> ids;
    MakeValuer(EKind::BondOption, true)->GetResultIds(ids, *flat);
    EXPECT_TRUE(ids.empty());
}

} // namespace
