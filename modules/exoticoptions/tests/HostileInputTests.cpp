// Every export of the module with each of its numbers in turn replaced by a hostile value
// (the largest and smallest doubles, 0, -1, a value that is not a number, infinities):
// the call either answers with every figure finite, or refuses with a message of the
// system's own ("Error - ..."), which never shows a library's wording, a "nan" or an
// "inf", and is never the unknown-error text.
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ExoticTestSupport.h"
#include "qvtest/HostileInputs.h"

using namespace exotic_test;

namespace {

// The exotic exports' numbers are plain doubles.
const auto kReplaceDouble = [](auto& slot, double h) {
  // The match is on the exact type after the reference is stripped, so a bool, an int or a pointer
  // never takes the branch and no hostile value is narrowed into one. A number written as 12 in a
  // call below is therefore held still, while 12.0 would be swept.
  if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, double>) {
    slot = h;
    return true;
  }
  // The slot is left as it was. Flags, int counts and the pointers to fixing dates all end here.
  return false;
};

// Judges one call whichever way it went, so the sweeps need no expected prices. Valuations pass
// their figures and a null `implied`; implied-value calls pass no figures and a pointer to the one
// number they produced.
void Check(const std::string& where, bool ok, const std::vector<double>& figures, const double* implied,
           const std::string& error) {
  std::vector<double> answer = figures;
  // The implied value joins the figures only after a success, so the same finiteness check covers
  // both kinds of export and a number left behind by a refusal is not judged.
  if (ok && implied) answer.push_back(*implied);
  qvtest::ExpectOwnAnswer(where, ok, answer, error);
  if (!ok) {
    // A refusal must also leave the output vector empty, so a caller cannot mistake partly filled
    // figures for an answer. Implied-value calls pass an empty vector and meet this trivially.
    EXPECT_TRUE(figures.empty()) << where;
  }
}

// Binds the double-only replacement rule to the shared sweep, so each export here is swept under
// the same rule. `call` receives the altered argument tuple and a text saying which case it is,
// which Check attaches to its failures.
template <class... A, class Call>
void Sweep(const std::string& name, const std::tuple<A...>& base, const Call& call) {
  qvtest::SweepHostile(name, base, kReplaceDouble, call);
}

// A valuation export fn(args..., figures, errorText, outputFlag).
template <class Fn, class... A>
void Valuation(const char* name, Fn* fn, A... args) {
  // The tuple takes its element types from the literals at the call, not from the export's
  // signature. That deduction decides which arguments are swept, so the way a number is written in
  // the tests below matters.
  Sweep(name, std::make_tuple(args...), [&](const auto& t, const std::string& where) {
    // Both outputs are created anew for each call: figures or a message left by one hostile value
    // can't be credited to the next.
    std::vector<double> figures;
    char error[qvmod::kModuleErrorTextSize] = {};
    // std::apply spreads the tuple back into separate arguments and the output pointers follow
    // them, so one helper serves exports of any arity as long as they end in figures, error text
    // and flag.
    const bool ok = std::apply([&](auto... a) { return fn(a..., &figures, error, 0); }, t);
    Check(where, ok, figures, nullptr, error);
  });
}

// An implied-value export fn(args..., optionValue, impliedValue, errorText, outputFlag).
template <class Fn, class... A>
void Implied(const char* name, Fn* fn, A... args) {
  Sweep(name, std::make_tuple(args...), [&](const auto& t, const std::string& where) {
    // Starts at a finite 0.0, but that start value reaches Check only if the export reports
    // success.
    double implied = 0.0;
    char error[qvmod::kModuleErrorTextSize] = {};
    // Implied-value exports are run with the output flag at 1, where Valuation passes 0. The
    // option value is the last of the swept arguments, so it too is replaced by each hostile
    // value.
    const bool ok = std::apply([&](auto... a) { return fn(a..., &implied, error, 1); }, t);
    Check(where, ok, {}, ok ? &implied : nullptr, error);
  });
}

