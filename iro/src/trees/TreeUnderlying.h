// What the lattices, tree models and tree valuers read of an option's underlying: its
// maturity, dated date and business-day convention, the dates of its payments and its
// coupons. It reads the instrument once, through the framework's public interfaces
// (the term interfaces and the deal map's range walk), and never writes to it; a change
// in how the framework hands out an instrument's events is an edit here only.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/Interfaces.h>
#include <tovic/TamberDate.h>

class CBond;

namespace korrint {

// A payment's nominal and actual (payment) dates, whole serials. Pairs order by nominal
// date, then actual date.
struct TTreeDatePair {
    int32_t Nominal;
    int32_t Actual;
    bool operator<(const TTreeDatePair& o) const
    {
        return Nominal < o.Nominal || (Nominal == o.Nominal && Actual < o.Actual);
    }
    bool operator==(const TTreeDatePair& o) const { return Nominal == o.Nominal && Actual == o.Actual; }
};

// One coupon of a bond: nominal and payment dates (whole serials) and the coupon as a
// percentage of face.
struct TTreeCoupon {
    int32_t Nominal;
    int32_t Actual;
    double Percentage;
};

class CTreeUnderlying {
public:
    // The instrument must have a maturity date: CUnsupportedInterfaceError otherwise
    // (source unit `source`). It must outlive this view.
    CTreeUnderlying(const IInstrument& instrument, const char* source);

    const IInstrument& Instrument() const { return *m_Instrument; }
    // The instrument as a framework bond, or null.
    const CBond* Bond() const { return m_Bond; }

    int32_t MaturityDate() const { return m_Maturity; }
    bool HasDatedDate() const { return m_HasDated; }
    int32_t DatedDate() const { return m_Dated; }
    // The instrument's business-day convention, or null when it has none.
    const IBusinessDayConvention* Convention() const { return m_Convention.get(); }
    // The date moved by the instrument's convention (unchanged without one).
    int32_t Adjust(int32_t date) const;

    // Appends the (nominal, actual) pairs of the payments whose nominal date d has
    // start < d <= maturity. A bond's payments are the coupon events of its deal map
    // that are not virtual (a virtual coupon only marks a quasi period of a stub); any
    // other instrument's are what IHasPayments lists, none without it.
    void CollectPayments(int32_t start, std::vector<TTreeDatePair>& out) const;

    // Appends a bond's non-virtual coupon events whose nominal date lies from `from` to
    // `to` (both included), in date order. Nothing for an instrument that is not a bond.
    void CollectCoupons(int32_t from, int32_t to, std::vector<TTreeCoupon>& out) const;

    // A bond's accrued interest per 100 of face at the date, as the bond's own prices take
    // it (a first or last stub by its own rule, else the accrual calculator); 0 for an
    // instrument that is not a bond.
    double AccruedInterest(int32_t date) const;

private:
    const IInstrument* m_Instrument;
    const CBond* m_Bond;
    int32_t m_Maturity;
    bool m_HasDated;
    int32_t m_Dated;
    boost::shared_ptr<IBusinessDayConvention> m_Convention;
};

} // namespace korrint
