// Options whose holder makes or holds a choice before expiry: simple and complex
// choosers, holder- and writer-extendible options (the Holder code choosing the export),
// options on options (which must expire before their underlying option), and European
// or American options to exchange one asset for another (the ExerciseStyle code choosing
// the export). Every time is measured from ValueDate.
#include <cstdint>

#include "ExoticArguments.h"
#include "ExoticFrame.h"

namespace quorvane {

namespace {

using exotic::CRequest;
using exotic::Flag;
using exotic::kVariousFamily;
using exotic::YearFraction;

inline constexpr char kUnderlyingExpiryText[] = "Error - The ExpiryDate must be earlier than the underlying expiry date";

void SimpleChooser(CWorksheetCall& call, const CRequest& request, XLOPER* valueDate, XLOPER* choiceDate,
                   XLOPER* expiryDate, double spot, double strike, double riskFree, double carry, double volatility) {
  const double value = ReadDateArgument(valueDate);
  const double choice = ReadDateArgument(choiceDate);
  const double expiry = ReadDateArgument(expiryDate);
  const double tc = YearFraction(value, choice);
  const double t = YearFraction(value, expiry);
  request.Checks(call, value, expiry).Date(choice, "ChoiceDate").Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(SimpleChooserOption), QV_EXPORT(SimpleChooserOptionImp)>(call, spot, strike, riskFree,
                                                                                  carry, volatility, tc, t);
}

void ComplexChooser(CWorksheetCall& call, const CRequest& request, XLOPER* valueDate, XLOPER* choiceDate,
                    XLOPER* expiryDateCall, XLOPER* expiryDatePut, double spot, double strikeCall, double strikePut,
                    double riskFree, double carry, double volatility) {
  const double value = ReadDateArgument(valueDate);
  const double choice = ReadDateArgument(choiceDate);
  const double expiryCall = ReadDateArgument(expiryDateCall);
  const double expiryPut = ReadDateArgument(expiryDatePut);
  const double tc = YearFraction(value, choice);
  const double tCall = YearFraction(value, expiryCall);
  const double tPut = YearFraction(value, expiryPut);
  request.Checks(call)
      .ValueDate(value)
      .Date(choice, "ChoiceDate")
      .Expiry(value, expiryCall, "ExpiryDateCall")
      .Expiry(value, expiryPut, "ExpiryDatePut")
      .Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(ComplexChooserOption), QV_EXPORT(ComplexChooserOptionImp)>(
      call, spot, strikeCall, strikePut, riskFree, carry, volatility, tc, tCall, tPut);
}

// ExerciseStyle 1: Margrabe's European export; 2: the American one. Checked after T.
void Exchange(CWorksheetCall& call, const CRequest& request, XLOPER* valueDate, XLOPER* expiryDate,
              int32_t exerciseStyle, double spotOne, double spotTwo, double quantityOne, double quantityTwo,
              double riskFree, double carryOne, double carryTwo, double volatilityOne, double volatilityTwo,
              double correlation) {
  const exotic::TExpiryDates e = exotic::ReadExpiryDates(valueDate, expiryDate);
  const bool european = CheckIntegerRange(exerciseStyle, 1, 2, "ExerciseStyle") == 1;
  request.Checks(call, e.value, e.expiry)
      .Volatility(volatilityOne, "VolatilityOne")
      .Volatility(volatilityTwo, "VolatilityTwo")
      .Correlation(correlation, "Correlation");
  if (european)
    request.Price<QV_EXPORT(EuropeanAssetExchangeCall), QV_EXPORT(EuropeanAssetExchangeCallImp)>(
        call, spotOne, spotTwo, quantityOne, quantityTwo, riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo,
        e.t, correlation);
  else
    request.Price<QV_EXPORT(AmericanAssetExchangeCall), QV_EXPORT(AmericanAssetExchangeCallImp)>(
        call, spotOne, spotTwo, quantityOne, quantityTwo, riskFree, carryOne, carryTwo, volatilityOne, volatilityTwo,
        e.t, correlation);
}

// The underlying option's strike goes first, against the worksheet order.
void CompoundOption(CWorksheetCall& call, const CRequest& request, int32_t callPut, int32_t callPutUL,
                    XLOPER* valueDate, XLOPER* expiryDate, XLOPER* expiryDateUL, double spot, double strike,
                    double strikeUL, double riskFree, double carry, double volatility) {
  const bool isCall = Flag(callPut, "CallPut");
  const bool underlyingCall = Flag(callPutUL, "CallPutUL");
  const double value = ReadDateArgument(valueDate);
  const double expiry = ReadDateArgument(expiryDate);
  const double expiryUL = ReadDateArgument(expiryDateUL);
  // A missing date is said before the order of the two expiries is judged on it.
  request.Checks(call).ValueDate(value).Date(expiry, "ExpiryDate").Date(expiryUL, "ExpiryDateUL");
  if (!(expiryUL > expiry)) throw CInvalidParameterError(kUnderlyingExpiryText, exotic::kVariousUnit);
  const double t = YearFraction(value, expiry);
  const double tul = YearFraction(value, expiryUL);
  request.Checks(call, value, expiry).Volatility(volatility, "Volatility");
  request.Price<QV_EXPORT(OptionOnOption), QV_EXPORT(OptionOnOptionImp)>(call, isCall, underlyingCall, spot,
                                                                        strikeUL, strike, riskFree, carry,
                                                                        volatility, t, tul);
}

}  // namespace

// ---- choosers -----------------------------------------------------------------------------------

// The arguments of oX_Chooser_Smpl and of its implied twin, which takes OptionValue first.
#define QV_X_CHOOSER_SMPL_ARGUMENTS                                                                        \
  QV_XARG_VALUE_DATE QV_XARG_CHOICE_DATE QV_XARG_EXPIRY_DATE QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_RISK_FREE \
  QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Chooser_Smpl, kExoticOptionsCategory, 2666, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a simple chooser option using Rubinstein's (1991) method",
            R, QV_X_CHOOSER_SMPL_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    SimpleChooser(call, CRequest::Valuation(OutputFlag), ValueDate, ChoiceDate, ExpiryDate, Spot, Strike, RiskFree,
                  Carry, Volatility);
  });
}

