// The arguments the floating-rate-note functions share, each its type letter, its name
// and its help (FunctionRows.h). The codes the helps list are the README's code tables and
// the module's contract (qvmod/BondPricingExports.h).
#pragma once

#include "BondArguments.h"

#define QV_FRN_DAY_COUNTS                                                                                      \
  "1 - 30/360 US  2 - 30E/360  3 - Act/360  4 - Act/365 Fixed  5 - Act/Act ISDA  6 - Act/Act ICMA  7 - Act/365L  " \
  "8 - 30E/360 ISDA  9 - Act/364  10 - NL/365  11 - 30/365  12 - NL/360  13 - Act/Act AFB"
#define QV_FRN_BUSINESS_DAYS                                                                                  \
  "1 - No adjustment  2 - Following  3 - Modified Following  4 - Preceding  5 - Modified Preceding  6 - " \
  "End-of-month Following  7 - End-of-month Modified Following  8 - End-of-month Preceding"
#define QV_FRN_FREQUENCIES "1 - Annual  2 - Semi-Annual  3 - Quarterly  4 - Monthly  5 - Weekly  6 - Daily"

// ---- standard notes: dates are values (P), read as serials or date texts -------------------

#define QV_FARG_MODEL                                                                                        \
  (J, Model,                                                                                                 \
   "1 - Every flow discounted on the discount curve shifted by the margin  2 - Iterative: each period at " \
   "its own rate plus the margin")
#define QV_FARG_DISCOUNT_MARGIN (B, DiscountMargin, "The discount margin, in basis points")
#define QV_FARG_CLEAN_PRICE (B, CleanPrice, "Clean price per 100 of the note")
#define QV_FARG_VALUATION (P, ValuationDate, "The date the curves start from")
#define QV_FARG_SETTLEMENT (P, SettlementDate, "The date the note is bought")
#define QV_FARG_EFFECTIVE (P, EffectiveDate, "The date from which the note accrues interest")
#define QV_FARG_MATURITY (P, MaturityDate, "The date on which the note repays its notional")
#define QV_FARG_RESET_FREQUENCY (J, ResetFreq, "Resets and coupons a year -  " QV_FRN_FREQUENCIES)
#define QV_FARG_QUOTED_MARGIN (B, QuotedMargin, "The margin each coupon pays over its reset rate, in basis points")
#define QV_FARG_NOTIONAL (B, NotionalAmount, "The notional (face value) of the note")
#define QV_FARG_LAST_RESET \
  (B, LastResetRate, "The rate of the last reset, for every reset on or before the valuation date")
#define QV_FARG_FORECAST \
  (R, ForecastResetRate, "The curve that projects the later resets: one rate, or a range of dates and rates")
#define QV_FARG_DISCOUNT \
  (R, DiscountRate, "The curve that discounts the note: one rate, or a range of dates and rates")
#define QV_FARG_ACCRUAL_BASIS (J, AccrualBasis, "Day count -  " QV_FRN_DAY_COUNTS)
#define QV_FARG_BUSINESS_DAYS (J, BusDayConvention, "Reset and coupon dates -  " QV_FRN_BUSINESS_DAYS)
#define QV_FARG_FLAG_PRICE QV_BARG_FLAG_PRICE
#define QV_FARG_FLAG_MARGIN                                                                                    \
  (J, OutputFlag,                                                                                              \
   "Desired output - 0 - Everything  1 - DM  2 - AI  3 - DP  4 - All Risk Statistics 5 - MacAuley Duration  6 - " \
   "Mod. Duration  7 - Convexity  8 - PVBP")
#define QV_FARG_FLAG_TABLES \
  (J, OutputFlag, "Desired output - 0 or 1 - Reset and payment dates  2 - Coupons and cash flows")

// ---- customised notes --------------------------------------------------------------------

#define QV_CARG_DATES                                                                                      \
  (R, Dates,                                                                                               \
   "4 or 6 dates -  valuation, settlement, effective, [first coupon, penultimate coupon,] maturity.  Give " \
   "the coupon dates when the first or last period is irregular")
#define QV_CARG_RESET_FREQUENCY (J, ResetFreq, "Resets a year -  " QV_FRN_FREQUENCIES)
#define QV_CARG_PAYMENT_FREQUENCY (J, PaymentFreq, "Coupons a year -  " QV_FRN_FREQUENCIES)
#define QV_CARG_RESET_MARGIN \
  (R, QuotedMarginRS, "Margin added to each reset rate, in basis points: one value, or a range of dates and margins")
#define QV_CARG_COUPON_MARGIN \
  (R, QuotedMarginCP, "Margin added to each coupon's rate, in basis points: one value, or a range of dates and margins")
#define QV_CARG_NOTIONAL (R, NotionalAmount, "The notional: one amount, or a range of dates and amounts")
#define QV_CARG_NOTIONAL_FLAG \
  (J, NotionalFlag, "1 - Each fall of the notional is repaid when it falls  2 - Only the notional at maturity is repaid")
#define QV_CARG_PAST_RATES                                                                                          \
  (R, PastResetRates,                                                                                               \
   "The rates of the resets on or before the valuation date: one rate, or a range of dates (rate starts) and rates")
#define QV_CARG_ZERO_CURVE \
  (R, ZeroCurve, "The zero curve that projects and discounts: one rate, or a range of dates and rates")
#define QV_CARG_ACCRUAL_BASIS \
  (R, AccrualBasis, "Day count, or 2 cells -  resets, coupons:  " QV_FRN_DAY_COUNTS)
#define QV_CARG_BUSINESS_DAYS \
  (R, BusDayConv, "Business days, or 2 cells -  reset periods, then coupon dates:  " QV_FRN_BUSINESS_DAYS)
#define QV_CARG_DATES_BUSINESS_DAYS \
  (R, BusDayConvention, "Business days, or 2 cells -  reset periods, then coupon dates:  " QV_FRN_BUSINESS_DAYS)
#define QV_CARG_RESET_OFFSET (J, ResetOffset, "Business days from the start of a rate's period back to its reset")
#define QV_CARG_INTERPOLATION (J, InterpMethod, "Zero curve -  1 - Interpolate rates  2 - Interpolate discount factors")
#define QV_CARG_EX_COUPON_DAYS (J, ExCpnDays, "The days or months of the ex-coupon rule")
#define QV_CARG_EX_COUPON_TYPE                                                                                    \
  (J, ExCpnType,                                                                                                 \
   "Ex-coupon date -  1 - None  2 - ExCpnDays calendar days before the coupon  3 - ExCpnDays business days "   \
   "before  4 - Day ExCpnDays of a month, the last before the coupon  5 - The same a month earlier  6 - ExCpnDays " \
   "months before")
#define QV_CARG_RESET_CYCLE \
  (J, ResetCycle, "Schedule -  1 - Forward from the effective date  2 - Backward from the maturity date")
#define QV_CARG_FLAG_DATES (J, OutputFlag, "Desired output - 0 or 1 - Reset dates  2 - Coupon dates")
// oFRNctm_Resets: one day count and one convention.
#define QV_CARG_RESETS_BASIS (J, AccrualBasis, "Day count -  " QV_FRN_DAY_COUNTS)
#define QV_CARG_RESETS_BUSINESS_DAYS (J, BusDayConv, "Reset periods -  " QV_FRN_BUSINESS_DAYS)
