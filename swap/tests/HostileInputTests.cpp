// Hostile arguments through every pricing export: dates that are no calendar dates,
// figures that are not finite or overflow, whole numbers at the ends of their range and
// very long schedules. Each export either fails with a short message that names what is
// wrong, or succeeds with finite figures only; the sanitizer build also shows that no
// case reaches undefined behaviour. The references are written out here: the expected
// messages, and schedules and adjustments computed from the calendar by hand.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <tovic/BusinessDay.h>
#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/Strings.h>
#include <tovic/TamberDate.h>

#include "LegTestSupport.h"
#include "belmund/BelmundExports.h"

namespace
{

using legtest::Flat;
using legtest::MakeZeroCurve;
using legtest::Serial;

// NaN is unequal to every value, itself included, so code that looks for it must call std::isnan
// or std::isfinite; Curve() relies on that when discountRate holds this constant.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Every argument any export reads, on a plain five-year quarterly leg. Whole-serial
// exports take the dates cut to whole days; the tables give them whole numbers only.
struct TArgs
{
    // The value date is also the date Curve() gives the zero curve. A test that moves it leaves
    // that curve on 13 March 2024.
    double value = Serial(2024, 3, 13);
    double settlement = Serial(2024, 3, 13);
    double effective = Serial(2024, 3, 15);
    // Zero stands for an absent coupon date, so the plain leg leaves both coupon dates out and its
    // schedule follows from the effective date, the maturity and the frequency.
    double first = 0.0;
    double penultimate = 0.0;
    double maturity = Serial(2029, 3, 15);
    int32_t resetFrequency = 3;
    int32_t paymentFrequency = 3;
    int32_t notionalPayment = 2;
    // A single basis and a single curve choice feed every basis and curve argument of an export,
    // so one changed field reaches all the places where the export could read it.
    int32_t basis = Basis_Act_365F;
    int32_t businessDay = 2;
    int32_t resetOffset = 2;
    double margin = 0.001;
    double notional = 1e6;
    double pastRate = 0.03;
    double couponRate = 0.04;
    double knockout = 0.08;
    double quantity = 1000.0;
    double price = 80.0;
    double discountRate = kNaN;  // NaN: the zero curve discounts; otherwise a flat rate does
    double knownValue = 1e5;
    double targetValue = 0.0;
    double swapNotional = 1e6;
    double averageNotional = 1e6;
    double faceValue = 100.0;
    double spotRate = 1.0;
    double premium = 1.0;
    double cashRate = 0.03;
    double swapRate = 0.035;
    // Read by the zero-curve export alone; the legs take resetOffset instead.
    int32_t settlementOffset = 2;
};

// Narrows a serial for the exports that take int32_t. The range is tested before the cast, because
// converting a double outside the int32_t range is undefined. The test is written as a negation so
// that NaN, for which both comparisons are false, fails too. 0.5 also fails, since its truncation
// is 0. A bad value marks the running test as failed and goes on with 0, so a mistake in a table
// shows up here and not as an odd export message.
int32_t Whole(double serial)
{
    if (!(serial >= kMinInt && serial <= kMaxInt) || serial != std::trunc(serial))
    {
        ADD_FAILURE() << "a whole-serial case needs a whole number, not " << serial;
        return 0;
    }
    return static_cast<int32_t>(serial);
}

// A flat rate is used as soon as discountRate holds a number, an infinity included. NaN is taken
// as the sign for the zero curve, so a NaN rate cannot be tested through this field.
BelmundRatePtr Curve(const TArgs& a)
{
    if (!std::isnan(a.discountRate))
        return Flat(a.discountRate);
    return MakeZeroCurve(Serial(2024, 3, 13));
}

// Hands over a list that exists but is empty, not a null pointer.
BelmundHolidaysPtr NoHolidays() { return boost::make_shared<CDateVector>(); }

// What one call left behind. The finite flag is worked out for failed calls as well, but Checked()
// looks at it only after a success.
struct TOutcome
{
    bool ok = false;
    std::string error;
    bool finite = true;  // every figure written
};

// The base of the overloads below: each result or row type lists its floating-point figures and
// passes them here. A figure added to one of those structs is checked only once it is added to its
// list too.
bool Finite(std::initializer_list<double> figures)
{
    for (double x : figures)
        if (!std::isfinite(x))
            return false;
    return true;
}

bool Finite(const BondPriceResult& r)
{
    return Finite({r.CleanAmount, r.CleanPrice, r.DirtyAmount, r.DirtyPrice, r.AccruedAmount, r.AccruedInterest,
                   r.Yield, r.FirstDerivative, r.SecondDerivative, r.MacaulayDuration, r.ModifiedDuration, r.Convexity,
                   r.PVBP});
}
bool Finite(const TLegCashflowRow& r)
{
    return Finite({r.AccrualStart, r.PaymentDate, r.RateUsed, r.FaceValue, r.CouponAmount, r.CashFlow, r.PresentValue});
}
bool Finite(const TCouponDateRow& r) { return Finite({r.AccrualStart, r.AccrualEnd}); }
bool Finite(const TResetDateRow& r) { return Finite({r.ResetDate, r.RateStartDate, r.RateEndDate}); }
bool Finite(const TSwapMapRow& r)
{
    return Finite({r.PeriodStartDate, r.PaymentDate, r.RateUsed, r.FaceValue, r.CouponAmount, r.FxRate, r.CashFlow,
                   r.PresentValue});
}
bool Finite(const TCommodityCashflowRow& r)
{
    return Finite(
        {r.PaymentDate, r.PeriodEndDate, r.Price, r.Quantity, r.Amount, r.PaymentDiscountFactor, r.PresentValue});
}
bool Finite(const ZeroCurvePoint& r) { return Finite({r.rate, r.discountFactor, r.years}); }

// A row output of 400 rows; the outcome is finite when every written row is.
template <class Row>
struct TRowsOut
{
    // Declared before buffer on purpose. Members are initialised in the order of declaration, and
    // buffer takes rows.data(). The rows start zeroed, and the plain five-year quarterly leg needs
    // only 20 of the 400.
    std::vector<Row> rows = std::vector<Row>(400);
    TRowBuffer buffer {rows.data(), 400};
    int32_t count = 0;

