// The entries of the 63 "Quorvane - Exotic Options" worksheet functions, one parameter per
// letter of each registration row's type text after the result (R and P an XLOPER*, B a
// double, J a 32-bit whole number), named as the row names its arguments. Every family's
// source includes it, so a definition that strays from its declaration does not build.
#pragma once

#include <cstdint>

#include "FunctionRows.h"
#include "qv/xl/XlCall.h"

// ---- Closed-form Asian options (ExoticAsian.cpp) -------------------------------------------

QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Levy(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* expiryDate, double spot, double averageSpot, double strike, double riskFree,
    double carry, double volatility, int32_t outputFlag);
// The parameter list matches oX_Asian_Levy type for type, so the compiler cannot tell a body or a
// row meant for one from the other; only the name separates them.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAR1(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* expiryDate, double spot, double averageSpot, double strike, double riskFree,
    double carry, double volatility, int32_t outputFlag);
// fixDates is slipped in before outputFlag, which moves the flag from eleventh in oX_Asian_GAR1 to
// twelfth. It is an XLOPER* because it carries a list of dates rather than one number.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAR2(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* expiryDate, double spot, double averageSpot, double strike, double riskFree,
    double carry, double volatility, XLOPER* fixDates, int32_t outputFlag);
// No date list here: the averaging schedule comes as firstAvgDate, a step (timeBetweenAvgs, a
// double) and a count (numberOfAvgs, a whole number). The count keeps its int32_t type into the
// module call unless the body converts it.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Curran(int32_t callPut, XLOPER* valueDate, XLOPER* firstAvgDate,
    XLOPER* expiryDate, double timeBetweenAvgs, int32_t numberOfAvgs, double spot, double strike,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// There is no strike, so riskFree follows averageSpot directly. The tail is pastFixes, fixDates,
// outputFlag, an order the _Imp entry does not share.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAS1(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* expiryDate, double spot, double averageSpot, double riskFree, double carry,
    double volatility, int32_t pastFixes, XLOPER* fixDates, int32_t outputFlag);
// optionValue leads and pushes the rest along by one: callPut is second, outputFlag twelfth. No
// valuation argument is dropped, so the one being solved for still has a place in the list; naming
// it to CRequest::Implied is what keeps its value from being checked.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Levy_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
    XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot, double strike,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// Here fixDates stays ahead of outputFlag, twelfth and thirteenth, as in the valuation. Do not
// copy this tail to oX_Asian_GAS1_Imp, where the two are the other way round.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAR2_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
    XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot, double strike,
    double riskFree, double carry, double volatility, XLOPER* fixDates, int32_t outputFlag);
// After optionValue the order is that of oX_Asian_Curran, so numberOfAvgs is seventh and is the
// one whole number between the dates and outputFlag.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_Curran_Imp(double optionValue, int32_t callPut,
    XLOPER* valueDate, XLOPER* firstAvgDate, XLOPER* expiryDate, double timeBetweenAvgs,
    int32_t numberOfAvgs, double spot, double strike, double riskFree, double carry,
    double volatility, int32_t outputFlag);
// outputFlag comes before fixDates here, the reverse of oX_Asian_GAS1: pastFixes is eleventh,
// outputFlag twelfth, fixDates thirteenth. The registration row's type letters must follow this
// order, and a body shared with the valuation has to pass the two by name, not by position.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_GAS1_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
    XLOPER* issueDate, XLOPER* expiryDate, double spot, double averageSpot, double riskFree,
    double carry, double volatility, int32_t pastFixes, int32_t outputFlag, XLOPER* fixDates);
// averageStartDate sits between issueDate and expiryDate, giving four XLOPER* dates in a row. They
// share one type, so a swapped pair compiles and simply prices a different deal.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_TW(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* averageStartDate, XLOPER* expiryDate, double spot, double averageSpot, double strike,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// The four dates are third to sixth here. ReadExpiryDates covers just valueDate and expiryDate, so
// issueDate and averageStartDate need reads of their own.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_TW_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
    XLOPER* issueDate, XLOPER* averageStartDate, XLOPER* expiryDate, double spot,
    double averageSpot, double strike, double riskFree, double carry, double volatility,
    int32_t outputFlag);

