// The module as the add-in meets it: loaded by file and bound by export name, its service
// exports, each figure in its place, and every refusal as false with its text, the
// caller's storage untouched and no exception let out.
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "qvmod/HedgeAnalysisExports.h"

using namespace qvmod::hedge;

namespace {

class CHedgeModule {
public:
  CHedgeModule() : handle_(dlopen(QV_HEDGE_MODULE_FILE, RTLD_NOW | RTLD_LOCAL)) {}
  ~CHedgeModule() {
    if (handle_) dlclose(handle_);
  }
  bool Loaded() const { return handle_ != nullptr; }
  template <class Fn>
  Fn* Get(const char* name) const {
    return Entry<Fn>(dlsym(handle_, name));
  }

private:
  void* handle_;
};

const CHedgeModule& Module() {
  static const CHedgeModule module;
  return module;
}

HedgePairs Pairs(std::initializer_list<double> underlying, std::initializer_list<double> hedge) {
  HedgePairs pairs;
  auto h = hedge.begin();
  for (double u : underlying) pairs.emplace_back(u, *h++);
  return pairs;
}

// The fair values that start at (u0, h0) and then change by each (du, dh) in turn.
HedgePairs FairValues(std::initializer_list<double> du, std::initializer_list<double> dh, double u0 = 0.0,
                      double h0 = 0.0) {
  HedgePairs values{{u0, h0}};
  auto h = dh.begin();
  for (double u : du) values.emplace_back(values.back().first + u, values.back().second + *h++);
  return values;
}

// The data sets of HedgeStatisticsTests, as fair values from their changes.
const HedgePairs kPerfect =
    FairValues({1.5, -2.25, 3.0, 0.75, -1.0, 2.5}, {-1.5, 2.25, -3.0, -0.75, 1.0, -2.5}, 100.0, -100.0);
const HedgePairs kGood = FairValues({0.58, -1.32, -8.67, 1.04, 0.09, -2.12, 6.72, 0.28, -2.34, -5.58},
                                    {-0.95, 1.2, 8.48, -0.69, 0.16, 1.75, -6.31, 0.24, 2.6, 5.86});

// What a call left behind: the result, the text and the storage, which starts at a marker.
constexpr double kUntouched = -777.0;
struct TCall {
  bool ok = false;
  std::string error;
  double out[7] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  int32_t whole = -777;
  bool verdict = false;
  bool untouched() const {
    for (double o : out) {
      if (o != kUntouched) return false;
    }
    return whole == -777;
  }
};

TCall Prob(const HedgePairs* pairs, double confidence, double r2, double slope, double intercept) {
  TCall c;
  char error[qvmod::kModuleErrorTextSize] = {};
  c.ok = Module().Get<LeastSquaresProb_Fn>("LeastSquaresProb")(pairs, confidence, r2, slope, intercept, &c.out[0],
                                                               &c.out[1], &c.out[2], &c.out[3], &c.out[4], &c.out[5],
                                                               &c.out[6], &c.verdict, error);
  c.error = error;
  return c;
}
TCall Range(const HedgePairs* pairs, double sMin, double sMax, double iMin, double iMax, double r2) {
  TCall c;
  char error[qvmod::kModuleErrorTextSize] = {};
  c.ok = Module().Get<LeastSquaresRange_Fn>("LeastSquaresRange")(pairs, sMin, sMax, iMin, iMax, r2, &c.out[0], &c.out[1],
                                                                 &c.out[2], &c.out[3], &c.out[4], &c.verdict, error);
  c.error = error;
  return c;
}
TCall Offset(const HedgePairs* pairs, double lower, double upper, double level, bool cumulative) {
  TCall c;
  char error[qvmod::kModuleErrorTextSize] = {};
  c.ok = Module().Get<DollarOffsetRatio_Fn>("DollarOffsetRatio")(pairs, lower, upper, level, cumulative, &c.out[0],
                                                                 &c.whole, &c.verdict, error);
  c.error = error;
  return c;
}
TCall Reduction(const HedgePairs* pairs, double target) {
  TCall c;
  char error[qvmod::kModuleErrorTextSize] = {};
  c.ok = Module().Get<VolatilityReduction_Fn>("VolatilityReduction")(pairs, target, &c.out[0], &c.out[1], &c.out[2],
                                                                     &c.verdict, error);
  c.error = error;
  return c;
}

TEST(HedgeModule, BindsEveryExportByNameAndNamesItself) {
  ASSERT_TRUE(Module().Loaded()) << dlerror();
#define QV_BIND_CHECK(name) EXPECT_NE(Module().Get<void>(#name), nullptr) << #name;
  QV_HEDGE_ANALYSIS_EXPORTS(QV_BIND_CHECK)
#undef QV_BIND_CHECK
  char title[kServiceTextSize], version[kServiceTextSize], built[kServiceTextSize];
  std::memset(title, 'x', sizeof title);
  Module().Get<GetDllName_Fn>("GetDllName")(title);
  Module().Get<GetVersionInfo_Fn>("GetVersionInfo")(version, built);
  EXPECT_STREQ(title, "Hedge Analysis");
  EXPECT_STREQ(version, "1.0.0.0");
  EXPECT_GT(std::strlen(built), 0u);
  EXPECT_LT(std::strlen(built), sizeof built);
  Module().Get<GetDllName_Fn>("GetDllName")(nullptr);  // a null buffer is ignored
  Module().Get<GetVersionInfo_Fn>("GetVersionInfo")(nullptr, nullptr);
}

TEST(HedgeModule, EachFigureInItsPlace) {
  // The perfect hedge: slope -1, intercept 0, no residual, R-squared 1.
  const TCall prob = Prob(&kPerfect, 0.95, 0.8, -1.0, 0.0);
  ASSERT_TRUE(prob.ok) << prob.error;
  const double perfect[7] = {-1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(prob.out[i], perfect[i]) << "out" << i + 1;
  EXPECT_TRUE(prob.verdict);

  // The good hedge's figures (textbook values, HedgeStatisticsTests): b, a, se(b), se(a), R^2.
  const TCall range = Range(&kGood, -1.25, -0.8, -1.0, 1.0, 0.8);
  ASSERT_TRUE(range.ok) << range.error;
  const double good[5] = {-1.0254723297477257, 0.13343285490869383, 0.0279406146686334, 0.11133919509489625,
                          0.9940960542756662};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(range.out[i], good[i], 1e-12) << "out" << i + 1;
  EXPECT_EQ(range.out[5], kUntouched);
  EXPECT_TRUE(range.verdict);
  const TCall probGood = Prob(&kGood, 0.95, 0.8, -1.0, 0.0);
  ASSERT_TRUE(probGood.ok);
  EXPECT_NEAR(probGood.out[4], (good[0] + 1.0) / good[2], 1e-9);  // t of the slope against -1
  EXPECT_NEAR(probGood.out[5], good[1] / good[3], 1e-9);          // t of the intercept against 0
  EXPECT_NEAR(probGood.out[6], good[4], 1e-12);

  // Dollar offset: period ratios 0.95, 0.90, 0.75, none, 1.30 (HedgeStatisticsTests).
  const HedgePairs offset = FairValues({100, -50, 80, 0, 40}, {-95, 45, -60, 10, -52}, 1000.0, 20.0);
  const TCall period = Offset(&offset, 0.8, 1.25, 0.8, false);
  ASSERT_TRUE(period.ok) << period.error;
  EXPECT_DOUBLE_EQ(period.out[0], 0.4);
  EXPECT_EQ(period.whole, 2);
  EXPECT_FALSE(period.verdict);
  const TCall cumulative = Offset(&offset, 0.8, 1.25, 0.8, true);
  EXPECT_DOUBLE_EQ(cumulative.out[0], 0.8);
  EXPECT_EQ(cumulative.whole, 4);
  EXPECT_TRUE(cumulative.verdict);

  const HedgePairs reduce = FairValues({3, -4, 5, -2}, {-2.5, 3.5, -4, 2.5}, 50.0, 0.0);
  const TCall vrm = Reduction(&reduce, 0.8);
  ASSERT_TRUE(vrm.ok) << vrm.error;
  EXPECT_NEAR(vrm.out[0], 1.0 - 1.75 / 54.0, 1e-14);
  EXPECT_NEAR(vrm.out[1], std::sqrt(54.0 / 4), 1e-14);
  EXPECT_NEAR(vrm.out[2], std::sqrt(1.75 / 4), 1e-14);
  EXPECT_EQ(vrm.out[3], kUntouched);
  EXPECT_TRUE(vrm.verdict);
}

TEST(HedgeModule, BadInputReturnsFalseWithItsTextAndWritesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const HedgePairs one = Pairs({1}, {-1});
  const HedgePairs three = Pairs({1, 2, 4}, {-1, -2, -4});
  const HedgePairs flatHedge = Pairs({1, 2, 4, 3}, {4, 4, 4, 4});
  const HedgePairs notFinite = Pairs({1, 2, 3}, {1, nan, 3});
  const HedgePairs none;
  struct TCase {
    TCall call;
    const char* message;
  };
  const TCase cases[] = {
      {Prob(&three, 0.95, 0.8, -1, 0),
       "Error - the least squares tests need at least 4 pairs of values (3 changes in value); 3 were given"},
      {Prob(&flatHedge, 0.95, 0.8, -1, 0),
       "Error - the changes in the Hedge values are all equal: no slope can be fitted to them"},
      {Prob(&notFinite, 0.95, 0.8, -1, 0),
       "Error - pair 2 of the Underlying and Hedge values is not a pair of finite numbers"},
      {Prob(&kGood, 1.0, 0.8, -1, 0), "Error - the Confidence must be between 0 and 1, exclusive"},
      {Prob(nullptr, 0.95, 0.8, -1, 0), "Error - no pairs of values were supplied"},
      {Range(&three, -1.25, -0.8, -1, 1, 0.8),
       "Error - the least squares tests need at least 4 pairs of values (3 changes in value); 3 were given"},
      {Range(&flatHedge, -1.25, -0.8, -1, 1, 0.8),
       "Error - the changes in the Hedge values are all equal: no slope can be fitted to them"},
      {Range(&kGood, -0.8, -1.25, -1, 1, 0.8), "Error - the Slope minimum is greater than the Slope maximum"},
      {Range(&kGood, -1.25, -0.8, -1, nan, 0.8), "Error - the Intercept maximum is not a finite number"},
      {Offset(&none, 0.8, 1.25, 0.8, false),
       "Error - the dollar offset test needs at least 2 pairs of values (1 change in value); 0 were given"},
      {Offset(&one, 0.8, 1.25, 0.8, false),
       "Error - the dollar offset test needs at least 2 pairs of values (1 change in value); 1 was given"},
      {Offset(&three, 0.8, 1.25, -0.1, false), "Error - the Compliance Level must be between 0 and 1, inclusive"},
      {Offset(nullptr, 0.8, 1.25, 0.8, true), "Error - no pairs of values were supplied"},
      {Reduction(&notFinite, 0.8), "Error - pair 2 of the Underlying and Hedge values is not a pair of finite numbers"},
      {Reduction(&one, 0.8),
       "Error - the volatility reduction test needs at least 2 pairs of values (1 change in value); 1 was given"},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(c.call.ok) << c.message;
    EXPECT_EQ(c.call.error, c.message);
    EXPECT_TRUE(c.call.untouched()) << c.message;
  }
}

TEST(HedgeModule, MissingStorageOrBufferIsRefusedWithoutACrash) {
  char error[qvmod::kModuleErrorTextSize] = {};
  double o = 0.0;
  bool verdict = false;
  int32_t whole = 0;
  auto* prob = Module().Get<LeastSquaresProb_Fn>("LeastSquaresProb");
  auto* offset = Module().Get<DollarOffsetRatio_Fn>("DollarOffsetRatio");
  auto* reduction = Module().Get<VolatilityReduction_Fn>("VolatilityReduction");
  EXPECT_FALSE(prob(&kGood, 0.95, 0.8, -1, 0, &o, &o, &o, &o, &o, &o, nullptr, &verdict, error));
  EXPECT_STREQ(error, "Error - no storage for the results was supplied");
  EXPECT_FALSE(offset(&kGood, 0.8, 1.25, 0.8, false, &o, nullptr, &verdict, error));
  EXPECT_STREQ(error, "Error - no storage for the results was supplied");
  EXPECT_FALSE(offset(&kGood, 0.8, 1.25, 0.8, false, nullptr, &whole, &verdict, error));
  EXPECT_STREQ(error, "Error - no storage for the results was supplied");
  EXPECT_FALSE(reduction(&kGood, 0.8, &o, &o, &o, nullptr, error));
  EXPECT_STREQ(error, "Error - no storage for the results was supplied");
  // Without an error buffer the failure is still false, and the message is lost.
  EXPECT_FALSE(reduction(nullptr, 0.8, &o, &o, &o, &verdict, nullptr));
  EXPECT_TRUE(reduction(&kGood, 0.8, &o, &o, &o, &verdict, nullptr));
}

}  // namespace