    // Looks at the first count rows only, so an export that wrote nothing passes. The leading ::
    // in the call is needed because this member hides the free functions of the same name. A
    // qualified name is looked up where the template is written, so an overload for a new row type
    // has to stand above this struct.
    bool Finite() const
    {
        for (int32_t k = 0; k < count; ++k)
            if (!::Finite(rows[static_cast<std::size_t>(k)]))
                return false;
        return true;
    }
};

// What an export reads, for choosing the cases that apply to it.
enum TReads : unsigned
{
    kDoubleDates = 1u << 0,  // six dates as doubles
    kWholeDates = 1u << 1,  // six dates as whole serials
    kDefinitionDates = 1u << 2,  // value and settlement as whole serials, the rest in the definition
    kValueDateOnly = 1u << 3,  // the zero curve
    kResetOffset = 1u << 4,
    kInterestLeg = 1u << 5,  // pays coupons: a term payment frequency has none
};

// Builds a fresh definition for every call, so no case can see what an earlier one changed. The
// dates pass through Whole() and must therefore be whole numbers in every case that reaches this
// function.
SwapDefinitionPtr Definition(const TArgs& a, bool fixed)
{
    auto c = boost::make_shared<CommonParameters>();
    c->DateGenerationFromStart = false;
    c->EffectiveDate = Whole(a.effective);
    c->FirstCouponDate = Whole(a.first);
    c->PenultimateCouponDate = Whole(a.penultimate);
    c->MaturityDate = Whole(a.maturity);
    // A fixed leg gets the payment frequency in both places, so a case that changes only
    // resetFrequency has no effect on a fixed definition.
    c->ResetFrequency = fixed ? a.paymentFrequency : a.resetFrequency;
    c->PaymentFrequency = a.paymentFrequency;
    c->NotionalPayment = a.notionalPayment;
    c->AccrualBasis = a.basis;
    c->BusinessDayConvention = a.businessDay;
    c->NotionalSchedule = Flat(a.notional);
    c->ZeroCurve = Curve(a);
    c->ExchangeRateCurve = Flat(1.0);
    c->Holidays = NoHolidays();
    auto d = boost::make_shared<SwapDefinition>();
    d->Common = c;
    d->IsFixed = fixed;
    // Fills the parameters of one kind of leg and leaves the other pointer as the constructor made
    // it. IsFixed has to agree with the block that is filled.
    if (fixed)
    {
        d->FixedLeg = boost::make_shared<FixedLegParameters>();
        d->FixedLeg->EqualCoupons = true;
        d->FixedLeg->CouponRate = Flat(a.couponRate);
    }
    else
    {
        d->FloatingLeg = boost::make_shared<FloatingLegParameters>();
        d->FloatingLeg->ResetBasis = a.basis;
        d->FloatingLeg->ResetOffset = a.resetOffset;
        d->FloatingLeg->Margins = Flat(a.margin);
        d->FloatingLeg->PastResetRates = Flat(a.pastRate);
        // The forecast curve follows the same choice as the discount curve, so an extreme
        // discountRate hits the projected rates and the discount factors together.
        d->FloatingLeg->ForecastCurve = Curve(a);
    }
    return d;
}

// One row of the table that the tests loop over. Several tests pick exports by the exact text of
// name, so a renamed entry would drop out of those cases.
struct TExport
{
    const char* name;
    unsigned reads;
    std::function<TOutcome(const TArgs&)> call;
};

// One entry per export (two for the swap-definition exports, which take either kind
// of leg), each calling it with the arguments and telling whether what it wrote is
// finite.
const std::vector<TExport>& Exports()
{
    // Built once, on first use, and shared by all the tests, which may keep pointers to entries.
    // The order at the end matters: AssetSwapSpread must stay last but one and MakeCashSwapZC
    // last, because tests fetch them by position.
    static const std::vector<TExport> exports = [] {
        std::vector<TExport> e;
        // Calls the export first and asks about the figures afterwards, since finite reads the
        // variables that body fills. The error buffer is eight bytes longer than the exports are
        // told and zeroed throughout, so even a text that filled the whole stated size without a
        // terminator would still end inside the array.
        auto run = [](const std::function<bool(char*)>& body, const std::function<bool()>& finite) {
            TOutcome o;
            char error[kBelmundErrorTextSize + 8];
            std::memset(error, 0, sizeof error);
            o.ok = body(error);
            o.error = error;
            o.finite = finite();
            return o;
        };
        // The helper is captured by value, because the stored function outlives the lambda that
        // builds the table; a reference to run would dangle. The inner lambdas may capture by
        // reference, as they are used up before the call returns.
        e.push_back({"FloatingLegPrice", kDoubleDates | kResetOffset | kInterestLeg, [run](const TArgs& a) {
                         // Outputs start at zero, so one that the export leaves untouched counts
                         // as finite and only a written infinity or NaN is caught.
                         double captured = 0.0;
                         BondPriceResult r = {};
                         return run(
                             [&](char* error) {
                                 return FloatingLegPrice(a.value, a.settlement, a.effective, a.first, a.penultimate,
                                                         a.maturity, a.resetFrequency, a.paymentFrequency,
                                                         Flat(a.margin), Flat(a.notional), a.notionalPayment,
                                                         Flat(a.pastRate), Curve(a), Curve(a), a.basis, a.basis,
                                                         a.basis, a.basis, a.businessDay, a.resetOffset, false,
                                                         NoHolidays(), true, true, &captured, &r, error);
                             },
                             [&] { return Finite(r) && std::isfinite(captured); });
                     }});
        e.push_back({"FloatingLegCFM", kDoubleDates | kResetOffset | kInterestLeg, [run](const TArgs& a) {
                         TRowsOut<TLegCashflowRow> out;
                         return run(
                             [&](char* error) {
                                 return FloatingLegCFM(a.value, a.settlement, a.effective, a.first, a.penultimate,
                                                       a.maturity, a.resetFrequency, a.paymentFrequency, Flat(a.margin),
                                                       Flat(a.notional), a.notionalPayment, Flat(a.pastRate), Curve(a),
                                                       Curve(a), a.basis, a.basis, a.basis, a.basis, a.businessDay,
                                                       a.resetOffset, false, NoHolidays(), &out.buffer, &out.count,
                                                       error);
                             },
                             [&] { return out.Finite(); });
                     }});
        e.push_back({"FixedLegPrice", kDoubleDates | kInterestLeg, [run](const TArgs& a) {
                         double annuity = 0.0, ratio = 0.0;
                         BondPriceResult r = {};
                         return run(
                             [&](char* error) {
                                 return FixedLegPrice(a.value, a.settlement, a.effective, a.first, a.penultimate,
                                                      a.maturity, a.resetFrequency, a.paymentFrequency,
                                                      Flat(a.notional), a.notionalPayment, Flat(a.couponRate), Curve(a),
                                                      a.basis, a.basis, a.basis, a.businessDay, true, false,
                                                      NoHolidays(), true, &annuity, &ratio, &r, error);
                             },
                             [&] {
                                 return Finite(r) && Finite({annuity, ratio});
                             });
                     }});
        e.push_back({"FixedLegCFM", kDoubleDates | kInterestLeg, [run](const TArgs& a) {
                         TRowsOut<TLegCashflowRow> out;
                         return run(
                             [&](char* error) {
                                 return FixedLegCFM(a.value, a.settlement, a.effective, a.first, a.penultimate,
                                                    a.maturity, a.resetFrequency, a.paymentFrequency, Flat(a.notional),
                                                    a.notionalPayment, Flat(a.couponRate), Curve(a), a.basis, a.basis,
                                                    a.basis, a.businessDay, true, false, NoHolidays(), &out.buffer,
                                                    &out.count, error);
                             },
                             [&] { return out.Finite(); });
                     }});
        e.push_back({"SwapCouponDates", kDoubleDates, [run](const TArgs& a) {
                         TRowsOut<TCouponDateRow> out;
                         return run(
                             [&](char* error) {
                                 return SwapCouponDates(a.value, a.settlement, a.effective, a.first, a.penultimate,
                                                        a.maturity, a.resetFrequency, a.paymentFrequency, a.businessDay,
                                                        false, NoHolidays(), &out.buffer, &out.count, error);
                             },
                             [&] { return out.Finite(); });
                     }});
        e.push_back({"SwapResetDates", kDoubleDates | kResetOffset, [run](const TArgs& a) {
                         TRowsOut<TResetDateRow> out;
                         return run(
                             [&](char* error) {
                                 return SwapResetDates(a.value, a.settlement, a.effective, a.first, a.penultimate,
                                                       a.maturity, a.resetFrequency, a.paymentFrequency, a.businessDay,
                                                       a.resetOffset, false, NoHolidays(), &out.buffer, &out.count,
                                                       error);
                             },
                             [&] { return out.Finite(); });
                     }});
        // The four commodity exports share one entry body, and kind picks the call. It is captured
        // by value, because the loop variable is gone by the time a test runs the entry.
        for (int kind = 0; kind < 4; ++kind)
        {
            static const char* const names[] = {"CommodityFloatingLeg", "CommodityFixedLeg", "CommodityFloatingLegCFM",
                                                "CommodityFixedLegCFM"};
            e.push_back(
                {names[kind], kWholeDates, [run, kind](const TArgs& a) {
                     double x = 0.0, y = 0.0;
                     BondPriceResult r = {};
                     TRowsOut<TCommodityCashflowRow> out;
                     // Converted before the export is entered, so a case with a fractional serial
                     // is reported by Whole() and not mistaken for a refusal by the export.
                     const int32_t v = Whole(a.value), s = Whole(a.settlement), ef = Whole(a.effective),
                                   f = Whole(a.first), p = Whole(a.penultimate), m = Whole(a.maturity);
                     return run(
                         [&](char* error) {
                             const BelmundRatePtr q = Flat(a.quantity), price = Flat(a.price);
                             switch (kind)
                             {
                             case 0:
                                 return CommodityFloatingLeg(v, s, ef, f, p, m, a.paymentFrequency, a.businessDay,
                                                             false, q, price, Curve(a), NoHolidays(), &x, &r, error);
                             case 1:
                                 return CommodityFixedLeg(v, s, ef, f, p, m, a.paymentFrequency, a.businessDay, false,
                                                          q, price, Curve(a), NoHolidays(), &x, &y, &r, error);
                             case 2:
                                 return CommodityFloatingLegCFM(v, s, ef, f, p, m, a.paymentFrequency, a.businessDay,
                                                                false, q, price, Curve(a), NoHolidays(), &out.buffer,
                                                                &out.count, error);
                             default:
                                 return CommodityFixedLegCFM(v, s, ef, f, p, m, a.paymentFrequency, a.businessDay,
                                                             false, q, price, Curve(a), NoHolidays(), &out.buffer,
                                                             &out.count, error);
                             }
                         },
                         [&] {
                             // All outputs are checked whatever the kind. Those that a kind does
                             // not use keep their zeros and cannot spoil the result, which saves a
                             // second switch.
                             return Finite(r) && Finite({x, y}) && out.Finite();
                         });
                 }});
        }
        for (int kind = 0; kind < 4; ++kind)
        {
            static const char* const names[] = {"KnockoutFloatingLegPrice", "KnockoutFixedLegPrice",
                                                "KnockoutFloatingLegCFM", "KnockoutFixedLegCFM"};
            // Of the four knockout calls only the first passes resetOffset, so only that entry
            // carries the bit; with it on the others, the offset test would expect a refusal that
            // has no cause.
            const unsigned reads = kDoubleDates | kInterestLeg | (kind == 0 ? kResetOffset : 0u);
            e.push_back({names[kind], reads, [run, kind](const TArgs& a) {
                             double x = 0.0, y = 0.0;
                             BondPriceResult r = {};
                             TRowsOut<TLegCashflowRow> out;
                             return run(
                                 [&](char* error) {
                                     const BelmundRatePtr margin = Flat(a.margin), notional = Flat(a.notional),
                                                          past = Flat(a.pastRate), level = Flat(a.knockout),
                                                          fixedRate = Flat(a.couponRate);
                                     switch (kind)
                                     {
                                     case 0:
                                         return KnockoutFloatingLegPrice(
                                             a.value, a.settlement, a.effective, a.first, a.penultimate, a.maturity,
                                             a.resetFrequency, a.paymentFrequency, a.notionalPayment, a.basis,
                                             a.businessDay, a.resetOffset, margin, notional, past, Curve(a), Curve(a),
                                             level, NoHolidays(), false, true, true, &x, &r, error);
                                     case 1:
                                         // The fixed knockout leg also takes the margin, the past
                                         // rates and both curves, so extreme floating-rate figures
                                         // reach it as well as the coupon rate.
                                         return KnockoutFixedLegPrice(
                                             a.value, a.settlement, a.effective, a.first, a.penultimate, a.maturity,
                                             a.resetFrequency, a.paymentFrequency, a.notionalPayment, a.basis,
                                             a.businessDay, false, true, fixedRate, margin, notional, past, Curve(a),
                                             Curve(a), level, NoHolidays(), &x, &y, &r, error);
                                     case 2:
                                         return KnockoutFloatingLegCFM(
                                             a.value, a.settlement, a.effective, a.first, a.penultimate, a.maturity,
                                             a.resetFrequency, a.paymentFrequency, a.notionalPayment, a.basis,
                                             a.businessDay, false, margin, notional, past, Curve(a), Curve(a), level,
                                             NoHolidays(), &out.buffer, &out.count, error);
                                     default:
                                         return KnockoutFixedLegCFM(
                                             a.value, a.settlement, a.effective, a.first, a.penultimate, a.maturity,
                                             a.resetFrequency, a.paymentFrequency, a.notionalPayment, a.basis,
                                             a.businessDay, false, fixedRate, margin, notional, past, Curve(a),
                                             Curve(a), level, NoHolidays(), &out.buffer, &out.count, error);
                                     }
                                 },
                                 [&] {
                                     return Finite(r) && Finite({x, y}) && out.Finite();
                                 });
                         }});
        }
        for (int fixed = 0; fixed < 2; ++fixed)
        {
            // Definition() gives a reset offset to a floating leg only, hence the bit for that
            // kind alone.
            const unsigned reads = kDefinitionDates | kInterestLeg | (fixed ? 0u : kResetOffset);
            e.push_back(
                {fixed ? "SwapLegValue (fixed)" : "SwapLegValue (floating)", reads, [run, fixed](const TArgs& a) {
                     double annuity = 0.0, ratio = 0.0, value = 0.0;
                     BondPriceResult r = {};
                     return run(
                         [&](char* error) {
                             return SwapLegValue(Whole(a.value), Whole(a.settlement), Definition(a, fixed), &annuity,
                                                 &ratio, &value, &r, error);
                         },
                         [&] {
                             return Finite(r) && Finite({annuity, ratio, value});
                         });
                 }});
            e.push_back({fixed ? "SwapMap (fixed)" : "SwapMap (floating)", reads, [run, fixed](const TArgs& a) {
                             TRowsOut<TSwapMapRow> out;
                             return run(
                                 [&](char* error) {
                                     return SwapMap(Whole(a.value), Whole(a.settlement), Definition(a, fixed),
                                                    &out.buffer, &out.count, error);
                                 },
                                 [&] { return out.Finite(); });
                         }});
            // The entries for the two kinds share the prefix "FindSwapLeg", which a later test
            // uses to find them both.
            e.push_back({fixed ? "FindSwapLeg (fixed)" : "FindSwapLeg (floating)", reads, [run, fixed](const TArgs& a) {
                             double solved = 0.0;
                             return run(
                                 [&](char* error) {
                                     return FindSwapLeg(Whole(a.value), Whole(a.settlement), Definition(a, fixed),
                                                        a.knownValue, a.targetValue, true, &solved, error);
                                 },
                                 [&] { return std::isfinite(solved); });
                         }});
        }
        // Takes a fixed and a floating definition made from the same arguments, so a bad date
        // stands in both legs. It reads the reset offset through the floating one.
        e.push_back({"AssetSwapSpread", kDefinitionDates | kInterestLeg | kResetOffset, [run](const TArgs& a) {
                         double spread = 0.0;
                         return run(
                             [&](char* error) {
                                 return AssetSwapSpread(Whole(a.value), Whole(a.settlement), Definition(a, true),
                                                        Definition(a, false), a.swapNotional, a.averageNotional,
                                                        a.faceValue, a.spotRate, a.premium, &spread, error);
                             },
                             [&] { return std::isfinite(spread); });
                     }});
        // Only the value date, the two rates and the settlement offset come from the arguments;
        // the instruments are fixed. Two business days after Wednesday 13 March 2024 is Friday 15
        // March, the day on which the cash rates start, so the plain terms fit together.
        e.push_back(
            {"MakeCashSwapZC", kValueDateOnly, [run](const TArgs& a) {
                 TRowsOut<ZeroCurvePoint> out;
                 const int32_t v = Whole(a.value);
                 auto cash = boost::make_shared<CCashRateInputVector>();
                 auto swaps = boost::make_shared<CSwapRateInputVector>();
                 const IDaysBasisPtr act365 = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, 4);
                 for (int32_t month : {4, 6, 9})
                     cash->push_back(boost::make_shared<CCashRateInput>(Serial(2024, 3, 15), Serial(2024, month, 15),
                                                                        a.cashRate, act365));
                 for (int32_t years : {2, 3, 5, 10})
                     swaps->push_back(boost::make_shared<CSwapRateInput>(0.0, Serial(2024 + years, 3, 15), a.swapRate));
                 return run(
                     [&](char* error) {
                         return MakeCashSwapZC(v, cash, swaps, a.settlementOffset, GetBDC(2, NoHolidays()), act365,
                                               GetSwapFrequency(2), &out.buffer, &out.count, error);
                     },
                     [&] { return out.Finite(); });
             }});
        return e;
    }();
    return exports;
}

