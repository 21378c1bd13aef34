// Every implied export round-trips its price twin: an input priced, then solved back from
// that price, comes back to 1e-8; an observed value that no input reaches is refused.
#include <functional>

#include "VanillaTestSupport.h"

using namespace vt;

namespace {

// The deal every model is solved on; each implied export replaces one of its inputs.
struct TInputs {
  double spot = 100.0;
  double strike = 95.0;
  double vol = 0.3;
};

const double kMaturity = kValueDate + 200;
const double kDivDate = kValueDate + 80;

RatePtr Cash() { return Schedule({{80, 2.0}}); }

using PriceFn = std::function<double(const TInputs&)>;
using SolveFn = std::function<TImplied(const TInputs&, double observed)>;

struct TCase {
  const char* name;
  double TInputs::*solved;
  PriceFn price;
  SolveFn solve;
};

double One(const TResult& r) {
  EXPECT_TRUE(r.ok) << r.error;
  return r.figures[0];
}

template <class F>
TImplied Implied(F&& f) {
  return Solve(std::forward<F>(f));
}

std::vector<TCase> Cases() {
  using I = TInputs;
  std::vector<TCase> c;
  // BS
  auto bs = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return BS(false, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.05), Flat(0.05), 1, 1, f, e);
    }));
  };
  c.push_back({"BS_IS", &I::spot, bs, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BS_IS(false, kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.05), Flat(0.05), 1, a, b, e);
    });
  }});
  c.push_back({"BS_IV", &I::vol, bs, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BS_IV(false, kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.05), Flat(0.05), 1, a, b, e);
    });
  }});
  c.push_back({"BS_IX", &I::strike, bs, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BS_IX(false, kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.05), Flat(0.05), 1, a, b, e);
    });
  }});
  // GBS: the observed value arrives as a rate object.
  auto gbs = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return GBS(true, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.05), Flat(0.01), 1, 1, f, e);
    }));
  };
  c.push_back({"GBS_IS", &I::spot, gbs, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return GBS_IS(true, kValueDate, kMaturity, Flat(v), i.strike, i.vol, Flat(0.05), Flat(0.01), 1, a, b, e);
    });
  }});
  c.push_back({"GBS_IV", &I::vol, gbs, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return GBS_IV(true, kValueDate, kMaturity, Flat(i.spot), i.strike, Flat(v), Flat(0.05), Flat(0.01), 1, a, b, e);
    });
  }});
  c.push_back({"GBS_IX", &I::strike, gbs, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return GBS_IX(true, kValueDate, kMaturity, Flat(i.spot), Flat(v), i.vol, Flat(0.05), Flat(0.01), 1, a, b, e);
    });
  }});
  // GK
  auto gk = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return GK(true, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.03), Flat(0.06), 1, 1, f, e);
    }));
  };
  c.push_back({"GK_IS", &I::spot, gk, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return GK_IS(true, kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.03), Flat(0.06), 1, a, b, e);
    });
  }});
  c.push_back({"GK_IV", &I::vol, gk, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return GK_IV(true, kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.03), Flat(0.06), 1, a, b, e);
    });
  }});
  c.push_back({"GK_IX", &I::strike, gk, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return GK_IX(true, kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.03), Flat(0.06), 1, a, b, e);
    });
  }});
  // BLACK: the spot place is the forward.
  auto black = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return BLACK(false, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.05), 1, 1, f, e);
    }));
  };
  c.push_back({"BLACK_IF", &I::spot, black, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BLACK_IF(false, kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.05), 1, a, b, e);
    });
  }});
  c.push_back({"BLACK_IV", &I::vol, black, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BLACK_IV(false, kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.05), 1, a, b, e);
    });
  }});
  c.push_back({"BLACK_IX", &I::strike, black, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BLACK_IX(false, kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.05), 1, a, b, e);
    });
  }});
  // BSdd with a cash dividend; observed value as a rate object.
  auto bsdd = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return BSdd(true, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.05), Cash(), 1, 1, f, e);
    }));
  };
  c.push_back({"BSdd_IS", &I::spot, bsdd, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BSdd_IS(true, kValueDate, kMaturity, Flat(v), i.strike, i.vol, Flat(0.05), Cash(), 1, a, b, e);
    });
  }});
  c.push_back({"BSdd_IV", &I::vol, bsdd, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BSdd_IV(true, kValueDate, kMaturity, Flat(i.spot), i.strike, Flat(v), Flat(0.05), Cash(), 1, a, b, e);
    });
  }});
  c.push_back({"BSdd_IX", &I::strike, bsdd, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BSdd_IX(true, kValueDate, kMaturity, Flat(i.spot), Flat(v), i.vol, Flat(0.05), Cash(), 1, a, b, e);
    });
  }});
  // BAW: an American put, where early exercise matters.
  auto baw = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return BAW(false, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.08), Flat(0.03), 1, 1, f, e);
    }));
  };
  c.push_back({"BAW_IS", &I::spot, baw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BAW_IS(false, kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.08), Flat(0.03), 1, a, b, e);
    });
  }});
  c.push_back({"BAW_IV", &I::vol, baw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BAW_IV(false, kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.08), Flat(0.03), 1, a, b, e);
    });
  }});
  c.push_back({"BAW_IX", &I::strike, baw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BAW_IX(false, kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.08), Flat(0.03), 1, a, b, e);
    });
  }});
  // BIN: an American put on 300 steps.
  auto bin = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return BIN(false, 2, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.06), Flat(0.02), 300, 1, 1, f, e);
    }));
  };
  c.push_back({"BIN_IS", &I::spot, bin, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BIN_IS(false, 2, kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.06), Flat(0.02), 300, 1, a, b, e);
    });
  }});
  c.push_back({"BIN_IV", &I::vol, bin, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BIN_IV(false, 2, kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.06), Flat(0.02), 300, 1, a, b, e);
    });
  }});
  c.push_back({"BIN_IX", &I::strike, bin, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BIN_IX(false, 2, kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.06), Flat(0.02), 300, 1, a, b, e);
    });
  }});
  // BIN2: a Bermudan call with a cash dividend.
  auto dates = [] { return Schedule({{50, 0}, {100, 0}, {150, 0}}); };
  auto bin2 = [dates](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return BIN2(true, 3, kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.05), Cash(), dates(), 300, 1, 1, f, e);
    }));
  };
  c.push_back({"BIN2_IS", &I::spot, bin2, [dates](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BIN2_IS(true, 3, kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.05), Cash(), dates(), 300, 1, a, b, e);
    });
  }});
  c.push_back({"BIN2_IV", &I::vol, bin2, [dates](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BIN2_IV(true, 3, kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.05), Cash(), dates(), 300, 1, a, b, e);
    });
  }});
  c.push_back({"BIN2_IX", &I::strike, bin2, [dates](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BIN2_IX(true, 3, kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.05), Cash(), dates(), 300, 1, a, b, e);
    });
  }});
  // RGW: a dividend large enough to be worth exercising for.
  auto rgw = [](const I& i) {
    return One(Priced([&](double* f, char* e) {
      return RGW(kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.05), kDivDate, 4.0, 1, 1, f, e);
    }));
  };
  c.push_back({"RGW_IS", &I::spot, rgw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return RGW_IS(kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.05), kDivDate, 4.0, 1, a, b, e);
    });
  }});
  c.push_back({"RGW_IV", &I::vol, rgw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return RGW_IV(kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.05), kDivDate, 4.0, 1, a, b, e);
    });
  }});
  c.push_back({"RGW_IX", &I::strike, rgw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return RGW_IX(kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.05), kDivDate, 4.0, 1, a, b, e);
    });
  }});
  // BSw: 1,000 shares, 200 warrants of two shares each.
  auto bsw = [](const I& i) {
    TVector v = RunVector([&](std::vector<double>* f, char* e) {
      return BSw(kValueDate, kMaturity, Flat(i.spot), i.strike, i.vol, Flat(0.05), 1000, 200, 2, Schedule({{80, 2.0}}), 1, 1, f, e);
    });
    EXPECT_TRUE(v.ok && v.figures.size() == 1) << v.error;
    return v.figures.empty() ? 0.0 : v.figures[0];
  };
  c.push_back({"BSw_IS", &I::spot, bsw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BSw_IS(kValueDate, kMaturity, v, i.strike, i.vol, Flat(0.05), 1000, 200, 2, Schedule({{80, 2.0}}), 1, a, b, e);
    });
  }});
  c.push_back({"BSw_Isd", &I::vol, bsw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BSw_Isd(kValueDate, kMaturity, Flat(i.spot), i.strike, v, Flat(0.05), 1000, 200, 2, Schedule({{80, 2.0}}), 1, a, b, e);
    });
  }});
  c.push_back({"BSw_IX", &I::strike, bsw, [](const I& i, double v) {
    return Implied([&](double* a, double* b, char* e) {
      return BSw_IX(kValueDate, kMaturity, Flat(i.spot), v, i.vol, Flat(0.05), 1000, 200, 2, Schedule({{80, 2.0}}), 1, a, b, e);
    });
  }});
  return c;
}

