// A Bermudan payer swaption through the host, the real add-in and Korrint (oIRswpn_HW and
// oIRswpn_BK) against QuantLib's TreeSwaptionEngine on the same deal (SwaptionDealTerms.h:
// 1Y x 5Y, exercisable each January, the fixed leg semi-annual on 30/360) and the same step
// length, with HullWhite and BlackKarasinski.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <ql/models/shortrate/onefactormodels/blackkarasinski.hpp>
#include <ql/models/shortrate/onefactormodels/hullwhite.hpp>
#include <ql/pricingengines/swaption/treeswaptionengine.hpp>

#include "KorrintHostSession.h"
#include "SwaptionDealQuantLib.h"

namespace {

using namespace swaptiondeal;
using qvtest::At;
using qvtest::Rows;

class TreeSwaptionAgainstQuantLib : public qvtest::KorrintHostSession {};

TEST_F(TreeSwaptionAgainstQuantLib, ABermudanSwaptionAgreesWithQuantLibsTreeOnTheSameStepLength) {
  UseOneThread();
  // The deal's curve as a sheet's rows (days from the value date as QuantLib takes them).
  std::string book = "[S]\nA1: " + std::to_string(kValue) + "\nA2: " + std::to_string(kEffective) +
                     "\nA3: " + std::to_string(kMaturity) + "\nA4: 0.01\nA5: 0.2\n";
  for (size_t i = 0; i < kCurve.size(); ++i) {
    const std::string row = std::to_string(i + 1);
    book += "C" + row + ": " + std::to_string(kValue + std::lround(kCurve[i].first * 365.0)) + "\nD" + row + ": " +
            std::to_string(kCurve[i].second) + "\n";
  }
  for (size_t i = 0; i < kExercise.size(); ++i)
    book += "E" + std::to_string(i + 1) + ": " + std::to_string(kExercise[i]) + "\nF" + std::to_string(i + 1) +
            ": 0\n";
  const std::string curve = "C1:D" + std::to_string(kCurve.size());
  const std::string schedule = "E1:F" + std::to_string(kExercise.size());
  const int32_t grids[] = {10, 30};
  for (size_t g = 0; g < 2; ++g)
    for (const char* model : {"HW", "BK"}) {
      const std::string cell = std::string(g == 0 ? "G" : "H") + (model[0] == 'H' ? "1" : "2");
      book += cell + ": =oIRswpn_" + model + "(A1,1,3," + schedule + "," + (model[0] == 'H' ? "A4" : "A5") +
              ",0.1," + std::to_string(grids[g]) + ",A2,A3,,100,0.042,2,1,1,1," + curve + ",,1)\n";
    }
  const Rows rows = CalcCsv(book);

  const ql::Handle<ql::YieldTermStructure> qlCurve = QuantLibCurve();
  for (size_t g = 0; g < 2; ++g)
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(std::string(m == 0 ? "Hull-White " : "Black-Karasinski ") + std::to_string(grids[g]));
      ql::ext::shared_ptr<ql::ShortRateModel> model;
      if (m == 0)
        model = ql::ext::make_shared<ql::HullWhite>(qlCurve, kMeanReversion, 0.01);
      else
        model = ql::ext::make_shared<ql::BlackKarasinski>(qlCurve, kMeanReversion, 0.2);
      const ql::ext::shared_ptr<ql::Swaption> swaption = QuantLibSwaption(qlCurve, kExercise);
      // The same step length: the steps per coupon period over the twelve periods to the
      // swap's end.
      swaption->setPricingEngine(
          ql::ext::make_shared<ql::TreeSwaptionEngine>(model, static_cast<ql::Size>(grids[g]) * 12));
      const double theirs = swaption->NPV();
      ASSERT_GT(theirs, 1.0);
      const double ours = At(rows, static_cast<size_t>(m), 6 + g);
      // QuantLib spaces its steps evenly between the deal's dates; ours fall on whole days,
      // so the two grids place each step a few days apart, which moves the value by up to
      // 2e-3 of the notional of 100 (measured 1.9e-4 to 1.9e-3: Hull-White 2.6e-4 and -5.8e-4,
      // Black-Karasinski 1.9e-4 and 1.9e-3 at 10 and 30 steps a period).
      EXPECT_NEAR(ours, theirs, 3e-3) << "ours " << ours << ", QuantLib " << theirs;
      RecordProperty(std::string("difference_") + (m == 0 ? "HW_" : "BK_") + std::to_string(grids[g]),
                     std::to_string(ours - theirs));
    }
}

}  // namespace
