// The lattice functions of "IRO Pricing": options on a fixed-coupon bond
// (oIRbondOption_), callable and puttable bonds (oIRcallPutBond_), swaptions (oIRswpn_)
// and cancellable swaps (oIRvmswap_), each on the five short-rate models, through
// Korrint's IROTreeOption. The members follow from one table of the models; each passes
// its model code and valuer kind to its family's routine. The three option families share
// one body (they differ in their unit, the call flag's reading and the figures of each
// output flag), and a cancellable swap adds the swap's value from its two legs priced
// through Belmund to the option to cancel it.
#include <cstdint>
#include <vector>

#include <boost/preprocessor/cat.hpp>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "IROHelpers.h"
#include "RateArguments.h"
#include "SwapHelpers.h"
#include "WorksheetFrame.h"
#include "tovic/ResultSet.h"

namespace quorvane {

namespace {

// ---- argument helps shared by the families ---------------------------------------------------

#define QV_TREE_EXERCISE_STYLE_HELP "1 European, 2 American, 3 Bermudan"
#define QV_TREE_FREQUENCY_HELP "Coupon frequency: 1 annual, 2 semi-annual, 3 quarterly, 4 monthly, 5 weekly, 6 daily"
#define QV_TREE_DAY_COUNT_HELP                                                                 \
  "Day count: 1 30/360 US, 2 30E/360, 3 Act/360, 4 Act/365 Fixed, 5 Act/Act ISDA, 6 Act/Act " \
  "ICMA, 7 Act/365L, 8 30E/360 ISDA, 9 Act/364, 10 NL/365, 11 30/365, 12 NL/360, 13 Act/Act AFB"
#define QV_TREE_BUSINESS_DAY_HELP                                                             \
  "Business day convention: 1 none, 2 following, 3 modified following, 4 preceding, 5 "      \
  "modified preceding, 6 end of month following, 7 end of month modified following, 8 end " \
  "of month preceding"

// The members' first arguments, up to the volatility; `type` names the second.
#define QV_TREE_HEAD(type, typeHelp, scheduleHelp)                                            \
  (P, ValueDate, "The value date")                                                            \
  (J, type, typeHelp)                                                                         \
  (J, ExerciseStyle, QV_TREE_EXERCISE_STYLE_HELP)                                             \
  (R, ExerciseSchedule, scheduleHelp)                                                         \
  (R, Volatility, "The short rate's volatility: one number, or rows of (date, volatility); "  \
                  "absolute for Hull-White and Ho-Lee, relative for the others")
// Hull-White and Black-Karasinski only, after the volatility.
#define QV_TREE_MEAN_REVERSION (B, MeanReversion, "The mean reversion of the short rate, greater than 0")
// The steps and the underlying's dates; `instrument` is Bond or Swap.
#define QV_TREE_STEPS_AND_DATES(dated, maturity, stubs, what)                                 \
  (J, StepsPerCoupon, "Lattice steps per coupon period (1 in the Function Arguments dialog)") \
  (P, dated, "The dated (start) date of the " what)                                           \
  (P, maturity, "The maturity date of the " what)                                             \
  (R, stubs, "The first and penultimate coupon dates (2 cells), the first alone (1 cell), "   \
             "or empty for none")
#define QV_TREE_TERMS(notionalHelp, couponHelp, outputHelp)                                   \
  (B, Notional, notionalHelp)                                                                 \
  (B, Coupon, couponHelp)                                                                     \
  (J, Frequency, QV_TREE_FREQUENCY_HELP)                                                      \
  (J, AccrualBasis, QV_TREE_DAY_COUNT_HELP)                                                   \
  (J, BusDayConv, QV_TREE_BUSINESS_DAY_HELP)                                                  \
  (J, InterpMethod, "1 interpolate the zero curve's rates, 2 its discount factors")           \
  (R, ZeroCurve, "The zero curve: rows of (date, rate) or (date, rate, discount factor)")     \
  (R, Holidays, "The holidays: a one-column range of dates (may be empty)")                   \
  (J, Output, outputHelp)

#define QV_BOND_OPTION_HEAD                                                                   \
  QV_TREE_HEAD(OptionType, "1 call, 2 put",                                                   \
               "Rows of (exercise date, strike), the strike a clean price per 100 of face")
#define QV_BOND_OPTION_TAIL                                                                   \
  QV_TREE_STEPS_AND_DATES(BondDated, BondMaturity, BondStubDates, "bond")                     \
  QV_TREE_TERMS("The face value of the bond", "The bond's coupon rate (0.05 is 5%)",          \
                "0 all figures, 1 value, 2 delta, 3 gamma, 4 theta, 5 vega, 6 clean and 7 "   \
                "dirty price of the bond with the option, 8 clean and 9 dirty bond price, "   \
                "10 accrued interest")
#define QV_CALL_PUT_BOND_HEAD                                                                 \
  QV_TREE_HEAD(BondType, "1 callable, 2 puttable",                                            \
               "Rows of (exercise date, strike), the strike a clean price per 100 of face")
#define QV_CALL_PUT_BOND_TAIL                                                                 \
  QV_TREE_STEPS_AND_DATES(BondDated, BondMaturity, BondStubDates, "bond")                     \
  QV_TREE_TERMS("The face value of the bond", "The bond's coupon rate (0.05 is 5%)",          \
                "0 all figures, 1 clean price, 2 accrued interest, 3 dirty price, 4 "         \
                "duration, 5 convexity, 6 theta, 7 value of a basis point")
#define QV_SWAPTION_HEAD                                                                      \
  QV_TREE_HEAD(SwaptionType, "1 payer (the right to pay the fixed Coupon), 2 receiver",       \
               "Rows of (exercise date, fee), the fee a fraction of the notional")
#define QV_SWAP_TAIL(outputHelp)                                                              \
  QV_TREE_STEPS_AND_DATES(SwapEffective, SwapMaturity, SwapStubDates, "swap")                 \
  QV_TREE_TERMS("The notional of the swap", "The swap's fixed rate (0.05 is 5%)", outputHelp)
#define QV_SWAPTION_TAIL QV_SWAP_TAIL("0 all figures, 1 value, 2 delta, 3 gamma, 4 theta, 5 vega")
#define QV_CANCELLABLE_HEAD                                                                   \
  (P, ValueDate, "The value date")                                                            \
  (J, Position, "1 you hold the right to cancel, 2 the counterparty holds it")                \
  (J, SwapType, "1 pay fixed and receive floating, 2 receive fixed and pay floating")         \
  (J, ExerciseStyle, QV_TREE_EXERCISE_STYLE_HELP)                                             \
  (R, ExerciseSchedule, "Rows of (cancellation date, fee), the fee a fraction of the notional") \
  (R, Volatility, "The short rate's volatility: one number, or rows of (date, volatility); "  \
                  "absolute for Hull-White and Ho-Lee, relative for the others")
#define QV_CANCELLABLE_TAIL QV_SWAP_TAIL("0 all three, 1 value, 2 the swap alone, 3 the option to cancel alone")

// ---- the option families -------------------------------------------------------------------

// The worksheet arguments of a lattice function, in the members' order (a cancellable
// swap's SwapType as its type, its Position apart).
struct TTreeArguments {
  XLOPER* valueDate;
  int32_t type;
  int32_t exerciseStyle;
  XLOPER* exerciseSchedule;
  XLOPER* volatility;
  int32_t steps;
  XLOPER* dated;
  XLOPER* maturity;
  XLOPER* stubDates;
  double notional;
  double coupon;
  int32_t frequency;
  int32_t accrualBasis;
  int32_t businessDays;
  int32_t interpMethod;
  XLOPER* zeroCurve;
  XLOPER* holidays;
  int32_t output;
};

// What distinguishes an option family: its unit, how its type argument reads as the call
// flag, and the result id each output flag from 1 shows (0 shows all, in this order).
struct TTreeFamily {
  TBodyPolicy policy;
  bool callWhenTwo;  // the call flag is type = 2 (swaptions); else every type but 2 calls
  const int32_t* ids;
  int32_t idCount;
  const char* flagMessage;
};

constexpr int32_t kBondOptionIds[] = {0, 1, 2, 4, 5, 16, 17, 13, 14, 15};
constexpr int32_t kCallPutBondIds[] = {16, 15, 17, 18, 19, 4, 20};
constexpr int32_t kSwaptionIds[] = {0, 1, 2, 4, 5};

const TTreeFamily kBondOptionFamily = {FrontEndPolicy("IRbondOption"), false, kBondOptionIds, 10,
                                       "Error - The Output flag must be between 0 and 10, inclusive"};
const TTreeFamily kCallPutBondFamily = {FrontEndPolicy("IRcallPutBond"), false, kCallPutBondIds, 7,
                                        "Error - The Output flag must be between 0 and 7, inclusive"};
const TTreeFamily kTreeSwaptionFamily = {FrontEndPolicy("IRSwpn"), true, kSwaptionIds, 5,
                                         "Error - The Output flag must be between 0 and 5, inclusive"};
constexpr TBodyPolicy kCancellableFamily = FrontEndPolicy("IRvmswap");

// What every lattice function reads, in the family's order.
struct TTreeInputs {
  int32_t valueDate = 0;
  int32_t dated = 0;
  int32_t maturity = 0;
  int32_t first = 0;
  int32_t penultimate = 0;
  boost::shared_ptr<CRateCurve> schedule;
  boost::shared_ptr<IRate> volatility;
  boost::shared_ptr<CZeroCurve> zeroCurve;
  boost::shared_ptr<CDateVector> holidays;
};

// The value date and the underlying's dates.
TTreeInputs ReadTreeDates(const TTreeArguments& a) {
  TTreeInputs in;
  in.valueDate = WholeDay(ReadDateArgument(a.valueDate));
  in.dated = WholeDay(ReadDateArgument(a.dated));
  in.maturity = WholeDay(ReadDateArgument(a.maturity));
  double first = 0.0, penultimate = 0.0;
  ReadDatePair(a.stubDates, first, penultimate);
  in.first = WholeDay(first);
  in.penultimate = WholeDay(penultimate);
  return in;
}

// The underlying's dates in their order, named as the function calls them (a bond's or a
// swap's), before Korrint and the framework speak of their instruments' terms.
void CheckTreeDates(const TTreeInputs& in, const TTreeArguments& a) {
  const std::string dated = ArgumentNameOr(a.dated, "BondDated"), maturity = ArgumentNameOr(a.maturity, "BondMaturity");
  RequireDate(in.dated, dated.c_str());
  RequireDate(in.maturity, maturity.c_str());
  CheckDateOrder(in.dated, dated, in.maturity, maturity, false);
  const std::string stubs = ArgumentNameOr(a.stubDates, "BondStubDates");
  for (const auto& [date, which] : {std::make_pair(in.first, "first"), std::make_pair(in.penultimate, "second")}) {
    if (date == 0) continue;
    const std::string name = std::string(which) + " date of the " + stubs;
    CheckDateOrder(in.dated, dated, date, name, false);
    CheckDateOrder(date, name, in.maturity, maturity, false);
  }
}

// The schedule, volatility, zero curve (its interpolation set from InterpMethod) and
// holidays, on the value date.
void ReadTreeMarket(TTreeInputs& in, const TTreeArguments& a) {
  const CTamberDate base(static_cast<double>(in.valueDate));
  in.schedule = ReadExerciseSchedule(a.exerciseSchedule, base);
  in.volatility = ReadRateArgument(a.volatility, base, false);
  in.zeroCurve = ReadZeroCurveRange(a.zeroCurve, base);
  in.zeroCurve->SetInterpolateDiscountFactors(a.interpMethod == 2);
  in.holidays = ReadHolidays(a.holidays);
}

// IROTreeOption with the inputs and the codes (one step a period in the Function Arguments
// dialog); `all` asks for every result.
void InvokeTreeOption(CWorksheetCall& call, const TTreeInputs& in, const TTreeArguments& a, int32_t model,
                      int32_t kind, int32_t resultId, double meanReversion, bool callFlag, bool all,
                      std::vector<ResultItem>& items) {
  ResultItemBuffer buffer{items.data(), static_cast<int32_t>(items.size()) - 1};
  const int32_t steps = call.InWizard() ? 1 : a.steps;
  call.Invoke<QV_EXPORT(IROTreeOption)>(in.valueDate, in.dated, in.first, in.penultimate, in.maturity,
                                        ZeroBasedDayCount(a.accrualBasis, "AccrualBasis"), a.businessDays, a.frequency, steps,
                                        a.exerciseStyle, model, kind, resultId, a.notional, a.coupon, meanReversion,
                                        callFlag, all, in.schedule, in.volatility, in.zeroCurve, in.holidays,
                                        &buffer, call.ErrorText());
}

// The body the option families share.
XLOPER* TreeOptionBody(const TTreeFamily& family, int32_t model, int32_t kind, double meanReversion,
                       const TTreeArguments& a) {
  return WorksheetBody(family.policy, [&](CWorksheetCall& call) {
    TTreeInputs in = ReadTreeDates(a);
    CheckTreeDates(in, a);
    CheckFRNFrequency(a.frequency);
    ReadTreeMarket(in, a);
    const bool callFlag = family.callWhenTwo ? a.type == 2 : IsCall(a.type);
    if (a.output < 0 || a.output > family.idCount)
      throw CInvalidParameterError(family.flagMessage, family.policy.source);
    const bool all = a.output == 0;
    // The add-in's buffer: the entries asked for and one more.
    std::vector<ResultItem> items(static_cast<size_t>(all ? family.idCount : 1) + 1, ResultItem{0, 0.0});
    const int32_t resultId = all ? family.ids[0] : family.ids[a.output - 1];
    InvokeTreeOption(call, in, a, model, kind, resultId, meanReversion, callFlag, all, items);
    std::vector<double> figures;
    for (size_t i = 0; i + 1 < items.size(); ++i) figures.push_back(items[i].Value);
    if (all)
      call.ShowColumn(figures.data(), figures.size());
    else
      call.ShowFigure(figures.front());
  });
}

// ---- cancellable swaps -----------------------------------------------------------------------

XLOPER* EvalIRvmswap(int32_t model, int32_t kind, double meanReversion,
                     QV_ARGUMENT_LIST(QV_CANCELLABLE_HEAD QV_CANCELLABLE_TAIL)) {
  return WorksheetBody(kCancellableFamily, [&](CWorksheetCall& call) {
    CheckAccrualBasis(AccrualBasis);
    CheckFRNFrequency(Frequency);
    CheckInterpolationMethod(InterpMethod);
    const TTreeArguments a = {ValueDate, SwapType, ExerciseStyle, ExerciseSchedule, Volatility, StepsPerCoupon,
                              SwapEffective, SwapMaturity, SwapStubDates, Notional, Coupon, Frequency,
                              AccrualBasis, BusDayConv, InterpMethod, ZeroCurve, Holidays, Output};
    TTreeInputs in = ReadTreeDates(a);
    ReadTreeMarket(in, a);
    const bool callFlag = IsCall(SwapType);
    if (Output < 0 || Output > 3)
      throw CInvalidParameterError("Error - The Output flag must be between 0 and 3, inclusive",
                                   kCancellableFamily.source);

    // Nothing is left of a swap that has matured, nor of its right to cancel: a value date
    // this late is a mistyped one rather than a deal worth 0.
    if (in.valueDate >= in.maturity)
      throw CInvalidParameterError("Error - the swap has matured (the ValueDate is on or after the SwapMaturity)",
                                   kCancellableFamily.source);
    CheckTreeDates(in, a);
    // The swap, unless only the option is asked for.
    double swap = 0.0;
    if (Output != 3) {
      TLegCodes codes;
      codes.paymentFrequency = Frequency;
      codes.businessDayConvention = BusDayConv;
      codes.dayCount = AccrualBasis;
      codes.notionalPayment = 1;
      codes.dateGeneration = 1;
      codes.resetOffset = 0;
      const double value = static_cast<double>(in.valueDate);
      TInterestRateSwapTerms t;
      t.fixedLeg = t.floatingLeg = ReadLegSchedule(value, value, in.dated, in.first, in.penultimate, in.maturity,
                                                   codes, MakeFlatRate(Notional), in.holidays);
      t.margin = MakeFlatRate(0.0);
      t.fixedRate = MakeFlatRate(Coupon);
      t.pastResetRate = MakeFlatRate(in.zeroCurve->Rate(CTamberDate(value)));
      t.zeroCurve = in.zeroCurve;
      t.swapType = SwapType;
      swap = PriceInterestRateSwapLegs(call, t).swapValue;
    }
    // The option to cancel: a swaption on the swap's fixed leg; once its last date has
    // passed there is none, and the swap is a plain one.
    double option = 0.0;
    const bool lapsed = in.schedule->LastDate().GetWholeSerial() <= in.valueDate;
    if (Output != 2 && !lapsed) {
      std::vector<ResultItem> items(2, ResultItem{0, 0.0});
      InvokeTreeOption(call, in, a, model, kind, 0, meanReversion, callFlag, false, items);
      option = items[0].Value;
    }
    // Position 1 holds the right; any other position has sold it.
    const double held = (Position == 1 ? 1.0 : -1.0) * option;
    const double figures[3] = {held + swap, swap, held};
    if (Output == 0)
      call.ShowColumn(figures, 3);
    else
      call.ShowFigure(figures[Output - 1]);
  });
}

// A member's body: its family's routine on its model's constants and its arguments, but
// the mean reversion, in order.
template <class... A>
XLOPER* TreeMember(const TTreeFamily& family, int32_t model, int32_t kind, double meanReversion, A... arguments) {
  return TreeOptionBody(family, model, kind, meanReversion, TTreeArguments{arguments...});
}
template <class... A>
XLOPER* TreeMember(const TBodyPolicy&, int32_t model, int32_t kind, double meanReversion, A... arguments) {
  return EvalIRvmswap(model, kind, meanReversion, arguments...);
}

}  // namespace

// ---- the twenty members ----------------------------------------------------------------------

// The five models of every family, in the order of their help topics: X(family...,
// suffix, topic offset, model code, whether the lattice is trinomial, the model's name in
// the help, the arguments between the head and the tail, the mean reversion passed on).
#define QV_TREE_MODELS(X, ...)                                                                 \
  X(__VA_ARGS__, _BDT1, 0, 0, 0, "Black Derman Toy (constant volatility)", , 0.0)              \
  X(__VA_ARGS__, _BDT2, 1, 1, 0, "Black Derman Toy (volatility curve)", , 0.0)                 \
  X(__VA_ARGS__, _HL, 2, 3, 3, "Ho and Lee", , 0.0)                                            \
  X(__VA_ARGS__, _HW, 3, 2, 3, "Hull White", QV_TREE_MEAN_REVERSION, MeanReversion)            \
  X(__VA_ARGS__, _BK, 4, 4, 3, "Black Karasinski", QV_TREE_MEAN_REVERSION, MeanReversion)

// The entry name is made before QV_FUNCTION sees it, so the registered name is the made one.
#define QV_TREE_FUNCTION(entry, ...) QV_FUNCTION(entry, __VA_ARGS__)

// One member: a family's prefix, first help topic, module bits, what it values (in the
// help), its family, valuer kind on the binomial lattice (the trinomial one's is 3 more),
// head and tail of the arguments; then the model's columns of QV_TREE_MODELS.
#define QV_TREE_MEMBER(prefix, firstTopic, bits, what, family, kind, head, tail, suffix, offset, model, trinomial, \
                       modelName, reversionArgument, reversion)                                                  \
  QV_TREE_FUNCTION(BOOST_PP_CAT(prefix, suffix), kIROPricingCategory, firstTopic + offset, bits, kNeedsNothing,   \
                   "Valuation and risk statistics for European, Bermudan & American " what " using the "         \
                   modelName " model.",                                                                          \
                   R, head reversionArgument tail) {                                                             \
    return TreeMember(family, model, kind + trinomial, reversion, QV_FORWARD_ARGUMENTS(head tail));              \
  }

QV_TREE_MODELS(QV_TREE_MEMBER, oIRbondOption, 2186, kIROPricingBit, "bond options", kBondOptionFamily, 0,
               QV_BOND_OPTION_HEAD, QV_BOND_OPTION_TAIL)
QV_TREE_MODELS(QV_TREE_MEMBER, oIRcallPutBond, 2191, kIROPricingBit, "callable or puttable bonds",
               kCallPutBondFamily, 1, QV_CALL_PUT_BOND_HEAD, QV_CALL_PUT_BOND_TAIL)
QV_TREE_MODELS(QV_TREE_MEMBER, oIRswpn, 2196, kIROPricingBit, "swaptions", kTreeSwaptionFamily, 2, QV_SWAPTION_HEAD,
               QV_SWAPTION_TAIL)
QV_TREE_MODELS(QV_TREE_MEMBER, oIRvmswap, 2201, kIROPricingBit | kSwapPricingBit, "style cancellable swaps",
               kCancellableFamily, 2, QV_CANCELLABLE_HEAD, QV_CANCELLABLE_TAIL)

}  // namespace quorvane
