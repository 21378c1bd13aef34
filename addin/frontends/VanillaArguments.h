// The arguments the vanilla option functions share, each its type letter, its name and
// its help (FunctionRows.h), so a price function and its implied twins declare the same
// argument alike.
#pragma once

#define QV_ARG_CALLPUT (J, CallPut, "- Is the option a Call or a Put?  1 - Call, 2 - Put")
#define QV_ARG_DIVIDENDS_BSDD \
  (R, Dividends, "- a schedule of dividends for the underlying instrument.  This is a range two columns wide - " \
                 "First column: dividend date, Second column: amount")
#define QV_ARG_DIVIDENDS_LATTICE \
  (R, Dividends, "- a schedule of dividend payments for the underlying instrument.  Continuous dividend:  enter " \
                 "yield.  No dividends: enter 0")
#define QV_ARG_DIVIDEND_AMOUNT (B, DividendAmount, "- the amount of the dividend")
#define QV_ARG_DIVIDEND_DATE (B, DividendDate, "- the date on which the dividend is paid")
#define QV_ARG_DIVIDEND_SCHEDULE \
  (R, DividendSchedule, "- the dividends attached to the underlying equity instrument.  This is a range of cells " \
                        "two columns wide, with the dividend date in the first column, and the amount in the "     \
                        "second")
#define QV_ARG_EXERCISE (B, Exercise, "- the strike price of the option")
#define QV_ARG_EXERCISEDATES \
  (R, ExerciseDates, "- a schedule of the exercise dates for the option.  For American and European, enter 0")
#define QV_ARG_FLAG6 \
  (J, OutputFlag, "- indicates which figure to return.  0 - Value and all Greeks, 1 - Value only, 2 - Delta, 3 - " \
                  "Gamma, 4 - Theta, 5 - Vega, 6 - Rho")
#define QV_ARG_FLAG7 \
  (J, OutputFlag, "- indicates which figure to return.  0 - Value and all Greeks, 1 - Value only, 2 - Delta, 3 - " \
                  "Gamma, 4 - Theta, 5 - Vega, 6 - Rho, 7 - Phi")
#define QV_ARG_FLAG_SEE_HELP (J, OutputFlag, "- indicates which figure to return.  See help for details")
#define QV_ARG_FORWARD \
  (R, Forward, "- the forward or futures price of the underlying.  Enter a single value or a curve")
#define QV_ARG_FX_SPOT (R, Spot, "- the spot exchange rate in units of domestic currency per unit of foreign")
#define QV_ARG_MATURITY (B, MaturityDate, "- the expiry date of the option")
#define QV_ARG_NETCARRY \
  (R, NetCarry, "- the net cost of carry: the Riskfree Rate less the dividend yield (stocks), the foreign rate " \
                "(currencies), 0 (futures)")
#define QV_ARG_OBSERVED (B, OptionValue, "- the observed value of the option")
#define QV_ARG_OBSERVED_RATE (R, OptionValue, "- the observed value of the option")
#define QV_ARG_OBSERVED_WARRANT (B, WarrantPrice, "- the observed value of the warrant")
#define QV_ARG_RISKFREE (R, RiskFree, "- the Riskfree Rate.  Enter either a single rate or a zero curve")
#define QV_ARG_RISKFREE_D (R, RiskFree_D, "- the domestic Riskfree Rate.  Enter either a single rate or a zero curve")
#define QV_ARG_RISKFREE_F (R, RiskFree_F, "- the foreign Riskfree Rate.  Enter either a single rate or a zero curve")
#define QV_ARG_SHARES (B, OutstandingShares, "- the number of shares outstanding")
#define QV_ARG_SHARES_PER_WARRANT (B, SharesPerWarrant, "- the number of new shares each warrant buys")
#define QV_ARG_SPOT (R, Spot, "- the spot price of the underlying asset.  Enter a single value or a curve")
#define QV_ARG_STDDEV (B, StdDev, "- the annual standard deviation of the share's returns (0.2 for 20%)")
#define QV_ARG_STEPS (J, Steps, "- the number of time steps in the lattice")
#define QV_ARG_STYLE2 (J, ExerciseStyle, "- 1 - European, 2 - American")
#define QV_ARG_STYLE3 (J, ExerciseStyle, "- 1 - European, 2 - American, 3  - Bermudan")
#define QV_ARG_VALUEDATE (B, ValueDate, "- the valuation date")
#define QV_ARG_VOLATILITY (B, Volatility, "- the annual volatility of the underlying asset (0.2 for 20%)")
#define QV_ARG_WARRANTS (B, Warrants, "- the number of warrants issued")
#define QV_ARG_WARRANT_EXERCISE (B, Exercise, "- the price per share at which the warrant is exercised")
#define QV_ARG_WARRANT_MATURITY (B, MaturityDate, "- the expiry date of the warrant")
#define QV_ARG_WARRANT_SPOT (R, Spot, "- the spot price of the underlying share.  Enter a single value or a curve")