QV_FUNCTION(oX_Chooser_Smpl_Imp, kExoticOptionsCategory, 2668, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a simple chooser option using "
            "Rubinstein's (1991) method",
            R, QV_XARG_OPTION_VALUE QV_X_CHOOSER_SMPL_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    SimpleChooser(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), ValueDate, ChoiceDate, ExpiryDate,
                  Spot, Strike, RiskFree, Carry, Volatility);
  });
}

// The arguments of oX_Chooser_Cmplx and of its implied twin, which takes OptionValue first.
#define QV_X_CHOOSER_CMPLX_ARGUMENTS                                                                   \
  QV_XARG_VALUE_DATE QV_XARG_CHOICE_DATE QV_XARG_EXPIRY_DATE_CALL QV_XARG_EXPIRY_DATE_PUT QV_XARG_SPOT \
  QV_XARG_STRIKE_CALL QV_XARG_STRIKE_PUT QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY            \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Chooser_Cmplx, kExoticOptionsCategory, 2667, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a complex chooser option using Rubinstein's (1991) method",
            R, QV_X_CHOOSER_CMPLX_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ComplexChooser(call, CRequest::Valuation(OutputFlag), ValueDate, ChoiceDate, ExpiryDateCall, ExpiryDatePut,
                   Spot, StrikeCall, StrikePut, RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_Chooser_Cmplx_Imp, kExoticOptionsCategory, 2669, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for a complex chooser option using "
            "Rubinstein's (1991) method",
            R, QV_XARG_OPTION_VALUE QV_X_CHOOSER_CMPLX_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    ComplexChooser(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), ValueDate, ChoiceDate,
                   ExpiryDateCall, ExpiryDatePut, Spot, StrikeCall, StrikePut, RiskFree, Carry, Volatility);
  });
}

// ---- exchange options (the implied value is the Correlation) -----------------------------------

// The arguments of oX_Exchange and of its implied twin, which takes OptionValue first.
#define QV_X_EXCHANGE_ARGUMENTS                                                                   \
  QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_EXERCISE_STYLE QV_XARG_SPOT_ONE QV_XARG_SPOT_TWO \
  QV_XARG_QUANTITY_ONE QV_XARG_QUANTITY_TWO QV_XARG_RISK_FREE QV_XARG_CARRY_ONE QV_XARG_CARRY_TWO \
  QV_XARG_VOLATILITY_ONE QV_XARG_VOLATILITY_TWO QV_XARG_CORRELATION QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_Exchange, kExoticOptionsCategory, 2670, kExoticOptionsBit, kNeedsNothing,
            "Values an American- or European-exercised asset exchange call option using Bjerksund and "
            "Stensland's (1993) or Margrabe's (1978) method",
            R, QV_X_EXCHANGE_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Exchange(call, CRequest::Valuation(OutputFlag), ValueDate, ExpiryDate, ExerciseStyle, SpotOne, SpotTwo,
             QuantityOne, QuantityTwo, RiskFree, CarryOne, CarryTwo, VolatilityOne, VolatilityTwo, Correlation);
  });
}

