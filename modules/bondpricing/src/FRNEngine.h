#pragma once
// One floating-rate-note engine for the standard and the customised notes: the terms are
// checked, the framework's CFRN is made with its rate sets, coupons and face values and
// valued by the framework's FRN iterative calculator; the figures and table rows the
// exports write are read from it. Amounts are in the money of the notional; prices per
// 100 of the face value in force at settlement; margins in basis points.
#include <algorithm>
#include <cstdint>
#include <vector>
#include <tovic/RowBuffer.h>
#include "framework/PriceRecords.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FRNCalculators.h"
#include "Checks.h"
#include "qvmod/BondPricingExports.h"

namespace qvbond {

// The valuation models of a note (the Model of the standard notes; the customised ones
// value on their zero curve).
enum EFRNModel : int32_t {
    FRNModel_Curve = 1, // every flow discounted on the discount curve shifted by the margin
    FRNModel_Iterative = 2 // each period discounted at its own rate plus the margin
};

// Everything a note is made of, in the module's codes.
struct TFRNTerms {
    int32_t Model = FRNModel_Curve;
    double ValueDate = 0.0;
    double SettlementDate = 0.0;
    double EffectiveDate = 0.0;
    double FirstCouponDate = 0.0; // 0: none
    double PenultimateCouponDate = 0.0; // 0: none
    double MaturityDate = 0.0;
    int32_t ResetFrequency = 0; // frequency codes 1 to 6
    int32_t PaymentFrequency = 0;
    qvmod::bond::RatePtr ResetMargin; // added to each rate set (fractions)
    qvmod::bond::RatePtr CouponMargin; // added to each coupon's rate
    qvmod::bond::RatePtr Notional; // face value by date
    bool RepayNotionalChanges = true; // a fall of the notional is repaid when it happens
    qvmod::bond::RatePtr PastResetRates; // the rates of resets on or before the value date
    qvmod::bond::RatePtr ForecastCurve; // projects the later resets
    qvmod::bond::RatePtr DiscountCurve;
    int32_t ResetBasis = 0; // 0-based day counts
    int32_t AccrualBasis = 0;
    int32_t CouponBasis = 0;
    int32_t YieldBasis = 0;
    int32_t ResetConvention = 1; // business-day codes: the rate periods' dates
    int32_t PaymentConvention = 1; // the coupon dates
    int32_t ResetOffset = 0; // business days from a rate's start back to its reset
    qvmod::bond::HolidaysPtr Holidays;
    int32_t ExCouponType = 1; // the generic bonds' ex-dividend codes (1 none)
    int32_t ExCouponDays = 0;
    bool BuildForward = false; // the schedule from the effective date forward
};

// A cash flow the holder receives after settlement.
struct TFRNFlow {
    double PaymentDate;
    double AccrualStart; // the dated date for a first stub's coupon
    double AccrualEnd; // the date the flow is discounted from
    double Rate; // the coupon's rate, margins included
    double Coupon; // 0 when the seller keeps it (ex-coupon)
    double Principal;
};

// A rate fixing of the coupons still to be paid.
struct TFRNReset {
    double ResetDate;
    double RateStart;
    double RateEnd;
    double Rate; // past or forecast, the reset margin included
    bool Required; // fixed on or before the value date: a past rate
};

// A coupon still to be paid.
struct TFRNCouponDates {
    double AccrualStart;
    double PaymentDate;
    double ResetDate; // of its first rate set (its accrual start when it has none)
    bool Required; // that rate set is fixed on or before the value date
};

class CFRNEngine {
public:
    // Checks the terms (each refusal names what is wrong) and builds the note and its
    // deal map. withCurves false: a schedule only (the date tables), no rates asked for.
    CFRNEngine(const TFRNTerms& terms, bool withCurves = true);

    // The note's figures at settlement for a discount margin (basis points), or the
    // margin that gives a clean price (per 100): per-100 and amount figures, the margin
    // in basis points in Yield, derivatives per 100 by the margin as a fraction, PVBP in
    // money. A margin that no price reaches, or a solve that does not converge, is
    // refused.
    BondPriceResult FromMargin(double marginBasisPoints);
    BondPriceResult FromCleanPrice(double cleanPrice);

    std::vector<TFRNFlow> Flows() const;
    std::vector<TFRNReset> Resets() const;
    std::vector<TFRNCouponDates> Coupons() const;

private:
    // What the dirty amount discounts, the same at every margin: a price with its
    // derivatives, and a margin solve, work it out once.
    CFRNIterativeCalculator::TNoteFlows NoteFlows() const;
    double DirtyAmount(const CFRNIterativeCalculator::TNoteFlows& flows, double margin) const;
    BondPriceResult Figures(const CFRNIterativeCalculator::TNoteFlows& flows, double margin, double dirtyAmount) const;
    double ListingStart() const;

    TFRNTerms m_Terms;
    FRNPtr m_Note;
    boost::shared_ptr<CFRNIterativeCalculator> m_Calculator;
    CTamberDate m_Value;
    CTamberDate m_Settlement;
    double m_Face = 0.0;
};

// The first rows->Capacity items (none for a capacity of 0 or less) into the caller's
// rows through the shared row writer, numbered from 1 and filled by put(item, row). Each
// table export checks its storage (CheckRowOutput) before building its note.
template <class Row, class Item, class Put>
void WriteRows(const std::vector<Item>& items, TRowBuffer* rows, int32_t* rowCount, Put&& put)
{
    CRowWriter<Row> writer(rows, rowCount, kModuleSource);
    for (const Item& item : items) {
        Row row {};
        row.Row = writer.Count() + 1;
        put(item, row);
        if (!writer.Append(row))
            break;
    }
}

} // namespace qvbond
