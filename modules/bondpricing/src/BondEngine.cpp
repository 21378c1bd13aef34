#include "BondEngine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <tovic/BusinessDay.h>
#include <tovic/Rounding.h>
#include <tovic/TamberError.h>
#include "Checks.h"
#include "YieldCalculators.h"
#include "framework/DateUtil.h"
#include "framework/RegularCouponsBehaviour.h"

using qvfw::WholeDay;
namespace bond = qvmod::bond;

namespace qvbond {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw CInvalidParameterError(message, kModuleSource); }

// The frequencies a bond pays or compounds at: annual, semi-annual, quarterly, monthly.
IPeriodFrequencyPtr BondFrequency(int32_t code, const char* name)
{
    if (code < 1 || code > 4)
        Refuse(std::string("Error - the ") + name +
               " must be 1 (annual), 2 (semi-annual), 3 (quarterly) or 4 (monthly); " + std::to_string(code) +
               " is not a frequency of a bond");
    return GetFrequency(code);
}

bool IsLastDayOfMonth(double serial)
{
    const CTamberDate d(serial);
    return d.GetDay() == LastDayOfMonth(d.GetMonth(), d.GetYear());
}

PPHRoundingConventionPtr MakeRounding(const TPPHRounding& r)
{
    if (r.Clean < 0 || r.Dirty < 0 || r.Accrued < 0)
        Refuse("Error - a price rounding setting is a number of decimal places and cannot be negative");
    constexpr int32_t kExact = 12;
    if (r.Clean >= kExact && r.Dirty >= kExact && r.Accrued >= kExact)
        return boost::make_shared<CGenericPPHRounding>();
    return boost::make_shared<CGenericPPHRounding>(r.Clean, r.Dirty, r.Accrued, boost::make_shared<CSwedishRounding>());
}

BondCalculatorPtr Flow(EFlowConvention convention) { return boost::make_shared<CFlowYieldCalculator>(convention); }
BondCalculatorPtr Compound() { return boost::make_shared<CCompoundYieldCalculator>(); }

// The coupon events after settlement that pay (virtual ones left out).
std::vector<const CCouponEvent*> PayingCoupons(CBond& bond, const CTamberDate& s)
{
    std::vector<const CCouponEvent*> events;
    bond.DealMap.ForEach(
        TEventRange::Between(CTamberDate(static_cast<double>(WholeDay(s) + 1)), bond.GetMaturityDate(), EVENT_COUPON)
            .WithoutVirtual(),
        [&events](const auto& e) {
            events.push_back(static_cast<const CCouponEvent*>(e.get()));
            return true;
        });
    if (events.empty())
        Refuse("Error - the bond has no coupon date after the Settlement Date");
    return events;
}

} // namespace

void CheckFinitePriceResult(const BondPriceResult& r, const char* message)
{
    const double figures[] = {
        r.CleanAmount, r.CleanPrice,      r.DirtyAmount,      r.DirtyPrice,       r.AccruedAmount,    r.AccruedInterest,
        r.Yield,       r.FirstDerivative, r.SecondDerivative, r.MacaulayDuration, r.ModifiedDuration, r.Convexity,
        r.PVBP};
    for (double x : figures)
        if (!std::isfinite(x))
            throw CFailedToConverge(message, kModuleSource);
}

TBondTerms MarketBondTerms(int32_t country, const TBondDates& dates, const bond::HolidaysPtr& holidays)
{
    const TMarketConvention& m = MarketConvention(country);
    TBondTerms t;
    t.Dates = dates;
    t.FaceValue = 100.0;
    t.CouponRate = 0.0;
    t.CouponFrequency = m.CouponFrequency;
    t.CompoundingFrequency = m.CompoundingFrequency;
    t.PaymentConvention = m.PaymentConvention;
    t.YieldMethod = m.Yield == EYieldConvention::Compound ? bond::YieldMethod_Compound
        : m.Yield == EYieldConvention::SimpleFinalPeriod  ? bond::YieldMethod_Street
                                                          : bond::YieldMethod_JapaneseSimple;
    t.FirstPeriodMethod = bond::FirstPeriod_Compound;
    t.AccrualBasis = m.AccrualBasis;
    t.CouponBasis = m.AccrualBasis;
    t.YieldBasis = m.YieldBasis;
    t.ExDividendType = m.ExDividendType;
    t.ExDividendUnit = m.ExDividendUnit;
    t.Rounding = m.Rounding;
    t.EqualCoupons = true;
    t.FinalPeriodRule = m.FinalPeriodRule;
    // A bond maturing on a month's last day pays on the last day of its coupon months.
    t.EndOfMonth = IsDateSerial(dates.Maturity) && IsLastDayOfMonth(WholeDay(dates.Maturity));
    t.Holidays = holidays;
    return t;
}