// Runs an export on the arguments and checks what holds for every call: a failure
// carries a message that fits the error text whole; a success carries finite figures.
TOutcome Checked(const TExport& x, const TArgs& a)
{
    const TOutcome o = x.call(a);
    if (o.ok)
        EXPECT_TRUE(o.finite) << x.name << " succeeded with a figure that is not finite";
    else
    {
        EXPECT_FALSE(o.error.empty()) << x.name << " failed without a message";
        // Strictly below the limit: a message of exactly the maximum length cannot be told from a
        // longer one that was cut there.
        EXPECT_LT(o.error.size(), static_cast<std::size_t>(kBelmundErrorTextMaxLength))
            << x.name << ": the message may have been cut: " << o.error;
    }
    return o;
}

// The expected texts are spelled out here in full, so a change of wording in the library fails
// these tests until it is made here too.
std::string NotADate(const char* name)
{
    return std::string("Error - the ") + name + " is not a date of the years 1900 to 9999";
}
std::string NotFinite(const char* name) { return std::string("Error - the ") + name + " is not a finite number"; }

// The baseline for the other tests. They change one or a few fields of these same arguments, so a
// refusal there can be put down to the changed field only as long as the unchanged arguments
// succeed.
TEST(HostileInputs, EveryExportSucceedsOnThePlainTerms)
{
    for (const TExport& x : Exports())
    {
        const TOutcome o = Checked(x, TArgs());
        EXPECT_TRUE(o.ok) << x.name << ": " << o.error;
    }
}

