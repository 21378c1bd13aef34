// Argument helps the swap functions share: the code tables of frequencies, business-day
// conventions, day counts, notional payments and date generation, and the zero curve and
// holidays. The texts are those of the vanilla swap functions, so every swap function
// describes a code the same way (a macro redefined with the same text is allowed).
#pragma once

#define QV_SWAP_FREQUENCY_HELP \
  "1 annual, 2 semi-annual, 3 quarterly, 4 monthly, 5 weekly, 6 daily, 7 fortnightly, 8 term"
#define QV_BUSINESS_DAY_HELP                                                                 \
  "1 none, 2 following, 3 modified following, 4 preceding, 5 modified preceding, 6 end of " \
  "month following, 7 end of month modified following, 8 end of month preceding"
#define QV_DAY_COUNT_HELP                                                                      \
  "1 30/360 US, 2 30E/360, 3 Act/360, 4 Act/365 Fixed, 5 Act/Act ISDA, 6 Act/Act ICMA, 7 "    \
  "Act/365L, 8 30E/360 ISDA, 9 Act/364, 10 NL/365, 11 30/365, 12 NL/360, 13 Act/Act AFB"
#define QV_NOTIONAL_PAYMENT_HELP \
  "1 no notional flows, 2 notional repaid (at maturity or as it amortises), 3 as 2 and paid out at the start"
#define QV_DATE_GENERATION_HELP "1 build the coupon dates forward from the effective date, 2 backward from maturity"
#define QV_INTERP_HELP "1 interpolate the zero curve's rates, 2 its discount factors"
#define QV_ZERO_CURVE_HELP "The zero curve: one rate, or rows of (date, rate) or (date, rate, discount factor)"
#define QV_HOLIDAYS_HELP "The holidays: a one-column range of dates (may be empty)"

// Arguments the two-leg swap functions declare alike, as (letter, Name, "help") tuples.
#define QV_SWAP_TYPE_ARGUMENT (J, SwapType, "1 pay fixed and receive floating, 2 receive fixed and pay floating")
#define QV_SWAP_DATES_ARGUMENT                                                                  \
  (R, Dates, "4 cells (value, settlement, effective, maturity dates) or 6 (value, settlement, " \
             "effective, first coupon, penultimate coupon, maturity dates)")
#define QV_SWAP_OUTPUT_ARGUMENT                                                                        \
  (J, Output, "0 all figures, 1 value, 2 fixed leg, 3 floating leg, 4 accrued, 5 risk figures, 6 " \
              "duration, 7 convexity, 8 value change for 1 bp, 9 par rate")
// The first arguments of the functions of one leg.
#define QV_LEG_DATES_ARGUMENTS                          \
  (P, ValueDate, "The value date")                      \
  (P, SettlementDate, "The settlement date")            \
  (P, EffectiveDate, "The effective date of the leg")   \
  (P, MaturityDate, "The maturity date of the leg")
// The output flags of a floating and of a fixed interest-rate leg.
#define QV_FLOATING_LEG_OUTPUT_HELP \
  "0 all figures, 1 value, 2 accrued, 3 floating annuity figure, 4 value change for 1 bp"
#define QV_FIXED_LEG_OUTPUT_HELP                                                             \
  "0 all figures, 1 value, 2 accrued, 3 risk figures, 4 duration, 5 convexity, 6 value change " \
  "for 1 bp, 7 annuity and ratio"
