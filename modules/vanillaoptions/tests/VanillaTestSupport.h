// Shared by the module's tests: the deal's dates and rate objects built as the add-in's
// readers build them, the export calls, and the textbook closed forms written out here,
// independently of the module, as references.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "qvmod/VanillaOptionsExports.h"
#include "tovic/ExerciseStyle.h"
#include "tovic/Interpolation.h"
#include "tovic/Rate.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberDate.h"
#include "tovic/ZeroCurve.h"

namespace vt {

using qvmod::vanilla::RatePtr;
using Figures = std::array<double, 7>;

inline const double kValueDate = CTamberDate(2024, 3, 15).GetSerial();

// A flat rate as one number in a cell gives it: annual compounding, Act/365.
inline RatePtr Flat(double value) { return boost::make_shared<CRate>(value); }

// A zero curve of annual Act/365 zero rates by day, flat outside its rows (the reader's
// extrapolation).
inline RatePtr ZeroCurve(const std::vector<std::pair<int, double>>& rows) {
  auto curve = boost::make_shared<CZeroCurve>(CTamberDate(kValueDate));
  curve->SetInterpolateDiscountFactors(false);
  for (const auto& r : rows) curve->Add(CZeroCurveRow(r.first, r.second, true));
  curve->SetStartExtrapolation(boost::make_shared<CPreviousItemInterpolation>());
  curve->SetEndExtrapolation(boost::make_shared<CNextItemInterpolation>());
  return curve;
}

// A schedule of (days after the value date, value): dividends, exercise dates.
inline boost::shared_ptr<CRateCurve> Schedule(const std::vector<std::pair<double, double>>& rows) {
  auto curve = boost::make_shared<CRateCurve>(CTamberDate(kValueDate),
                                              boost::make_shared<CNoInterpolation>());
  for (const auto& r : rows) curve->Add(CTamberDate(kValueDate + r.first), r.second);
  return curve;
}

// The continuously compounded rate of an annual rate.
inline double Cont(double annual) { return std::log1p(annual); }

inline double Ncdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
inline double Npdf(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// The generalised Black-Scholes formulas (Haug, The Complete Guide to Option Pricing
// Formulas, chapter 2), sensitivities per unit and theta per year.
struct TReference {
  double value, delta, gamma, theta, vega, rhoRate, rhoCarry;
};
inline TReference Gbs(bool call, double S, double X, double T, double r, double b, double v) {
  const double d1 = (std::log(S / X) + (b + v * v / 2) * T) / (v * std::sqrt(T));
  const double d2 = d1 - v * std::sqrt(T);
  const double ebr = std::exp((b - r) * T), er = std::exp(-r * T);
  TReference o;
  o.gamma = ebr * Npdf(d1) / (S * v * std::sqrt(T));
  o.vega = S * ebr * Npdf(d1) * std::sqrt(T);
  if (call) {
    o.value = S * ebr * Ncdf(d1) - X * er * Ncdf(d2);
    o.delta = ebr * Ncdf(d1);
    o.theta = -S * ebr * Npdf(d1) * v / (2 * std::sqrt(T)) - (b - r) * S * ebr * Ncdf(d1) -
              r * X * er * Ncdf(d2);
    o.rhoCarry = T * S * ebr * Ncdf(d1);
  } else {
    o.value = X * er * Ncdf(-d2) - S * ebr * Ncdf(-d1);
    o.delta = -ebr * Ncdf(-d1);
    o.theta = -S * ebr * Npdf(d1) * v / (2 * std::sqrt(T)) + (b - r) * S * ebr * Ncdf(-d1) +
              r * X * er * Ncdf(-d2);
    o.rhoCarry = -T * S * ebr * Ncdf(-d1);
  }
  o.rhoRate = -T * o.value;
  return o;
}

// |a - b| within rel of |b| (or of `floor` where b is near zero).
inline ::testing::AssertionResult Close(double a, double b, double rel, double floor = 1e-10) {
  if (std::isfinite(a) && std::fabs(a - b) <= rel * std::max(std::fabs(b), floor))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b << " (difference " << a - b << ")";
}

// ---- calls of the exports ----

struct TResult {
  bool ok = false;
  std::string error;
  Figures figures{};
};

template <class Call>
TResult Priced(Call&& call) {
  TResult r;
  char error[qvmod::kModuleErrorTextSize] = {};
  r.ok = call(r.figures.data(), error);
  if (!r.ok) r.error = error;
  return r;
}

struct TImplied {
  bool ok = false;
  std::string error;
  double solved = 0.0, value = 0.0;
};

template <class Call>
TImplied Solve(Call&& call) {
  TImplied r;
  char error[qvmod::kModuleErrorTextSize] = {};
  r.ok = call(&r.solved, &r.value, error);
  if (!r.ok) r.error = error;
  return r;
}

struct TVector {
  bool ok = false;
  std::string error;
  std::vector<double> figures;
};

template <class Call>
TVector RunVector(Call&& call) {
  TVector r;
  char error[qvmod::kModuleErrorTextSize] = {};
  r.ok = call(&r.figures, error);
  if (!r.ok) r.error = error;
  return r;
}

// The parameters of one option as tests state them: annual rates as typed, days to expiry.
struct TDeal {
  bool call = true;
  double spot = 100.0;
  double strike = 100.0;
  double days = 365.0;
  double vol = 0.25;
  double rate = 0.05;   // annual
  double carry = 0.02;  // annual (NetCarry, or the foreign rate, or a dividend yield)
  double Maturity() const { return kValueDate + days; }
  double T() const { return days / 365.0; }
};

inline TResult Bs(const TDeal& d, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return BS(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, Flat(d.rate),
              Flat(d.rate), 1, flag, f, e);
  });
}
inline TResult GbsExport(const TDeal& d, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return GBS(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, Flat(d.rate),
               Flat(d.carry), 1, flag, f, e);
  });
}
inline TResult Gk(const TDeal& d, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return GK(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, Flat(d.rate),
              Flat(d.carry), 1, flag, f, e);
  });
}
inline TResult Black(const TDeal& d, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return BLACK(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, Flat(d.rate), 1,
                 flag, f, e);
  });
}
inline TResult Baw(const TDeal& d, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return BAW(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, Flat(d.rate),
               Flat(d.carry), 1, flag, f, e);
  });
}
inline TResult Bin(const TDeal& d, int style, int steps, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return BIN(d.call, style, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol,
               Flat(d.rate), Flat(d.carry), steps, 1, flag, f, e);
  });
}
// BIN2 with a dividend argument and an exercise-date argument of the caller's.
inline TResult Bin2(const TDeal& d, int style, const RatePtr& dividends, const RatePtr& dates,
                    int steps, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return BIN2(d.call, style, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol,
                Flat(d.rate), dividends, dates, steps, 1, flag, f, e);
  });
}
inline TResult Bsdd(const TDeal& d, const RatePtr& dividends, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return BSdd(d.call, kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, Flat(d.rate),
                dividends, 1, flag, f, e);
  });
}
inline TResult Rgw(const TDeal& d, double divDays, double amount, int flag = 0) {
  return Priced([&](double* f, char* e) {
    return RGW(kValueDate, d.Maturity(), Flat(d.spot), d.strike, d.vol, Flat(d.rate),
               kValueDate + divDays, amount, 1, flag, f, e);
  });
}

}  // namespace vt
