// A Bermudan payer swaption through the host, the real add-in and Korrint (oIRswpn_HW and
// oIRswpn_BK) against QuantLib's TreeSwaptionEngine on the same deal (SwaptionDealTerms.h:
// 1Y x 5Y, exercisable each January, the fixed leg semi-annual on 30/360), with HullWhite
// and BlackKarasinski: ours at 10 and 30 steps a coupon period converging to QuantLib's
// tree at 60.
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

TEST_F(TreeSwaptionAgainstQuantLib, ABermudanSwaptionConvergesToQuantLibsTree) {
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
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m == 0 ? "Hull-White" : "Black-Karasinski");
    ql::ext::shared_ptr<ql::ShortRateModel> model;
    if (m == 0)
      model = ql::ext::make_shared<ql::HullWhite>(qlCurve, kMeanReversion, 0.01);
    else
      model = ql::ext::make_shared<ql::BlackKarasinski>(qlCurve, kMeanReversion, 0.2);
    const ql::ext::shared_ptr<ql::Swaption> swaption = QuantLibSwaption(qlCurve, kExercise);
    // QuantLib's tree at 60 steps a coupon period over the twelve periods to the swap's
    // end: within 1e-3 of the notional of 100 of its own limit. It takes each decision at
    // its nodes, ours smooths it over the next step's move, which takes about half the
    // error of a coarse lattice away: ours is within 0.05 / steps + 3e-4 of it, and closer
    // at the finer lattice (measured: Hull-White 3.8e-3 and 6e-4, Black-Karasinski 4.4e-3
    // and 1.7e-3 at 10 and 30 steps a period).
    swaption->setPricingEngine(ql::ext::make_shared<ql::TreeSwaptionEngine>(model, static_cast<ql::Size>(60) * 12));
    const double theirs = swaption->NPV();
    ASSERT_GT(theirs, 1.0);
    double previous = 1.0;
    for (size_t g = 0; g < 2; ++g) {
      SCOPED_TRACE(grids[g]);
      const double ours = At(rows, static_cast<size_t>(m), 6 + g);
      const double error = std::fabs(ours - theirs);
      EXPECT_LT(error, 0.05 / grids[g] + 3e-4) << "ours " << ours << ", QuantLib " << theirs;
      EXPECT_LT(error, previous);
      previous = error;
      RecordProperty(std::string("difference_") + (m == 0 ? "HW_" : "BK_") + std::to_string(grids[g]),
                     std::to_string(ours - theirs));
    }
  }
}

}  // namespace
