// The floating-rate-note exports: the standard notes (one frequency, a quoted margin, the
// last reset rate, a forecast and a discount curve) and the customised ones (stubs, margin
// and notional schedules, past rates, one zero curve); each runs its work in the one
// guarded body and writes the caller's storage only once every figure is in hand.
#include <string>
#include <boost/make_shared.hpp>
#include <tovic/TamberError.h>
#include "BondEngine.h"
#include "Checks.h"
#include "FRNEngine.h"
#include "qvmod/BondPricingExports.h"

using namespace qvbond;
namespace bond = qvmod::bond;
using qvmod::GuardedExport;

namespace {

// Each call wraps one number in a new rate object, so the single figures of a standard note fit
// the same fields that a customised note fills with the rate objects its caller supplies.
bond::RatePtr Flat(double rate) { return boost::make_shared<CRate>(rate); }

// A flag passed as a whole number: 1 or 0.
bool Flag(int32_t value, const char* name, const char* one, const char* zero)
{
    // Any other value is refused instead of being read as true, so 2 or -1 throws. The message
    // names the flag and both meanings; a wrong reset cycle gives "the Reset Cycle flag must be 1
    // (forward from the effective date) or 0 (backward from maturity)".
    if (value != 0 && value != 1)
        throw CInvalidParameterError(
            std::string("Error - the ") + name + " must be 1 (" + one + ") or 0 (" + zero + ")", kModuleSource);
    return value == 1;
}

// The terms of a note filled field by field, by name, from the arguments of the export the
// macro is used in (each note export takes them under these names): a term goes to its own
// field whatever its place in the argument list.

// A standard note: one frequency for resets and coupons, one day count, one business-day
// convention, the quoted margin on every coupon and the last reset rate for the resets
// already fixed; discounted on `discount` with the day count `basis` (the date tables pass
// the forecast curve and a day count nobody reads).
#define QV_STANDARD_TERMS(discount, basis)                                                                             \
    [&] {                                                                                                              \
        TFRNTerms t;                                                                                                   \
        t.Model = model;                                                                                               \
        t.ValueDate = valuationDate;                                                                                   \
        t.SettlementDate = settlementDate;                                                                             \
        t.EffectiveDate = effectiveDate;                                                                               \
        t.MaturityDate = maturityDate;                                                                                 \
        t.ResetFrequency = t.PaymentFrequency = resetFrequency;                                                        \
        t.CouponMargin = Flat(CheckFinite(quotedMargin, "Quoted Margin") * 0.0001);                                    \
        t.Notional = Flat(CheckPositive(notional, "Notional Amount"));                                                 \
        t.PastResetRates = Flat(CheckFinite(lastResetRate, "Last Reset Rate"));                                        \
        t.ForecastCurve = forecastRate;                                                                                \
        t.DiscountCurve = (discount);                                                                                  \
        t.ResetBasis = t.AccrualBasis = t.CouponBasis = t.YieldBasis = (basis);                                        \
        t.ResetConvention = t.PaymentConvention = businessDayConvention;                                               \
        t.Holidays = holidays;                                                                                         \
        return t;                                                                                                      \
    }()

// The dates of a customised note's schedule, its reset frequency, holidays and direction;
// each export adds its payment frequency, conventions and reset offset.
#define QV_FILL_NOTE_SCHEDULE(t)                                                                                       \
    do {                                                                                                               \
        (t).ValueDate = valuationDate;                                                                                 \
        (t).SettlementDate = settlementDate;                                                                           \
        (t).EffectiveDate = effectiveDate;                                                                             \
        (t).FirstCouponDate = firstCouponDate;                                                                         \
        (t).PenultimateCouponDate = penultimateCouponDate;                                                             \
        (t).MaturityDate = maturityDate;                                                                               \
        (t).ResetFrequency = resetFrequency;                                                                           \
        (t).Holidays = holidays;                                                                                       \
        (t).BuildForward =                                                                                             \
            Flag(resetCycle, "Reset Cycle flag", "forward from the effective date", "backward from maturity");         \
    } while (false)

// A customised note (QVMOD_FRN_CUSTOM_TERMS), valued on its one zero curve.
#define QV_CUSTOM_TERMS                                                                                                \
    [&] {                                                                                                              \
        if (!zeroCurve)                                                                                                \
            throw CInvalidParameterError("Error - the Zero Curve is missing", kModuleSource);                          \
        TFRNTerms t;                                                                                                   \
        QV_FILL_NOTE_SCHEDULE(t);                                                                                      \
        t.PaymentFrequency = paymentFrequency;                                                                         \
        t.ResetConvention = resetBusinessDayConvention;                                                                \
        t.PaymentConvention = paymentBusinessDayConvention;                                                            \
        t.ResetOffset = resetOffset;                                                                                   \
        t.Model = FRNModel_Curve;                                                                                      \
        t.ResetMargin = resetMargin;                                                                                   \
        t.CouponMargin = couponMargin;                                                                                 \
        t.Notional = notional;                                                                                         \
        t.RepayNotionalChanges = Flag(notionalFlag, "Notional Flag", "each fall of the notional is repaid",            \
                                      "only the notional at maturity is");                                             \
        t.PastResetRates = pastResetRates;                                                                             \
        t.ForecastCurve = t.DiscountCurve = zeroCurve;                                                                 \
        t.ResetBasis = resetBasis;                                                                                     \
        t.AccrualBasis = accrualBasis;                                                                                 \
        t.CouponBasis = couponBasis;                                                                                   \
        t.YieldBasis = yieldBasis;                                                                                     \
        t.ExCouponType = exCouponType;                                                                                 \
        t.ExCouponDays = exCouponDays;                                                                                 \
        return t;                                                                                                      \
    }()

// The shared last step of the four price exports. With fromMargin true the input is a discount
// margin, otherwise a clean price. The engine arrives as a temporary built for this one
// calculation, and because an argument is evaluated before the body runs, a refusal of the note's
// terms comes ahead of any complaint about the price vector.
void WritePrice(CFRNEngine&& engine, bool fromMargin, double input, double* priceVector)
{
    // This stands ahead of the pricing, so the calculation is not started for storage that fails
    // the check.
    CheckStorage(priceVector, "price vector");
    // The chosen calculation finishes before WritePriceVector is entered, so if it throws, the
    // caller's vector has not been touched.
    WritePriceVector(fromMargin ? engine.FromMargin(input) : engine.FromCleanPrice(input), priceVector);
}

// Act/365 Fixed: a day count for a schedule whose rates nobody reads.
constexpr int32_t kScheduleBasis = 3;

} // namespace