// NaN, the infinities, serials below 1 (the spreadsheet's 1 January 1900) and past
// 31 December 9999 are no dates; 0 is an absent coupon date and nothing else.
TEST(HostileInputs, ADateThatIsNoCalendarDateIsRefusedByName)
{
    struct TField
    {
        const char* name;
        const char* wholeName;  // as the commodity exports call it
        // A pointer to a member lets the loops overwrite one field of a fresh TArgs and leave the
        // rest plain, so that the expected message can name a single culprit.
        double TArgs::*field;
        // True where zero means that the date is absent; for those fields zero is not among the
        // refused values.
        bool optional;
    };
    const TField fields[] = {
        {"Value Date", "Value Date", &TArgs::value, false},
        {"Settlement Date", "Settlement Date", &TArgs::settlement, false},
        {"Effective Date", "Effective Date", &TArgs::effective, false},
        {"First Coupon Date", "First Payment Date", &TArgs::first, true},
        {"Penultimate Coupon Date", "Penultimate Payment Date", &TArgs::penultimate, true},
        {"Maturity Date", "Maturity Date", &TArgs::maturity, false},
    };
    // At the top the case is one day past MaxSerial, while at the bottom MinSerial is itself
    // refused. 0.5 lies below 1 without being 0, so it must not pass for an absent date.
    const double notDates[] = {kNaN, kInf, -kInf, 1e300, -1e300, CTamberDate::MaxSerial + 1.0, CTamberDate::MinSerial,
                               -1.0, 0.5};
    // A separate list, because these exports take int32_t: NaN, the infinities, 1e300 and 0.5
    // cannot be handed over and would make Whole() fail the test. The ends of the int32_t range
    // take their place.
    const double notWholeDates[] = {kMaxInt, kMinInt, CTamberDate::MaxSerial + 1.0, CTamberDate::MinSerial, -1.0};
    for (const TExport& x : Exports())
    {
        // Skips the zero-curve export, which has a value date only and is asked separately below.
        if ((x.reads & (kDoubleDates | kWholeDates | kDefinitionDates)) == 0)
            continue;
        // True for the commodity exports and for those that take a swap definition, since both
        // receive their dates through Whole().
        const bool whole = (x.reads & kDoubleDates) == 0;
        for (const TField& f : fields)
        {
            std::vector<double> dates = whole ? std::vector<double>(std::begin(notWholeDates), std::end(notWholeDates))
                                              : std::vector<double>(std::begin(notDates), std::end(notDates));
            // An empty cell: no date where one must be given.
            if (!f.optional)
                dates.push_back(0.0);
            for (double date : dates)
            {
                SCOPED_TRACE(std::string(x.name) + ", " + f.name + " " + std::to_string(date));
                TArgs a;
                a.*(f.field) = date;
                const TOutcome o = Checked(x, a);
                EXPECT_FALSE(o.ok);
                // Only the commodity exports speak of payment dates. The swap-definition exports
                // also take whole serials but use the ordinary names, so the choice rests on
                // kWholeDates and not on the variable whole.
                EXPECT_EQ(NotADate((x.reads & kWholeDates) != 0 ? f.wholeName : f.name), o.error);
            }
        }
    }
    // The zero curve's value date.
    for (double date :
         {double(kMaxInt), double(kMinInt), CTamberDate::MaxSerial + 1.0, CTamberDate::MinSerial, -1.0, 0.0})
    {
        TArgs a;
        a.value = date;
        // Relies on MakeCashSwapZC being the last entry of the table.
        const TOutcome o = Checked(Exports().back(), a);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(NotADate("Value Date"), o.error);
    }
}

