// Argument functions of the floating-rate-note, swap, cap and floor and rate-tree
// front-ends: readers of dated schedules (past reset rates, margins, notionals), the
// validators of small integer codes, and the day-count readers of the swap legs.
//
// The schedule readers take the worksheet argument and the base serial (the settlement
// or value date) and give a flat rate for one number, a step schedule for a range of
// (date, value) rows, and a flat 0.0 for a range without usable rows. Their errors and
// the validators' are CInvalidParameterError with source "FRNHelpers".
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "qv/xl/XlCall.h"
#include "tovic/Rate.h"

// Rates already fixed for past reset dates.
boost::shared_ptr<IRate> ReadPastResetRates(const XLOPER& argument, double baseDate);
// Margins entered in basis points; every value is scaled by 0.0001.
boost::shared_ptr<IRate> ReadMarginSchedule(const XLOPER& argument, double baseDate);
// Notional or face amounts: two columns (date, amount) or three (date, any number,
// amount).
boost::shared_ptr<IRate> ReadNotionalSchedule(const XLOPER& argument, double baseDate);

// Each throws CInvalidParameterError with the library's message for a code out of range.
void CheckNotionalFlag(int32_t code);         // 1 or 2
void CheckResetCycle(int32_t code);           // 1 or 2
// A schedule direction of the swaps (1 forward, 2 backward), refused naming the argument
// the user typed ("Error - the DateGen must be either 1 or 2").
void CheckDateGeneration(int32_t code, const char* argument);
void CheckAccrualBasis(int32_t code);         // 1 to 13
void CheckFRNFrequency(int32_t code);         // 1 to 6
void CheckInterpolationMethod(int32_t code);  // 1 or 2

// A worksheet day-count code as the pricing modules take it, 0-based: the code less one,
// once it is one of the codes 1 to 13; any other is refused naming the argument and the
// code as typed ("Error - the AccrualBasis code 0 is not recognised; the day count codes
// are 1 to 13").
int32_t ZeroBasedDayCount(int32_t code, const char* argument);

// Day-count codes of a leg as entered (1-based, unvalidated): one cell used for every
// part, or one cell per part in a row or a column. The argument is a value (a range
// arrives as an array); cells are read leniently and truncated toward zero.
void ReadBasisFour(const XLOPER& argument, int32_t& b1, int32_t& b2, int32_t& b3, int32_t& b4);
void ReadBasisThree(const XLOPER& argument, int32_t& b1, int32_t& b2, int32_t& b3);

// Pointer forms: a null pointer reads as a missing argument.
namespace brisklet {
const XLOPER& ArgumentOrMissing(const XLOPER* argument) noexcept;
}
inline boost::shared_ptr<IRate> ReadPastResetRates(const XLOPER* a, double b)
{
    return ReadPastResetRates(brisklet::ArgumentOrMissing(a), b);
}
inline boost::shared_ptr<IRate> ReadMarginSchedule(const XLOPER* a, double b)
{
    return ReadMarginSchedule(brisklet::ArgumentOrMissing(a), b);
}
inline boost::shared_ptr<IRate> ReadNotionalSchedule(const XLOPER* a, double b)
{
    return ReadNotionalSchedule(brisklet::ArgumentOrMissing(a), b);
}
inline void ReadBasisFour(const XLOPER* a, int32_t& b1, int32_t& b2, int32_t& b3, int32_t& b4)
{
    ReadBasisFour(brisklet::ArgumentOrMissing(a), b1, b2, b3, b4);
}
inline void ReadBasisThree(const XLOPER* a, int32_t& b1, int32_t& b2, int32_t& b3)
{
    ReadBasisThree(brisklet::ArgumentOrMissing(a), b1, b2, b3);
}
