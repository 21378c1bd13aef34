#include "MarketConventions.h"

#include <string>
#include <tovic/TamberError.h>

namespace qvbond {

namespace {

constexpr int32_t kAnnual = 1;
constexpr int32_t kSemiAnnual = 2;
constexpr int32_t kNoExDividend = 1;
constexpr int32_t kCalendarDays = 2;
constexpr int32_t kBusinessDays = 3;
constexpr int32_t kFollowing = 2;
constexpr TPPHRounding kNone = {12, 12, 12};

constexpr EYieldConvention kCompound = EYieldConvention::Compound;
constexpr EYieldConvention kSimpleFinal = EYieldConvention::SimpleFinalPeriod;
constexpr EYieldConvention kJapanese = EYieldConvention::JapaneseSimple;

// Columns: code, coupon and compounding frequency, accrual and discount day count,
// ex-dividend type and unit, yield convention, final-period rule, settlement days, payment
// business-day code, rounding of clean, dirty and accrued (decimal places). Every market
// pays on the next business day when a coupon date is not one, and its week-end is
// Saturday and Sunday. The README's table of markets says where a row follows common
// practice rather than a published rule.
// clang-format off
constexpr TMarketConvention kMarkets[] = {
    // AT: Austrian Federal Financing Agency, federal bonds: annual coupons, Actual/Actual
    // (ICMA Rule 251), yield compounded annually (ICMA), no ex-coupon period, T+2.
    {"AT", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // AU: Australian Office of Financial Management, "Long Term Government Debt Securities
    // Conventions": semi-annual coupons, the Treasury bond formula on Actual/Actual periods,
    // ex-interest 7 calendar days, gross price to three decimals, a bond entitling only to its
    // final coupon and principal on simple interest, T+2.
    {"AU", kSemiAnnual, kSemiAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kCalendarDays, 7, kSimpleFinal, 0,
     2, kFollowing, {3, 3, 3}},
    // BE: Belgian Debt Agency, OLOs: annual coupons, Actual/Actual ICMA, ICMA yield, T+2.
    {"BE", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // CA: Investment Industry Association of Canada, "Canadian Conventions in Fixed Income
    // Markets": semi-annual coupons, accrued interest Actual/365, yield compounded
    // semi-annually over Actual/Actual periods, simple interest in the final period, T+1.
    {"CA", kSemiAnnual, kSemiAnnual, Basis_Act_365F, Basis_Act_Act_ICMA, kNoExDividend, 0, kSimpleFinal, 1, 1,
     kFollowing, kNone},
    // CH: SIX Swiss Exchange, Confederation bonds: annual coupons, 30E/360, ICMA yield
    // compounded annually, T+2.
    {"CH", kAnnual, kAnnual, Basis_30E_360, Basis_30E_360, kNoExDividend, 0, kCompound, 1, 2, kFollowing,
     kNone},
    // DE: Finanzagentur (German Finance Agency), Bunds: annual coupons, Actual/Actual ICMA,
    // ICMA yield compounded annually in every period, no ex-coupon period, T+2.
    {"DE", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // DK: Danmarks Nationalbank, "Danish Government Borrowing and Debt": annual coupons,
    // Actual/Actual ICMA, yield compounded annually, ex-coupon three business days before
    // payment (the record date), T+2.
    {"DK", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kBusinessDays, 3, kCompound, 1, 2,
     kFollowing, kNone},
    // ES: Tesoro Público, Bonos and Obligaciones del Estado: annual coupons, Actual/Actual
    // ICMA, ICMA yield, T+2.
    {"ES", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // FI: State Treasury of Finland, serial bonds: annual coupons, Actual/Actual ICMA, ICMA
    // yield, T+2.
    {"FI", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // FR: Agence France Trésor, OATs: annual coupons, Actual/Actual ICMA, yield compounded
    // annually (taux actuariel), T+2.
    {"FR", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // IE: National Treasury Management Agency, Irish Government Bonds: annual coupons,
    // Actual/Actual ICMA, ICMA yield, T+2.
    {"IE", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // IT: Ministry of Economy and Finance, BTPs: semi-annual coupons, Actual/Actual ICMA,
    // gross yield compounded annually (rendimento effettivo lordo), T+2.
    {"IT", kSemiAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // JP: Japan Securities Dealers Association: semi-annual coupons, accrued interest on
    // actual days over 365 with 29 February left out, the simple yield
    // (coupon + (100 - price) / years) / price on the clean price, T+1.
    {"JP", kSemiAnnual, kSemiAnnual, Basis_NL_365, Basis_NL_365, kNoExDividend, 0, kJapanese, 1, 1,
     kFollowing, kNone},
    // NL: Dutch State Treasury Agency, DSLs: annual coupons, Actual/Actual ICMA, ICMA yield,
    // T+2.
    {"NL", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // NZ: New Zealand Debt Management, nominal government bonds: semi-annual coupons, the
    // Australian-style formula on Actual/Actual periods, ex-interest 10 calendar days (books
    // close), price to three decimals, the final coupon and principal on simple interest, T+2.
    {"NZ", kSemiAnnual, kSemiAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kCalendarDays, 10, kSimpleFinal, 0,
     2, kFollowing, {3, 3, 3}},
    // PT: IGCP (Portuguese Treasury and Debt Management Agency), OTs: annual coupons,
    // Actual/Actual ICMA, ICMA yield, T+2.
    {"PT", kAnnual, kAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kCompound, 1, 2,
     kFollowing, kNone},
    // ZA: Bond Exchange of South Africa (JSE), its bond pricing formula document (2005):
    // semi-annual coupons, accrued interest Actual/365, the broken period of discounting
    // Actual/Actual, books close 10 calendar days before a coupon, all-in price to five
    // decimals, T+3.
    {"ZA", kSemiAnnual, kSemiAnnual, Basis_Act_365F, Basis_Act_Act_ICMA, kCalendarDays, 10, kCompound, 1, 3,
     kFollowing, {5, 5, 5}},
    // SE: Swedish Securities Dealers Association, "Calculation principles for the Swedish
    // money and bond market": annual coupons, 30E/360, yield compounded annually with the
    // broken period in 30E/360 days over 360, clean price to three decimals, a bond in its
    // final coupon period on simple interest, ex-coupon five business days (the record
    // day), T+2.
    {"SE", kAnnual, kAnnual, Basis_30E_360, Basis_30E_360, kBusinessDays, 5, kSimpleFinal, 1, 2, kFollowing,
     {3, 12, 12}},
    // GB: UK Debt Management Office, "Formulae for Calculating Gilt Prices from Yields"
    // (3rd edition, 2005): semi-annual dividends, Actual/Actual, compounding on quasi-coupon
    // dates in every period, ex-dividend seven business days before a dividend, T+1.
    {"GB", kSemiAnnual, kSemiAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kBusinessDays, 7, kCompound, 1, 1,
     kFollowing, kNone},
    // US: US Treasury (31 CFR 356, Appendix B) and the street convention: semi-annual
    // coupons, Actual/Actual, yield compounded semi-annually, simple interest in the final
    // coupon period, no ex-coupon period, T+1.
    {"US", kSemiAnnual, kSemiAnnual, Basis_Act_Act_ICMA, Basis_Act_Act_ICMA, kNoExDividend, 0, kSimpleFinal, 1,
     1, kFollowing, kNone},
};
// clang-format on

// Row i must be the market of country index i: the codes are the contract's list.
constexpr bool RowsFollowTheCountryList()
{
    if (sizeof(kMarkets) / sizeof(kMarkets[0]) != qvmod::bond::kBondCountryCount)
        return false;
    for (int32_t country = 0; country < qvmod::bond::kBondCountryCount; ++country)
        if (!qvmod::bond::IsCountryCode(country, kMarkets[country].Code))
            return false;
    return true;
}
static_assert(RowsFollowTheCountryList(), "the rows of kMarkets must follow QV_BOND_COUNTRIES, one row a market");

} // namespace

const TMarketConvention& MarketConvention(int32_t country)
{
    if (country < 0 || country >= qvmod::bond::kBondCountryCount)
        throw CInvalidParameterError("Error - the country index must be between 0 and 19, inclusive (" +
                                         std::to_string(country) + " was given)",
                                     "BondPricing");
    return kMarkets[country];
}

} // namespace qvbond