// An absent coupon date is 0; a regular coupon date given in its place prices the
// same leg, and neither is refused.
TEST(HostileInputs, ZeroIsAnAbsentCouponDate)
{
    for (const TExport& x : Exports())
    {
        if ((x.reads & (kDoubleDates | kWholeDates | kDefinitionDates)) == 0)
            continue;
        TArgs a;
        // Both dates lie on the quarterly grid counted back from 15 March 2029, so they create no
        // odd first or last period. The absent case needs no call of its own: zero is the default
        // and the plain-terms test already covers it.
        a.first = Serial(2024, 6, 15);
        a.penultimate = Serial(2028, 12, 15);
        const TOutcome o = Checked(x, a);
        EXPECT_TRUE(o.ok) << x.name << ": " << o.error;
    }
}

// Figures far beyond any market's reach in every rate argument: an export fails with a
// message, or succeeds with finite figures; never true with an infinity or a NaN.
TEST(HostileInputs, SuccessComesOnlyWithFiniteFigures)
{
    // Each figure is varied alone, so 17 fields and 6 values give 102 calls for every export. Many
    // of them change a field that the export does not read; such a call simply repeats the plain
    // one.
    double TArgs::*const rates[] = {
        &TArgs::margin,     &TArgs::notional,    &TArgs::pastRate,     &TArgs::couponRate,      &TArgs::knockout,
        &TArgs::quantity,   &TArgs::price,       &TArgs::discountRate, &TArgs::cashRate,        &TArgs::swapRate,
        &TArgs::knownValue, &TArgs::targetValue, &TArgs::swapNotional, &TArgs::averageNotional, &TArgs::faceValue,
        &TArgs::spotRate,   &TArgs::premium};
    // The sizes fail in different places. 1e308 is close to the largest double, about 1.8e308, so
    // a factor of ten already overflows it; 1e200 survives most single factors but overflows when
    // squared.
    const double huge[] = {1e308, -1e308, 1e300, -1e300, 1e200, -1e200};
    for (const TExport& x : Exports())
        for (double TArgs::*rate : rates)
            for (double value : huge)
            {
                SCOPED_TRACE(std::string(x.name) + " " + std::to_string(value));
                TArgs a;
                a.*rate = value;
                // The outcome is dropped on purpose: success and failure are both allowed, and
                // Checked() has already tested what must hold for either.
                Checked(x, a);
            }

    // A coupon of -1e308 drives the fixed leg's value to minus infinity: refused.
    TArgs a;
    // With a notional of 1e6 even a quarter's coupon would be near -2.5e313, far outside the range
    // of a double.
    a.couponRate = -1e308;
    for (const char* name : {"FixedLegPrice", "FixedLegCFM", "KnockoutFixedLegPrice", "SwapLegValue (fixed)"})
        for (const TExport& x : Exports())
        {
            // One side is made a std::string so that the text is compared; two const char pointers
            // would be compared by address.
            if (x.name == std::string(name))
            {
                EXPECT_FALSE(Checked(x, a).ok) << name;
            }
        }
}

// The asset-swap figures given as numbers must be finite; one large enough to overflow
// the spread fails on the spread.
TEST(HostileInputs, AssetSwapSpreadRefusesFiguresThatAreNotFinite)
{
    struct TField
    {
        const char* name;
        double TArgs::*field;
    };
    const TField fields[] = {{"Notional", &TArgs::swapNotional},
                             {"Average Notional", &TArgs::averageNotional},
                             {"Face Value", &TArgs::faceValue},
                             {"Spot Rate", &TArgs::spotRate},
                             {"Premium", &TArgs::premium}};
    // Taken by position, second from the end. The assertion on the next line stops the test if the
    // table has been reordered, before another export is judged by the wrong messages.
    const TExport& spread = Exports()[Exports().size() - 2];
    ASSERT_EQ(std::string("AssetSwapSpread"), spread.name);
    for (const TField& f : fields)
        for (double value : {kNaN, kInf, -kInf})
        {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(value));
            TArgs a;
            a.*(f.field) = value;
            const TOutcome o = Checked(spread, a);
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(NotFinite(f.name), o.error);
        }
    TArgs a;
    // Both figures are finite, so neither may be refused by name. Their product would be 1e318,
    // beyond the range of a double, and the message must therefore name the result and not an
    // argument.
    a.averageNotional = 1e308;
    a.premium = 1e10;
    const TOutcome o = Checked(spread, a);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(NotFinite("Spread"), o.error);

    // FindSwapLeg's two values likewise.
    for (const TExport& x : Exports())
        if (std::string(x.name).rfind("FindSwapLeg", 0) == 0)
            for (double TArgs::*field : {&TArgs::knownValue, &TArgs::targetValue})
                for (double value : {kNaN, kInf})
                {
                    // A new TArgs for each value, so that only one of the two figures is bad. The
                    // pointer to the member then also tells which name the message must carry.
                    TArgs b;
                    b.*field = value;
                    const TOutcome found = Checked(x, b);
                    EXPECT_FALSE(found.ok);
                    EXPECT_EQ(NotFinite(field == &TArgs::knownValue ? "Known Value" : "Target Value"), found.error);
                }
}

// The fixed leg's map reads the frequency codes as its price does: a code the price
// refuses is refused by the map too, with the same message.
TEST(HostileInputs, FixedLegCFMTakesTheFrequencyCodesItsPriceTakes)
{
    // Found by name and kept as pointers into the static table, which outlives the test. Either
    // pointer stays null if its entry is renamed, and the assertion below then stops the test.
    const TExport* price = nullptr;
    const TExport* map = nullptr;
    for (const TExport& x : Exports())
    {
        if (x.name == std::string("FixedLegPrice"))
            price = &x;
        if (x.name == std::string("FixedLegCFM"))
            map = &x;
    }
    ASSERT_TRUE(price && map);
    // Each frequency is broken alone while the other keeps its valid 3, so the price and the map
    // are shown to check both of them.
    for (int32_t TArgs::*field : {&TArgs::paymentFrequency, &TArgs::resetFrequency})
        for (int32_t code : {0, 9, -1, kMinInt, kMaxInt})
        {
            SCOPED_TRACE(code);
            TArgs a;
            a.*field = code;
            const TOutcome p = Checked(*price, a);
            const TOutcome m = Checked(*map, a);
            EXPECT_FALSE(p.ok);
            EXPECT_FALSE(m.ok);
            // The wording is pinned for code 0 only. For the other codes it is enough that both
            // exports refuse and say the same.
            if (code == 0)
            {
                EXPECT_EQ("Error - The Frequency must be between 1 and 8, inclusive", p.error);
            }
            EXPECT_EQ(p.error, m.error);
        }
}

