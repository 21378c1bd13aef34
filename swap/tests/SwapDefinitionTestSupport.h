// Swap-definition records and checked calls of the swap-definition exports, for the
// leg-solve, swap-map, leg-value and asset-swap tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

#include "belmund/BelmundExports.h"

namespace swapdeftest
{

inline int32_t Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

inline boost::shared_ptr<IRate> Flat(double rate) { return boost::make_shared<CRate>(rate); }

// Codes as the add-in passes them: swap frequency codes, the 0-based day count, the
// business-day code 1 (no adjustment) so that every date below is as written.
constexpr int32_t kAnnual = 1;
constexpr int32_t kSemiAnnual = 2;
constexpr int32_t kQuarterly = 3;
constexpr int32_t kAct365F = 3;
constexpr int32_t kActActISDA = 4;
constexpr int32_t kNoAdjustment = 1;

struct LegTerms
{
    int32_t effective = 0;
    int32_t maturity = 0;
    int32_t resetFrequency = kSemiAnnual;
    int32_t paymentFrequency = kSemiAnnual;
    int32_t notionalPayment = 1;
    int32_t basis = kAct365F;
    int32_t businessDay = kNoAdjustment;
    double notional = 1000000.0;
    double zeroRate = 0.04;
    double exchangeRate = 1.0;
};

inline boost::shared_ptr<CommonParameters> MakeCommon(const LegTerms& t)
{
    auto c = boost::make_shared<CommonParameters>();
    c->DateGenerationFromStart = true;
    c->AdjustCouponDates = false;
    c->EffectiveDate = t.effective;
    c->MaturityDate = t.maturity;
    c->ResetFrequency = t.resetFrequency;
    c->PaymentFrequency = t.paymentFrequency;
    c->NotionalPayment = t.notionalPayment;
    c->AccrualBasis = t.basis;
    c->BusinessDayConvention = t.businessDay;
    c->NotionalSchedule = Flat(t.notional);
    c->ZeroCurve = Flat(t.zeroRate);
    c->ExchangeRateCurve = Flat(t.exchangeRate);
    c->Holidays = boost::make_shared<CDateVector>();
    return c;
}

// A fixed leg with equal coupons: each coupon is rate / periods a year times notional.
inline SwapDefinitionPtr FixedDefinition(LegTerms t, double couponRate, bool equalCoupons = true)
{
    t.resetFrequency = t.paymentFrequency;  // as the add-in writes a fixed leg's table
    auto d = boost::make_shared<SwapDefinition>();
    d->Common = MakeCommon(t);
    d->FixedLeg = boost::make_shared<FixedLegParameters>();
    d->FixedLeg->EqualCoupons = equalCoupons;
    d->FixedLeg->CouponRate = Flat(couponRate);
    d->IsFixed = true;
    return d;
}

inline SwapDefinitionPtr FloatingDefinition(const LegTerms& t, double marginRate, double pastRate,
                                            double forecastRate)
{
    auto d = boost::make_shared<SwapDefinition>();
    d->Common = MakeCommon(t);
    d->FloatingLeg = boost::make_shared<FloatingLegParameters>();
    d->FloatingLeg->ResetBasis = t.basis;
    d->FloatingLeg->ResetOffset = 0;
    d->FloatingLeg->Margins = Flat(marginRate);
    d->FloatingLeg->PastResetRates = Flat(pastRate);
    d->FloatingLeg->ForecastCurve = Flat(forecastRate);
    d->IsFixed = false;
    return d;
}

constexpr std::size_t kErrorBufferSize = 300;

struct LegValue
{
    bool ok = false;
    std::string error;
    double annuity = -777.0;
    double ratio = -777.0;
    double floating = -777.0;
    BondPriceResult price = {};
};

inline LegValue ValueLeg(int32_t valueDate, int32_t settlementDate, const SwapDefinitionPtr& leg)
{
    LegValue v;
    char error[kErrorBufferSize] = {};
    v.ok = SwapLegValue(valueDate, settlementDate, leg, &v.annuity, &v.ratio, &v.floating, &v.price, error);
    v.error = error;
    return v;
}

struct MapResult
{
    bool ok = false;
    std::string error;
    int32_t count = 0;
    std::vector<TSwapMapRow> rows;  // the whole array, guard rows included
};

constexpr unsigned char kFill = 0x5A;

// Calls SwapMap with `allocated` rows filled with kFill, so that rows the export must
// not touch can be checked afterwards.
inline MapResult CallSwapMap(int32_t valueDate, int32_t settlementDate, const SwapDefinitionPtr& leg,
                             int32_t capacity, int32_t allocated, int32_t startCount = 0)
{
    MapResult r;
    r.rows.resize(static_cast<std::size_t>(allocated));
    std::memset(static_cast<void*>(r.rows.data()), kFill, r.rows.size() * sizeof(TSwapMapRow));
    TRowBuffer buffer = {r.rows.data(), capacity};
    r.count = startCount;
    char error[kErrorBufferSize] = {};
    r.ok = SwapMap(valueDate, settlementDate, leg, &buffer, &r.count, error);
    r.error = error;
    return r;
}

inline bool Untouched(const TSwapMapRow& row)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&row);
    for (std::size_t i = 0; i < sizeof(TSwapMapRow); ++i)
        if (bytes[i] != kFill)
            return false;
    return true;
}

}  // namespace swapdeftest