// ---- Monte Carlo Asian options (ExoticAsianMC.cpp) -----------------------------------------

QV_WORKSHEET_ENTRY XLOPER* oX_Asian_ARO_MC(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* expiryDate, double spot, double averageSpot, double strike, double riskFree,
    double carry, double volatility, XLOPER* fixDates, int32_t simulations, int32_t outputFlag);
// Without the strike that oX_Asian_ARO_MC takes, riskFree is seventh, not eighth. simulations has
// the type ConfirmRun expects: with 50 fixing dates, 2,000 simulations make 100,000, which is not
// above kConfirmAbove, while 2,001 make 100,050 and bring up the question.
QV_WORKSHEET_ENTRY XLOPER* oX_Asian_ASO_MC(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* expiryDate, double spot, double averageSpot, double riskFree, double carry,
    double volatility, XLOPER* fixDates, int32_t simulations, int32_t outputFlag);

// ---- Barrier options (ExoticBarrier.cpp) ---------------------------------------------------

QV_WORKSHEET_ENTRY XLOPER* oX_Barrier(int32_t callPut, int32_t style, int32_t rebateTiming,
    XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike, double barrier,
    double rebate, double riskFree, double carry, double volatility, int32_t outputFlag);
// Lower comes before upper in both pairs, the barriers (seventh and eighth) and the curvatures
// (twelfth and thirteenth). The curvatures come after volatility, away from the barriers they are
// named like, and there is no rebate.
QV_WORKSHEET_ENTRY XLOPER* oX_DoubleBarrier(int32_t callPut, int32_t inOut, XLOPER* valueDate,
    XLOPER* expiryDate, double spot, double strike, double lowerBarrier, double upperBarrier,
    double riskFree, double carry, double volatility, double lowerCurvature, double upperCurvature,
    int32_t outputFlag);
// No callPut here: a single style code leads the list. The frame's BarrierStyle is the place where
// such a code is split into two flags and a value outside 1 to 4 has its message.
QV_WORKSHEET_ENTRY XLOPER* oX_SoftBarrier(int32_t style, XLOPER* valueDate, XLOPER* expiryDate,
    double spot, double strike, double lowerBarrier, double upperBarrier, double riskFree,
    double carry, double volatility, int32_t outputFlag);
// Two arguments of oX_SoftBarrier are left out, strike and outputFlag, so the count is 11 + 1 - 2
// = 10. A body that goes through CRequest::Implied must supply a flag value itself, since no
// worksheet argument carries one.
QV_WORKSHEET_ENTRY XLOPER* oX_SoftBarrier_Imp(double optionValue, int32_t style, XLOPER* valueDate,
    XLOPER* expiryDate, double spot, double lowerBarrier, double upperBarrier, double riskFree,
    double carry, double volatility);
// With no dates and no outputFlag, this entry has nothing for ReadExpiryDates or the expiry checks
// to work on, and no flag to hand to a CRequest. Of the usual inputs only spot and volatility
// remain.
QV_WORKSHEET_ENTRY XLOPER* oX_AdjustBarrier(int32_t monitoringFreq, double spot, double barrier,
    double volatility);
// Eleven parameters, as in oX_SoftBarrier, but the fourth is a date here and a double there, so
// their type texts are not interchangeable. barrierEndDate needs its own read, and
// CDealChecks::Date can refuse it by name when it is missing.
QV_WORKSHEET_ENTRY XLOPER* oX_LookBarrier(int32_t style, XLOPER* valueDate, XLOPER* barrierEndDate,
    XLOPER* expiryDate, double spot, double strike, double barrier, double riskFree, double carry,
    double volatility, int32_t outputFlag);

