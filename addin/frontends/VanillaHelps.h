// The argument helps of the vanilla option functions, one text each, so a price function
// and its implied twins say the same of the same argument.
#pragma once

#define QV_HELP_CALLPUT "- Is the option a Call or a Put?  1 - Call, 2 - Put"
#define QV_HELP_VALUEDATE "- the valuation date"
#define QV_HELP_MATURITY "- the expiry date of the option"
#define QV_HELP_SPOT "- the spot price of the underlying asset.  Enter a single value or a curve"
#define QV_HELP_EXERCISE "- the strike price of the option"
#define QV_HELP_VOLATILITY "- the annual volatility of the underlying asset (0.2 for 20%)"
#define QV_HELP_RISKFREE "- the Riskfree Rate.  Enter either a single rate or a zero curve"
#define QV_HELP_NETCARRY \
  "- the net cost of carry: the Riskfree Rate less the dividend yield (stocks), the foreign rate (currencies), 0 (futures)"
#define QV_HELP_STEPS "- the number of time steps in the lattice"
#define QV_HELP_FLAG6 \
  "- indicates which figure to return.  0 - Value and all Greeks, 1 - Value only, 2 - Delta, 3 - Gamma, 4 - Theta, 5 - Vega, 6 - Rho"
#define QV_HELP_FLAG7 \
  "- indicates which figure to return.  0 - Value and all Greeks, 1 - Value only, 2 - Delta, 3 - Gamma, 4 - Theta, 5 - Vega, 6 - Rho, 7 - Phi"
#define QV_HELP_OBSERVED "- the observed value of the option"
#define QV_HELP_OBSERVED_WARRANT "- the observed value of the warrant"
#define QV_HELP_DIVIDENDS_BSDD \
  "- a schedule of dividends for the underlying instrument.  This is a range two columns wide - First column: dividend date, Second column: amount"
#define QV_HELP_DIVIDENDS_LATTICE \
  "- a schedule of dividend payments for the underlying instrument.  Continuous dividend:  enter yield.  No dividends: enter 0"
#define QV_HELP_EXERCISEDATES "- a schedule of the exercise dates for the option.  For American and European, enter 0"
#define QV_HELP_STYLE2 "- 1 - European, 2 - American"
#define QV_HELP_STYLE3 "- 1 - European, 2 - American, 3  - Bermudan"
#define QV_HELP_FX_SPOT "- the spot exchange rate in units of domestic currency per unit of foreign"
#define QV_HELP_RISKFREE_D "- the domestic Riskfree Rate.  Enter either a single rate or a zero curve"
#define QV_HELP_RISKFREE_F "- the foreign Riskfree Rate.  Enter either a single rate or a zero curve"
#define QV_HELP_FORWARD "- the forward or futures price of the underlying.  Enter a single value or a curve"
#define QV_HELP_DIVIDEND_DATE "- the date on which the dividend is paid"
#define QV_HELP_DIVIDEND_AMOUNT "- the amount of the dividend"
#define QV_HELP_WARRANT_MATURITY "- the expiry date of the warrant"
#define QV_HELP_WARRANT_SPOT "- the spot price of the underlying share.  Enter a single value or a curve"
#define QV_HELP_WARRANT_EXERCISE "- the price per share at which the warrant is exercised"
#define QV_HELP_STDDEV "- the annual standard deviation of the share's returns (0.2 for 20%)"
#define QV_HELP_SHARES "- the number of shares outstanding"
#define QV_HELP_WARRANTS "- the number of warrants issued"
#define QV_HELP_SHARES_PER_WARRANT "- the number of new shares each warrant buys"
#define QV_HELP_DIVIDEND_SCHEDULE \
  "- the dividends attached to the underlying equity instrument.  This is a range of cells two columns wide, with the dividend date in the first column, and the amount in the second"