// ---- standard notes

QVMOD_API bool FRNStandardPrice(int32_t model, double discountMargin, double valuationDate, double settlementDate,
                                double effectiveDate, double maturityDate, int32_t resetFrequency, double quotedMargin,
                                double notional, double lastResetRate, bond::RatePtr forecastRate,
                                bond::RatePtr discountRate, int32_t accrualBasis, int32_t businessDayConvention,
                                bond::HolidaysPtr holidays, double* priceVector, char* errorText)
{
    // The terms are filled inside the lambda, not before it, because the checks throw and must do
    // so within the guarded body. The lambda captures by reference, which is how the macro inside
    // it reaches the export's arguments by name.
    return GuardedExport(errorText, [&] {
        // The macro expands to a lambda called on the spot that returns the filled terms. The
        // quoted margin is multiplied by 0.0001, so 25 becomes 0.0025, while the last reset rate
        // goes in unscaled. The one accrualBasis fills the reset, accrual, coupon and yield day
        // counts alike, and resetFrequency serves the payments too.
        WritePrice(CFRNEngine(QV_STANDARD_TERMS(discountRate, accrualBasis)), true, discountMargin, priceVector);
    });
}

// The counterpart of FRNStandardPrice: the same terms, but the engine starts from a clean price
// instead of a discount margin. Both results go through the same writer, so the price vector has
// one layout whichever export fills it.
QVMOD_API bool FRNStandardDiscountMargin(int32_t model, double cleanPrice, double valuationDate, double settlementDate,
                                         double effectiveDate, double maturityDate, int32_t resetFrequency,
                                         double quotedMargin, double notional, double lastResetRate,
                                         bond::RatePtr forecastRate, bond::RatePtr discountRate, int32_t accrualBasis,
                                         int32_t businessDayConvention, bond::HolidaysPtr holidays, double* priceVector,
                                         char* errorText)
{
    return GuardedExport(errorText, [&] {
        // The flag must agree with the figure passed after it. Both inputs are plain doubles, so
        // true here would still compile and the clean price would be taken for a margin.
        WritePrice(CFRNEngine(QV_STANDARD_TERMS(discountRate, accrualBasis)), false, cleanPrice, priceVector);
    });
}