// ---- Binary options (ExoticBinary.cpp) -----------------------------------------------------

QV_WORKSHEET_ENTRY XLOPER* oX_Gap(int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
    double spot, double strike, double strikeTwo, double riskFree, double carry, double volatility,
    int32_t outputFlag);
// This is the twin in the frame's own example of a shared body: the pricing inputs are common to
// both, and only the CRequest differs. An input added to oX_Gap therefore has to be added here
// too.
QV_WORKSHEET_ENTRY XLOPER* oX_Gap_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
    XLOPER* expiryDate, double spot, double strike, double strikeTwo, double riskFree, double carry,
    double volatility, int32_t outputFlag);
// cashOrNothing comes before callPut. Flag accepts 1 or 2 under whatever name it is given, so
// taking the pair (1, 2) as (2, 1) raises no error and yields another option's figures.
QV_WORKSHEET_ENTRY XLOPER* oX_Binary(int32_t cashOrNothing, int32_t callPut, XLOPER* valueDate,
    XLOPER* expiryDate, double spot, double strike, double payoff, double riskFree, double carry,
    double volatility, int32_t outputFlag);
// The two leading codes keep their order after optionValue, as second and third; payoff stays
// between strike and riskFree.
QV_WORKSHEET_ENTRY XLOPER* oX_Binary_Imp(double optionValue, int32_t cashOrNothing, int32_t callPut,
    XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike, double payoff,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// A direction per asset replaces callPut. Eleven doubles follow the dates, with per-asset values
// running One then Two, while payoff, riskFree and correlation appear once; the compiler cannot
// catch a slip among them.
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCashOrNothing(int32_t assetOneUpDown, int32_t assetTwoUpDown,
    XLOPER* valueDate, XLOPER* expiryDate, double spotOne, double spotTwo, double strikeOne,
    double strikeTwo, double payoff, double riskFree, double carryOne, double carryTwo,
    double volatilityOne, double volatilityTwo, double correlation, int32_t outputFlag);
// A CRequest holds one solved name, so at most one of the named inputs is left unchecked. The
// other volatility and the correlation can still be refused before the module is called.
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCashOrNothing_Imp(double optionValue, int32_t assetOneUpDown,
    int32_t assetTwoUpDown, XLOPER* valueDate, XLOPER* expiryDate, double spotOne, double spotTwo,
    double strikeOne, double strikeTwo, double payoff, double riskFree, double carryOne,
    double carryTwo, double volatilityOne, double volatilityTwo, double correlation,
    int32_t outputFlag);
// The list starts with the dates, having neither callPut nor strike. Serial days 45000 and 45073
// are 73 days apart, so YearFraction gives 73 x 1/365, about 0.2 years.
QV_WORKSHEET_ENTRY XLOPER* oX_Supershare(XLOPER* valueDate, XLOPER* expiryDate, double spot,
    double lowerBoundary, double upperBoundary, double riskFree, double carry, double volatility,
    int32_t outputFlag);
// optionValue takes the first place that valueDate has in the valuation, so the leading type
// changes from XLOPER* to double.
QV_WORKSHEET_ENTRY XLOPER* oX_Supershare_Imp(double optionValue, XLOPER* valueDate,
    XLOPER* expiryDate, double spot, double lowerBoundary, double upperBoundary, double riskFree,
    double carry, double volatility, int32_t outputFlag);
// optionType alone carries what callPut and style codes say elsewhere; BinaryBarrierType turns it
// into a choice of export and five flags. CRequest::Price takes its exports as template arguments,
// so that choice, known only at run time, needs a separate call for each export.
QV_WORKSHEET_ENTRY XLOPER* oX_BinaryBarrier(int32_t optionType, XLOPER* valueDate,
    XLOPER* expiryDate, double spot, double strike, double barrier, double payoff, double riskFree,
    double carry, double volatility, int32_t outputFlag);

// ---- Chooser, extendible, compound and exchange options (ExoticChooser.cpp) ----------------

QV_WORKSHEET_ENTRY XLOPER* oX_Chooser_Smpl(XLOPER* valueDate, XLOPER* choiceDate,
    XLOPER* expiryDate, double spot, double strike, double riskFree, double carry,
    double volatility, int32_t outputFlag);
// Call comes before put in both the expiry dates and the strikes. ReadExpiryDates and the longer
// CRequest::Checks handle a single "ExpiryDate"; CDealChecks::Expiry takes the name, so each of
// the two dates can have its own message.
QV_WORKSHEET_ENTRY XLOPER* oX_Chooser_Cmplx(XLOPER* valueDate, XLOPER* choiceDate,
    XLOPER* expiryDateCall, XLOPER* expiryDatePut, double spot, double strikeCall, double strikePut,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// choiceDate stays between valueDate and expiryDate, so it is the third argument here and the
// second in the valuation.
QV_WORKSHEET_ENTRY XLOPER* oX_Chooser_Smpl_Imp(double optionValue, XLOPER* valueDate,
    XLOPER* choiceDate, XLOPER* expiryDate, double spot, double strike, double riskFree,
    double carry, double volatility, int32_t outputFlag);
// The expiry dates are fourth and fifth and the strikes seventh and eighth, with spot between the
// pairs.
QV_WORKSHEET_ENTRY XLOPER* oX_Chooser_Cmplx_Imp(double optionValue, XLOPER* valueDate,
    XLOPER* choiceDate, XLOPER* expiryDateCall, XLOPER* expiryDatePut, double spot,
    double strikeCall, double strikePut, double riskFree, double carry, double volatility,
    int32_t outputFlag);
// exerciseStyle follows the dates instead of leading the list as callPut does elsewhere. The
// quantities are doubles, so fractions are accepted.
QV_WORKSHEET_ENTRY XLOPER* oX_Exchange(XLOPER* valueDate, XLOPER* expiryDate, int32_t exerciseStyle,
    double spotOne, double spotTwo, double quantityOne, double quantityTwo, double riskFree,
    double carryOne, double carryTwo, double volatilityOne, double volatilityTwo,
    double correlation, int32_t outputFlag);
// exerciseStyle is fourth here. Among the expiry checks, equal valueDate and expiryDate give a
// time of zero, which passes, while an expiry one day earlier gives -1/365 and is refused.
QV_WORKSHEET_ENTRY XLOPER* oX_Exchange_Imp(double optionValue, XLOPER* valueDate,
    XLOPER* expiryDate, int32_t exerciseStyle, double spotOne, double spotTwo, double quantityOne,
    double quantityTwo, double riskFree, double carryOne, double carryTwo, double volatilityOne,
    double volatilityTwo, double correlation, int32_t outputFlag);
// extraPremium stands between the dates and spot, which makes spot seventh. Both expiry dates and
// both strikes run first, then second.
QV_WORKSHEET_ENTRY XLOPER* oX_Extendible(int32_t holder, int32_t callPut, XLOPER* valueDate,
    XLOPER* firstExpiryDate, XLOPER* secondExpiryDate, double extraPremium, double spot,
    double firstStrike, double secondStrike, double riskFree, double carry, double volatility,
    int32_t outputFlag);
// Each argument ending in UL directly follows its plain counterpart of the same type: callPutUL,
// expiryDateUL, strikeUL. A swap inside any pair compiles.
QV_WORKSHEET_ENTRY XLOPER* oX_OptionOnOption(int32_t callPut, int32_t callPutUL, XLOPER* valueDate,
    XLOPER* expiryDate, XLOPER* expiryDateUL, double spot, double strike, double strikeUL,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// The pairs move along by one but stay adjacent: codes second and third, expiry dates fifth and
// sixth, strikes eighth and ninth.
QV_WORKSHEET_ENTRY XLOPER* oX_OptionOnOption_Imp(double optionValue, int32_t callPut,
    int32_t callPutUL, XLOPER* valueDate, XLOPER* expiryDate, XLOPER* expiryDateUL, double spot,
    double strike, double strikeUL, double riskFree, double carry, double volatility,
    int32_t outputFlag);

// ---- Currency-linked options (ExoticCurrency.cpp) ------------------------------------------

QV_WORKSHEET_ENTRY XLOPER* oX_ForeignEquity(int32_t callPut, int32_t foreignValue,
    double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
    double riskFree, double dividendYield, double rateVolatility, double assetVolatility,
    double correlation, int32_t outputFlag);
// Two exchange rates and two interest rates, where oX_ForeignEquity has one of each. The extra
// fxRateFixed pushes valueDate to fifth, and riskFreeD comes before riskFreeF.
QV_WORKSHEET_ENTRY XLOPER* oX_Quanto(int32_t callPut, int32_t foreignValue, double fxRateSpot,
    double fxRateFixed, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
    double riskFreeD, double riskFreeF, double dividendYield, double rateVolatility,
    double assetVolatility, double correlation, int32_t outputFlag);
// This is the oX_Quanto list with a single exchangeRate in place of the two rates, so valueDate is
// fourth and the parameters number fourteen, not fifteen.
QV_WORKSHEET_ENTRY XLOPER* oX_EquityLinkedForEx(int32_t callPut, int32_t foreignValue,
    double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike,
    double riskFreeD, double riskFreeF, double dividendYield, double rateVolatility,
    double assetVolatility, double correlation, int32_t outputFlag);
// No callPut, foreignValue, spot or dividendYield; companyValue is the second argument. units is a
// whole number, and the frame's compile-time type check means it reaches a double parameter only
// through an explicit conversion.
QV_WORKSHEET_ENTRY XLOPER* oX_TakeOverForEx(int32_t units, double companyValue, double exchangeRate,
    XLOPER* valueDate, XLOPER* expiryDate, double strike, double riskFreeD, double riskFreeF,
    double rateVolatility, double assetVolatility, double correlation, int32_t outputFlag);
// rateVolatility and assetVolatility are separate inputs, and CDealChecks::Volatility takes the
// argument's name so that a refusal says which one is at fault.
QV_WORKSHEET_ENTRY XLOPER* oX_ForeignEquity_Imp(double optionValue, int32_t callPut,
    int32_t foreignValue, double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot,
    double strike, double riskFree, double dividendYield, double rateVolatility,
    double assetVolatility, double correlation, int32_t outputFlag);
// The longest list of the currency group, sixteen parameters. The rates fxRateSpot and fxRateFixed
// are fourth and fifth, ahead of the dates.
QV_WORKSHEET_ENTRY XLOPER* oX_Quanto_Imp(double optionValue, int32_t callPut, int32_t foreignValue,
    double fxRateSpot, double fxRateFixed, XLOPER* valueDate, XLOPER* expiryDate, double spot,
    double strike, double riskFreeD, double riskFreeF, double dividendYield, double rateVolatility,
    double assetVolatility, double correlation, int32_t outputFlag);
// Only one exchangeRate precedes the dates, so valueDate is fifth here against sixth in
// oX_Quanto_Imp.
QV_WORKSHEET_ENTRY XLOPER* oX_EquityLinkedForEx_Imp(double optionValue, int32_t callPut,
    int32_t foreignValue, double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double spot,
    double strike, double riskFreeD, double riskFreeF, double dividendYield, double rateVolatility,
    double assetVolatility, double correlation, int32_t outputFlag);
// optionValue, units and companyValue open the list as double, int32_t, double; the whole number
// between the two doubles must keep its J in the type text.
QV_WORKSHEET_ENTRY XLOPER* oX_TakeOverForEx_Imp(double optionValue, int32_t units,
    double companyValue, double exchangeRate, XLOPER* valueDate, XLOPER* expiryDate, double strike,
    double riskFreeD, double riskFreeF, double rateVolatility, double assetVolatility,
    double correlation, int32_t outputFlag);

// ---- Lookback and extreme-spread options (ExoticLookback.cpp) ------------------------------

QV_WORKSHEET_ENTRY XLOPER* oX_Lookback_FXStrike(int32_t callPut, XLOPER* valueDate,
    XLOPER* lookbackStart, XLOPER* expiryDate, double spot, double observedLimit, double strike,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// The third argument is lookbackEnd, where oX_Lookback_FXStrike has lookbackStart: same type and
// place, different date. With no strike, riskFree follows observedLimit.
QV_WORKSHEET_ENTRY XLOPER* oX_Lookback_FLStrike(int32_t callPut, XLOPER* valueDate,
    XLOPER* lookbackEnd, XLOPER* expiryDate, double spot, double observedLimit, double riskFree,
    double carry, double volatility, int32_t outputFlag);
// lookbackStart is fourth here, between valueDate and expiryDate, and strike is kept after
// observedLimit.
QV_WORKSHEET_ENTRY XLOPER* oX_Lookback_FXStrike_Imp(double optionValue, int32_t callPut,
    XLOPER* valueDate, XLOPER* lookbackStart, XLOPER* expiryDate, double spot, double observedLimit,
    double strike, double riskFree, double carry, double volatility, int32_t outputFlag);
// firstPeriodEndDate comes after expiryDate, unlike the other intermediate dates in this header,
// which come before it. Reading the dates in the usual order would exchange the two without a
// compile error. observedMin precedes observedMax.
QV_WORKSHEET_ENTRY XLOPER* oX_ExtremeSpread(int32_t callPut, int32_t reverse, XLOPER* valueDate,
    XLOPER* expiryDate, XLOPER* firstPeriodEndDate, double spot, double observedMin,
    double observedMax, double riskFree, double carry, double volatility, int32_t outputFlag);

// ---- Two-asset options (ExoticTwoAsset.cpp) ------------------------------------------------

QV_WORKSHEET_ENTRY XLOPER* oX_MaxMin(int32_t callPut, int32_t maxMin, XLOPER* valueDate,
    XLOPER* expiryDate, double spotOne, double spotTwo, double strike, double riskFree,
    double carryOne, double carryTwo, double volatilityOne, double volatilityTwo,
    double correlation, int32_t outputFlag);
// callPut and maxMin are neighbours of one type, second and third here, so their order has to be
// kept by hand.
QV_WORKSHEET_ENTRY XLOPER* oX_MaxMin_Imp(double optionValue, int32_t callPut, int32_t maxMin,
    XLOPER* valueDate, XLOPER* expiryDate, double spotOne, double spotTwo, double strike,
    double riskFree, double carryOne, double carryTwo, double volatilityOne, double volatilityTwo,
    double correlation, int32_t outputFlag);
// No carry arguments: riskFree is followed directly by the two volatilities. There is one strike
// for the two prices.
QV_WORKSHEET_ENTRY XLOPER* oX_FuturesSpread(int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
    double priceOne, double priceTwo, double strike, double riskFree, double volatilityOne,
    double volatilityTwo, double correlation, int32_t outputFlag);
// priceOne and priceTwo are fifth and sixth and the single strike seventh, one place later than in
// the valuation.
QV_WORKSHEET_ENTRY XLOPER* oX_FuturesSpread_Imp(double optionValue, int32_t callPut,
    XLOPER* valueDate, XLOPER* expiryDate, double priceOne, double priceTwo, double strike,
    double riskFree, double volatilityOne, double volatilityTwo, double correlation,
    int32_t outputFlag);
// One callPut serves both assets, but each has its own strike. CDealChecks::Correlation includes
// its ends, so -1 and 1 pass and 1.01 is refused.
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCorrelation(int32_t callPut, XLOPER* valueDate,
    XLOPER* expiryDate, double spotOne, double spotTwo, double strikeOne, double strikeTwo,
    double riskFree, double carryOne, double carryTwo, double volatilityOne, double volatilityTwo,
    double correlation, int32_t outputFlag);
// Everything from spotOne to correlation is a double, ten in a row, so only the names guard the
// order of the One and Two values.
QV_WORKSHEET_ENTRY XLOPER* oX_TwoAssetCorrelation_Imp(double optionValue, int32_t callPut,
    XLOPER* valueDate, XLOPER* expiryDate, double spotOne, double spotTwo, double strikeOne,
    double strikeTwo, double riskFree, double carryOne, double carryTwo, double volatilityOne,
    double volatilityTwo, double correlation, int32_t outputFlag);

// ---- Forward-start, ratchet, time-switch and executive stock options (ExoticVarious.cpp) ---

QV_WORKSHEET_ENTRY XLOPER* oX_ExecStockOptn(int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
    double spot, double strike, double riskFree, double carry, double volatility, double jumpRate,
    int32_t outputFlag);
// jumpRate is the last double, between volatility and outputFlag, in both this entry and its
// valuation.
QV_WORKSHEET_ENTRY XLOPER* oX_ExecStockOptn_Imp(double optionValue, int32_t callPut,
    XLOPER* valueDate, XLOPER* expiryDate, double spot, double strike, double riskFree,
    double carry, double volatility, double jumpRate, int32_t outputFlag);
// moneyness stands where the other lists have a strike. startDate is a date besides the two
// ReadExpiryDates reads, so it needs its own read and its own time from valueDate.
QV_WORKSHEET_ENTRY XLOPER* oX_ForwardStart(int32_t callPut, XLOPER* valueDate, XLOPER* startDate,
    XLOPER* expiryDate, double spot, double moneyness, double riskFree, double carry,
    double volatility, int32_t outputFlag);
// startDate is fourth and expiryDate fifth here, and both are XLOPER*, so exchanging them still
// compiles.
QV_WORKSHEET_ENTRY XLOPER* oX_ForwardStart_Imp(double optionValue, int32_t callPut,
    XLOPER* valueDate, XLOPER* startDate, XLOPER* expiryDate, double spot, double moneyness,
    double riskFree, double carry, double volatility, int32_t outputFlag);
// payments sits directly before outputFlag and both are int32_t, so a swap passes the compiler and
// sends a count where the flag belongs.
QV_WORKSHEET_ENTRY XLOPER* oX_Ratchet(int32_t callPut, XLOPER* valueDate, XLOPER* expiryDate,
    double spot, double moneyness, double riskFree, double carry, double volatility,
    int32_t payments, int32_t outputFlag);
// payments is tenth and outputFlag eleventh, the same closing pair as in the valuation.
QV_WORKSHEET_ENTRY XLOPER* oX_Ratchet_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
    XLOPER* expiryDate, double spot, double moneyness, double riskFree, double carry,
    double volatility, int32_t payments, int32_t outputFlag);
// Three whole numbers close the list: periods, currentPayoffs, outputFlag, eleventh to thirteenth.
// payoff just before them is a double, so the type text ends B, J, J, J.
QV_WORKSHEET_ENTRY XLOPER* oX_TimeSwitch(int32_t callPut, XLOPER* valueDate, XLOPER* issueDate,
    XLOPER* expiryDate, double spot, double strike, double riskFree, double carry,
    double volatility, double payoff, int32_t periods, int32_t currentPayoffs, int32_t outputFlag);
// The closing whole numbers are twelfth to fourteenth here, and outputFlag remains last, unlike in
// oX_Asian_GAS1_Imp.
QV_WORKSHEET_ENTRY XLOPER* oX_TimeSwitch_Imp(double optionValue, int32_t callPut, XLOPER* valueDate,
    XLOPER* issueDate, XLOPER* expiryDate, double spot, double strike, double riskFree,
    double carry, double volatility, double payoff, int32_t periods, int32_t currentPayoffs,
    int32_t outputFlag);