// A term payment frequency has no coupon periods: the interest-rate legs refuse it;
// the date lists and the commodity legs, which accrue nothing, list its one period.
TEST(HostileInputs, ATermPaymentFrequencyIsRefusedWhereCouponsNeedPeriods)
{
    TArgs a;
    a.paymentFrequency = 8;
    for (const TExport& x : Exports())
    {
        // The zero curve has no payment frequency among its arguments; its swap frequency is fixed
        // in the table entry.
        if (x.name == std::string("MakeCashSwapZC"))
            continue;
        SCOPED_TRACE(x.name);
        const TOutcome o = Checked(x, a);
        if ((x.reads & kInterestLeg) != 0)
        {
            EXPECT_FALSE(o.ok);
            EXPECT_EQ("Error - a term Payment Frequency has no coupon periods", o.error);
        }
        else
            EXPECT_TRUE(o.ok) << o.error;
    }

    // The one period of the date list runs from the effective date to maturity.
    legtest::Leg leg;
    // Both frequencies are set to the term code, unlike the loop above, which leaves the reset
    // frequency quarterly.
    leg.paymentFrequency = 8;
    leg.resetFrequency = 8;
    legtest::Rows<TCouponDateRow> rows(10);
    legtest::CouponDates(leg, rows);
    ASSERT_TRUE(rows.ok) << rows.error;
    // Fatal, because the next lines read the first row and mean nothing if there is none.
    ASSERT_EQ(1, rows.count);
    EXPECT_EQ(leg.effectiveDate, rows.storage[0].AccrualStart);
    EXPECT_EQ(leg.maturityDate, rows.storage[0].AccrualEnd);
}

// Whole numbers at both ends of their range in every code, count and whole serial: each
// export refuses before any arithmetic on them (the sanitizer build would stop at an
// overflow) or, for a code it reads leniently, succeeds with finite figures.
TEST(HostileInputs, ExtremeWholeNumbersAreRefusedBeforeArithmetic)
{
    // Pointers to int32_t members this time, so the rates and dates are out of reach here. The
    // settlement serial gets its own case further down.
    int32_t TArgs::*const codes[] = {&TArgs::resetFrequency,  &TArgs::paymentFrequency, &TArgs::notionalPayment,
                                     &TArgs::basis,           &TArgs::businessDay,      &TArgs::resetOffset,
                                     &TArgs::settlementOffset};
    for (const TExport& x : Exports())
        for (int32_t TArgs::*code : codes)
            for (int32_t value : {kMinInt, kMinInt + 1, kMaxInt, -1})
            {
                SCOPED_TRACE(std::string(x.name) + " " + std::to_string(value));
                TArgs a;
                a.*code = value;
                Checked(x, a);
            }

    // The three examples: a reset offset and a settlement offset beyond the calendar,
    // a settlement serial at the top of the range, a day count at the bottom.
    for (const TExport& x : Exports())
    {
        SCOPED_TRACE(x.name);
        // The last two values lie one step outside the limit on either side, so a limit that is
        // off by one would show here, where the int32_t extremes alone would not reveal it.
        for (int32_t offset : {kMinInt, kMaxInt, -kMaxBusinessDayCount - 1, kMaxBusinessDayCount + 1})
        {
            TArgs a;
            // Both offsets are set in every case; the export's bits then tell which of the two
            // messages to expect, or that neither field is read.
            a.resetOffset = offset;
            a.settlementOffset = offset;
            const TOutcome o = Checked(x, a);
            if ((x.reads & kResetOffset) != 0)
                EXPECT_EQ("Error - the Reset Offset reaches beyond the calendar", o.error);
            else if ((x.reads & kValueDateOnly) != 0)
                EXPECT_EQ("Error - the Settlement Offset reaches beyond the calendar", o.error);
            else
                EXPECT_TRUE(o.ok) << o.error;  // an export without an offset does not read it
        }
        if ((x.reads & (kWholeDates | kDefinitionDates)) != 0)
        {
            TArgs a;
            a.settlement = kMaxInt;
            const TOutcome o = Checked(x, a);
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(NotADate("Settlement Date"), o.error);
        }
        // Any message with the usual prefix will do, as the legs need not word the refusal of a
        // day-count code alike.
        if ((x.reads & kInterestLeg) != 0)
        {
            TArgs a;
            a.basis = kMinInt;
            const TOutcome o = Checked(x, a);
            EXPECT_FALSE(o.ok);
            EXPECT_NE(std::string::npos, o.error.find("Error - ")) << o.error;
        }
    }
}

// Figures in messages are cut to six significant digits: the explanation of a rate of
// 1e308 is whole, where all its digits used to push it out of the error text.
TEST(HostileInputs, AMessageNamesTheFaultWithinTheErrorText)
{
    struct TCase
    {
        double discountRate;
        // The start and the end of the message are compared separately, which leaves out the
        // computed figure between them.
        std::string start, end;
    };
    // The last rate is 1.23456789... times ten to the 13th; rounded at the sixth significant digit
    // it prints as 1.23457e+13. The case shows that figures are rounded and not chopped, which
    // would give 1.23456e+13.
    const TCase cases[] = {
        {1e308, "Error - the rate 1e+308 gives no usable discount factor over ", " years"},
        {-1e308, "Error - the rate -1e+308 is impossible: compounded ", ""},
        {-12345678901234.5, "Error - the rate -1.23457e+13 is impossible: compounded ", ""},
    };
    for (const TCase& c : cases)
        for (const TExport& x : Exports())
        {
            // Three exports stand for the rest: a price, a cash-flow map and the map made from a
            // swap definition.
            if (x.name != std::string("FloatingLegPrice") && x.name != std::string("FixedLegCFM") &&
                x.name != std::string("SwapMap (floating)"))
                continue;
            SCOPED_TRACE(std::string(x.name) + " " + c.start);
            TArgs a;
            a.discountRate = c.discountRate;
            const TOutcome o = Checked(x, a);
            ASSERT_FALSE(o.ok);
            // Guards the two substr calls. With a shorter message the unsigned subtraction would
            // wrap round, and substr throws when its start lies past the end.
            ASSERT_GE(o.error.size(), c.start.size() + c.end.size());
            EXPECT_EQ(c.start, o.error.substr(0, c.start.size()));
            EXPECT_EQ(c.end, o.error.substr(o.error.size() - c.end.size()));
        }
}

// ---------------------------------------------------------------------------------
// Codes: each base as the export header states it, against conventions and year
// fractions worked out here from the calendar.

// Monday 0 to Sunday 6, counted from Monday 1 January 2024.
int32_t WeekDay(double serial)
{
    const int32_t d = static_cast<int32_t>(serial) - static_cast<int32_t>(Serial(2024, 1, 1));
    return ((d % 7) + 7) % 7;
}

bool IsWeekend(double serial) { return WeekDay(serial) >= 5; }

// Passes day 31 for every month and so relies on the date constructor cutting the day back to the
// length of the month.
double LastDayOfMonth(double serial)
{
    const CTamberDate d(serial);
    return CTamberDate(d.GetYear(), d.GetMonth(), 31).GetWholeSerial();
}