// The times are ordered TM < T < TL < TA (0.25, 0.9, 1.0, 1.05). The calls below rely on that
// order, for instance the complex chooser, which takes TM, T and TL in turn; change one only with
// the others in view.
constexpr double T = 0.9, TM = 0.25, TL = 1.0, TA = 1.05;
// Passed by address, so the sweep sees a pointer and the dates inside keep their values. The first
// fixing, 44946, is also one of the date arguments of the calls that use this list.
const std::vector<double> kFixings = {44946, 45090, 45300, 45330};
// The same dates without 44946, so that each lies after the 45000.0 passed beside it in the
// average-strike calls.
const std::vector<double> kLater = {45090, 45300, 45330};

TEST(HostileInputs, AsiansAnswerOrRefuseInTheirOwnWords) {
  Valuation("LevyAAO", &LevyAAO, true, 101.0, 99.5, 102.0, TA, T, 0.05, 0.03, 0.25);
  Implied("LevyAAOImp", &LevyAAOImp, true, 101.0, 99.5, 102.0, TA, T, 0.05, 0.03, 0.25, 4.0);
  Valuation("TurnbullWakemanAAO", &TurnbullWakemanAAO, true, 101.0, 99.5, 102.0, 0.66, T, 0.05, 0.03, 0.25);
  Implied("TurnbullWakemanAAOImp", &TurnbullWakemanAAOImp, true, 101.0, 99.5, 102.0, 0.66, T, 0.05, 0.03, 0.25, 4.0);
  Valuation("ContinuousGeometricAvgSpot", &ContinuousGeometricAvgSpot, false, 101.0, 99.5, 102.0, TA, T, 0.05, 0.03,
            0.25);
  // The trailing 12 is an int and stays fixed while the nine doubles before it are swept.
  Valuation("CurranAAO", &CurranAAO, true, 101.0, 102.0, 0.05, 0.03, 0.25, T, TM, 0.02, 12);
  Implied("CurranAAOImp", &CurranAAOImp, true, 101.0, 102.0, 0.05, 0.03, 0.25, T, TM, 0.02, 12, 4.0);
  Valuation("DiscreteGeometricAvgSpot", &DiscreteGeometricAvgSpot, true, 44946.0, 45000.0, 45330.0, 101.0, 99.5,
            102.0, 0.05, 0.03, 0.25, &kFixings);
  Implied("DiscreteGeometricAvgSpotImp", &DiscreteGeometricAvgSpotImp, true, 44946.0, 45000.0, 45330.0, 101.0, 99.5,
          102.0, 0.05, 0.03, 0.25, &kFixings, 4.0);
  Valuation("DiscreteGeometricAvgStrike", &DiscreteGeometricAvgStrike, false, 44946.0, 45000.0, 45330.0, 101.0, 99.5,
            0.05, 0.03, 0.25, 0, &kLater);
  Implied("DiscreteGeometricAvgStrikeImp", &DiscreteGeometricAvgStrikeImp, false, 44946.0, 45000.0, 45330.0, 101.0,
          99.5, 0.05, 0.03, 0.25, 0, &kLater, 4.0);
  // The two Monte Carlo averages take 45000.0 before 44946.0, the reverse of the geometric calls
  // above. All are doubles, so a swap would compile unnoticed. The int 200 is not swept.
  Valuation("ArithmeticAverageRateMC", &ArithmeticAverageRateMC, true, 45000.0, 44946.0, 45330.0, 101.0, 99.5, 102.0,
            0.05, 0.03, 0.25, 200, &kFixings);
  Valuation("ArithmeticAverageStrikeMC", &ArithmeticAverageStrikeMC, false, 45000.0, 44946.0, 45330.0, 101.0, 99.5,
            0.05, 0.03, 0.25, 200, &kFixings);
}