CBondEngine::CBondEngine(const TBondTerms& terms) : m_Terms(terms)
{
    const TBondDates& d = terms.Dates;
    const double settlement = CheckDate(d.Settlement, "Settlement Date");
    const double dated = CheckDate(d.Dated, "Dated Date");
    const double first = CheckOptionalDate(d.FirstCoupon, "First Coupon Date");
    const double penultimate = CheckOptionalDate(d.PenultimateCoupon, "Penultimate Coupon Date");
    const double maturity = CheckDate(d.Maturity, "Maturity Date");
    if (!(dated < maturity))
        Refuse("Error - the Maturity Date must be after the Dated Date");
    if (!(settlement < maturity))
        Refuse("Error - the Settlement Date must be before the Maturity Date: the bond has nothing left to pay");
    // Before its dated date a bond has no coupon period to discount the broken period over.
    if (settlement < dated)
        Refuse("Error - the Settlement Date cannot be before the Dated Date");
    if (first != 0.0 && !(first > dated))
        Refuse("Error - the First Coupon Date must be after the Dated Date");
    CheckPositive(terms.FaceValue, "Face Value");
    if (!(CheckFinite(terms.CouponRate, "Coupon Rate") >= 0.0))
        Refuse("Error - the Coupon Rate cannot be negative");
    const IPeriodFrequencyPtr couponFrequency = BondFrequency(terms.CouponFrequency, "Coupon Frequency");
    const IPeriodFrequencyPtr compounding = BondFrequency(terms.CompoundingFrequency, "Compounding Frequency");
    if (terms.YieldMethod < bond::YieldMethod_Street || terms.YieldMethod > bond::YieldMethod_JapaneseSimple)
        Refuse("Error - the Yield Method must be 1 (street), 2 (compounded) or 3 (Japanese simple yield)");
    if (terms.FirstPeriodMethod != bond::FirstPeriod_Compound && terms.FirstPeriodMethod != bond::FirstPeriod_Simple)
        Refuse("Error - the First Period Yield Method must be 1 (compounded) or 2 (simple interest)");
    if (terms.FinalPeriodRule != 0 && terms.FinalPeriodRule != 1)
        Refuse("Error - the Final Period Start must be 1 (the last coupon date) or 0 (its ex-dividend date)");
    // An empty set means no holidays; a caller that passes none gets the same.
    if (!m_Terms.Holidays)
        m_Terms.Holidays = boost::make_shared<CDateVector>();
    const bond::HolidaysPtr& holidays = m_Terms.Holidays;

    m_Bond = boost::make_shared<CBond>();
    CBond& b = *m_Bond;
    b.SetCouponFrequency(couponFrequency);
    b.SetCompoundingFrequency(compounding);
    b.SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(terms.AccrualBasis));
    b.SetCouponBasis(CDaysBasisFactory::GetDaysBasis(terms.CouponBasis));
    b.SetYieldBasis(CDaysBasisFactory::GetDaysBasis(terms.YieldBasis));
    const IBusinessDayConventionPtr payment = GetBDC(terms.PaymentConvention, holidays);
    b.SetBusinessDayConvention(payment);
    b.SetMaturityBDC(payment);
    b.SetExDividendConvention(MakeExDividendConvention(terms.ExDividendType, terms.ExDividendUnit, holidays));
    b.SetRoundingConvention(MakeRounding(terms.Rounding));
    b.SetCouponRate(boost::make_shared<CRate>(terms.CouponRate));
    b.SetFaceValue(terms.FaceValue);
    b.SetEqualCoupons(terms.EqualCoupons);
    b.SetAdjustCouponsToEndOfMonth(terms.EndOfMonth);
    b.SetFinalPeriodRule(terms.FinalPeriodRule);

    const bool simpleFirst = terms.FirstPeriodMethod == bond::FirstPeriod_Simple;
    const auto regular = [simpleFirst] {
        return simpleFirst ? Flow(EFlowConvention::TreasuryFirstPeriod) : Compound();
    };
    switch (terms.YieldMethod) {
    case bond::YieldMethod_Street:
        b.SetCalculator(regular());
        b.SetFinalPeriodCalculator(Flow(EFlowConvention::SimpleFinalPeriod));
        break;
    case bond::YieldMethod_Compound:
        b.SetCalculator(regular());
        b.SetFinalPeriodCalculator(regular());
        break;
    default:
        b.SetCalculator(Flow(EFlowConvention::JapaneseSimple));
        b.SetFinalPeriodCalculator(Flow(EFlowConvention::JapaneseSimple));
        break;
    }

    b.SetDates(CTamberDate(dated), CTamberDate(first), CTamberDate(penultimate), CTamberDate(maturity));
    m_Settlement = CTamberDate(settlement);
    b.DealMapFactory.AddBehaviour(boost::make_shared<CRegularCouponsBehaviour>(RegularCouponsParameters(false)));
    b.DealMap = b.DealMapFactory.BuildDealMap(m_Settlement, m_Settlement, m_Settlement, b.GetMaturityDate(), m_Bond);
}

