// A broad table of the figures Belmund's exports and the framework's bonds give: legs of
// every kind through every export, their dates and maps, swap-definition legs, zero
// curves and bonds. The table recorded in FigureTable.golden is the regression oracle of
// any change to how those figures are worked out: dates must stay exactly the same,
// amounts and rates within 1e-12 relative and figures taken from shifted valuations
// within 1e-6 relative.
//
// Each line is "<classes> <name> <values...>", one class letter per value: D a date or a
// count (exact), P an amount, a rate or an accrued figure, R a risk figure of shifted
// valuations; "T <name> [text]" is a text (exact), the message of a refused call.
#include "FigureTable.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <framework/Bond.h>
#include <framework/RegularCouponsBehaviour.h>

#include <tovic/BusinessDay.h>
#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "belmund/BelmundExports.h"

namespace figuretable
{

namespace
{

// Whole-day serial as a double, the type TLegCase holds its dates in. Day gives the same number as
// an int32_t for the tables whose cases hold whole-day dates.
double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }
int32_t Day(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

// Writes the records to a stream it does not own, so the stream must outlive the table. The
// methods add lines and keep no other state, so the order of calls is the order of lines in the
// output.
class CTable
{
public:
    explicit CTable(std::ostream& out) : m_Out(out) {}

    // One record: its name, then for each figure its class and its value.
    template <class... T>
    void Record(const std::string& name, const char* kinds, T... figures)
    {
        // The class letters and the figures are not checked against each other: a caller must pass
        // one letter in kinds for each figure, in the same order, or a reader would compare a
        // value under the wrong tolerance.
        m_Out << kinds << ' ' << name;
        // Dates, counts and amounts all go through double. An int32_t converts exactly, so the D
        // figures lose nothing on the way.
        for (double v : {static_cast<double>(figures)...}) {
            char text[32];
            // Seventeen significant digits are enough to read back the same double, so the text
            // adds no rounding of its own to the comparison. Whole numbers come out bare, as in
            // "45366". The longest finite value takes 24 characters (sign, 17 digits, point,
            // "e-308"), which fits the 32 with its terminator.
            std::snprintf(text, sizeof text, "%.17g", v);
            m_Out << ' ' << text;
        }
        m_Out << '\n';
    }
    void Line(char kind, const std::string& name, double value)
    {
        // Record expects a terminated string, so the single letter is given its own closing zero.
        const char kinds[2] = {kind, 0};
        Record(name, kinds, value);
    }
    // Works on a copy in which line feeds become spaces, because a message that spans two lines
    // would split the record and shift every line after it. The brackets keep leading, trailing or
    // empty text visible.
    void Text(const std::string& name, const std::string& value)
    {
        std::string v = value;
        for (char& c : v)
            if (c == '\n')
                c = ' ';
        m_Out << "T " << name << " [" << v << "]\n";
    }
    void Price(const std::string& name, const BondPriceResult& r)
    {
        // Thirteen letters for thirteen figures: the seven amounts, prices, accrued figures and
        // yield are class P, and the six derivatives, durations, convexity and PVBP are class R,
        // with the wider tolerance. Adding a figure needs a letter at the same position.
        Record(name, "PPPPPPPRRRRRR", r.CleanAmount, r.CleanPrice, r.DirtyAmount, r.DirtyPrice, r.AccruedAmount,
               r.AccruedInterest, r.Yield, r.FirstDerivative, r.SecondDerivative, r.MacaulayDuration,
               r.ModifiedDuration, r.Convexity, r.PVBP);
    }
    // The outcome of an export: on failure its message.
    bool Outcome(const std::string& name, bool ok, const char* error)
    {
        // The message is read only when the call failed. Success writes nothing here and the
        // returned flag lets the caller go on to record the figures, so a refused call leaves one
        // text line in place of its figures. A call that changes from refused to accepted
        // therefore shows as a difference too.
        if (!ok)
            Text(name, std::string("false: ") + error);
        return ok;
    }

private:
    std::ostream& m_Out;
};

// One constant wrapped as a rate object. The callers use it for more than rates: notionals,
// quantities, margins, knock-out levels and exchange rates are passed in the same form.
BelmundRatePtr Flat(double r) { return boost::make_shared<CRate>(r); }

// A 40-point curve on rates (the benchmark's), from the base date.
BelmundRatePtr FortyPointCurve(double base, double level, bool discountFactors)
{
    // Point 0 at the base date plus 39 points 292 days apart, so the last lies 39 * 292 = 11388
    // days out, a little over 31 years. That is beyond the end of the thirty-year leg, the longest
    // one priced on it.
    auto curve = boost::make_shared<CZeroCurve>(CTamberDate(base),
                                                boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    // Chooses whether values between points are interpolated on discount factors or on rates. The
    // leg functions tie this to the holiday flag of a case, so both ways get used across the
    // cases.
    curve->SetInterpolateDiscountFactors(discountFactors);
    curve->Add(CZeroCurveRow(0, level, true));
    // The rate follows a shallow hump: at point 20 it is level + 0.008 - 0.004 = level + 0.004,
    // its highest, and at point 39 it is back to level + 0.0156 - 0.01521 = level + 0.00039.
    // Rising and falling stretches are both covered.
    for (int32_t point = 1; point < 40; ++point)
        curve->Add(CZeroCurveRow(point * 292, level + 0.0004 * point - 0.00001 * point * point, true));
    curve->SetStartExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return curve;
}

// Notionals falling by a tenth every year from the first date, by previous item.
BelmundRatePtr Amortising(double from, double notional)
{
    // Each step takes 8 percent of the opening notional, not of the balance: 1,000,000, then
    // 920,000, 840,000 and so on to 120,000 at step 11. With previous-item interpolation a
    // notional holds until the next step date.
    auto curve = boost::make_shared<CRateCurve>(CTamberDate(from),
                                                boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()));
    // Steps are 365 days apart, not on anniversaries, so leap days pull them earlier. From 15
    // March 2024 the fourth step, 1460 days on, falls on 14 March 2028, one day before the period
    // that starts on the 15th.
    for (int32_t year = 0; year < 12; ++year)
        curve->Add(CTamberDate(from + 365.0 * year), notional * (1.0 - 0.08 * year));
    return curve;
}

// Margins that step up each year.
BelmundRatePtr SteppedMargins(double from)
{
    // Runs from 0.001 at the first date to 0.001 + 0.0022 = 0.0032 at step 11, on the same 365-day
    // steps as Amortising. FixedLegs passes this curve as the coupon rate of its amortising cases.
    auto curve = boost::make_shared<CRateCurve>(CTamberDate(from),
                                                boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation()));
    for (int32_t year = 0; year < 12; ++year)
        curve->Add(CTamberDate(from + 365.0 * year), 0.001 + 0.0002 * year);
    return curve;
}

BelmundHolidaysPtr Holidays(bool some)
{
    // Without holidays the result is an empty list, not a null pointer, so the exports are given a
    // list in either case.
    auto h = boost::make_shared<CDateVector>();
    if (some)
        for (int32_t y = 2013; y <= 2030; ++y) {
            // Besides two fixed feasts the list has 15 March and 15 July. 15 March is an
            // effective, roll or maturity date in many of the cases, so the business-day
            // conventions have something to move. The list ends with 2030, and later dates meet no
            // holiday from it.
            h->Add(CTamberDate(y, 1, 1));
            h->Add(CTamberDate(y, 12, 25));
            h->Add(CTamberDate(y, 7, 15));
            h->Add(CTamberDate(y, 3, 15));
        }
    return h;
}

// One interest-rate leg's terms.
struct TLegCase
{
    std::string Name;
    // Dates are whole-day serials. A First or Penultimate of 0.0 stands for a leg without that
    // stub date.
    double Value, Settlement, Effective, First, Penultimate, Maturity;
    // Frequencies and conventions are the integer codes the exports take. In the case names
    // frequency 1 goes with annual, 2 with semi, 3 with quarterly, 4 with monthly, 5 with weekly
    // and 8 with term.
    int32_t ResetFrequency, PaymentFrequency, NotionalPayment, BusinessDay, ResetOffset;
    int32_t Basis;
    bool Forward;
    bool Amortise;
    bool SomeHolidays;
};

std::vector<TLegCase> LegCases()
{
    // The list holds 80 cases, 48 of them the "reg" grid of 3 notional payments, 8 conventions and
    // 2 directions. The names are more than labels: FixedLegs and KnockoutLegs select cases by the
    // "reg" prefix, and each name becomes part of the record names, so renaming a case changes
    // which calls are made as well as the table.
    std::vector<TLegCase> cases;
    // The value date is two days before the usual effective date of 15 March 2024, so with these
    // terms no period has started yet.
    const double v0 = Serial(2024, 3, 13);
    const double eff = Serial(2024, 3, 15);
    const double mat = Serial(2029, 3, 15);
    // The parameters do not follow the order of the struct: effective and maturity come last here
    // but sit among the dates in TLegCase. The braces in the body put them back in declaration
    // order, so a change to the order of the fields must be matched there. Several neighbours
    // share a type and a swap would still compile.
    auto add = [&](const std::string& name, double value, double settle, double first, double penultimate,
                   int32_t reset, int32_t pay, int32_t notionalPayment, int32_t bdc, int32_t offset, int32_t basis,
                   bool forward, bool amortise, bool holidays, double effective, double maturity) {
        cases.push_back(TLegCase{name, value, settle, effective, first, penultimate, maturity, reset, pay,
                                 notionalPayment, bdc, offset, basis, forward, amortise, holidays});
    };
    // Regular legs, both directions, every notional payment and convention.
    for (int32_t np = 1; np <= 3; ++np)
        for (int32_t bdc = 1; bdc <= 8; ++bdc)
            for (int fw = 0; fw < 2; ++fw)
                add("reg.np" + std::to_string(np) + ".bdc" + std::to_string(bdc) + (fw ? ".fw" : ".bw"), v0, v0,
                    0.0, 0.0, 3, 3, np, bdc, bdc == 3 ? 2 : 0, Basis_Act_360, fw != 0, false, bdc % 2 == 0, eff,
                    mat);
    // Resets more frequent than payments, and the reverse.
    add("reset.monthly.pay.quarterly", v0, v0, 0.0, 0.0, 4, 3, 2, 3, 2, Basis_Act_365F, false, false, true, eff, mat);
    // Here the reset period is twice the payment period, the reverse of the case above, where
    // three monthly resets fall in each quarterly payment.
    add("reset.semi.pay.quarterly", v0, v0, 0.0, 0.0, 2, 3, 2, 2, 0, Basis_Act_360, true, false, false, eff, mat);
    add("reset.quarterly.pay.annual", v0, v0, 0.0, 0.0, 3, 1, 3, 2, 1, Basis_30_360_US, false, true, true, eff, mat);
    // Valued during the leg: past resets, a running period.
    const double mid = Serial(2026, 8, 20);
    // On 20 August 2026 the quarterly periods from 15 June to 15 September are under way, so these
    // cases need resets that lie before the value date as well as projected ones. Settlement one
    // or two days later in two of them separates the roles of the two dates.
    add("mid.bw", mid, mid + 2.0, 0.0, 0.0, 3, 3, 2, 3, 2, Basis_Act_360, false, false, true, eff, mat);
    add("mid.fw.amort", mid, mid, 0.0, 0.0, 3, 3, 2, 2, 0, Basis_Act_365F, true, true, false, eff, mat);
    add("mid.np3", mid, mid + 1.0, 0.0, 0.0, 2, 2, 3, 1, 0, Basis_Act_Act_ISDA, false, true, false, eff, mat);
    // Valued on 20 January 2029, inside the last quarter from 15 December 2028 to 15 March 2029,
    // so a single period is left.
    add("lastperiod", Serial(2029, 1, 20), Serial(2029, 1, 22), 0.0, 0.0, 3, 3, 2, 3, 0, Basis_Act_360, false, false,
        false, eff, mat);
    // The effective date is six months after the value date, so the whole leg, its first reset
    // included, lies in the future.
    add("forward.start", v0, v0, 0.0, 0.0, 3, 3, 3, 3, 0, Basis_Act_360, false, false, false, Serial(2024, 9, 16),
        mat);
    // Stubs: short and long first, short and long last, both, in both directions.
    for (int fw = 0; fw < 2; ++fw) {
        const std::string d = fw ? ".fw" : ".bw";
        // From 15 March to 20 May 2024 is 66 days, shorter than a quarter. The next case ends its
        // first period on 20 August, 158 days, longer than one. Both mature on a 20 May, so the
        // periods after the stub are whole quarters.
        add("stub.shortfirst" + d, v0, v0, Serial(2024, 5, 20), 0.0, 3, 3, 2, 3, 0, Basis_Act_360, fw != 0, false,
            false, eff, Serial(2029, 5, 20));
        add("stub.longfirst" + d, v0, v0, Serial(2024, 8, 20), 0.0, 3, 3, 2, 3, 2, Basis_Act_365F, fw != 0, true,
            true, eff, Serial(2029, 5, 20));
        // The last period is 41 days from 15 March to 25 April 2029. The long one that follows
        // starts from 15 December 2028 and has 131 days.
        add("stub.shortlast" + d, v0, v0, 0.0, Serial(2029, 3, 15), 3, 3, 2, 2, 0, Basis_Act_360, fw != 0, false,
            false, eff, Serial(2029, 4, 25));
        add("stub.longlast" + d, v0, v0, 0.0, Serial(2028, 12, 15), 3, 3, 3, 3, 0, Basis_Act_360, fw != 0, false,
            true, eff, Serial(2029, 4, 25));
        add("stub.both" + d, v0, v0, Serial(2024, 5, 10), Serial(2028, 12, 10), 3, 3, 2, 3, 0, Basis_30E_360,
            fw != 0, true, false, eff, Serial(2029, 2, 10));
        // Both stubs again, now with monthly resets inside semi-annual payments, so a payment
        // period and the resets within it are cut by the same stub dates.
        add("stub.both.monthlyreset" + d, v0, v0, Serial(2024, 5, 10), Serial(2028, 12, 10), 4, 2, 2, 2, 2,
            Basis_Act_365F, fw != 0, false, true, eff, Serial(2029, 2, 10));
        // The first coupon date of 20 May 2024 is already past on the value date of 6 January
        // 2025, yet it is still part of the terms and fixes the later dates.
        add("stub.firstpassed" + d, Serial(2025, 1, 6), Serial(2025, 1, 8), Serial(2024, 5, 20), 0.0, 3, 3, 2, 3, 0,
            Basis_Act_360, fw != 0, false, false, eff, Serial(2029, 5, 20));
        // Valued five days after the penultimate date, so what is left is the running stub to 25
        // April 2029.
        add("stub.lastrunning" + d, Serial(2029, 3, 20), Serial(2029, 3, 20), 0.0, Serial(2029, 3, 15), 3, 3, 2, 2,
            0, Basis_Act_360, fw != 0, false, false, eff, Serial(2029, 4, 25));
    }
    // Month ends with the end-of-month conventions.
    add("eom.monthly", v0, v0, 0.0, 0.0, 4, 4, 2, 7, 0, Basis_Act_360, false, false, true, Serial(2024, 1, 31),
        Serial(2026, 1, 31));
    // Starts on a leap day and ends on 28 February 2027, so both ends are month ends with
    // different day numbers.
    add("eom.quarterly.fw", v0, v0, 0.0, 0.0, 3, 3, 2, 6, 0, Basis_Act_365F, true, false, false, Serial(2024, 2, 29),
        Serial(2027, 2, 28));
    // Weekly and term.
    add("weekly", v0, v0, 0.0, 0.0, 5, 5, 2, 2, 0, Basis_Act_360, true, false, false, eff, Serial(2025, 3, 14));
    add("term", v0, v0, 0.0, 0.0, 8, 8, 2, 1, 0, Basis_Act_365F, false, false, false, eff, Serial(2026, 3, 16));
    // A long leg, the benchmark's.
    add("thirty.years", v0, v0, 0.0, 0.0, 3, 3, 2, 3, 2, Basis_Act_360, false, false, false, eff,
        Serial(2054, 3, 15));
    // Refused terms.
    add("bad.first", v0, v0, Serial(2030, 1, 1), 0.0, 3, 3, 2, 3, 0, Basis_Act_360, false, false, false, eff, mat);
    // Each refused case has one thing out of order: the first coupon date above lies after
    // maturity, here the value date is a week after settlement, and the next pairs a weekly
    // frequency with convention 6, which eom.quarterly.fw uses on a quarterly leg. The messages go
    // into the table, so their wording is held fixed as well.
    add("bad.value", Serial(2024, 3, 20), v0, 0.0, 0.0, 3, 3, 2, 3, 0, Basis_Act_360, false, false, false, eff, mat);
    add("bad.eom", v0, v0, 0.0, 0.0, 5, 5, 2, 6, 0, Basis_Act_360, false, false, false, eff, mat);
    return cases;
}

template <class Row>
std::vector<Row> Rows(int32_t capacity)
{
    // Allocates one element more than the capacity told to the export, so a row written at the
    // index equal to the capacity still lands inside the vector. The rows start zeroed. The
    // TRowBuffer made from data() borrows the memory, so the vector must stay alive and keep its
    // size until the rows have been read.
    return std::vector<Row>(static_cast<std::size_t>(capacity) + 1);
}

void FloatingLegs(CTable& t)
{
    for (const TLegCase& c : LegCases()) {
        const std::string n = "float." + c.Name;
        // The amortising schedule starts on the effective date, not the value date, so a leg
        // valued midway is already on a reduced notional.
        const BelmundRatePtr notional = c.Amortise ? Amortising(c.Effective, 1000000.0) : Flat(1000000.0);
        const BelmundRatePtr margin = c.Amortise ? SteppedMargins(c.Effective) : Flat(0.0015);
        const BelmundRatePtr past = Flat(0.0312);
        const BelmundRatePtr projection = FortyPointCurve(c.Value, 0.031, false);
        // The holiday flag also decides how the discount curve interpolates. Switching holidays on
        // for a case therefore moves its discounting as well as its dates.
        const BelmundRatePtr discount = FortyPointCurve(c.Value, 0.029, c.SomeHolidays);
        const BelmundHolidaysPtr holidays = Holidays(c.SomeHolidays);
        char error[kBelmundErrorTextSize] = {};
        // Variant 0 is the plain price without risk figures. Variant 1 adds them and changes one
        // of the four bases to Act/365F, variant 2 leaves the projection curve out of the shift,
        // and variant 3 projects and discounts on one curve.
        for (int variant = 0; variant < 4; ++variant) {
            const bool risk = variant > 0;
            const bool shiftProjection = variant != 2;
            // Variant 3 hands over the very same curve object twice, not two equal curves, so the
            // export must cope with one object in both roles when it works out the risk figures.
            const BelmundRatePtr proj = variant == 3 ? discount : projection;
            const std::string v = n + ".v" + std::to_string(variant);
            // A starting value no call is expected to return: if an accepted call leaves the
            // output alone, -1 goes into the table and differs from a real figure. The -1 and -5
            // starting values further down work the same way.
            double captured = -1.0;
            BondPriceResult result = {};
            const bool ok = FloatingLegPrice(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                             c.ResetFrequency, c.PaymentFrequency, margin, notional,
                                             c.NotionalPayment, past, proj, discount, c.Basis, c.Basis,
                                             variant == 1 ? Basis_Act_365F : c.Basis, c.Basis, c.BusinessDay,
                                             c.ResetOffset, c.Forward, holidays, risk, shiftProjection, &captured,
                                             &result, error);
            if (t.Outcome(v, ok, error)) {
                t.Price(v, result);
                t.Line('P', v + ".captured", captured);
            }
        }
        std::vector<TLegCashflowRow> rows = Rows<TLegCashflowRow>(400);
        TRowBuffer buffer{rows.data(), 400};
        // If an accepted call left the count at -5, the count record would show it and the loop
        // below would not run, so no unfilled row is read.
        int32_t count = -5;
        // The cash-flow listing is taken once for each case, on the plain bases and separate
        // curves, as the risk and shift choices of the variants are not among its parameters.
        const bool ok = FloatingLegCFM(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                       c.ResetFrequency, c.PaymentFrequency, margin, notional, c.NotionalPayment,
                                       past, projection, discount, c.Basis, c.Basis, c.Basis, c.Basis, c.BusinessDay,
                                       c.ResetOffset, c.Forward, holidays, &buffer, &count, error);
        if (t.Outcome(n + ".cfm", ok, error)) {
            t.Line('D', n + ".cfm.count", count);
            for (int32_t i = 0; i < count; ++i) {
                const TLegCashflowRow& r = rows[static_cast<std::size_t>(i)];
                const std::string p = n + ".cfm." + std::to_string(i);
                t.Record(p, "DDDPPPPP", r.PeriodNumber, r.AccrualStart, r.PaymentDate, r.RateUsed, r.FaceValue, r.CouponAmount, r.CashFlow, r.PresentValue);
            }
        }
    }
}

void FixedLegs(CTable& t)
{
    for (const TLegCase& c : LegCases()) {
        const std::string n = "fixed." + c.Name;
        const BelmundRatePtr notional = c.Amortise ? Amortising(c.Effective, 1000000.0) : Flat(1000000.0);
        // For amortising cases the stepped margins stand in as coupon rates, so the coupon changes
        // from year to year together with the notional.
        const BelmundRatePtr coupon = c.Amortise ? SteppedMargins(c.Effective) : Flat(0.0425);
        const BelmundRatePtr curve = FortyPointCurve(c.Value, 0.03, c.SomeHolidays);
        const BelmundHolidaysPtr holidays = Holidays(c.SomeHolidays);
        char error[kBelmundErrorTextSize] = {};
        for (int variant = 0; variant < 4; ++variant) {
            // Even variants ask for equal coupons and odd ones do not.
            const bool equal = variant % 2 == 0;
            // Variants 0 and 1 compute risk figures for every case, while 2 and 3 do so only for
            // names that do not begin with "reg". The 48 regular cases are thus also priced with
            // the risk figures off.
            const bool risk = variant < 2 || c.Name.find("reg") != 0;
            const std::string v = n + ".v" + std::to_string(variant);
            double annuity = -1.0, ratio = -1.0;
            BondPriceResult result = {};
            // Variant 3 prices the leg with a zero coupon, where any figure obtained by dividing
            // by the coupon rate or the coupon amounts would show.
            const BelmundRatePtr rate = variant == 3 ? Flat(0.0) : coupon;
            // The payment frequency fills both frequency arguments here, while FixedLegCFM below
            // gets the reset frequency in the first. For reset.monthly.pay.quarterly the price
            // sees 3 and 3, and the listing 4 and 3.
            const bool ok = FixedLegPrice(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                          c.PaymentFrequency, c.PaymentFrequency, notional, c.NotionalPayment, rate,
                                          curve, c.Basis, variant == 1 ? Basis_30_360_US : c.Basis, c.Basis,
                                          c.BusinessDay, equal, c.Forward, holidays, risk, &annuity, &ratio,
                                          &result, error);
            if (t.Outcome(v, ok, error)) {
                t.Price(v, result);
                // Shares its name with the price record just written. The two are told apart by
                // their letters, "PP" against the thirteen of a price, and by their order, so the
                // name alone is not a unique key.
                t.Record(v, "PP", annuity, ratio);
            }
        }
        for (int equal = 0; equal < 2; ++equal) {
            std::vector<TLegCashflowRow> rows = Rows<TLegCashflowRow>(400);
            TRowBuffer buffer{rows.data(), 400};
            int32_t count = -5;
            const bool ok = FixedLegCFM(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                        c.ResetFrequency, c.PaymentFrequency, notional, c.NotionalPayment, coupon,
                                        curve, c.Basis, c.Basis, c.Basis, c.BusinessDay, equal != 0, c.Forward,
                                        holidays, &buffer, &count, error);
            const std::string m = n + ".cfm" + std::to_string(equal);
            if (t.Outcome(m, ok, error)) {
                t.Line('D', m + ".count", count);
                for (int32_t i = 0; i < count; ++i) {
                    const TLegCashflowRow& r = rows[static_cast<std::size_t>(i)];
                    const std::string p = m + "." + std::to_string(i);
                    t.Record(p, "DDDPPPPP", r.PeriodNumber, r.AccrualStart, r.PaymentDate, r.RateUsed, r.FaceValue, r.CouponAmount, r.CashFlow, r.PresentValue);
                }
            }
        }
    }
}

void DateLists(CTable& t)
{
    // The dates come from the terms and holidays alone, with no curve or notional passed. A
    // difference here next to changed amounts points to the schedule rather than to the valuation.
    for (const TLegCase& c : LegCases()) {
        const std::string n = "dates." + c.Name;
        const BelmundHolidaysPtr holidays = Holidays(c.SomeHolidays);
        char error[kBelmundErrorTextSize] = {};
        {
            // Room for 2000 rows is far above the need: thirty years of quarters, the longest list
            // here, is about 120 periods.
            std::vector<TCouponDateRow> rows = Rows<TCouponDateRow>(2000);
            TRowBuffer buffer{rows.data(), 2000};
            int32_t count = 0;
            const bool ok = SwapCouponDates(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                            c.ResetFrequency, c.PaymentFrequency, c.BusinessDay, c.Forward, holidays,
                                            &buffer, &count, error);
            if (t.Outcome(n + ".coupons", ok, error)) {
                t.Line('D', n + ".coupons.count", count);
                for (int32_t i = 0; i < count; ++i) {
                    const TCouponDateRow& r = rows[static_cast<std::size_t>(i)];
                    const std::string p = n + ".coupons." + std::to_string(i);
                    t.Record(p, "DDD", r.PeriodNumber, r.AccrualStart, r.AccrualEnd);
                }
            }
        }
        {
            // The resets have their own block with fresh rows, so nothing from the coupon list can
            // show through.
            std::vector<TResetDateRow> rows = Rows<TResetDateRow>(2000);
            TRowBuffer buffer{rows.data(), 2000};
            int32_t count = 0;
            const bool ok = SwapResetDates(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                           c.ResetFrequency, c.PaymentFrequency, c.BusinessDay, c.ResetOffset,
                                           c.Forward, holidays, &buffer, &count, error);
            if (t.Outcome(n + ".resets", ok, error)) {
                t.Line('D', n + ".resets.count", count);
                for (int32_t i = 0; i < count; ++i) {
                    const TResetDateRow& r = rows[static_cast<std::size_t>(i)];
                    const std::string p = n + ".resets." + std::to_string(i);
                    // The flag is written as 1 or 0 under class D, so a reset that changes between
                    // fixed and projected is an exact mismatch.
                    t.Record(p, "DDDDD", r.PeriodNumber, r.ResetDate, r.RateStartDate, r.RateEndDate, r.Fixed ? 1 : 0);
                }
            }
        }
    }
}

void CommodityLegs(CTable& t)
{
    // The cases below are filled by position, with eight integers in a row after the name. A first
    // or penultimate date of 0 again stands for none.
    struct TCase {
        std::string Name;
        int32_t Value, Settlement, Effective, First, Penultimate, Maturity, Frequency, BusinessDay;
        bool Forward;
    };
    const int32_t v = Day(2024, 3, 13);
    const std::vector<TCase> cases = {
        {"monthly.bw", v, v, Day(2024, 3, 15), 0, 0, Day(2026, 3, 15), 4, 3, false},
        {"monthly.fw", v, v + 2, Day(2024, 3, 15), 0, 0, Day(2026, 3, 15), 4, 2, true},
        {"quarterly.mid", Day(2025, 2, 3), Day(2025, 2, 5), Day(2024, 3, 15), 0, 0, Day(2026, 3, 15), 3, 4, false},
        {"stubs", v, v, Day(2024, 3, 15), Day(2024, 5, 2), Day(2025, 11, 20), Day(2026, 1, 10), 3, 3, false},
        {"stubs.fw", v, v, Day(2024, 3, 15), Day(2024, 5, 2), Day(2025, 11, 20), Day(2026, 1, 10), 2, 1, true},
    };
    for (const TCase& c : cases) {
        const std::string n = "commodity." + c.Name;
        const BelmundRatePtr quantity = Flat(1000.0);
        // No interpolation method is passed, so the price curve uses whatever CRateCurve has by
        // default.
        auto prices = boost::make_shared<CRateCurve>(CTamberDate(static_cast<double>(c.Value)));
        // Thirty prices 30 days apart reach 870 days past the value date, beyond the last
        // maturity. They rise from 80 to 83.12 at points 12 and 13 and fall to 77.68 at point 29,
        // so they are above the fixed price of 82.5 from point 7 to point 18 and below it
        // elsewhere.
        for (int32_t m = 0; m < 30; ++m)
            prices->Add(CTamberDate(static_cast<double>(c.Value + 30 * m)), 80.0 + 0.5 * m - 0.02 * m * m);
        const BelmundRatePtr fixed = Flat(82.5);
        const BelmundRatePtr curve = FortyPointCurve(c.Value, 0.04, false);
        const BelmundHolidaysPtr holidays = Holidays(true);
        char error[kBelmundErrorTextSize] = {};
        {
            double recorded = -1.0;
            BondPriceResult r = {};
            const bool ok = CommodityFloatingLeg(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate,
                                                 c.Maturity, c.Frequency, c.BusinessDay, c.Forward, quantity, prices,
                                                 curve, holidays, &recorded, &r, error);
            if (t.Outcome(n + ".float", ok, error)) {
                t.Price(n + ".float", r);
                t.Line('P', n + ".float.recorded", recorded);
            }
        }
        {
            double annuity = -1.0, ratio = -1.0;
            BondPriceResult r = {};
            const bool ok = CommodityFixedLeg(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                              c.Frequency, c.BusinessDay, c.Forward, quantity, fixed, curve, holidays,
                                              &annuity, &ratio, &r, error);
            if (t.Outcome(n + ".fixed", ok, error)) {
                t.Price(n + ".fixed", r);
                t.Line('P', n + ".fixed.annuity", annuity);
                t.Line('P', n + ".fixed.ratio", ratio);
            }
        }
        // Kind 0 lists the floating leg and kind 1 the fixed leg. The calls differ in the price
        // argument, the curve of prices against the flat 82.5, and fill the same row type.
        for (int kind = 0; kind < 2; ++kind) {
            std::vector<TCommodityCashflowRow> rows = Rows<TCommodityCashflowRow>(200);
            TRowBuffer buffer{rows.data(), 200};
            int32_t count = 0;
            const bool ok =
                kind == 0 ? CommodityFloatingLegCFM(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate,
                                                    c.Maturity, c.Frequency, c.BusinessDay, c.Forward, quantity,
                                                    prices, curve, holidays, &buffer, &count, error)
                          : CommodityFixedLegCFM(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate,
                                                 c.Maturity, c.Frequency, c.BusinessDay, c.Forward, quantity, fixed,
                                                 curve, holidays, &buffer, &count, error);
            const std::string m = n + (kind == 0 ? ".floatcfm" : ".fixedcfm");
            if (t.Outcome(m, ok, error)) {
                t.Line('D', m + ".count", count);
                for (int32_t i = 0; i < count; ++i) {
                    const TCommodityCashflowRow& r = rows[static_cast<std::size_t>(i)];
                    const std::string p = m + "." + std::to_string(i);
                    t.Record(p, "DDDPPPPP", r.PeriodNumber, r.PaymentDate, r.PeriodEndDate, r.Price, r.Quantity, r.Amount, r.PaymentDiscountFactor, r.PresentValue);
                }
            }
        }
    }
}

void KnockoutLegs(CTable& t)
{
    const std::vector<TLegCase> all = LegCases();
    for (const TLegCase& c : all) {
        // Of the regular grid only the cases with notional payment 2 are kept. This drops 32 of
        // the 80 cases, and those with other names all stay.
        if (c.Name.find("reg.np1") == 0 || c.Name.find("reg.np3") == 0)
            continue;
        const std::string n = "knockout." + c.Name;
        const BelmundRatePtr notional = c.Amortise ? Amortising(c.Effective, 1000000.0) : Flat(1000000.0);
        // Margins stay flat even for amortising cases, unlike in FloatingLegs, so there the
        // notional is the only term that changes over time.
        const BelmundRatePtr margin = Flat(0.001);
        const BelmundRatePtr past = Flat(0.0312);
        const BelmundRatePtr projection = FortyPointCurve(c.Value, 0.031, false);
        const BelmundRatePtr discount = FortyPointCurve(c.Value, 0.029, false);
        const BelmundRatePtr level = Flat(0.0355);  // some coupons knocked out
        const BelmundRatePtr fixed = Flat(0.04);
        const BelmundHolidaysPtr holidays = Holidays(c.SomeHolidays);
        char error[kBelmundErrorTextSize] = {};
        for (int risk = 0; risk < 2; ++risk) {
            double recorded = -1.0;
            BondPriceResult r = {};
            const std::string v = n + ".float" + std::to_string(risk);
            const bool ok = KnockoutFloatingLegPrice(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate,
                                                     c.Maturity, c.ResetFrequency, c.PaymentFrequency,
                                                     c.NotionalPayment, c.Basis, c.BusinessDay, c.ResetOffset,
                                                     margin, notional, past, projection, discount, level, holidays,
                                                     c.Forward, risk != 0, true, &recorded, &r, error);
            if (t.Outcome(v, ok, error)) {
                t.Price(v, r);
                t.Line('P', v + ".recorded", recorded);
            }
            double annuity = -1.0, ratio = -1.0;
            const std::string f = n + ".fixed" + std::to_string(risk);
            // The fixed knock-out leg also takes the margin, the past resets, the projection curve
            // and the level, none of which FixedLegPrice is given.
            const bool okFixed = KnockoutFixedLegPrice(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate,
                                                       c.Maturity, c.ResetFrequency, c.PaymentFrequency,
                                                       c.NotionalPayment, c.Basis, c.BusinessDay, c.Forward,
                                                       risk != 0, fixed, margin, notional, past, projection,
                                                       discount, level, holidays, &annuity, &ratio, &r, error);
            if (t.Outcome(f, okFixed, error)) {
                t.Price(f, r);
                t.Record(f, "PP", annuity, ratio);
            }
        }
        for (int kind = 0; kind < 2; ++kind) {
            std::vector<TLegCashflowRow> rows = Rows<TLegCashflowRow>(400);
            TRowBuffer buffer{rows.data(), 400};
            int32_t count = 0;
            // Neither listing takes a reset offset or a risk flag, so cases that differ in those
            // alone would list the same flows.
            const bool ok =
                kind == 0
                    ? KnockoutFloatingLegCFM(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                             c.ResetFrequency, c.PaymentFrequency, c.NotionalPayment, c.Basis,
                                             c.BusinessDay, c.Forward, margin, notional, past, projection, discount,
                                             level, holidays, &buffer, &count, error)
                    : KnockoutFixedLegCFM(c.Value, c.Settlement, c.Effective, c.First, c.Penultimate, c.Maturity,
                                          c.ResetFrequency, c.PaymentFrequency, c.NotionalPayment, c.Basis,
                                          c.BusinessDay, c.Forward, fixed, margin, notional, past, projection,
                                          discount, level, holidays, &buffer, &count, error);
            const std::string m = n + (kind == 0 ? ".floatcfm" : ".fixedcfm");
            if (t.Outcome(m, ok, error)) {
                t.Line('D', m + ".count", count);
                for (int32_t i = 0; i < count; ++i) {
                    const TLegCashflowRow& r = rows[static_cast<std::size_t>(i)];
                    const std::string p = m + "." + std::to_string(i);
                    t.Record(p, "DDDPPPPP", r.PeriodNumber, r.AccrualStart, r.PaymentDate, r.RateUsed, r.FaceValue, r.CouponAmount, r.CashFlow, r.PresentValue);
                }
            }
        }
    }
}

// Swap-definition legs through the leg solve, the swap map, the leg value and the
// asset-swap spread.
void DefinitionLegs(CTable& t)
{
    // Filled by position: after the dates come reset, payment, notional payment, basis and
    // business day. In "plain", 2, 2, 1, 3, 1 means frequency 2 for both, notional payment 1,
    // basis 3 and convention 1.
    struct TCase {
        std::string Name;
        int32_t Value, Settlement, Effective, First, Penultimate, Maturity, Reset, Payment, NotionalPayment, Basis,
            BusinessDay;
        bool FromStart, Amortise, EqualCoupons;
    };
    const int32_t v = Day(2024, 3, 13);
    const std::vector<TCase> cases = {
        {"plain", v, v + 2, Day(2024, 3, 15), 0, 0, Day(2031, 3, 15), 2, 2, 1, 3, 1, true, false, true},
        {"plain.bw", v, v + 2, Day(2024, 3, 15), 0, 0, Day(2031, 3, 15), 3, 3, 2, 2, 3, false, false, false},
        {"amort", v, v, Day(2024, 3, 15), 0, 0, Day(2031, 3, 15), 3, 3, 2, 4, 2, true, true, true},
        {"np3", v, v, Day(2024, 6, 17), 0, 0, Day(2030, 6, 17), 3, 3, 3, 3, 3, false, false, false},
        {"mid", Day(2026, 5, 4), Day(2026, 5, 6), Day(2024, 3, 15), 0, 0, Day(2031, 3, 15), 3, 3, 2, 2, 3, false, false,
         true},
        {"stubs", v, v, Day(2024, 3, 15), Day(2024, 5, 20), Day(2030, 11, 20), Day(2031, 2, 10), 3, 3, 2, 3, 3, false,
         false, false},
        {"stubs.fw", v, v, Day(2024, 3, 15), Day(2024, 8, 20), Day(2030, 11, 20), Day(2031, 2, 10), 3, 3, 2, 3, 2,
         true, true, true},
    };
    for (const TCase& c : cases) {
        // Builds a new parameter block at each call, with its own curves and holiday list, so the
        // two legs share no object and a change made to one during a call cannot reach the other.
        auto common = [&](bool fixed) {
            auto p = boost::make_shared<CommonParameters>();
            p->DateGenerationFromStart = c.FromStart;
            p->AdjustCouponDates = false;
            p->EffectiveDate = c.Effective;
            p->FirstCouponDate = c.First;
            p->PenultimateCouponDate = c.Penultimate;
            p->MaturityDate = c.Maturity;
            // A fixed leg has no resets of its own, so its reset frequency is set to the payment
            // frequency.
            p->ResetFrequency = fixed ? c.Payment : c.Reset;
            p->PaymentFrequency = c.Payment;
            p->NotionalPayment = c.NotionalPayment;
            p->AccrualBasis = c.Basis;
            p->BusinessDayConvention = c.BusinessDay;
            p->NotionalSchedule = c.Amortise ? Amortising(c.Effective, 5000000.0) : Flat(5000000.0);
            p->ZeroCurve = FortyPointCurve(c.Value, 0.035, false);
            // The fixed leg is in the base currency at 1.0 and the floating leg converts at 1.25,
            // so an exchange rate applied twice or left out shows in the floating figures.
            p->ExchangeRateCurve = Flat(fixed ? 1.0 : 1.25);
            p->Holidays = Holidays(true);
            return p;
        };
        // A definition carries the common block, one of the two leg-specific blocks and the
        // IsFixed flag. The block set and the flag must agree, as they do for both legs here.
        auto fixedLeg = boost::make_shared<SwapDefinition>();
        fixedLeg->Common = common(true);
        fixedLeg->FixedLeg = boost::make_shared<FixedLegParameters>();
        fixedLeg->FixedLeg->EqualCoupons = c.EqualCoupons;
        fixedLeg->FixedLeg->CouponRate = Flat(0.041);
        fixedLeg->IsFixed = true;
        auto floatingLeg = boost::make_shared<SwapDefinition>();
        floatingLeg->Common = common(false);
        floatingLeg->FloatingLeg = boost::make_shared<FloatingLegParameters>();
        floatingLeg->FloatingLeg->ResetBasis = c.Basis;
        floatingLeg->FloatingLeg->ResetOffset = 2;
        floatingLeg->FloatingLeg->Margins = Flat(0.0012);
        floatingLeg->FloatingLeg->PastResetRates = Flat(0.0301);
        floatingLeg->FloatingLeg->ForecastCurve = FortyPointCurve(c.Value, 0.033, false);
        floatingLeg->IsFixed = false;
        char error[kBelmundErrorTextSize] = {};
        const std::string n = "def." + c.Name;
        // The same three calls run for each leg: the value, the swap map and the solve. The error
        // buffer is shared between them, which works because Outcome writes a message out before
        // the next call is made.
        for (int leg = 0; leg < 2; ++leg) {
            const SwapDefinitionPtr d = leg == 0 ? fixedLeg : floatingLeg;
            const std::string m = n + (leg == 0 ? ".fixed" : ".float");
            // All three outputs are recorded for both kinds of leg. One that a call does not fill
            // for that kind keeps its -1, and that too becomes part of the table.
            double annuity = -1.0, ratio = -1.0, floating = -1.0;
            BondPriceResult r = {};
            const bool ok = SwapLegValue(c.Value, c.Settlement, d, &annuity, &ratio, &floating, &r, error);
            if (t.Outcome(m + ".value", ok, error)) {
                t.Price(m + ".value", r);
                t.Line('P', m + ".value.annuity", annuity);
                t.Line('P', m + ".value.ratio", ratio);
                t.Line('P', m + ".value.floating", floating);
            }
            std::vector<TSwapMapRow> rows = Rows<TSwapMapRow>(300);
            TRowBuffer buffer{rows.data(), 300};
            int32_t count = 0;
            const bool okMap = SwapMap(c.Value, c.Settlement, d, &buffer, &count, error);
            if (t.Outcome(m + ".map", okMap, error)) {
                t.Line('D', m + ".map.count", count);
                for (int32_t i = 0; i < count; ++i) {
                    const TSwapMapRow& row = rows[static_cast<std::size_t>(i)];
                    const std::string p = m + ".map." + std::to_string(i);
                    t.Record(p, "DDDPPPPPP", row.PeriodNumber, row.PeriodStartDate, row.PaymentDate, row.RateUsed, row.FaceValue, row.CouponAmount, row.FxRate, row.CashFlow, row.PresentValue);
                }
            }
            for (int payKnown = 0; payKnown < 2; ++payKnown) {
                double solved = -1.0;
                // The amount is 25,000 for the fixed leg and 50,000 for the floating one, each
                // solved with the flag off and on, so four solves come from each case.
                const bool okSolve = FindSwapLeg(c.Value, c.Settlement, d, 25000.0 * (leg + 1), 1000.0,
                                                 payKnown != 0, &solved, error);
                const std::string s = m + ".solve" + std::to_string(payKnown);
                if (t.Outcome(s, okSolve, error))
                    t.Line('P', s + ".result", solved);
            }
        }
        // Variant 0 uses equal notionals and a price of 101.25, above par. Variants 1 and 2 drop
        // the price to 97.5, and each changes one more input: 1 lowers a notional to 4,500,000 and
        // 2 sets a factor to 1.1.
        for (int variant = 0; variant < 3; ++variant) {
            double spread = -1.0;
            const bool ok = AssetSwapSpread(c.Value, c.Settlement, fixedLeg, floatingLeg, 5000000.0,
                                            variant == 1 ? 4500000.0 : 5000000.0, 100.0, variant == 2 ? 1.1 : 1.0,
                                            variant == 0 ? 101.25 : 97.5, &spread, error);
            const std::string a = n + ".asw" + std::to_string(variant);
            if (t.Outcome(a, ok, error))
                t.Line('P', a + ".spread", spread);
        }
    }
}

void ZeroCurves(CTable& t)
{
    // Variant 0 is the base setup. Variant 1 leaves out the six-month cash rate, variant 2 uses
    // the Following convention and swap frequency 1, and variant 3 adds holidays and a 30/360
    // basis. The value date also moves on a day each time, so two variants never differ in one
    // input alone.
    for (int variant = 0; variant < 4; ++variant) {
        const int32_t valueDate = Day(2024, 3, 4) + variant;
        // Spot is two calendar days on, with no adjustment: Wednesday 6 March 2024 for variant 0
        // and Saturday 9 March for variant 3.
        const int32_t spot = valueDate + 2;
        const IDaysBasisPtr act360 = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);
        // Steps n monthly periods on from the anchor and gives the date back as a serial. Swap
        // maturities use it with 12 * y, so thirty years is 360 steps from spot.
        auto months = [](int32_t anchor, int32_t n) {
            return CMonthlyFrequency().GetNthNextPeriodStartDate(CTamberDate(static_cast<double>(anchor)), n)
                .GetWholeSerial();
        };
        auto cash = boost::make_shared<CCashRateInputVector>();
        // The first two rates join end to end, value date to the next day and then to spot, so the
        // curve is covered from the value date. The longer deposits all start at spot.
        cash->push_back(boost::make_shared<CCashRateInput>(valueDate, valueDate + 1, 0.0500, act360));
        cash->push_back(boost::make_shared<CCashRateInput>(valueDate + 1, spot, 0.0505, act360));
        cash->push_back(boost::make_shared<CCashRateInput>(spot, months(spot, 3), 0.0510, act360));
        if (variant != 1)
            cash->push_back(boost::make_shared<CCashRateInput>(spot, months(spot, 6), 0.0520, act360));
        auto swaps = boost::make_shared<CSwapRateInputVector>();
        // Yearly to ten years and sparser after that, so years such as 11, 13 and 14 have no quote
        // of their own and the curve builder must bridge them. The quotes rise to 0.05 + 0.004 -
        // 0.002 = 0.052 at ten years and fall to 0.044 at thirty.
        const int years[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30};
        for (int y : years)
            swaps->push_back(
                boost::make_shared<CSwapRateInput>(y, months(spot, 12 * y), 0.05 + 0.0004 * y - 0.00002 * y * y));
        const IBusinessDayConventionPtr convention =
            GetBDC(variant == 2 ? BDC_Following : BDC_ModifiedFollowing, Holidays(variant == 3));
        const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(variant == 3 ? Basis_30_360_US : Basis_Act_365F);
        const IPeriodFrequencyPtr frequency = GetSwapFrequency(variant == 2 ? 1 : 2);
        // One row more than the stated capacity of 99, the same spare element Rows gives.
        std::vector<ZeroCurvePoint> rows(100);
        TRowBuffer buffer{rows.data(), 99};
        int32_t count = 0;
        char error[kBelmundErrorTextSize] = {};
        const bool ok =
            MakeCashSwapZC(valueDate, cash, swaps, 2, convention, basis, frequency, &buffer, &count, error);
        const std::string n = "zc." + std::to_string(variant);
        if (t.Outcome(n, ok, error)) {
            t.Line('D', n + ".count", count);
            for (int32_t i = 0; i < count; ++i) {
                const ZeroCurvePoint& p = rows[static_cast<std::size_t>(i)];
                const std::string m = n + "." + std::to_string(i);
                // Maturity, days and status are compared exactly. The rate, discount factor and
                // years are real figures under the amount tolerance.
                t.Record(m, "DPPPDD", p.maturity, p.rate, p.discountFactor, p.years, p.days, p.status);
            }
        }
    }
}