TEST(HostileInputs, BarriersAndBinariesAnswerOrRefuseInTheirOwnWords) {
  Valuation("StandardBarrierOption", &StandardBarrierOption, true, true, false, true, 101.0, 102.0, 90.0, 3.0, 0.05,
            0.03, 0.25, T);
  Valuation("DoubleBarrierOption", &DoubleBarrierOption, false, true, 101.0, 102.0, 80.0, 120.0, 0.05, 0.03, 0.25, T,
            0.1, -0.1);
  Valuation("SoftBarrierOption", &SoftBarrierOption, true, true, 101.0, 102.0, 80.0, 90.0, 0.05, 0.03, 0.25, T);
  // Written out by hand because this export ends at the error text and has no output flag, so the
  // call made by Implied would not compile for it.
  Sweep("SoftBarrierOptionImp", std::make_tuple(true, true, 101.0, 80.0, 90.0, 0.05, 0.03, 0.25, T, 0.89),
        [](const auto& t, const std::string& where) {
          double implied = 0.0;
          char error[qvmod::kModuleErrorTextSize] = {};
          const bool ok = std::apply([&](auto... a) { return SoftBarrierOptionImp(a..., &implied, error); }, t);
          Check(where, ok, {}, ok ? &implied : nullptr, error);
        });
  // The barrier is both input and output here, which neither helper can express. It travels in the
  // tuple as slot 3 so that it is swept like the other numbers, while the int 52 stays put.
  Sweep("AdjustBarrier", std::make_tuple(52, 101.0, 0.25, 90.0), [](const auto& t, const std::string& where) {
    // A local copy carries the hostile barrier in and the adjusted one out, because the tuple is
    // const and belongs to the sweep.
    double barrier = std::get<3>(t);
    char error[qvmod::kModuleErrorTextSize] = {};
    const bool ok = AdjustBarrier(std::get<0>(t), std::get<1>(t), std::get<2>(t), &barrier, error);
    // After a success the variable holds whatever the export left there, and that must be finite
    // even when the value that went in was not.
    Check(where, ok, {}, ok ? &barrier : nullptr, error);
  });
  Valuation("LookBarrierOption", &LookBarrierOption, false, false, 101.0, 102.0, 120.0, 0.05, 0.03, 0.25, TM, T);
  Valuation("GapOption", &GapOption, true, 101.0, 102.0, 104.0, 0.05, 0.03, 0.25, T);
  Implied("GapOptionImp", &GapOptionImp, true, 101.0, 102.0, 104.0, 0.05, 0.03, 0.25, T, 5.0);
  Valuation("CashOrNothingOption", &CashOrNothingOption, true, 101.0, 102.0, 10.0, 0.05, 0.03, 0.25, T);
  Implied("CashOrNothingOptionImp", &CashOrNothingOptionImp, true, 101.0, 102.0, 10.0, 0.05, 0.03, 0.25, T, 4.5);
  Valuation("AssetOrNothingOption", &AssetOrNothingOption, false, 101.0, 110.0, 0.05, 0.03, 0.25, T);
  Implied("AssetOrNothingOptionImp", &AssetOrNothingOptionImp, false, 101.0, 110.0, 0.05, 0.03, 0.25, T, 50.0);
  // The closing 0.4 is a correlation and is swept with the rest. A hostile value may be legitimate
  // for its slot, as -1 is for a correlation, which is why Check accepts an answer as readily as a
  // refusal.
  Valuation("TwoAssetCashOrNothingOption", &TwoAssetCashOrNothingOption, true, false, 101.0, 103.0, 102.0, 104.0,
            10.0, 0.05, 0.03, 0.01, 0.25, 0.35, T, 0.4);
  Implied("TwoAssetCashOrNothingOptionImp", &TwoAssetCashOrNothingOptionImp, true, false, 101.0, 103.0, 102.0, 104.0,
          10.0, 0.05, 0.03, 0.01, 0.25, 0.35, T, 0.4, 2.0);
  Valuation("SupershareOption", &SupershareOption, 101.0, 95.0, 110.0, 0.05, 0.03, 0.25, T);
  Implied("SupershareOptionImp", &SupershareOptionImp, 101.0, 95.0, 110.0, 0.05, 0.03, 0.25, T, 0.5);
  Valuation("CashBinaryBarrierOption", &CashBinaryBarrierOption, true, false, false, false, true, 101.0, 102.0, 90.0,
            10.0, 0.05, 0.03, 0.25, T);
  Valuation("AssetBinaryBarrierOption", &AssetBinaryBarrierOption, false, false, false, true, false, 101.0, 102.0,
            110.0, 0.05, 0.03, 0.25, T);
  // The window runs from TM = 0.25 to 0.5 inside a life of 0.9, so replacing any one of the three
  // times can put them out of order.
  Valuation("WindowBarrierMC", &WindowBarrierMC, true, true, false, 101.0, 102.0, 90.0, 0.05, 0.03, 0.25, TM, 0.5,
            T, 200);
}

