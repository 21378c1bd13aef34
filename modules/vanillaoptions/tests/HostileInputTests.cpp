// Every export of the module with each of its numbers in turn (a plain double, or the one
// number a rate object holds) replaced by a hostile value (the largest and smallest
// doubles, 0, -1, a value that is not a number, infinities): the call either answers with
// every figure finite, or refuses with a message of the system's own ("Error - ..."),
// which never shows a library's wording, a "nan" or an "inf", and is never the
// unknown-error text.
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "VanillaTestSupport.h"
#include "qvtest/HostileInputs.h"
#include "tovic/DaysBasis.h"
#include "tovic/ExerciseStyle.h"
#include "tovic/TamberError.h"

using namespace vt;
using qvmod::vanilla::FlatRatePtr;

namespace {

// A number of the vanilla exports: a double, or the one number a rate object holds. A rate
// object the common library refuses to make (a rate at or below -100%) never reaches a
// module: that value is left out for it.
const auto kReplaceNumber = [](auto& slot, double h) {
  using T = std::decay_t<decltype(slot)>;
  try {
    if constexpr (std::is_same_v<T, double>) {
      slot = h;
      return true;
    } else if constexpr (std::is_same_v<T, RatePtr>) {
      slot = Flat(h);
      return true;
    } else if constexpr (std::is_same_v<T, FlatRatePtr>) {
      slot = boost::make_shared<CRate>(h);
      return true;
    }
  } catch (const CTamberError&) {
  }
  return false;
};

void Check(const std::string& where, bool ok, const std::vector<double>& figures, const std::string& error) {
  qvtest::ExpectOwnAnswer(where, ok, figures, error);
}

template <class... A, class Call>
void Sweep(const std::string& name, const std::tuple<A...>& base, const Call& call) {
  qvtest::SweepHostile(name, base, kReplaceNumber, call);
}

// fn(args..., contractVersion 1, outputFlag 0, double figures[7], errorText).
template <class Fn, class... A>
void Price(const char* name, Fn* fn, A... args) {
  Sweep(name, std::make_tuple(args...), [&](const auto& t, const std::string& where) {
    double figures[7] = {};
    char error[qvmod::kModuleErrorTextSize] = {};
    const bool ok = std::apply([&](auto... a) { return fn(a..., 1, 0, figures, error); }, t);
    Check(where, ok, std::vector<double>(figures, figures + 7), error);
  });
}

// fn(args..., contractVersion 1, result1, result2, errorText).
template <class Fn, class... A>
void Solve(const char* name, Fn* fn, A... args) {
  Sweep(name, std::make_tuple(args...), [&](const auto& t, const std::string& where) {
    double results[2] = {};
    char error[qvmod::kModuleErrorTextSize] = {};
    const bool ok = std::apply([&](auto... a) { return fn(a..., 1, &results[0], &results[1], error); }, t);
    Check(where, ok, std::vector<double>(results, results + 2), error);
  });
}

const double kValue = kValueDate, kMaturity = kValueDate + 300;

TEST(HostileInputs, ClosedFormsAnswerOrRefuseInTheirOwnWords) {
  Price("BS", &BS, true, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), Flat(0.05));
  Price("GBS", &GBS, false, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), Flat(0.02));
  Price("GK", &GK, true, kValue, kMaturity, Flat(1.1), 1.05, 0.1, Flat(0.05), Flat(0.03));
  Price("BLACK", &BLACK, true, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05));
  Price("BSdd", &BSdd, true, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), Flat(0.02));
  Solve("BS_IS", &BS_IS, true, kValue, kMaturity, 9.0, 95.0, 0.25, Flat(0.05), Flat(0.05));
  Solve("BS_IV", &BS_IV, true, kValue, kMaturity, Flat(100), 95.0, 9.0, Flat(0.05), Flat(0.05));
  Solve("BS_IX", &BS_IX, true, kValue, kMaturity, Flat(100), 9.0, 0.25, Flat(0.05), Flat(0.05));
  Solve("GBS_IV", &GBS_IV, true, kValue, kMaturity, Flat(100), 95.0, Flat(9.0), Flat(0.05), Flat(0.02));
  Solve("GK_IX", &GK_IX, true, kValue, kMaturity, Flat(1.1), 0.05, 0.1, Flat(0.05), Flat(0.03));
  Solve("BLACK_IF", &BLACK_IF, true, kValue, kMaturity, 9.0, 95.0, 0.25, Flat(0.05));
  Solve("BSdd_IS", &BSdd_IS, true, kValue, kMaturity, Flat(9.0), 95.0, 0.25, Flat(0.05), Flat(0.02));
  auto record = boost::make_shared<CGBSCollarResults>();
  Sweep("GBS_ZCC", std::make_tuple(true, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), Flat(0.02)),
        [&](const auto& t, const std::string& where) {
          char error[qvmod::kModuleErrorTextSize] = {};
          const bool ok = std::apply([&](auto... a) { return GBS_ZCC(a..., 1, record, error); }, t);
          Check(where, ok, std::vector<double>(record->Figures, record->Figures + 16), error);
        });
  Sweep("FxFwd",
        std::make_tuple(kValue, kMaturity, 1.25, boost::make_shared<CRate>(0.05), boost::make_shared<CRate>(0.03)),
        [](const auto& t, const std::string& where) {
          std::vector<double> figures;
          char error[qvmod::kModuleErrorTextSize] = {};
          const bool ok = std::apply(
              [&](auto... a) {
                return FxFwd(a..., CDaysBasisFactory::GetDaysBasis(2, 4), CDaysBasisFactory::GetDaysBasis(3, 4), 0,
                             &figures, error);
              },
              t);
          Check(where, ok, figures, error);
        });
}

