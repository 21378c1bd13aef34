// CZeroCurve: a zero-coupon curve of rows (day index from the base date, zero rate,
// discount factor), and its row CZeroCurveRow.
//
// Conventions (see common/RATES.md):
// - Rates are annually compounded actual/365 zero rates from the base date:
//     DF = (1 + r)^(-d/365),  r = DF^(-365/d) - 1,  d = day index.
//   A row given with only one of the two gets the other from these formulas.
// - A date's day index is trunc(date) - trunc(base date), as the rows' are.
// - Between the first and the last row the interpolation method reads rates, or
//   discount factors when the InterpolateDiscountFactors switch is on (the rate is then the one
//   implied by the interpolated factor). A row's own date answers the row's values.
// - Before the first and after the last row the start and end extrapolations read
//   rates whatever the switch (flat discount factors would mean zero forward rates).
//   A new curve has no extrapolation: a date outside its rows throws CZeroCurveError
//   until the caller sets them.
// - The discount factor at the base date is 1 unless a row there says otherwise.
// - ShiftCurve(x) adds x basis points to every rate; each factor moves with its rate:
//     DF' = DF * ((1 + r) / (1 + r + x/10000))^(d/365).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "tovic/Export.h"
#include "tovic/Interpolation.h"
#include "tovic/Rate.h"
#include "tovic/TamberDate.h"

// A zero rate is annually compounded: it must clear the rate floor of one period a year
// (IsAboveRateFloor), above -100%. These throw CZeroCurveError with the curve's own
// texts, for a row's rate and for a rate a shift has moved; the readers give a single
// zero rate the same test.
TOVIC_API void CheckZeroCurveRate(double rate);
TOVIC_API void CheckZeroCurveShiftedRate(double rate);

class TOVIC_API CZeroCurveRow {
public:
    // A row with both figures.
    CZeroCurveRow(int32_t dayIndex, double rate, double discountFactor);
    // A row with one figure: the rate when isRate is true, else the discount factor.
    CZeroCurveRow(int32_t dayIndex, double value, bool isRate);

    int32_t GetDayIndex() const { return m_dayIndex; }
    double GetRate() const { return m_rate; }
    double GetDiscountFactor() const { return m_discountFactor; }
    bool HasRate() const { return m_hasRate; }
    bool HasDiscountFactor() const { return m_hasDiscountFactor; }

private:
    friend class CZeroCurve;
    int32_t m_dayIndex;
    double m_rate;
    double m_discountFactor;
    bool m_hasRate;
    bool m_hasDiscountFactor;
};

class TOVIC_API CZeroCurve : public IRate {
public:
    // Linear interpolation, no extrapolation; the InterpolateDiscountFactors switch off
    // (rates interpolated). A curve reads no setting: whoever builds one for a user sets
    // the switch from the user's setting (GetInterpolateRates).
    explicit CZeroCurve(const CTamberDate& baseDate);
    CZeroCurve(const CTamberDate& baseDate,
               const boost::shared_ptr<IInterpolationMethod>& interpolation);
    // Copy of `source` with every rate moved by the basis points.
    CZeroCurve(const CZeroCurve& source, double basisPoints);
    CZeroCurve(const boost::shared_ptr<CZeroCurve>& source, double basisPoints);

    // Appends a row; the curve keeps its own copy, completed with the missing figure.
    // Throws CZeroCurveError for a day index not after the last row's, a figure that is
    // not finite, a discount factor <= 0, a rate <= -100%, or a discount-factor-only row
    // at day index 0 (no rate can be derived there).
    void Add(const CZeroCurveRow& row);
    // Takes ownership of a heap row (deleted here, also when Add throws); null throws
    // CInvalidParameterError.
    void Add(CZeroCurveRow* row);
    void Add(const boost::shared_ptr<CZeroCurveRow>& row);

    using IRate::ForwardRate;

    // Zero rate to the date (annual, actual/365). CZeroCurveError on an empty curve or a
    // date outside the rows without an extrapolation.
    double Rate(const CTamberDate& date) const override;
    double Rate(const CTamberDate& date, const boost::shared_ptr<IPeriodFrequency>& frequency,
                const boost::shared_ptr<IDaysBasis>& basis) const override;
    // From the base date.
    double DiscountFactor(const CTamberDate& date) const override;
    // DF(to) / DF(from).
    double DiscountFactor(const CTamberDate& from, const CTamberDate& to) const override;
    boost::shared_ptr<IRate> Shift(double basisPoints) const override;
    void ShiftCurve(double basisPoints) override;