TEST(Implied, EveryExportRoundTrips) {
  const std::vector<TCase> cases = Cases();
  ASSERT_EQ(cases.size(), 30u);
  for (const TCase& c : cases)
    for (double factor : {0.7, 1.0, 1.3}) {
      TInputs truth;
      truth.*c.solved *= factor;
      const double observed = c.price(truth);
      TInputs start = truth;
      start.*c.solved = -1.0;  // the solved place never reads the input
      const TImplied r = c.solve(start, observed);
      ASSERT_TRUE(r.ok) << c.name << " " << factor << ": " << r.error;
      EXPECT_TRUE(Close(r.solved, truth.*c.solved, 1e-8)) << c.name << " " << factor;
      EXPECT_TRUE(Close(r.value, observed, 1e-10)) << c.name << " " << factor;
    }
}

TEST(Implied, AnUnreachableValueIsRefused) {
  const std::vector<TCase> cases = Cases();
  for (const TCase& c : cases) {
    // No option is worth less than nothing; none is worth a thousand times its spot and
    // strike, whatever its volatility.
    for (double observed : {-1.0, 1e5}) {
      if (observed > 0 && c.solved != &TInputs::vol) continue;
      const TImplied r = c.solve(TInputs(), observed);
      EXPECT_FALSE(r.ok) << c.name << " " << observed;
      EXPECT_EQ(r.error.rfind("Error - no ", 0), 0u) << c.name << ": " << r.error;
    }
  }
  // A call worth more than its spot has no volatility.
  const TImplied iv = Solve([](double* a, double* b, char* e) {
    return BS_IV(true, kValueDate, kMaturity, Flat(100), 100, 101.0, Flat(0.05), Flat(0.05), 1, a, b, e);
  });
  EXPECT_EQ(iv.error, "Error - no volatility gives the supplied option value");
  EXPECT_EQ(iv.solved, 0.0);  // nothing written
  // Below the discounted intrinsic value either.
  const TImplied low = Solve([](double* a, double* b, char* e) {
    return BS_IV(true, kValueDate, kMaturity, Flat(150), 100, 40.0, Flat(0.05), Flat(0.05), 1, a, b, e);
  });
  EXPECT_EQ(low.error, "Error - no volatility gives the supplied option value");
}

TEST(Implied, NothingIsSolvedAtExpiry) {
  const TImplied iv = Solve([](double* a, double* b, char* e) {
    return GK_IV(true, kValueDate, kValueDate, Flat(100), 100, 5.0, Flat(0.05), Flat(0.05), 1, a, b, e);
  });
  EXPECT_EQ(iv.error, "Error - the implied volatility cannot be calculated on or after the expiry date");
  const TImplied is = Solve([](double* a, double* b, char* e) {
    return BS_IS(true, kValueDate, kValueDate, 5.0, 100, 0.2, Flat(0.05), Flat(0.05), 1, a, b, e);
  });
  EXPECT_EQ(is.error, "Error - the implied spot cannot be calculated on or after the expiry date");
}

}  // namespace
