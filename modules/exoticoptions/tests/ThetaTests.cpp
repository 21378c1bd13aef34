// Theta of the deals with more than one time from ValueDate: every such time moves as a
// calendar day passes, so theta is the value's central difference with all of them
// shortened and lengthened together, taken here through the exports themselves.
#include <functional>

#include <gtest/gtest.h>

#include "ExoticTestSupport.h"
#include "qvmod/ExoticOptionsExports.h"

using namespace exotic_test;

namespace {

struct TThetaCase {
  const char* name;
  // The figures (output flag) with every time from ValueDate shortened by `passed` years.
  std::function<TOutcome(int32_t flag, double passed)> figures;
};

TEST(ExoticTheta, MovesEveryTimeOfTheDealTogether) {
  const TThetaCase cases[] = {
      {"ForwardStartOption",
       [](int32_t f, double p) {
         return Figures(&ForwardStartOption, f, true, 100.0, 1.05, 0.05, 0.02, 0.3, 0.4 - p, 1.2 - p);
       }},
      {"SimpleChooserOption",
       [](int32_t f, double p) {
         return Figures(&SimpleChooserOption, f, 100.0, 95.0, 0.06, 0.03, 0.25, 0.3 - p, 0.9 - p);
       }},
      {"ComplexChooserOption",
       [](int32_t f, double p) {
         return Figures(&ComplexChooserOption, f, 50.0, 55.0, 48.0, 0.10, 0.05, 0.35, 0.25 - p, 0.5 - p,
                        0.6 - p);
       }},
      {"OptionOnOption",
       [](int32_t f, double p) {
         return Figures(&OptionOnOption, f, true, true, 100.0, 100.0, 6.0, 0.05, 0.02, 0.3, 0.3 - p, 1.0 - p);
       }},
      {"HolderExtendibleOption",
       [](int32_t f, double p) {
         return Figures(&HolderExtendibleOption, f, true, 100.0, 100.0, 105.0, 1.0, 0.08, 0.08, 0.25, 0.5 - p,
                        0.75 - p);
       }},
      {"WriterExtendibleOption",
       [](int32_t f, double p) {
         return Figures(&WriterExtendibleOption, f, true, 80.0, 90.0, 82.0, 0.10, 0.10, 0.30, 0.5 - p,
                        0.75 - p);
       }},
      {"LookBarrierOption",
       [](int32_t f, double p) {
         return Figures(&LookBarrierOption, f, false, false, 100.0, 100.0, 120.0, 0.08, 0.03, 0.2, 0.3 - p,
                        1.0 - p);
       }},
      {"ExtremeSpreadOption",
       [](int32_t f, double p) {
         return Figures(&ExtremeSpreadOption, f, true, false, 101.0, 95.0, 108.0, 0.05, 0.03, 0.25, 0.4 - p,
                        1.0 - p);
       }},
      {"PartialTimeFixedStrikeLookbackOption",
       [](int32_t f, double p) {
         return Figures(&PartialTimeFixedStrikeLookbackOption, f, true, 100.0, 100.0, 0.06, 0.02, 0.3, 1.0 - p,
                        0.4 - p);
       }},
      {"PartialTimeFloatingStrikeLookbackOption",
       [](int32_t f, double p) {
         return Figures(&PartialTimeFloatingStrikeLookbackOption, f, true, 100.0, 98.0, 0.06, 0.02, 0.3,
                        1.0 - p, 0.6 - p, 1.0);
       }},
      {"CurranAAO",
       [](int32_t f, double p) {
         return Figures(&CurranAAO, f, true, 100.0, 101.0, 0.04, 0.01, 0.3, 1.0 - p, 0.1 - p, 0.1, 10);
       }},
  };
  // A central difference of second order on a step of a thousandth of a year; theta is
  // per calendar day, the change of value as the day passes.
  const double h = 1e-3;
  for (const TThetaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TOutcome theta = c.figures(qvmod::kExoticTheta, 0.0);
    const TOutcome shortened = c.figures(qvmod::kExoticValue, h);
    const TOutcome lengthened = c.figures(qvmod::kExoticValue, -h);
    ASSERT_TRUE(theta.ok && shortened.ok && lengthened.ok)
        << theta.error << shortened.error << lengthened.error;
    const double expected = (shortened.value() - lengthened.value()) / (2.0 * h) * kPerDay;
    EXPECT_TRUE(NearRelative(theta.value(), expected, 1e-3, 1e-4));
  }
}

}  // namespace