    // By day index from the base date (same rules as the date forms).
    double RateAtDay(int32_t dayIndex) const;
    double DiscountFactorAtDay(int32_t dayIndex) const;

    // Rows, shifted. CZeroCurveError on an empty curve; Next throws when no row lies
    // after the date.
    int32_t Count() const { return static_cast<int32_t>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    CZeroCurveRow GetRow(int32_t index) const;  // CInvalidIndexError out of range
    CZeroCurveRow First() const;
    CZeroCurveRow Last() const;
    CZeroCurveRow Next(const CTamberDate& date) const;  // first row after the date
    CTamberDate GetBaseDate() const { return m_baseDate; }
    int32_t DayIndex(const CTamberDate& date) const;  // trunc(date) - trunc(base)

    // The setters refuse a null method with CInvalidParameterError.
    void SetInterpolation(const boost::shared_ptr<IInterpolationMethod>& method);
    void SetStartExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method);
    void SetEndExtrapolation(const boost::shared_ptr<IInterpolationMethod>& method);
    boost::shared_ptr<IInterpolationMethod> GetInterpolation() const { return m_interpolation; }
    boost::shared_ptr<IInterpolationMethod> GetStartExtrapolation() const { return m_start; }
    boost::shared_ptr<IInterpolationMethod> GetEndExtrapolation() const { return m_end; }

    // The switch the front-ends set: true interpolates discount factors, false rates.
    // Setting it forgets the remembered discount factors.
    void SetInterpolateDiscountFactors(bool value);
    bool GetInterpolateDiscountFactors() const { return m_interpolateDiscountFactors; }
    double GetShift() const { return m_shift; }

private:
    // The source's rows as added, its methods and switches, with no shifted rows yet and
    // nothing remembered: what a shifted copy starts from before Reprice.
    struct TInputOnly {};
    CZeroCurve(const CZeroCurve& source, TInputOnly);
    void Reprice();  // rebuilds m_rows, m_rates, m_dfs from m_input and m_shift
    double Evaluate(int32_t dayIndex, bool wantRate) const;
    // A row's factor moved by the shift to its rate; whether it is surely finite.
    static double ShiftedFactor(const CZeroCurveRow& input, double shiftedRate);
    static bool ShiftedFactorIsFinite(const CZeroCurveRow& input, double shiftedRate);
    void FillFactors();                 // works out the factors left to their readers
    double RowFactor(size_t i) const;   // row i's factor, shifted
    CZeroCurveRow Row(size_t i) const;  // row i, shifted

    CTamberDate m_baseDate;
    std::vector<CZeroCurveRow> m_input;  // completed rows as added
    std::vector<CZeroCurveRow> m_rows;   // with the shift
    std::vector<double> m_x;             // day indices as doubles
    std::vector<double> m_rates;
    std::vector<double> m_dfs;  // empty while m_lazyFactors
    double m_shift;  // basis points
    boost::shared_ptr<IInterpolationMethod> m_interpolation;
    boost::shared_ptr<IInterpolationMethod> m_start;
    boost::shared_ptr<IInterpolationMethod> m_end;
    // True when m_interpolation is exactly the linear method: Evaluate then reads the
    // segment it has already found instead of a second search behind a virtual call.
    bool m_linear;
    int32_t m_baseWhole;  // trunc(base date), checked once at construction

    bool m_interpolateDiscountFactors;

    // Discount factors already worked out, by day index. A leg asks for the same day
    // several times (a period's end is the next period's start and its payment date),
    // and each answer costs a search and a power. The answer depends on the rows, the
    // methods and the switch only, and changing any of them forgets everything. The
    // remembering makes even the const reads write to the curve: a curve belongs to one
    // thread, and a copy (a shifted curve) remembers on its own.
    struct TDiscountMemo {
        int32_t Day;
        uint32_t Tag;  // the epoch it was worked out in
        double Value;
    };
    static const size_t kDiscountMemoSize = 512;
    mutable std::array<TDiscountMemo, kDiscountMemoSize> m_discountMemo;
    uint32_t m_memoEpoch;  // from 1; forgetting moves it on, so no slot need be cleared
    void ForgetDiscountFactors();
    double MemoDiscountFactor(int32_t dayIndex) const;
    double RememberDiscountFactor(int32_t dayIndex, size_t slot) const;

    // A shifted curve's row factors not yet worked out (m_rows' and m_dfs): each
    // reader works its own out from m_input and m_rates. Only while rates are
    // interpolated, and only when each is surely finite.
    bool m_lazyFactors;
};