// Bonds built and priced from a yield, a clean and a dirty price through their lives.
void Bonds(CTable& t)
{
    // The dates are CTamberDate objects here, and one built from 0.0 marks a first or penultimate
    // date that is not set.
    struct TCase {
        std::string Name;
        CTamberDate Dated, First, Penultimate, Maturity;
        int32_t Frequency;
        DaysBasisEnum Basis;
        double Coupon;
        bool Forward;
    };
    const std::vector<TCase> cases = {
        {"icma.semi", CTamberDate(2013, 1, 15), CTamberDate(0.0), CTamberDate(0.0), CTamberDate(2043, 1, 15), 2,
         Basis_Act_Act_ICMA, 0.045, false},
        {"act365.annual", CTamberDate(2013, 1, 15), CTamberDate(0.0), CTamberDate(0.0), CTamberDate(2023, 1, 15), 1,
         Basis_Act_365F, 0.05, false},
        {"30360.quarterly.fw", CTamberDate(2013, 2, 28), CTamberDate(0.0), CTamberDate(0.0),
         CTamberDate(2020, 2, 29), 3, Basis_30_360_US, 0.04, true},
        {"shortfirst", CTamberDate(2013, 6, 1), CTamberDate(2013, 9, 15), CTamberDate(0.0), CTamberDate(2020, 9, 15),
         2, Basis_Act_Act_ICMA, 0.05, false},
        {"longfirst", CTamberDate(2013, 6, 1), CTamberDate(2014, 3, 15), CTamberDate(0.0), CTamberDate(2020, 9, 15),
         2, Basis_Act_Act_ICMA, 0.05, false},
        {"shortlast", CTamberDate(2013, 3, 15), CTamberDate(0.0), CTamberDate(2019, 9, 15), CTamberDate(2020, 1, 5),
         2, Basis_Act_365F, 0.035, true},
        {"longlast", CTamberDate(2013, 3, 15), CTamberDate(0.0), CTamberDate(2019, 3, 15), CTamberDate(2020, 1, 5),
         2, Basis_Act_Act_ISDA, 0.035, true},
    };
    // The dates meet the bonds at different stages. 3 April 2013 is before the dated date of the
    // two first-stub bonds, 1 July 2013 is inside their first period, 29 August 2016 is mid-life,
    // and 1 December 2019 is inside the last period of the two last-stub bonds. Each lies before
    // the earliest maturity, 5 January 2020.
    const CTamberDate settlements[] = {CTamberDate(2013, 4, 3), CTamberDate(2013, 7, 1), CTamberDate(2016, 8, 29),
                                       CTamberDate(2019, 12, 1)};
    for (const TCase& c : cases)
        for (std::size_t s = 0; s < sizeof settlements / sizeof settlements[0]; ++s) {
            const CTamberDate settle = settlements[s];
            const std::string n = "bond." + c.Name + ".s" + std::to_string(s);
            // The framework reports failure by exception, not by a flag and a buffer as the
            // exports do. One try covers building and pricing, so an error in a later mode leaves
            // the lines already written and adds the error line after them. Exceptions of other
            // types end the whole table.
            try {
                BondPtr bond(new CBond());
                bond->SetCouponFrequency(GetFrequency(c.Frequency));
                bond->SetCompoundingFrequency(GetFrequency(c.Frequency));
                bond->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(c.Basis));
                bond->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(c.Basis));
                bond->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(c.Basis));
                bond->SetCouponRate(boost::shared_ptr<IRate>(new CRate(c.Coupon)));
                bond->SetFaceValue(100.0);
                bond->SetBuildForward(c.Forward);
                bond->SetDates(c.Dated, c.First, c.Penultimate, c.Maturity);
                // The behaviour has to be in the factory before BuildDealMap runs below, as the
                // map is built through it. The terms are set on the bond first for the same
                // reason: the bond itself is handed to the build.
                bond->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(
                    new CRegularCouponsBehaviour(RegularCouponsParameters(false))));
                bond->DealMap = bond->DealMapFactory.BuildDealMap(settle, settle, settle, c.Maturity, bond);
                // The number of events is exact, so a coupon gained or lost in the map shows here
                // even if the prices hardly move.
                t.Line('D', n + ".events", bond->DealMap.Count());
                for (int mode = 0; mode < 3; ++mode) {
                    // A fresh result for each mode, so no figure carries over from the mode
                    // before.
                    BondPriceResult r = {};
                    // Modes 0 and 1 take a price per 100 of face, 98.5 and 99.75, and mode 2 a
                    // yield of 4.75 percent. The other figures are worked out from the one given.
                    const double input = mode == 0 ? 98.5 : mode == 1 ? 99.75 : 0.0475;
                    bond->Calculate(r, settle, settle, input, mode);
                    t.Price(n + ".m" + std::to_string(mode), r);
                }
            } catch (const CTamberError& e) {
                t.Text(n + ".error", e.GetMessage());
            }
        }
}

} // namespace

// The sections run in a fixed order on fixed inputs, with no clock or random value involved, so
// two runs of the same code give the same text. Moving a section or adding a case in the middle
// changes the order of lines, even though no figure has changed. The caller owns the stream, which
// is neither flushed nor checked for errors here.
void WriteFigureTable(std::ostream& out)
{
    CTable t(out);
    FloatingLegs(t);
    FixedLegs(t);
    DateLists(t);
    CommodityLegs(t);
    KnockoutLegs(t);
    DefinitionLegs(t);
    ZeroCurves(t);
    Bonds(t);
}

} // namespace figuretable