TEST(HostileInputs, ChoicesAndTwoAssetsAnswerOrRefuseInTheirOwnWords) {
  Valuation("SimpleChooserOption", &SimpleChooserOption, 101.0, 102.0, 0.05, 0.03, 0.25, TM, T);
  Implied("SimpleChooserOptionImp", &SimpleChooserOptionImp, 101.0, 102.0, 0.05, 0.03, 0.25, TM, T, 12.0);
  // Two later dates follow the choice date: TM = 0.25, then T = 0.9 and TL = 1.0.
  Valuation("ComplexChooserOption", &ComplexChooserOption, 101.0, 102.0, 98.0, 0.05, 0.03, 0.25, TM, T, TL);
  Implied("ComplexChooserOptionImp", &ComplexChooserOptionImp, 101.0, 102.0, 98.0, 0.05, 0.03, 0.25, TM, T, TL, 12.0);
  Valuation("EuropeanAssetExchangeCall", &EuropeanAssetExchangeCall, 101.0, 103.0, 2.0, 1.9, 0.05, 0.03, 0.01, 0.25,
            0.35, T, 0.4);
  Implied("EuropeanAssetExchangeCallImp", &EuropeanAssetExchangeCallImp, 101.0, 103.0, 2.0, 1.9, 0.05, 0.03, 0.01,
          0.25, 0.35, T, 0.4, 20.0);
  Valuation("AmericanAssetExchangeCall", &AmericanAssetExchangeCall, 101.0, 103.0, 2.0, 1.9, 0.05, 0.03, 0.01, 0.25,
            0.35, T, 0.4);
  Implied("AmericanAssetExchangeCallImp", &AmericanAssetExchangeCallImp, 101.0, 103.0, 2.0, 1.9, 0.05, 0.03, 0.01,
          0.25, 0.35, T, 0.4, 20.0);
  Valuation("HolderExtendibleOption", &HolderExtendibleOption, true, 101.0, 102.0, 105.0, 1.25, 0.05, 0.03, 0.25, T,
            TL);
  Valuation("WriterExtendibleOption", &WriterExtendibleOption, false, 101.0, 102.0, 105.0, 0.05, 0.03, 0.25, T, TL);
  Valuation("OptionOnOption", &OptionOnOption, true, false, 101.0, 100.0, 4.0, 0.05, 0.03, 0.25, T, TL);
  Implied("OptionOnOptionImp", &OptionOnOptionImp, true, false, 101.0, 100.0, 4.0, 0.05, 0.03, 0.25, T, TL, 3.0);
  Valuation("MaxMinOption", &MaxMinOption, true, false, 101.0, 103.0, 102.0, 0.05, 0.03, 0.01, 0.25, 0.35, T, 0.4);
  Implied("MaxMinOptionImp", &MaxMinOptionImp, true, false, 101.0, 103.0, 102.0, 0.05, 0.03, 0.01, 0.25, 0.35, T, 0.4,
          8.0);
  Valuation("FuturesSpreadOption", &FuturesSpreadOption, true, 101.0, 95.0, 4.0, 0.05, 0.25, 0.35, T, 0.4);
  Implied("FuturesSpreadOptionImp", &FuturesSpreadOptionImp, true, 101.0, 95.0, 4.0, 0.05, 0.25, 0.35, T, 0.4, 8.0);
  Valuation("TwoAssetCorrelationOption", &TwoAssetCorrelationOption, true, 101.0, 103.0, 102.0, 104.0, 0.05, 0.03,
            0.01, 0.25, 0.35, T, 0.4);
  Implied("TwoAssetCorrelationOptionImp", &TwoAssetCorrelationOptionImp, true, 101.0, 103.0, 102.0, 104.0, 0.05, 0.03,
          0.01, 0.25, 0.35, T, 0.4, 6.0);
}