// Used to see whether a move over a weekend has crossed into another month; the year is compared
// too, so two Januaries of different years do not match.
bool SameMonth(double a, double b)
{
    const CTamberDate x(a), y(b);
    return x.GetYear() == y.GetYear() && x.GetMonth() == y.GetMonth();
}

// The worksheet business-day conventions, with weekends as the only holidays.
double Adjusted(double d, int32_t code)
{
    // Stops after two steps at the latest: a Saturday moves two days, a Sunday one.
    auto following = [](double x) {
        while (IsWeekend(x))
            x += 1.0;
        return x;
    };
    auto preceding = [](double x) {
        while (IsWeekend(x))
            x -= 1.0;
        return x;
    };
    // Compares the unadjusted date with the month's last calendar day, so a date that is merely
    // near the month end takes the ordinary rule below. Saturday 31 August 2024 goes back to
    // Friday the 30th, even under code 6, where the following rule would give 2 September.
    if (code >= 6 && d == LastDayOfMonth(d))
        return preceding(d);  // a month's last day goes to the month's last business day
    // For dates that are not month ends, codes 6, 7 and 8 fall back to the rules of 2, 3 and 4.
    switch (code >= 6 ? code - 4 : code)
    {
    case 1: return d;
    case 2: return following(d);
    // Moves forward unless that leaves the month. Saturday 31 August 2024 would become 2
    // September, so it goes back to 30 August.
    case 3: return SameMonth(following(d), d) ? following(d) : preceding(d);
    case 4: return preceding(d);
    // The mirror image for code 5. Sunday 1 September 2024 would go back to 30 August, so it moves
    // on to Monday the 2nd. Any code not listed above also ends here, so callers must pass 1 to 8.
    default: return SameMonth(preceding(d), d) ? preceding(d) : following(d);
    }
}

TEST(ExportCodes, BusinessDayCodesAreTheWorksheetCodesFromOne)
{
    // Monthly schedules stepping back from a maturity on a business day: one on the
    // first of each month, one on each month's last day (several fall on weekends).
    // The end-of-month codes also roll a schedule to month ends, so they are asked of
    // the month-end schedule only.
    struct TSchedule
    {
        double effective, maturity;
        // The highest code asked of the schedule: 5 for the first of the month, which leaves out
        // the end-of-month codes, and 8 for the month ends.
        int32_t day, lastCode;
    };
    const TSchedule schedules[] = {{Serial(2024, 7, 1), Serial(2025, 7, 1), 1, 5},
                                   {Serial(2024, 7, 31), Serial(2025, 7, 31), 31, 8}};
    for (const TSchedule& s : schedules)
        for (int32_t code = 1; code <= s.lastCode; ++code)
        {
            SCOPED_TRACE(std::to_string(s.day) + ", code " + std::to_string(code));
            legtest::Leg leg;
            // Puts the value date before the start of the leg, so that no period is past and the
            // list can be compared from its first row.
            leg.valueDate = leg.settlementDate = s.effective - 10.0;
            leg.effectiveDate = s.effective;
            leg.maturityDate = s.maturity;
            leg.resetFrequency = leg.paymentFrequency = 4;
            leg.businessDayCode = code;
            legtest::Rows<TCouponDateRow> rows(40);
            legtest::CouponDates(leg, rows);
            ASSERT_TRUE(rows.ok) << rows.error;
            const std::vector<double> ends = legtest::RegularPaymentDates(s.effective, s.maturity, 1);
            ASSERT_EQ(static_cast<int32_t>(ends.size()), rows.count);
            // Leaves out the last end, which is the maturity. It falls on a business day in both
            // schedules, so no code would move it and it tells nothing about the convention.
            // Writing k + 1 also keeps the unsigned arithmetic from wrapping if the list were
            // empty.
            for (std::size_t k = 0; k + 1 < ends.size(); ++k)
                EXPECT_EQ(Adjusted(ends[k], code), rows.storage[k].AccrualEnd) << k;
        }
    // Codes outside 1 to 8 name no convention.
    for (int32_t code : {0, 9, -1})
    {
        legtest::Leg leg;
        leg.businessDayCode = code;
        legtest::Rows<TCouponDateRow> rows(40);
        legtest::CouponDates(leg, rows);
        EXPECT_FALSE(rows.ok) << code;
    }
}

// 30/360 US, 30E/360, Act/360, Act/365 Fixed and Act/364 year fractions.
double YearFraction(int32_t basis, double from, double to)
{
    // The expected fractions are computed from year, month and day alone, not with the library's
    // day-count classes, so the test does not compare the library with itself.
    const CTamberDate a(from), b(to);
    int32_t d1 = a.GetDay(), d2 = b.GetDay();
    const double days30 = [&] {
        // The order of the two steps counts: the start day is cut to 30 first, so a start on the
        // 31st also allows an end on the 31st to be cut. From 15 January to 31 March this branch
        // keeps the 31 and counts 76 days, where the other branch counts 75.
        if (basis == 0)
        {
            if (d1 == 31)
                d1 = 30;
            if (d2 == 31 && d1 >= 30)
                d2 = 30;
        }
        else
        {
            d1 = std::min(d1, 30);
            d2 = std::min(d2, 30);
        }
        return 360.0 * (b.GetYear() - a.GetYear()) + 30.0 * (b.GetMonth() - a.GetMonth()) + (d2 - d1);
    }();
    // Any basis that is not listed is divided by 364, which here means code 8; the caller passes
    // no other.
    switch (basis)
    {
    case 0:
    case 1: return days30 / 360.0;
    case 2: return (to - from) / 360.0;
    case 3: return (to - from) / 365.0;
    default: return (to - from) / 364.0;
    }
}

TEST(ExportCodes, DayCountCodesAreTheEnumeratorsFromZero)
{
    // Coupons by accrual on semi-annual periods from the 31st (no February end, whose
    // 30/360 rules differ by convention): each coupon is rate x face x the fraction.
    for (int32_t basis : {0, 1, 2, 3, 8})
    {
        SCOPED_TRACE(basis);
        legtest::Leg leg;
        leg.valueDate = leg.settlementDate = Serial(2024, 1, 2);
        leg.effectiveDate = Serial(2024, 1, 31);
        leg.maturityDate = Serial(2027, 7, 31);
        leg.accrualBasis = leg.couponBasis = leg.yieldBasis = basis;
        // Equal coupons are switched off, so that each coupon has to follow the days of its own
        // period and the basis shows in the amount.
        leg.equalCoupons = false;
        leg.notionalPayment = 1;
        legtest::Rows<TLegCashflowRow> rows(20);
        legtest::FixedCFM(leg, rows);
        ASSERT_TRUE(rows.ok) << rows.error;
        const std::vector<double> ends = legtest::RegularPaymentDates(leg.effectiveDate, leg.maturityDate, 6);
        ASSERT_EQ(static_cast<int32_t>(ends.size()), rows.count);
        double start = leg.effectiveDate;
        for (std::size_t k = 0; k < ends.size(); ++k)
        {
            // The rate and the face are written as numbers, so they have to match the defaults of
            // the test leg. A change of either there must be made here as well.
            const double expected = 0.04 * 1e6 * YearFraction(basis, start, ends[k]);
            // The tolerance is relative: on a coupon of 20,000 it allows 0.00002, which covers
            // rounding but not a wrong day.
            EXPECT_NEAR(expected, rows.storage[k].CouponAmount, 1e-9 * expected) << k;
            start = ends[k];
        }
    }
}