// Lists the reset and payment dates of a standard note without pricing it. The quoted margin,
// notional and last reset rate do not appear in the rows, yet they still pass through the checks
// of the terms macro, so a notional that is not positive stops the table as it would stop a price.
QVMOD_API bool FRNStandardDateTable(int32_t model, double valuationDate, double settlementDate, double effectiveDate,
                                    double maturityDate, int32_t resetFrequency, double quotedMargin, double notional,
                                    double lastResetRate, bond::RatePtr forecastRate, int32_t businessDayConvention,
                                    bond::HolidaysPtr holidays, TRowBuffer* rows, int32_t* rowCount, char* errorText)
{
    return GuardedExport(errorText, [&] {
        // The output arguments are checked before the engine is built, so a problem with them is
        // reported ahead of one in the terms; the price exports work in the opposite order.
        CheckRowOutput(rows, rowCount, kModuleSource);
        // The false marks an engine wanted for its schedule alone, as in the other exports that
        // return just dates and flags. The forecast curve also stands in the discount field
        // because the macro needs a value there and this export takes no discount curve.
        const CFRNEngine engine(QV_STANDARD_TERMS(forecastRate, kScheduleBasis), false);
        // The row type has to be named here because the buffer argument has the same type for
        // every table. The lambda turns one coupon of the engine into one row.
        WriteRows<TFRNStandardDateRow>(engine.Coupons(), rows, rowCount,
                                       [](const TFRNCouponDates& c, TFRNStandardDateRow& row) {
                                           // Date1 holds the reset and Date2 the payment; the
                                           // field names do not show this, so swapping the two
                                           // lines would compile and silently exchange the
                                           // columns.
                                           row.Date1 = c.ResetDate;
                                           row.Date2 = c.PaymentDate;
                                           row.Required = c.Required;
                                       });
    });
}

// Lists the payments of a standard note with their rates and amounts. It takes no discount margin
// or discount curve, since the columns hold undiscounted flows.
QVMOD_API bool FRNStandardCouponTable(int32_t model, double valuationDate, double settlementDate, double effectiveDate,
                                      double maturityDate, int32_t resetFrequency, double quotedMargin, double notional,
                                      double lastResetRate, bond::RatePtr forecastRate, int32_t accrualBasis,
                                      int32_t businessDayConvention, bond::HolidaysPtr holidays, TRowBuffer* rows,
                                      int32_t* rowCount, char* errorText)
{
    return GuardedExport(errorText, [&] {
        CheckRowOutput(rows, rowCount, kModuleSource);
        // The second argument used by the date table is left out here because the rows need
        // projected rates and amounts as well as dates. The forecast curve fills the discount
        // field too, but no price is asked of this engine.
        const CFRNEngine engine(QV_STANDARD_TERMS(forecastRate, accrualBasis));
        WriteRows<TFRNStandardCouponRow>(engine.Flows(), rows, rowCount,
                                         [](const TFRNFlow& f, TFRNStandardCouponRow& row) {
                                             row.Figures[0] = f.PaymentDate;
                                             row.Figures[1] = f.Rate;
                                             row.Figures[2] = f.Coupon;
                                             // The last column is the whole payment: a coupon of
                                             // 1.25 paid with a principal of 100 gives 101.25.
                                             // Where no principal falls due it repeats the coupon
                                             // column.
                                             row.Figures[3] = f.Coupon + f.Principal;
                                         });
    });
}

// ---- customised notes