TEST(HostileInputs, CurrencyLookbackAndForwardStartAnswerOrRefuseInTheirOwnWords) {
  Valuation("ForeignEquityOption", &ForeignEquityOption, true, false, 101.0, 140.0, 0.05, 1.4, 0.02, 0.3, 0.1, T,
            0.4);
  Implied("ForeignEquityOptionImp", &ForeignEquityOptionImp, true, false, 101.0, 140.0, 0.05, 1.4, 0.02, 0.3, 0.1, T,
          0.4, 5.0);
  Valuation("Quanto", &Quanto, true, true, 101.0, 102.0, 0.05, 0.04, 0.02, 0.3, 0.1, T, 0.4, 1.2, 1.5);
  Implied("QuantoImp", &QuantoImp, true, true, 101.0, 102.0, 0.05, 0.04, 0.02, 0.3, 0.1, T, 0.4, 1.2, 1.5, 12.0);
  Valuation("EquityLinkedForExOption", &EquityLinkedForExOption, true, false, 101.0, 1.3, 0.05, 0.04, 0.02, 0.3, 0.1,
            T, 0.4, 1.4);
  Implied("EquityLinkedForExOptionImp", &EquityLinkedForExOptionImp, true, false, 101.0, 1.3, 0.05, 0.04, 0.02, 0.3,
          0.1, T, 0.4, 1.4, 10.0);
  Valuation("TakeoverForExCallOption", &TakeoverForExCallOption, 1000.0, 1.3, 900.0, 0.05, 0.04, 0.3, 0.1, T, 0.4,
            1.4);
  Implied("TakeoverForExCallOptionImp", &TakeoverForExCallOptionImp, 1000.0, 1.3, 900.0, 0.05, 0.04, 0.3, 0.1, T, 0.4,
          1.4, 100.0);
  Valuation("FixedStrikeLookbackOption", &FixedStrikeLookbackOption, true, 101.0, 100.0, 120.0, 0.05, 0.03, 0.25, T);
  Implied("FixedStrikeLookbackOptionImp", &FixedStrikeLookbackOptionImp, true, 101.0, 100.0, 120.0, 0.05, 0.03, 0.25,
          T, 25.0);
  // The partial-time lookbacks take expiry first and the inner date second (T, TM), whereas the
  // forward start below takes TM, T.
  Valuation("PartialTimeFixedStrikeLookbackOption", &PartialTimeFixedStrikeLookbackOption, false, 101.0, 100.0, 0.05,
            0.03, 0.25, T, TM);
  Implied("PartialTimeFixedStrikeLookbackOptionImp", &PartialTimeFixedStrikeLookbackOptionImp, false, 101.0, 100.0,
          0.05, 0.03, 0.25, T, TM, 8.0);
  Valuation("FloatingStrikeLookbackOption", &FloatingStrikeLookbackOption, true, 101.0, 95.0, 0.05, 0.03, 0.25, T);
  Implied("FloatingStrikeLookbackOptionImp", &FloatingStrikeLookbackOptionImp, true, 101.0, 95.0, 0.05, 0.03, 0.25, T,
          15.0);
  Valuation("PartialTimeFloatingStrikeLookbackOption", &PartialTimeFloatingStrikeLookbackOption, false, 101.0, 108.0,
            0.05, 0.03, 0.25, T, TM, 1.0);
  Valuation("ExtremeSpreadOption", &ExtremeSpreadOption, true, false, 101.0, 95.0, 108.0, 0.05, 0.03, 0.25, TM, T);
  Valuation("ExecutiveStockOption", &ExecutiveStockOption, true, 101.0, 102.0, 0.05, 0.03, 0.25, T, 0.15);
  Implied("ExecutiveStockOptionImp", &ExecutiveStockOptionImp, true, 101.0, 102.0, 0.05, 0.03, 0.25, T, 0.15, 8.0);
  Valuation("ForwardStartOption", &ForwardStartOption, true, 101.0, 1.1, 0.05, 0.03, 0.25, TM, T);
  Implied("ForwardStartOptionImp", &ForwardStartOptionImp, true, 101.0, 1.1, 0.05, 0.03, 0.25, TM, T, 6.0);
  // The 4 is an int, as is the 3 of the time switch below, so neither count is swept.
  Valuation("RatchetOption", &RatchetOption, true, 101.0, 1.1, 0.05, 0.03, 0.25, T, 4);
  Implied("RatchetOptionImp", &RatchetOptionImp, true, 101.0, 1.1, 0.05, 0.03, 0.25, T, 4, 6.0);
  Valuation("TimeSwitchOption", &TimeSwitchOption, true, 101.0, 102.0, 2.5, 0.26, 0.05, 0.03, 0.25, T, 3);
  Implied("TimeSwitchOptionImp", &TimeSwitchOptionImp, true, 101.0, 102.0, 2.5, 0.26, 0.05, 0.03, 0.25, T, 3, 3.0);
}

}  // namespace
