// The export frame's helpers.
#include "ExportFrame.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include <tovic/TamberDate.h>

namespace belmund
{

void CopyBoundedText(char* dest, std::ptrdiff_t destSize, const char* text) noexcept
{
    if (dest == nullptr || destSize <= 0)
        return;
    if (text == nullptr)
        text = "";
    const std::size_t room = static_cast<std::size_t>(destSize) - 1;
    std::size_t length = 0;
    while (length < room && text[length] != '\0')
        ++length;
    std::memmove(dest, text, length);
    dest[length] = '\0';
}

void WriteErrorText(char* errorText, const char* message) noexcept
{
    CopyBoundedText(errorText, kBelmundErrorTextSize, message);
}

void CheckRowOutput(const TRowBuffer* buffer, const int32_t* count)
{
    if (buffer == nullptr)
        throw CInvalidParameterError("Error - no row buffer was supplied for the results",
                                     kSourceExportFrame);
    if (count == nullptr)
        throw CInvalidParameterError("Error - no row count was supplied for the results",
                                     kSourceExportFrame);
    if (buffer->Capacity > 0 && buffer->Rows == nullptr)
        throw CInvalidParameterError("Error - the row buffer has a capacity but no rows",
                                     kSourceExportFrame);
}

void CheckDate(double serial, const char* name)
{
    // A serial that compares with nothing fails the test too.
    if (!(serial >= CTamberDate::MinSerial && serial < CTamberDate::MaxSerial + 1.0))
        throw CInvalidParameterError(std::string("Error - the ") + name + " is not a date in years 1 to 9999",
                                     kSourceExportFrame);
}

void CheckOptionalDate(double serial, const char* name)
{
    if (serial != 0.0)
        CheckDate(serial, name);
}

void CheckLegDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                   double penultimateCouponDate, double maturityDate)
{
    CheckDate(valueDate, "Value Date");
    CheckDate(settlementDate, "Settlement Date");
    CheckDate(effectiveDate, "Effective Date");
    CheckOptionalDate(firstCouponDate, "First Coupon Date");
    CheckOptionalDate(penultimateCouponDate, "Penultimate Coupon Date");
    CheckDate(maturityDate, "Maturity Date");
}

void CheckBusinessDayCount(int32_t days, const char* name)
{
    if (days < -kMaxBusinessDayCount || days > kMaxBusinessDayCount)
        throw CInvalidParameterError(std::string("Error - the ") + name + " reaches beyond the calendar",
                                     kSourceExportFrame);
}

void CheckInterestPaymentFrequency(int32_t swapFrequencyCode)
{
    if (swapFrequencyCode == 8)
        throw CInvalidParameterError("Error - a term Payment Frequency has no coupon periods", kSourceExportFrame);
}

void CheckFinite(double value, const char* name)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError(std::string("Error - the ") + name + " is not a finite number",
                                     kSourceExportFrame);
}

namespace
{

// One figure and the name its message gives it.
struct TNamedFigure
{
    double Value;
    const char* Name;
};

void CheckFigures(std::initializer_list<TNamedFigure> figures)
{
    for (const TNamedFigure& figure : figures)
        CheckFinite(figure.Value, figure.Name);
}

// The figures of one row, each named by its column and the row number.
void CheckCells(int32_t number, std::initializer_list<TNamedFigure> cells)
{
    for (const TNamedFigure& cell : cells)
        if (!std::isfinite(cell.Value))
            throw CInvalidParameterError(std::string("Error - the ") + cell.Name + " of row " +
                                             std::to_string(number) + " is not a finite number",
                                         kSourceExportFrame);
}

}  // namespace

void CheckFiniteResult(const BondPriceResult& r)
{
    CheckFigures({{r.CleanAmount, "Clean Amount"},
                  {r.CleanPrice, "Clean Price"},
                  {r.DirtyAmount, "Dirty Amount"},
                  {r.DirtyPrice, "Dirty Price"},
                  {r.AccruedAmount, "Accrued Amount"},
                  {r.AccruedInterest, "Accrued Interest"},
                  {r.Yield, "Yield"},
                  {r.FirstDerivative, "First Derivative"},
                  {r.SecondDerivative, "Second Derivative"},
                  {r.MacaulayDuration, "Macaulay Duration"},
                  {r.ModifiedDuration, "Modified Duration"},
                  {r.Convexity, "Convexity"},
                  {r.PVBP, "PVBP"}});
}

void CheckFinitePrice(const BondPriceResult& result, std::initializer_list<TRecordedFigure> recorded)
{
    CheckFiniteResult(result);
    for (const TRecordedFigure& figure : recorded)
        if (figure.Value)
            CheckFinite(*figure.Value, figure.Name);
}

void CheckRowFigures(const TLegCashflowRow& row, int32_t number)
{
    CheckCells(number, {{row.AccrualStart, "Accrual Start"},
                        {row.PaymentDate, "Payment Date"},
                        {row.RateUsed, "Rate Used"},
                        {row.FaceValue, "Face Value"},
                        {row.CouponAmount, "Coupon Amount"},
                        {row.CashFlow, "Cash Flow"},
                        {row.PresentValue, "Present Value"}});
}

void CheckRowFigures(const TCouponDateRow& row, int32_t number)
{
    CheckCells(number, {{row.AccrualStart, "Accrual Start"}, {row.AccrualEnd, "Accrual End"}});
}

void CheckRowFigures(const TResetDateRow& row, int32_t number)
{
    CheckCells(number, {{row.ResetDate, "Reset Date"},
                        {row.RateStartDate, "Rate Start Date"},
                        {row.RateEndDate, "Rate End Date"}});
}

void CheckRowFigures(const TSwapMapRow& row, int32_t number)
{
    CheckCells(number, {{row.PeriodStartDate, "Period Start Date"},
                        {row.PaymentDate, "Payment Date"},
                        {row.RateUsed, "Rate Used"},
                        {row.FaceValue, "Face Value"},
                        {row.CouponAmount, "Coupon Amount"},
                        {row.FxRate, "FX Rate"},
                        {row.CashFlow, "Cash Flow"},
                        {row.PresentValue, "Present Value"}});
}

void CheckRowFigures(const TCommodityCashflowRow& row, int32_t number)
{
    CheckCells(number, {{row.PaymentDate, "Payment Date"},
                        {row.PeriodEndDate, "Period End Date"},
                        {row.Price, "Price"},
                        {row.Quantity, "Quantity"},
                        {row.Amount, "Amount"},
                        {row.PaymentDiscountFactor, "Discount Factor"},
                        {row.PresentValue, "Present Value"}});
}

void CheckRowFigures(const ZeroCurvePoint& row, int32_t number)
{
    CheckCells(number, {{row.rate, "Zero Rate"}, {row.discountFactor, "Discount Factor"}, {row.years, "Years"}});
}

}  // namespace belmund
