// The module as the add-in meets it: loaded by file and bound by export name, its service
// exports, and the refusals that keep a bad argument from becoming a figure. Also the
// collar record and the FX forward.
#include <dlfcn.h>

#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "VanillaTestSupport.h"
#include "tovic/DaysBasis.h"

using namespace vt;
using qvmod::vanilla::Entry;

namespace {

const double kMaturity = kValueDate + 200;

TEST(Contract, EveryExportBindsByNameAndAnswersThroughItsType) {
  void* module = dlopen(QV_VANILLA_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
#define QV_BIND_CHECK(name) EXPECT_NE(dlsym(module, #name), nullptr) << #name;
  QV_VANILLA_OPTIONS_EXPORTS(QV_BIND_CHECK)
#undef QV_BIND_CHECK
  char title[kServiceTextSize] = {};
  char version[kServiceTextSize] = {};
  char built[kServiceTextSize] = {};
  Entry<qvmod::vanilla::GetDllName_Fn>(dlsym(module, "GetDllName"))(title);
  Entry<qvmod::vanilla::GetVersionInfo_Fn>(dlsym(module, "GetVersionInfo"))(version, built);
  EXPECT_STREQ(title, "Vanilla Options");
  EXPECT_STREQ(version, "1.0.0.0");
  EXPECT_GT(std::strlen(built), 0u);
  // A call through the bound slot, as a front-end makes it.
  auto* bs = Entry<qvmod::vanilla::BS_Fn>(dlsym(module, "BS"));
  double figures[6] = {};
  char error[qvmod::kModuleErrorTextSize] = {};
  ASSERT_TRUE(bs(true, kValueDate, kMaturity, Flat(100), 100, 0.2, Flat(0.05), Flat(0.05), 1, 1, figures, error));
  EXPECT_TRUE(Close(figures[0], Gbs(true, 100, 100, 200 / 365.0, Cont(0.05), Cont(0.05), 0.2).value, 1e-12));
  dlclose(module);
}

TResult Bs(double valueDate, double maturity, double spot, double strike, double vol, int version = 1) {
  return Priced([&](double* f, char* e) {
    return BS(true, valueDate, maturity, Flat(spot), strike, vol, Flat(0.05), Flat(0.05), version, 0, f, e);
  });
}

TEST(Contract, ArgumentsAreRefusedClearly) {
  struct TBad {
    TResult result;
    const char* message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TBad cases[] = {
      {Bs(kValueDate, kValueDate - 1, 100, 100, 0.2), "Error - the Maturity Date must not be before the Value Date"},
      {Bs(kValueDate, nan, 100, 100, 0.2), "Error - the Value Date and the Maturity Date must be valid dates"},
      {Bs(kValueDate, kMaturity, 0, 100, 0.2), "Error - the Spot must be greater than zero"},
      {Bs(kValueDate, kMaturity, -5, 100, 0.2), "Error - the Spot must be greater than zero"},
      {Bs(kValueDate, kMaturity, 100, 0, 0.2), "Error - the Exercise price must be greater than zero"},
      {Bs(kValueDate, kMaturity, 100, nan, 0.2), "Error - the Exercise price must be greater than zero"},
      {Bs(kValueDate, kMaturity, 100, 100, 0), "Error - the Volatility must be greater than zero"},
      {Bs(kValueDate, kMaturity, 100, 100, -0.2), "Error - the Volatility must be greater than zero"},
      {Bs(kValueDate, kMaturity, 100, 100, 0.2, 2),
       "Error - the module was called with an unknown calling convention (the fixed argument must be 1)"},
      // The longest life of both option modules: what an empty ValueDate gives (a 123-year
      // option was priced), refused just beyond 100 years.
      {Bs(1.0, kMaturity, 100, 100, 0.2),
       "Error - the life from the Value Date to the Maturity Date is over 100 years: is a date missing?"},
      {Bs(kValueDate, kValueDate + 36500.5, 100, 100, 0.2),
       "Error - the life from the Value Date to the Maturity Date is over 100 years: is a date missing?"},
  };
  for (const TBad& c : cases) {
    EXPECT_FALSE(c.result.ok) << c.message;
    EXPECT_EQ(c.result.error, c.message);
  }
  // A hundred years exactly is priced; an FX forward has no such bound.
  EXPECT_TRUE(Bs(kValueDate, kValueDate + 36500, 100, 100, 0.2).ok);
  const TVector longForward = RunVector([&](std::vector<double>* f, char* e) {
    return FxFwd(kValueDate, kValueDate + 40000, 1.25, boost::make_shared<CRate>(0.05), boost::make_shared<CRate>(0.03),
                 CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, 4), CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, 4),
                 1, f, e);
  });
  EXPECT_TRUE(longForward.ok) << longForward.error;
  // Missing objects and storage.
  char error[qvmod::kModuleErrorTextSize] = {};
  double figures[7];
  EXPECT_FALSE(GBS(true, kValueDate, kMaturity, nullptr, 100, 0.2, Flat(0.05), Flat(0.0), 1, 0, figures, error));
  EXPECT_STREQ(error, "Error - the Spot was not supplied");
  EXPECT_FALSE(GBS(true, kValueDate, kMaturity, Flat(100), 100, 0.2, Flat(0.05), Flat(0.0), 1, 0, nullptr, error));
  EXPECT_STREQ(error, "Error - no figures array was supplied");
  // A rate at or below -100% has no discount factor: the common library refuses it.
  EXPECT_FALSE(GBS(true, kValueDate, kMaturity, Flat(100), 100, 0.2, Flat(-1.5), Flat(0.0), 1, 0, figures, error));
  EXPECT_EQ(std::strncmp(error, "Error - ", 8), 0) << error;
}

TEST(Contract, StepsOutsideTheLatticeLimitsAreRefused) {
  TDeal d;
  d.call = false;
  for (int steps : {0, -1, INT_MIN, 1, 10001, INT_MAX}) {
    const TResult r = Bin(d, 2, steps);
    EXPECT_FALSE(r.ok) << steps;
    EXPECT_EQ(r.error, "Error - the number of Steps must be between 2 and 10000, inclusive") << steps;
    EXPECT_EQ(Bin2(d, 2, Flat(0.0), Flat(0.0), steps).error, r.error) << steps;
  }
  EXPECT_TRUE(Bin(d, 2, 2).ok);
  // Dates that cut the life into more pieces than the lattice may hold: each piece takes at
  // least one step.
  std::vector<std::pair<double, double>> dense;
  for (int i = 1; i <= 25000; ++i) dense.push_back({0.01 * i, 0.0});
  EXPECT_EQ(Bin2(d, 3, Flat(0.0), Schedule(dense), 100).error,
            "Error - the exercise and dividend dates need more lattice steps than the module allows (20000)");
  EXPECT_EQ(Bin(d, 3, 100).error, "Error - the Exercise Style must be 1 (European) or 2 (American)");
}

TEST(Contract, NoFigureThatIsNotFiniteIsReturned) {
  // A spot at the top of the doubles, carried forward: the forward overflows.
  const TResult r = Priced([&](double* f, char* e) {
    return GBS(true, kValueDate, kValueDate + 365, Flat(1.5e308), 100, 0.2, Flat(0.05), Flat(0.5), 1, 0, f, e);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Error - the model gave a figure that is not a finite number for these inputs");
}

// The loaded module keeps only its exports visible, the type identities of the common
// library's errors among what it hides: an error the common library throws inside a call
// must still be caught as one and keep its message.
TEST(Contract, TheCommonLibrarysErrorsKeepTheirMessageThroughTheLoadedModule) {
  void* module = dlopen(QV_VANILLA_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* bs = Entry<qvmod::vanilla::BS_Fn>(dlsym(module, "BS"));
  const RatePtr empty = boost::make_shared<CZeroCurve>(CTamberDate(kValueDate));
  double figures[6] = {};
  char error[qvmod::kModuleErrorTextSize] = {};
  EXPECT_FALSE(bs(true, kValueDate, kMaturity, empty, 100, 0.2, Flat(0.05), Flat(0.05), 1, 0, figures, error));
  EXPECT_STREQ(error, "Error - the Zero Curve holds no entries");
  dlclose(module);
}

// The contract's guard gives a standard library's or Boost's own wording no way into a
// cell: only the system's texts reach the caller.
TEST(Contract, OnlyTheSystemsTextsLeaveTheGuard) {
  struct TCase {
    void (*body)();
    const char* text;
  };
  const TCase cases[] = {
      {[] { throw CInvalidParameterError("Error - the Spot must be greater than zero", "Test"); },
       "Error - the Spot must be greater than zero"},
      {[] { throw std::bad_alloc(); }, STR_OutOfMemory},
      {[] { throw std::length_error("basic_string::_M_create"); }, STR_Unknown},
      {[] { throw std::domain_error("Error in function boost::math::erf_inv<double>(double)"); }, STR_Unknown},
  };
  for (const TCase& c : cases) {
    char error[qvmod::kModuleErrorTextSize] = {};
    EXPECT_FALSE(qvmod::GuardedExport(error, c.body));
    EXPECT_STREQ(error, c.text);
  }
}

// ---- collar ----

struct TCollar {
  bool ok;
  std::string error;
  CGBSCollarResults record;
};

TCollar Collar(bool call, double strike, double spot = 100.0) {
  TCollar c;
  for (double& x : c.record.Figures) x = std::numeric_limits<double>::quiet_NaN();  // as never written
  auto record = boost::make_shared<CGBSCollarResults>(c.record);
  char error[qvmod::kModuleErrorTextSize] = {};
  c.ok = GBS_ZCC(call, kValueDate, kMaturity, Flat(spot), strike, 0.25, Flat(0.05), Flat(0.01), 1, record, error);
  c.error = error;
  c.record = *record;
  return c;
}

Figures GbsAt(bool call, double strike) {
  return Priced([&](double* f, char* e) {
    return GBS(call, kValueDate, kMaturity, Flat(100), strike, 0.25, Flat(0.05), Flat(0.01), 1, 0, f, e);
  }).figures;
}

TEST(ZeroCostCollar, SellsTheOtherKindAtTheStrikeOfEqualValue) {
  for (bool call : {true, false}) {
    const TCollar c = Collar(call, call ? 105 : 92);
    ASSERT_TRUE(c.ok) << c.error;
    for (double x : c.record.Figures) EXPECT_TRUE(std::isfinite(x));  // every place written
    const double* r = c.record.Figures;
    EXPECT_EQ(r[0], call ? 105 : 92);
    const double soldStrike = r[1];
    EXPECT_TRUE(call ? soldStrike < 100 : soldStrike > 100);
    EXPECT_TRUE(Close(r[9], r[2], 1e-10));  // the collar costs nothing
    const Figures bought = GbsAt(call, r[0]), sold = GbsAt(!call, soldStrike);
    for (int i = 0; i < 7; ++i) {
      EXPECT_TRUE(Close(r[2 + i], bought[i], 1e-12)) << i;
      EXPECT_TRUE(Close(r[9 + i], sold[i], 1e-12)) << i;
    }
  }
}

TEST(ZeroCostCollar, NoMatchingStrikeFailsAndLeavesNoGarbage) {
  // A put bought so deep in the money that no call is worth as much.
  const TCollar c = Collar(false, 1000);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.error, "Error - no strike of the option sold makes the collar cost nothing");
  for (double x : c.record.Figures) EXPECT_EQ(x, 0.0);
  // A bad argument likewise.
  const TCollar bad = Collar(true, 100, -1);
  EXPECT_EQ(bad.error, "Error - the Spot must be greater than zero");
  for (double x : bad.record.Figures) EXPECT_EQ(x, 0.0);
  char error[qvmod::kModuleErrorTextSize] = {};
  EXPECT_FALSE(GBS_ZCC(true, kValueDate, kMaturity, Flat(100), 100, 0.25, Flat(0.05), Flat(0.01), 1, nullptr, error));
  EXPECT_STREQ(error, "Error - no collar results record was supplied");
}

// A bought option worth exactly 0 (a call struck 10,000 times the spot: N(d2) underflows)
// is matched by every sold strike far enough out of the money; the solve used to return
// whichever end of its first bracket it tried (half or double the spot). A bought option
// with no finite value (a NetCarry of 1e308) is named as such, not as an "observed value".
TEST(ZeroCostCollar, ABoughtOptionWorthNothingOrNoNumberHasNoSoldStrike) {
  const TCollar worthless = Collar(true, 1e6);
  EXPECT_FALSE(worthless.ok);
  EXPECT_EQ(worthless.error,
            "Error - the option bought is worth 0, so every strike at which the option sold is worth 0 too makes "
            "the collar cost nothing: no one strike is implied");
  for (double x : worthless.record.Figures) EXPECT_EQ(x, 0.0);
  const TCollar deepPut = Collar(false, 1e-6);
  EXPECT_FALSE(deepPut.ok);
  EXPECT_EQ(deepPut.error, worthless.error);
  auto record = boost::make_shared<CGBSCollarResults>();
  char error[qvmod::kModuleErrorTextSize] = {};
  EXPECT_FALSE(GBS_ZCC(true, kValueDate, kValueDate + 365, Flat(100), 95, 0.25, Flat(0.05), Flat(1e308), 1, record, error));
  EXPECT_STREQ(error, "Error - the option bought has no finite value for these inputs");
  // Just worth something, it has its strike.
  const TCollar small = Collar(true, 250);
  ASSERT_TRUE(small.ok) << small.error;
  EXPECT_TRUE(Close(small.record.Figures[9], small.record.Figures[2], 1e-10));
}

// ---- FX forward ----

TVector Forward(double days, double dom, double forRate, int domBasis, int forBasis, int output) {
  return RunVector([&](std::vector<double>* f, char* e) {
    return FxFwd(kValueDate, kValueDate + days, 1.25, boost::make_shared<CRate>(dom),
                 boost::make_shared<CRate>(forRate), CDaysBasisFactory::GetDaysBasis(domBasis, 4),
                 CDaysBasisFactory::GetDaysBasis(forBasis, 4), output, f, e);
  });
}

TEST(FxForward, MoneyMarketGrowthOnEachBasis) {
  // Six months: simple interest, domestic Act/360 against foreign Act/365.
  const TVector six = Forward(182, 0.05, 0.03, Basis_Act_360, Basis_Act_365F, 0);
  ASSERT_TRUE(six.ok) << six.error;
  ASSERT_EQ(six.figures.size(), 2u);
  const double f6 = 1.25 * (1 + 0.05 * 182 / 360.0) / (1 + 0.03 * 182 / 365.0);
  EXPECT_TRUE(Close(six.figures[0], f6, 1e-14));
  EXPECT_TRUE(Close(six.figures[1], (f6 - 1.25) * 10000, 1e-12));
  // Beyond a year the rates compound annually.
  const TVector two = Forward(730, 0.05, 0.03, Basis_Act_365F, Basis_Act_365F, 1);
  ASSERT_EQ(two.figures.size(), 1u);
  EXPECT_TRUE(Close(two.figures[0], 1.25 * std::pow(1.05, 2.0) / std::pow(1.03, 2.0), 1e-14));
  EXPECT_EQ(Forward(182, 0.05, 0.03, Basis_Act_360, Basis_Act_365F, 2).figures,
            std::vector<double>{six.figures[1]});
}

TEST(FxForward, RefusalsNeverLeaveAnEmptyAnswer) {
  for (int output : {3, -1}) {
    const TVector r = Forward(182, 0.05, 0.03, Basis_Act_360, Basis_Act_365F, output);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.figures.empty());
    EXPECT_EQ(r.error.rfind("Error - Invalid value for Output parameter", 0), 0u) << r.error;
  }
  EXPECT_EQ(Forward(-10, 0.05, 0.03, Basis_Act_360, Basis_Act_360, 0).error,
            "Error - the Maturity Date must not be before the Value Date");
  EXPECT_EQ(Forward(182, -2.0, 0.03, Basis_Act_360, Basis_Act_360, 0).error,
            "Error - the domestic rate gives no positive growth over the period");
}

}  // namespace
