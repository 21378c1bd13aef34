/*
 * Turns an instrument into the whole-day dates and coupons that lattice code works with. The
 * constructor finds out by dynamic casts what the instrument offers, and the later methods branch
 * on what it found: a bond's events are walked in its deal map, another instrument is asked for
 * its payment list. The instrument and bond pointers are borrowed, while the convention is held by
 * shared pointer.
 */
#include "trees/TreeUnderlying.h"

#include <framework/Bond.h>
#include <framework/BondMaths.h>
#include <framework/DateUtil.h>
#include <framework/FrameworkErrors.h>
#include <framework/InstrumentTerms.h>

namespace korrint {

using qvfw::WholeDay;

// Only the maturity is compulsory. Without a dated date m_HasDated stays false and m_Dated stays
// 0, so test the flag before using the date.
CTreeUnderlying::CTreeUnderlying(const IInstrument& instrument, const char* source)
    : m_Instrument(&instrument), m_Bond(dynamic_cast<const CBond*>(&instrument)), m_Maturity(0), m_HasDated(false),
      m_Dated(0)
{
    const IHasMaturityDate* maturity = dynamic_cast<const IHasMaturityDate*>(&instrument);
    if (!maturity)
        throw MakeUnsupportedInterfaceError<IHasMaturityDate>(source);
    m_Maturity = WholeDay(maturity->GetMaturityDate());
    if (const IHasDatedDate* dated = dynamic_cast<const IHasDatedDate*>(&instrument)) {
        m_HasDated = true;
        m_Dated = WholeDay(dated->GetDatedDate());
    }
    if (const IHasBusinessDayConvention* bdc = dynamic_cast<const IHasBusinessDayConvention*>(&instrument))
        m_Convention = bdc->GetBusinessDayConvention();
}

int32_t CTreeUnderlying::Adjust(int32_t date) const
{
    if (!m_Convention)
        return date;
    return WholeDay(m_Convention->GetAdjustedBusinessDay(CTamberDate(static_cast<double>(date))));
}

// Appends without clearing or sorting, so a caller that needs ordered or unique pairs must see to
// that itself.
void CTreeUnderlying::CollectPayments(int32_t start, std::vector<TTreeDatePair>& out) const
{
    if (m_Bond) {
        m_Bond->DealMap.ForEach(TEventRange::All(EVENT_COUPON).WithoutVirtual(), [&](const ConstDealMapEventPtr& e) {
            const int32_t nominal = WholeDay(e->NominalEventDate);
            // With start 100 and maturity 200, a nominal date of 100 is left out and one of 200 is
            // kept. The actual date is not tested, so it may fall after maturity.
            if (nominal > start && nominal <= m_Maturity)
                out.push_back(TTreeDatePair {nominal, WholeDay(e->ActualEventDate)});
            return true;
        });
        return;
    }
    const IHasPayments* payments = dynamic_cast<const IHasPayments*>(m_Instrument);
    if (!payments)
        return;
    for (const TPayment& p : payments->GetPayments())
        if (p.NominalDate > start && p.NominalDate <= m_Maturity)
            out.push_back(TTreeDatePair {p.NominalDate, p.PaymentDate});
}

void CTreeUnderlying::CollectCoupons(int32_t from, int32_t to, std::vector<TTreeCoupon>& out) const
{
    if (!m_Bond || to < from)
        return;
    // Whole days compared: a bond has a few dozen coupons, so the walk takes them all.
    m_Bond->DealMap.ForEach(TEventRange::All(EVENT_COUPON).WithoutVirtual(), [&](const ConstDealMapEventPtr& e) {
        // The percentage belongs to the coupon event type, so an event that does not cast to it is
        // passed over.
        const CCouponEvent* c = qvfw::EventAs<CCouponEvent>(e.get());
        const int32_t nominal = WholeDay(e->NominalEventDate);
        if (c && nominal >= from && nominal <= to)
            out.push_back(TTreeCoupon {nominal, WholeDay(c->ActualEventDate), c->Percentage});
        return true;
    });
}

double CTreeUnderlying::AccruedInterest(int32_t date) const
{
    if (!m_Bond)
        return 0.0;
    // The bond's own accrual, stubs included, as its prices take it.
    return qvfw::AccruedFigure(qvfw::TBondView {m_Bond->Terms(), m_Bond->DealMap},
                               CTamberDate(static_cast<double>(date)), qvfw::ACCRUED_INTEREST);
}

} // namespace korrint
