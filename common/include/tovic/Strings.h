// The library's standard message texts. Messages shown for a rejected input begin
// "Error - ".
#pragma once

inline constexpr char STR_Unknown[] = "Error - an unknown error has occurred";
inline constexpr char STR_OutOfMemory[] = "Error - out of memory";
inline constexpr char STR_NotInCollection[] = "Error - the requested item is not in the collection";
inline constexpr char STR_CollectionEmpty[] = "Error - the collection is empty";
inline constexpr char STR_InvalidIndex[] = "Error - the index is out of range";
inline constexpr char STR_PointerConversionFailure[] = "Error - an object could not be converted to the required type";
inline constexpr char STR_UnsupportedInterfaceError[] = "Error - the object does not support a required interface";
inline constexpr char STR_NullPointer[] = "Error - a required object was not supplied";
inline constexpr char STR_InvalidParameter[] = "Error - an invalid parameter was supplied";
inline constexpr char STR_FailedToConverge[] = "Error - the numerical solution failed to converge";
inline constexpr char STR_InvalidDate[] = "Error - an invalid date was supplied";
inline constexpr char STR_InvalidResultID[] = "Error - an invalid result ID was requested";
inline constexpr char STR_InvalidAccrualBasis[] = "Error - the Accrual Basis must be between 1 and 13, inclusive";
inline constexpr char STR_InvalidMMDaysBasis[] = "Error - the Accrual Convention must be 1 (Actual/360), 2 (Actual/365) or 3 (30/360)";
inline constexpr char STR_InvalidFRNFrequency[] = "Error - the Frequency must be between 1 and 6, inclusive";
inline constexpr char STR_InvalidResetCycle[] = "Error - the Reset Cycle must be either 1 or 2";
inline constexpr char STR_InvalidNotionalFlag[] = "Error - the Notional Flag must be either 1 or 2";
inline constexpr char STR_InvalidInterpolationMethod[] = "Error - the Interpolation Method must be either 1 or 2";
inline constexpr char STR_UnknownExerciseStyle[] = "Error - an unknown exercise style was supplied";
inline constexpr char STR_StepsLessThanOne[] = "Error - the number of Steps must be at least 1";
inline constexpr char STR_NegativeVolatilityError[] = "Error - the Volatility must be greater than zero";
inline constexpr char STR_NegativeStrikeError[] = "Error - the Strike must be greater than zero";
inline constexpr char STR_NegativeForwardError[] =
    "Error - the forward rate of a period must be greater than zero: check the ResetCurve and the PastRates";
inline constexpr char STR_NegativeFixedRate[] = "Error - the Fixed Rate must be greater than zero";
inline constexpr char STR_CantCalculateISAfterExpiry[] = "Error - the implied spot cannot be calculated on or after the expiry date";
inline constexpr char STR_CantCalculateIVAfterExpiry[] = "Error - the implied volatility cannot be calculated on or after the expiry date";
inline constexpr char STR_CantCalculateIXAfterExpiry[] = "Error - the implied strike cannot be calculated on or after the expiry date";
inline constexpr char STR_ImpossibleISOptionValue[] = "Error - no spot value gives the supplied option value";
inline constexpr char STR_ImpossibleIVOptionValue[] = "Error - no volatility gives the supplied option value";
inline constexpr char STR_ImpossibleIXOptionValue[] = "Error - no strike gives the supplied option value";
inline constexpr char STR_InvalidLeapYearConvention[] = "Error - the leap year convention is not supported";
inline constexpr char STR_InvalidFrequency[] = "Error - the frequency code is not recognised";
inline constexpr char STR_InvalidSwapFrequency[] = "Error - The Frequency must be between 1 and 8, inclusive";
inline constexpr char STR_InvalidBusinessDayConvention[] = "Error - the business day convention must be between 1 and 8, inclusive";
inline constexpr char STR_NoBusinessDays[] = "Error - no day of the week is a business day, so no business day can be found";
inline constexpr char STR_DateOutOfRange[] = "Error - the date is outside the supported range (years 1 to 9999)";
inline constexpr char STR_InvalidMonth[] = "Error - the month must be between 1 and 12";
inline constexpr char STR_UnknownModule[] = "Error - the module title is not recognised";