QVMOD_API bool FRNCustomPrice(double discountMargin, QVMOD_FRN_CUSTOM_TERMS, double* priceVector, char* errorText)
{
    (void)reserved;
    // The custom terms macro refuses a missing zero curve before it reads anything else, then uses
    // that curve for both forecasting and discounting with the model fixed to FRNModel_Curve. The
    // margins pass through as given, without the 0.0001 scaling that a standard note's quoted
    // margin receives.
    return GuardedExport(errorText,
                         [&] { WritePrice(CFRNEngine(QV_CUSTOM_TERMS), true, discountMargin, priceVector); });
}

// Takes the same terms as FRNCustomPrice but starts from a clean price, so a change to the custom
// terms macro reaches both exports, and the cashflow map as well.
QVMOD_API bool FRNCustomDiscountMargin(double cleanPrice, QVMOD_FRN_CUSTOM_TERMS, double* priceVector, char* errorText)
{
    (void)reserved;
    return GuardedExport(errorText, [&] { WritePrice(CFRNEngine(QV_CUSTOM_TERMS), false, cleanPrice, priceVector); });
}

// Lists the flows of a customised note, with the accrual period of each beside its payment date.
// Interest and principal stay in separate columns, unlike the last column of
// FRNStandardCouponTable, which adds them together.
QVMOD_API bool FRNCustomCashflowMap(double discountMargin, QVMOD_FRN_CUSTOM_TERMS, TRowBuffer* rows, int32_t* rowCount,
                                    char* errorText)
{
    (void)reserved;
    // The flows are those of the note at any margin: the margin only discounts them.
    return GuardedExport(errorText, [&] {
        // The margin does not enter the rows, but it is still validated, so an infinite value or a
        // NaN is refused here rather than ignored.
        CheckFinite(discountMargin, "Discount Margin");
        CheckRowOutput(rows, rowCount, kModuleSource);
        const CFRNEngine engine(QV_CUSTOM_TERMS);
        WriteRows<TFRNCustomCashflowRow>(engine.Flows(), rows, rowCount,
                                         [](const TFRNFlow& f, TFRNCustomCashflowRow& row) {
                                             // The columns are known by position alone: payment
                                             // date, accrual start, accrual end, rate, coupon,
                                             // principal. A reader of the rows depends on this
                                             // order, and since each figure is a double the
                                             // compiler would not notice a change to it.
                                             row.Figures[0] = f.PaymentDate;
                                             row.Figures[1] = f.AccrualStart;
                                             row.Figures[2] = f.AccrualEnd;
                                             row.Figures[3] = f.Rate;
                                             row.Figures[4] = f.Coupon;
                                             row.Figures[5] = f.Principal;
                                         });
    });
}

// Lists the reset dates of a customised note together with the period each rate covers. It needs
// no curve, margin or notional, so it fills its own terms instead of using the custom terms macro,
// which would demand a zero curve.
QVMOD_API bool FRNCustomResetDates(double valuationDate, double settlementDate, double effectiveDate,
                                   double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                   int32_t resetFrequency, int32_t paymentFrequency, int32_t resetBusinessDayConvention,
                                   int32_t paymentBusinessDayConvention, int32_t resetOffset,
                                   bond::HolidaysPtr holidays, int32_t resetCycle, TRowBuffer* rows, int32_t* rowCount,
                                   char* errorText)
{
    return GuardedExport(errorText, [&] {
        CheckRowOutput(rows, rowCount, kModuleSource);
        TFRNTerms t;
        // The macro reads this function's parameters by their names, so renaming one of them
        // breaks the build. It also validates resetCycle: 1 sets BuildForward to true, 0 sets it
        // to false, and anything else throws.
        QV_FILL_NOTE_SCHEDULE(t);
        t.PaymentFrequency = paymentFrequency;
        t.ResetConvention = resetBusinessDayConvention;
        t.PaymentConvention = paymentBusinessDayConvention;
        t.ResetOffset = resetOffset;
        // The engine is built for dates alone, as no rate source has been set in these terms; the
        // rows below must therefore keep to dates and the Required flag.
        const CFRNEngine engine(t, false);
        WriteRows<TFRNCustomResetDateRow>(engine.Resets(), rows, rowCount,
                                          [](const TFRNReset& r, TFRNCustomResetDateRow& row) {
                                              row.Dates[0] = r.ResetDate;
                                              row.Dates[1] = r.RateStart;
                                              row.Dates[2] = r.RateEnd;
                                              row.Required = r.Required;
                                          });
    });
}

