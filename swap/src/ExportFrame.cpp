// The export frame's helpers.
#include "ExportFrame.h"

#include <cmath>
#include <string>

#include <tovic/TamberDate.h>

namespace belmund
{

// Guard on the two dates of a leg: it returns silently when they are in order and throws
// CInvalidParameterError otherwise. Equal days pass, so settling on the maturity date itself is
// accepted.
void CheckSettlementNotAfterMaturity(double settlementDate, double maturityDate)
{
    // Both sides go through WholeDay, so the comparison is between days and not between raw
    // serials.
    if (WholeDay(settlementDate) > WholeDay(maturityDate))
        throw CInvalidParameterError("Error - The Settlement Date is after the Maturity Date", kSourceExportFrame);
}

// The name is placed after "Error - the " in the message, so pass a noun phrase and never null.
void CheckBusinessDayCount(int32_t days, const char* name)
{
    // The limit itself is allowed either way: -3652058 and 3652058 pass, 3652059 throws.
    if (days < -kMaxBusinessDayCount || days > kMaxBusinessDayCount)
        throw CInvalidParameterError(std::string("Error - the ") + name + " reaches beyond the calendar",
                                     kSourceExportFrame);
}

void CheckInterestPaymentFrequency(int32_t swapFrequencyCode)
{
    // 8 is the term code. Every other value passes here, codes outside the table included, so this
    // is no check of the code's range.
    if (swapFrequencyCode == 8)
        throw CInvalidParameterError("Error - a term Payment Frequency has no coupon periods", kSourceExportFrame);
}

// Covers all thirteen doubles of the record; a field added to it needs its own line here.
void CheckFiniteResult(const BondPriceResult& r)
{
    CheckFinite(r.CleanAmount, "Clean Amount");
    CheckFinite(r.CleanPrice, "Clean Price");
    CheckFinite(r.DirtyAmount, "Dirty Amount");
    CheckFinite(r.DirtyPrice, "Dirty Price");
    CheckFinite(r.AccruedAmount, "Accrued Amount");
    CheckFinite(r.AccruedInterest, "Accrued Interest");
    CheckFinite(r.Yield, "Yield");
    CheckFinite(r.FirstDerivative, "First Derivative");
    CheckFinite(r.SecondDerivative, "Second Derivative");
    CheckFinite(r.MacaulayDuration, "Macaulay Duration");
    CheckFinite(r.ModifiedDuration, "Modified Duration");
    CheckFinite(r.Convexity, "Convexity");
    CheckFinite(r.PVBP, "PVBP");
}

// The recorded figures are read through their pointers at the time of the call, so they must be
// written before it.
void CheckFinitePrice(const BondPriceResult& result, std::initializer_list<TRecordedFigure> recorded)
{
    CheckFiniteResult(result);
    // A null Value marks a figure to skip; it is not an error.
    for (const TRecordedFigure& figure : recorded)
        if (figure.Value)
            CheckFinite(*figure.Value, figure.Name);
}

namespace
{

// Shared by the CheckRowFigures overloads below. NaN and both infinities throw, with the column
// and row number in the message.
void CheckCell(double value, const char* column, int32_t number)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError(std::string("Error - the ") + column + " of row " + std::to_string(number) +
                                         " is not a finite number",
                                     kSourceExportFrame);
}

}  // namespace

// The row's type selects the overload. PeriodNumber is an integer and cannot be non-finite, so it
// is left out.
void CheckRowFigures(const TLegCashflowRow& row, int32_t number)
{
    CheckCell(row.AccrualStart, "Accrual Start", number);
    CheckCell(row.PaymentDate, "Payment Date", number);
    CheckCell(row.RateUsed, "Rate Used", number);
    CheckCell(row.FaceValue, "Face Value", number);
    CheckCell(row.CouponAmount, "Coupon Amount", number);
    CheckCell(row.CashFlow, "Cash Flow", number);
    CheckCell(row.PresentValue, "Present Value", number);
}

void CheckRowFigures(const TCouponDateRow& row, int32_t number)
{
    CheckCell(row.AccrualStart, "Accrual Start", number);
    CheckCell(row.AccrualEnd, "Accrual End", number);
}

// Fixed is a bool and needs no check.
void CheckRowFigures(const TResetDateRow& row, int32_t number)
{
    CheckCell(row.ResetDate, "Reset Date", number);
    CheckCell(row.RateStartDate, "Rate Start Date", number);
    CheckCell(row.RateEndDate, "Rate End Date", number);
}

// The number comes from the caller, as PeriodNumber is ambiguous here: the notional-exchange row
// and the first period both carry 1.
void CheckRowFigures(const TSwapMapRow& row, int32_t number)
{
    CheckCell(row.PeriodStartDate, "Period Start Date", number);
    CheckCell(row.PaymentDate, "Payment Date", number);
    CheckCell(row.RateUsed, "Rate Used", number);
    CheckCell(row.FaceValue, "Face Value", number);
    CheckCell(row.CouponAmount, "Coupon Amount", number);
    CheckCell(row.FxRate, "FX Rate", number);
    CheckCell(row.CashFlow, "Cash Flow", number);
    CheckCell(row.PresentValue, "Present Value", number);
}

void CheckRowFigures(const TCommodityCashflowRow& row, int32_t number)
{
    CheckCell(row.PaymentDate, "Payment Date", number);
    CheckCell(row.PeriodEndDate, "Period End Date", number);
    CheckCell(row.Price, "Price", number);
    CheckCell(row.Quantity, "Quantity", number);
    CheckCell(row.Amount, "Amount", number);
    CheckCell(row.PaymentDiscountFactor, "Discount Factor", number);
    CheckCell(row.PresentValue, "Present Value", number);
}

// This row has no number of its own, so the argument alone locates it; maturity, days and status
// are integers.
void CheckRowFigures(const ZeroCurvePoint& row, int32_t number)
{
    CheckCell(row.rate, "Zero Rate", number);
    CheckCell(row.discountFactor, "Discount Factor", number);
    CheckCell(row.years, "Years", number);
}

}  // namespace belmund