IBondCalculator& CBondEngine::CalculatorAtSettlement()
{
    return m_Bond->IsInFinalPeriod(m_Settlement) ? *m_Bond->GetFinalPeriodCalculator() : *m_Bond->GetCalculator();
}

void CBondEngine::CheckYieldDomain(double yield)
{
    CheckFinite(yield, "Yield");
    // The framework's compound-yield calculator discounts by 1 / (1 + y/c) a period; the
    // module's own calculators refuse a yield they cannot discount at themselves.
    if (!dynamic_cast<CCompoundYieldCalculator*>(&CalculatorAtSettlement()))
        return;
    const double c = m_Bond->GetCompoundingFrequency()->GetPeriodsInYear(
        m_Bond->GetYieldBasis()->BasisDaysInYear(m_Settlement, m_Bond->GetMaturityDate()));
    if (!(1.0 + yield / c > 0.0))
        Refuse("Error - the Yield must be greater than -100% at its compounding frequency");
}

BondPriceResult CBondEngine::FromYield(double yield)
{
    CheckYieldDomain(yield);
    BondPriceResult r;
    m_Bond->Calculate(r, m_Settlement, m_Settlement, yield, 2);
    CheckFinitePriceResult(r, "Error - the bond's figures at this price or yield are not finite numbers");
    return r;
}

BondPriceResult CBondEngine::FromCleanPrice(double cleanPrice)
{
    CheckPositive(cleanPrice, "Clean Price");
    BondPriceResult r;
    m_Bond->Calculate(r, m_Settlement, m_Settlement, cleanPrice, 0);
    CheckFinitePriceResult(r, "Error - the bond's figures at this price or yield are not finite numbers");
    return r;
}

BondPriceResult CBondEngine::FromPriceOrYield(int32_t priceMethod, double priceOrYield)
{
    if (priceMethod == bond::PriceMethod_CleanPrice)
        return FromCleanPrice(priceOrYield);
    if (priceMethod == bond::PriceMethod_Yield)
        return FromYield(priceOrYield);
    Refuse("Error - the PriceMethod value must be either 1 or 2");
}

TBondFlows CBondEngine::Flows() { return CollectFlows(*m_Bond, m_Settlement); }

void CBondEngine::CashflowRows(TRowBuffer* rows, int32_t* rowCount)
{
    CheckRowOutput(rows, rowCount, kModuleSource);
    const IOffsetConvention& exDividend = *m_Bond->GetExDividendConvention();
    const int32_t maturity = WholeDay(m_Bond->GetMaturityDate());
    const double face = m_Bond->GetFaceValue();
    std::vector<TBondCashflowRow> out;
    for (const CCouponEvent* e : PayingCoupons(*m_Bond, m_Settlement)) {
        const bool redeems = WholeDay(e->NominalEventDate) == maturity;
        const double coupon = exDividend.IsBeforeOffsetDate(m_Settlement, e->NominalEventDate) ? e->Value : 0.0;
        if (coupon == 0.0 && !redeems)
            continue;
        const double principal = redeems ? face : 0.0;
        const TBondCashflowRow row = {static_cast<double>(WholeDay(e->ActualEventDate)),
                                      static_cast<double>(WholeDay(e->AccrualStartDate)),
                                      static_cast<double>(WholeDay(e->AccrualEndDate)),
                                      coupon,
                                      principal,
                                      coupon + principal};
        if (!std::isfinite(row.Coupon) || !std::isfinite(row.Total))
            Refuse("Error - a cash flow of the bond is not a finite number");
        out.push_back(row);
    }
    // Written only once every row is in hand: a refused bond leaves the caller's rows.
    CRowWriter<TBondCashflowRow> writer(rows, rowCount, kModuleSource);
    for (const TBondCashflowRow& row : out)
        if (!writer.Append(row))
            break;
}