TEST(HostileInputs, AmericansLatticesAndWarrantsAnswerOrRefuseInTheirOwnWords) {
  Price("BAW", &BAW, false, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), Flat(0.02));
  Solve("BAW_IV", &BAW_IV, false, kValue, kMaturity, Flat(100), 95.0, 4.0, Flat(0.05), Flat(0.02));
  Price("BIN", &BIN, false, 2, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), Flat(0.02), 50);
  Solve("BIN_IS", &BIN_IS, false, 2, kValue, kMaturity, 4.0, 95.0, 0.25, Flat(0.05), Flat(0.02), 50);
  Price("BIN2", &BIN2, false, 2, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), Flat(0.02), Flat(0.0), 50);
  Price("RGW", &RGW, kValue, kMaturity, Flat(100), 95.0, 0.25, Flat(0.05), kValue + 100, 2.0);
  Solve("RGW_IX", &RGW_IX, kValue, kMaturity, Flat(100), 9.0, 0.25, Flat(0.05), kValue + 100, 2.0);
  const auto dividends = Schedule({{100, 1.0}});
  Sweep("BSw", std::make_tuple(kValue, kMaturity, Flat(30), 35.0, 0.3, Flat(0.05), 1e6, 1e5, 1.0),
        [&](const auto& t, const std::string& where) {
          std::vector<double> figures;
          char error[qvmod::kModuleErrorTextSize] = {};
          const bool ok = std::apply([&](auto... a) { return BSw(a..., dividends, 1, 0, &figures, error); }, t);
          Check(where, ok, figures, error);
        });
  Sweep("BSw_Isd", std::make_tuple(kValue, kMaturity, Flat(30), 35.0, 1.5, Flat(0.05), 1e6, 1e5, 1.0),
        [&](const auto& t, const std::string& where) {
          double results[2] = {};
          char error[qvmod::kModuleErrorTextSize] = {};
          const bool ok = std::apply(
              [&](auto... a) { return BSw_Isd(a..., dividends, 1, &results[0], &results[1], error); }, t);
          Check(where, ok, std::vector<double>(results, results + 2), error);
        });
  const qvmod::vanilla::ExerciseStylePtr european =
      boost::make_shared<CEuropeanExercise>(CTamberDate(kValue), CTamberDate(kMaturity), 95.0);
  Sweep("TrinomialOption", std::make_tuple(true, kValue, kMaturity, Flat(100), Flat(0.25), Flat(0.05), Flat(0.0)),
        [&](const auto& t, const std::string& where) {
          std::vector<double> figures;
          char error[qvmod::kModuleErrorTextSize] = {};
          const auto& [call, value, maturity, spot, vol, rate, dividend] = t;
          const bool ok =
              TrinomialOption(call, value, maturity, spot, european, vol, rate, dividend, 50, 0, &figures, error);
          Check(where, ok, figures, error);
        });
}

}  // namespace
