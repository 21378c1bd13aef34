// Calls of the tree-option export as the add-in makes them, for its tests: the deal's
// terms in one record, the exercise schedule, curve and volatility objects the add-in
// would build, and the results read back from a caller-owned buffer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/RateCurve.h>

#include "TreeTestSupport.h"
#include "core/Results.h"
#include "korrint/KorrintExports.h"

namespace treeexport {

using namespace korrint;

using treetest::Serial;

// Model codes and valuer kinds of the export.
enum : int32_t { kBDT = 0, kBDT2 = 1, kHW = 2, kHL = 3, kBK = 4 };
enum : int32_t {
    kBondOption = 0,
    kCallable = 1,
    kSwaption = 2,
    kTriBondOption = 3,
    kTriCallable = 4,
    kTriSwaption = 5
};

inline const char* ModelName(int32_t code)
{
    static const char* names[] = {"BDT constant", "BDT curve", "Hull-White", "Ho-Lee", "Black-Karasinski"};
    return code >= 0 && code <= 4 ? names[code] : "other";
}
inline bool IsTrinomialModel(int32_t code) { return code >= kHW && code <= kBK; }
// The valuer kind of a family (0 bond option, 1 callable bond, 2 swaption) on a model's lattice.
inline int32_t KindOn(int32_t family, int32_t model) { return family + (IsTrinomialModel(model) ? 3 : 0); }
// A volatility of the model's kind: normal for Hull-White and Ho-Lee, lognormal otherwise.
inline double TypicalVolatility(int32_t model) { return model == kHW || model == kHL ? 0.01 : 0.2; }

inline boost::shared_ptr<CRateCurve> Schedule(int32_t base, const std::vector<std::pair<int32_t, double>>& rows)
{
    boost::shared_ptr<CRateCurve> curve(new CRateCurve(treetest::Date(base)));
    for (const std::pair<int32_t, double>& r : rows)
        curve->Add(treetest::Date(r.first), r.second);
    return curve;
}

struct TTreeCall {
    int32_t valueDate = Serial(2020, 1, 15);
    int32_t dated = Serial(2019, 7, 15);
    int32_t first = 0;
    int32_t penultimate = 0;
    int32_t maturity = Serial(2025, 7, 15);
    int32_t basis = Basis_Act_365F; // 0-based
    int32_t convention = 1; // none
    int32_t frequency = Freq_SemiAnnual;
    int32_t steps = 8;
    int32_t style = 1; // 1 European, 2 American, 3 Bermudan
    int32_t model = kHW;
    int32_t kind = kTriBondOption;
    double notional = 100.0;
    double coupon = 0.05;
    double meanReversion = 0.1;
    bool call = true;
    boost::shared_ptr<CRateCurve> schedule = Schedule(Serial(2020, 1, 15), {{Serial(2022, 11, 2), 100.0}});
    boost::shared_ptr<IRate> volatility;
    boost::shared_ptr<IRate> curve = treetest::SlopedCurve(Serial(2020, 1, 15));
    boost::shared_ptr<CDateVector> holidays = boost::shared_ptr<CDateVector>(new CDateVector());

    // A call of the model and kind with a volatility of the model's kind.
    static TTreeCall On(int32_t model, int32_t kind)
    {
        TTreeCall c;
        c.model = model;
        c.kind = kind;
        c.volatility.reset(new CRate(TypicalVolatility(model)));
        return c;
    }

    // The export's answer: success, its text, and the buffer's entries: `count` entries
    // and the spare one the add-in allocates beyond them, each starting as (-7, -7.0).
    struct TAnswer {
        bool ok = false;
        std::string error;
        std::vector<ResultItem> items; // count + 1
    };
    TAnswer Run(int32_t resultId, bool all, int32_t count) const
    {
        std::vector<ResultItem> storage(static_cast<size_t>(count) + 1, ResultItem {-7, -7.0});
        ResultItemBuffer buffer {storage.data(), count};
        char error[kKorrintErrorTextSize] = "untouched";
        TAnswer a;
        a.ok = IROTreeOption(valueDate, dated, first, penultimate, maturity, basis, convention, frequency, steps, style,
                             model, kind, resultId, notional, coupon, meanReversion, call, all, schedule, volatility,
                             curve, holidays, &buffer, error);
        a.error = a.ok ? std::string() : std::string(error);
        a.items = storage;
        return a;
    }
    // One result, which must succeed.
    double Value(int32_t resultId = 0) const
    {
        const TAnswer a = Run(resultId, false, 1);
        EXPECT_TRUE(a.ok) << a.error;
        EXPECT_EQ(resultId, a.items.at(0).ResultId);
        return a.items.at(0).Value;
    }
    // Every result, which must succeed.
    std::vector<ResultItem> All(int32_t count = 12) const
    {
        const TAnswer a = Run(0, true, count);
        EXPECT_TRUE(a.ok) << a.error;
        std::vector<ResultItem> out;
        for (const ResultItem& item : a.items)
            if (item.ResultId != -7)
                out.push_back(item);
        return out;
    }
};

} // namespace treeexport