TEST(ExportCodes, FrequencyCodesAreTheSwapCodesFromOne)
{
    // Over two years from the 15th: annual 2 periods, semi-annual 4, quarterly 8,
    // monthly 24, fortnightly 52 and weekly 104 (both from the end, with a first stub
    // for what is left over).
    struct TCase
    {
        int32_t code;
        int32_t periods;
    };
    // From 15 March 2024 to 15 March 2026 there are 730 days. Weekly that is 104 whole weeks and 2
    // days over, so 105 rows; fortnightly it is 52 periods and the same 2 days, so 53. The counts
    // here include that short first period.
    const TCase cases[] = {{1, 2}, {2, 4}, {3, 8}, {4, 24}, {7, 53}, {5, 105}};
    for (const TCase& c : cases)
    {
        legtest::Leg leg;
        leg.valueDate = leg.settlementDate = Serial(2024, 3, 1);
        leg.effectiveDate = Serial(2024, 3, 15);
        leg.maturityDate = Serial(2026, 3, 15);
        leg.resetFrequency = leg.paymentFrequency = c.code;
        // Room for more than the 105 weekly rows, so the buffer size does not limit any of the
        // counts.
        legtest::Rows<TCouponDateRow> rows(200);
        legtest::CouponDates(leg, rows);
        ASSERT_TRUE(rows.ok) << rows.error;
        EXPECT_EQ(c.periods, rows.count) << c.code;
    }
    for (int32_t code : {0, 9})
    {
        legtest::Leg leg;
        leg.resetFrequency = leg.paymentFrequency = code;
        legtest::Rows<TCouponDateRow> rows(10);
        legtest::CouponDates(leg, rows);
        EXPECT_FALSE(rows.ok);
        EXPECT_EQ("Error - The Frequency must be between 1 and 8, inclusive", rows.error);
    }
}

// ---------------------------------------------------------------------------------
// A monthly leg to the last day of the calendar, about 96,000 periods: every listing
// gives the whole schedule, each in work that grows with the schedule, not with its
// square (the coupon dates used to cost thirty times the reset dates of the same leg).

TEST(LongSchedules, EveryListingOfAMonthlyLegToTheCalendarsLastDay)
{
    legtest::Leg leg;
    leg.valueDate = leg.settlementDate = Serial(2024, 3, 13);
    leg.effectiveDate = Serial(2024, 3, 31);
    leg.maturityDate = Serial(9999, 12, 31);
    // Code 4 is monthly. Starting on 31 March and ending on 31 December, the periods run from
    // month end to month end.
    leg.resetFrequency = leg.paymentFrequency = 4;
    // Flat curves: a curve extrapolated over eight thousand years would discount to 0.
    leg.projection = leg.discount = Flat(0.03);
    const std::vector<double> ends = legtest::RegularPaymentDates(leg.effectiveDate, leg.maturityDate, 1);
    const int32_t periods = static_cast<int32_t>(ends.size());
    // Nine months from the end of March to the end of December 2024, then 12 for each of the 7,975
    // years up to 9999, which makes 95,709. Checking the reference list first keeps a mistake in
    // it from being blamed on the exports.
    ASSERT_EQ(12 * (9999 - 2024) + 9, periods);
    // The ten spare rows let a listing that is slightly too long still fit, so the excess shows up
    // in the count.
    const int32_t capacity = periods + 10;

    legtest::Rows<TCouponDateRow> coupons(capacity);
    legtest::CouponDates(leg, coupons);
    ASSERT_TRUE(coupons.ok) << coupons.error;
    ASSERT_EQ(periods, coupons.count);
    // Carries the end of each period over as the expected start of the next, so the loop also
    // proves that the periods leave no gap and do not overlap.
    double start = leg.effectiveDate;
    for (int32_t k = 0; k < periods; ++k)
    {
        const TCouponDateRow& row = coupons.storage[static_cast<std::size_t>(k)];
        ASSERT_EQ(k + 1, row.PeriodNumber);
        // Fatal assertions stop at the first wrong row; otherwise a single shift could print tens
        // of thousands of failures.
        ASSERT_EQ(start, row.AccrualStart) << k;
        ASSERT_EQ(ends[static_cast<std::size_t>(k)], row.AccrualEnd) << k;
        start = row.AccrualEnd;
    }

    legtest::Rows<TResetDateRow> resets(capacity);
    legtest::ResetDates(leg, resets);
    ASSERT_TRUE(resets.ok) << resets.error;
    ASSERT_EQ(periods, resets.count);
    // The coupon rows have just been proved against the calendar, so they can serve as the
    // reference for the start of each rate period.
    for (int32_t k = 0; k < periods; ++k)
        ASSERT_EQ(coupons.storage[static_cast<std::size_t>(k)].AccrualStart,
                  resets.storage[static_cast<std::size_t>(k)].RateStartDate)
            << k;

    // The two cash-flow maps pay on the same dates.
    for (int fixed = 0; fixed < 2; ++fixed)
    {
        // New rows for each map, so that nothing written by the first can satisfy the check on the
        // second.
        legtest::Rows<TLegCashflowRow> flows(capacity);
        if (fixed)
            legtest::FixedCFM(leg, flows);
        else
            legtest::FloatingCFM(leg, flows);
        ASSERT_TRUE(flows.ok) << fixed << ": " << flows.error;
        ASSERT_EQ(periods, flows.count);
        for (int32_t k = 0; k < periods; ++k)
            ASSERT_EQ(ends[static_cast<std::size_t>(k)], flows.storage[static_cast<std::size_t>(k)].PaymentDate) << k;
    }

    // The swap-definition map of the same floating leg.
    TArgs a;
    a.effective = leg.effectiveDate;
    a.maturity = leg.maturityDate;
    a.resetFrequency = a.paymentFrequency = 4;
    // Code 1 leaves dates where they are. The default 2 would move month ends that fall on a
    // weekend, and the payment dates would no longer equal the unadjusted list.
    a.businessDay = 1;
    // A number here makes Curve() return a flat rate for both forecasting and discounting,
    // matching the flat curves given to the leg above.
    a.discountRate = 0.03;
    // Uses its own storage and calls the export directly, because the table entry for SwapMap
    // offers only 400 rows.
    std::vector<TSwapMapRow> rows(static_cast<std::size_t>(capacity));
    TRowBuffer buffer {rows.data(), capacity};
    int32_t count = 0;
    char error[kBelmundErrorTextSize] = {};
    ASSERT_TRUE(SwapMap(Whole(a.value), Whole(a.settlement), Definition(a, false), &buffer, &count, error)) << error;
    ASSERT_EQ(periods, count);
    for (int32_t k = 0; k < periods; ++k)
        ASSERT_EQ(ends[static_cast<std::size_t>(k)], rows[static_cast<std::size_t>(k)].PaymentDate) << k;
}

}  // namespace