QV_FUNCTION(oX_Exchange_Imp, kExoticOptionsCategory, 2671, kExoticOptionsBit, kNeedsNothing,
            "Given an option value, calculates an implied value for an American- or European-exercised asset "
            "exchange call option using Bjerksund and Stensland's (1993) or Margrabe's (1978) method",
            R, QV_XARG_OPTION_VALUE QV_X_EXCHANGE_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    Exchange(call, CRequest::Implied(OptionValue, OutputFlag, "Correlation"), ValueDate, ExpiryDate, ExerciseStyle,
             SpotOne, SpotTwo, QuantityOne, QuantityTwo, RiskFree, CarryOne, CarryTwo, VolatilityOne, VolatilityTwo,
             Correlation);
  });
}

// ---- extendible options: CallPut is checked before Holder, its first argument --------------

QV_FUNCTION(oX_Extendible, kExoticOptionsCategory, 2672, kExoticOptionsBit, kNeedsNothing,
            "Calculates the value of a holder- or writer-extendible option using Longstaff's (1990) method",
            R, QV_XARG_HOLDER QV_XARG_CALL_PUT QV_XARG_VALUE_DATE QV_XARG_FIRST_EXPIRY_DATE
               QV_XARG_SECOND_EXPIRY_DATE QV_XARG_EXTRA_PREMIUM QV_XARG_SPOT QV_XARG_FIRST_STRIKE
               QV_XARG_SECOND_STRIKE QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY QV_XARG_OUTPUT_FLAG) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    const CRequest request = CRequest::Valuation(OutputFlag);
    const bool isCall = Flag(CallPut, "CallPut");
    const bool holderExtendible = Flag(Holder, "Holder");
    const double value = ReadDateArgument(ValueDate);
    const double firstExpiry = ReadDateArgument(FirstExpiryDate);
    const double secondExpiry = ReadDateArgument(SecondExpiryDate);
    const double t1 = YearFraction(value, firstExpiry);
    const double t2 = YearFraction(value, secondExpiry);
    request.Checks(call)
        .ValueDate(value)
        .Expiry(value, firstExpiry, "FirstExpiryDate")
        .Expiry(value, secondExpiry, "SecondExpiryDate")
        .Volatility(Volatility, "Volatility");
    if (holderExtendible)
      request.Price<QV_EXPORT(HolderExtendibleOption), void>(call, isCall, Spot, FirstStrike, SecondStrike,
                                                             ExtraPremium, RiskFree, Carry, Volatility, t1, t2);
    else
      request.Price<QV_EXPORT(WriterExtendibleOption), void>(call, isCall, Spot, FirstStrike, SecondStrike, RiskFree,
                                                             Carry, Volatility, t1, t2);
  });
}

// ---- options on options -------------------------------------------------------------------------

// The arguments of oX_OptionOnOption and of its implied twin, which takes OptionValue first.
#define QV_X_OPTIONONOPTION_ARGUMENTS                                                                \
  QV_XARG_CALL_PUT QV_XARG_CALL_PUT_UL QV_XARG_VALUE_DATE QV_XARG_EXPIRY_DATE QV_XARG_EXPIRY_DATE_UL \
  QV_XARG_SPOT QV_XARG_STRIKE QV_XARG_STRIKE_UL QV_XARG_RISK_FREE QV_XARG_CARRY QV_XARG_VOLATILITY   \
  QV_XARG_OUTPUT_FLAG

QV_FUNCTION(oX_OptionOnOption, kExoticOptionsCategory, 2673, kExoticOptionsBit, kNeedsNothing,
            "Calculates the option value and Greeks for an option on another option",
            R, QV_X_OPTIONONOPTION_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    CompoundOption(call, CRequest::Valuation(OutputFlag), CallPut, CallPutUL, ValueDate, ExpiryDate, ExpiryDateUL,
                   Spot, Strike, StrikeUL, RiskFree, Carry, Volatility);
  });
}

QV_FUNCTION(oX_OptionOnOption_Imp, kExoticOptionsCategory, 2674, kExoticOptionsBit, kNeedsNothing,
            "Given the option value, calculates an implied value for an option on another option",
            R, QV_XARG_OPTION_VALUE QV_X_OPTIONONOPTION_ARGUMENTS) {
  return WorksheetBody(kVariousFamily, [&](CWorksheetCall& call) {
    CompoundOption(call, CRequest::Implied(OptionValue, OutputFlag, "Volatility"), CallPut, CallPutUL, ValueDate,
                   ExpiryDate, ExpiryDateUL, Spot, Strike, StrikeUL, RiskFree, Carry, Volatility);
  });
}

}  // namespace quorvane