// Lists where each coupon's accrual starts and when it is paid. Both frequencies are taken, but no
// reset offset and no separate reset convention, because no reset date is returned.
QVMOD_API bool FRNCustomCouponDates(double valuationDate, double settlementDate, double effectiveDate,
                                    double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                    int32_t resetFrequency, int32_t paymentFrequency,
                                    int32_t paymentBusinessDayConvention, bond::HolidaysPtr holidays,
                                    int32_t resetCycle, TRowBuffer* rows, int32_t* rowCount, char* errorText)
{
    return GuardedExport(errorText, [&] {
        CheckRowOutput(rows, rowCount, kModuleSource);
        TFRNTerms t;
        QV_FILL_NOTE_SCHEDULE(t);
        t.PaymentFrequency = paymentFrequency;
        // The single convention received serves both fields, which gives the reset side of the
        // schedule a defined rule even though its dates are not written out.
        t.ResetConvention = t.PaymentConvention = paymentBusinessDayConvention;
        const CFRNEngine engine(t, false);
        WriteRows<TFRNCustomCouponDateRow>(engine.Coupons(), rows, rowCount,
                                           [](const TFRNCouponDates& c, TFRNCustomCouponDateRow& row) {
                                               // The first column is the start of accrual and the
                                               // second the payment date; the end of the accrual
                                               // period is not passed on.
                                               row.Dates[0] = c.AccrualStart;
                                               row.Dates[1] = c.PaymentDate;
                                           });
    });
}

// Returns the resets with their rates, where FRNCustomResetDates gives dates and a flag. That is
// why it also takes the reset margin, past rates, zero curve and day counts.
QVMOD_API bool FRNCustomResetMap(double valuationDate, double settlementDate, double effectiveDate,
                                 double firstCouponDate, double penultimateCouponDate, double maturityDate,
                                 int32_t resetFrequency, bond::RatePtr resetMargin, bond::RatePtr pastResetRates,
                                 bond::RatePtr zeroCurve, int32_t resetBasis, int32_t accrualBasis, int32_t yieldBasis,
                                 int32_t businessDayConvention, int32_t resetOffset, bond::HolidaysPtr holidays,
                                 int32_t resetCycle, TRowBuffer* rows, int32_t* rowCount, char* errorText)
{
    return GuardedExport(errorText, [&] {
        CheckRowOutput(rows, rowCount, kModuleSource);
        // The resets of a note paying at its reset frequency.
        TFRNTerms t;
        QV_FILL_NOTE_SCHEDULE(t);
        // No payment frequency is taken, so the reset frequency is used twice: a value of 4 sets
        // both fields to 4.
        t.PaymentFrequency = resetFrequency;
        t.ResetConvention = t.PaymentConvention = businessDayConvention;
        t.ResetOffset = resetOffset;
        t.ResetMargin = resetMargin;
        // No notional is taken either, so a constant 100 fills the field. The rows hold dates and
        // a rate, not amounts, so this figure is not itself reported.
        t.Notional = Flat(100.0);
        t.PastResetRates = pastResetRates;
        t.ForecastCurve = t.DiscountCurve = zeroCurve;
        t.ResetBasis = resetBasis;
        // One day count serves both accrual and coupon here, whereas the full custom terms take
        // the two separately.
        t.AccrualBasis = t.CouponBasis = accrualBasis;
        t.YieldBasis = yieldBasis;
        // The schedule-only argument must stay out of this call, because the fourth column below
        // reads the rate of each reset.
        const CFRNEngine engine(t);
        WriteRows<TFRNCustomResetRow>(engine.Resets(), rows, rowCount, [](const TFRNReset& r, TFRNCustomResetRow& row) {
            // The first three columns follow the order of FRNCustomResetDates, and the rate comes
            // fourth. The Required flag is not carried over.
            row.Figures[0] = r.ResetDate;
            row.Figures[1] = r.RateStart;
            row.Figures[2] = r.RateEnd;
            row.Figures[3] = r.Rate;
        });
    });
}