TBondCashflowInfo CBondEngine::CashflowInfo()
{
    const std::vector<const CCouponEvent*> coupons = PayingCoupons(*m_Bond, m_Settlement);
    const CCouponEvent& next = *coupons.front();
    const IOffsetConvention& exDividend = *m_Bond->GetExDividendConvention();
    const TBondFlows flows = Flows();
    CTamberDate exDate;
    exDividend.Apply(exDate, next.NominalEventDate);
    const double s = m_Settlement.GetSerial();

    TBondCashflowInfo info = {};
    info.D0 = WholeDay(next.NominalEventDate);
    info.D1 = WholeDay(next.AccrualStartDate);
    info.D2 = WholeDay(exDate);
    info.D3 = CalculatorAtSettlement().CalculateAccruedDays(m_Bond.get(), m_Settlement);
    info.D4 = next.AccrualDays;
    info.N0 = static_cast<int32_t>(std::count_if(coupons.begin(), coupons.end(), [&](const CCouponEvent* e) {
        return exDividend.IsBeforeOffsetDate(m_Settlement, e->NominalEventDate);
    }));
    info.N1 = static_cast<int32_t>(std::lround(flows.CouponPeriods));
    info.D5 = info.D0 - s;
    info.D6 = flows.FirstFraction;
    info.D7 = (WholeDay(m_Bond->GetMaturityDate()) - s) / 365.0;
    info.Cum = exDividend.IsBeforeOffsetDate(m_Settlement, next.NominalEventDate);
    const double figures[] = {info.D0, info.D1, info.D2, info.D3, info.D4, info.D5, info.D6, info.D7};
    for (double x : figures)
        if (!std::isfinite(x))
            Refuse("Error - a figure of the bond's cash-flow data is not a finite number");
    return info;
}

void CBondEngine::EquivalentYields(const BondPriceResult& r, double* yields)
{
    const TBondFlows f = Flows();
    const double dirty = r.DirtyPrice;
    // Every solve starts from the quoted yield, kept inside the rates any compounding takes.
    const double guess = std::min(std::max(r.Yield, -0.5), 1.0);
    const auto solve = [&](const char* name, auto&& price) { return SolveYield(price, dirty, guess, name); };

    double out[bond::kEquivalentYieldCount];
    out[bond::Yield_Quoted] = r.Yield;
    const struct {
        int32_t place;
        double compounding;
        const char* name;
    } compounded[] = {{bond::Yield_Annual, 1.0, "annually compounded yield"},
                      {bond::Yield_SemiAnnual, 2.0, "semi-annually compounded yield"},
                      {bond::Yield_Quarterly, 4.0, "quarterly compounded yield"},
                      {bond::Yield_Monthly, 12.0, "monthly compounded yield"}};
    for (const auto& c : compounded)
        out[c.place] = solve(c.name, [&](double y) { return CompoundPrice(f, y, c.compounding, false); });
    out[bond::Yield_True] =
        solve("true yield", [&](double y) { return CompoundPrice(f, y, f.CompoundingPeriods, true); });
    out[bond::Yield_USStreet] = solve("US street yield", [&](double y) { return StreetPrice(f, y, f.CouponPeriods); });
    out[bond::Yield_USTreasury] =
        solve("US Treasury yield", [&](double y) { return TreasuryPrice(f, y, f.CouponPeriods); });
    if (!(r.CleanPrice > 0.0))
        Refuse("Error - the JGB simple yield needs a clean price greater than zero");
    out[bond::Yield_JGBSimple] = JapaneseSimpleYield(r.CleanPrice, 100.0 * m_Terms.CouponRate, YearsToMaturity(f));
    out[bond::Yield_MoneyMarket360] =
        solve("money-market Act/360 yield", [&](double y) { return MoneyMarketPrice(f, y, 360.0); });
    out[bond::Yield_MoneyMarket365] =
        solve("money-market Act/365 yield", [&](double y) { return MoneyMarketPrice(f, y, 365.0); });
    for (double y : out)
        if (!std::isfinite(y))
            throw CFailedToConverge("Error - an equivalent yield of the bond is not a finite number", kModuleSource);
    std::copy(out, out + bond::kEquivalentYieldCount, yields);
}

void WritePriceVector(const BondPriceResult& r, double* v)
{
    v[bond::Price_Clean] = r.CleanPrice;
    v[bond::Price_CleanAmount] = r.CleanAmount;
    v[bond::Price_Dirty] = r.DirtyPrice;
    v[bond::Price_DirtyAmount] = r.DirtyAmount;
    v[bond::Price_Accrued] = r.AccruedInterest;
    v[bond::Price_AccruedAmount] = r.AccruedAmount;
    v[bond::Price_Yield] = r.Yield;
    v[bond::Price_FirstDerivative] = r.FirstDerivative;
    v[bond::Price_SecondDerivative] = r.SecondDerivative;
    v[bond::Price_MacaulayDuration] = r.MacaulayDuration;
    v[bond::Price_ModifiedDuration] = r.ModifiedDuration;
    v[bond::Price_Convexity] = r.Convexity;
    v[bond::Price_PVBP] = r.PVBP;
}

} // namespace qvbond
