/*
 * Collects the terms of an instrument into one TInstrumentTerms record, so that callers read plain
 * fields instead of casting to an interface for each term. ReadAll does the casting and sets a bit
 * in Has for the terms it finds. CTermsView chooses where its record comes from: the one a bond
 * already keeps, one it reads into its own storage, or a shared empty one for a null instrument.
 */
#include "framework/InstrumentTerms.h"

#include <typeinfo>
#include "framework/Bond.h"
#include "framework/legs/FRN.h"

#include <tovic/Interfaces.h>

namespace {

// Every term the object offers, each interface asked once.
template <class TFrom>
TInstrumentTerms ReadAll(const TFrom& from)
{
    // A field whose interface is missing keeps its default value, so a reader must test the bit in
    // Has to tell an absent term from one that equals the default.
    TInstrumentTerms t;
    // A basic bond supplies the dated date, maturity date, accrual basis and coupon frequency
    // itself, so their four bits are set together with its own and the narrower casts are skipped.
    if (const IBasicBond* b = dynamic_cast<const IBasicBond*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_BASIC_BOND | TInstrumentTerms::HAS_DATED_DATE | TInstrumentTerms::HAS_MATURITY_DATE |
                 TInstrumentTerms::HAS_ACCRUAL_BASIS | TInstrumentTerms::HAS_COUPON_FREQUENCY;
        t.DatedDate = b->GetDatedDate();
        t.FirstCouponDate = b->GetFirstCouponDate();
        t.PenultimateCouponDate = b->GetPenultimateCouponDate();
        t.MaturityDate = b->GetMaturityDate();
        t.FirstStub = b->HasFirstStub();
        t.LastStub = b->HasLastStub();
        t.CouponFrequency = b->GetCouponFrequency();
        t.AccrualBasis = b->GetAccrualBasis();
        t.CouponBasis = b->GetCouponBasis();
        t.BusinessDayConvention = b->GetBusinessDayConvention();
        t.MaturityBDC = b->GetMaturityBDC();
        t.FaceValue = b->GetFaceValue();
        t.CouponRate = b->GetCouponRate();
        t.EqualCoupons = b->GetEqualCoupons();
        t.ScheduleWalk = b->GetScheduleWalk();
    } else {
        // Other objects are asked for the same four terms one at a time: one that offers just a
        // maturity date ends up with HAS_MATURITY_DATE and no bond bit.
        if (const IHasDatedDate* d = dynamic_cast<const IHasDatedDate*>(&from)) {
            t.Has |= TInstrumentTerms::HAS_DATED_DATE;
            t.DatedDate = d->GetDatedDate();
        }
        if (const IHasMaturityDate* m = dynamic_cast<const IHasMaturityDate*>(&from)) {
            t.Has |= TInstrumentTerms::HAS_MATURITY_DATE;
            t.MaturityDate = m->GetMaturityDate();
        }
        if (const IHasAccrualBasis* a = dynamic_cast<const IHasAccrualBasis*>(&from)) {
            t.Has |= TInstrumentTerms::HAS_ACCRUAL_BASIS;
            t.AccrualBasis = a->GetAccrualBasis();
        }
        if (const IHasCouponFrequency* f = dynamic_cast<const IHasCouponFrequency*>(&from)) {
            t.Has |= TInstrumentTerms::HAS_COUPON_FREQUENCY;
            t.CouponFrequency = f->GetCouponFrequency();
        }
    }
    // From here on the interfaces are separate from IBasicBond, so bonds are asked for them as
    // well.
    if (const IHasBuildForward* f = dynamic_cast<const IHasBuildForward*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_BUILD_FORWARD;
        t.BuildForward = f->GetBuildForward();
    }
    if (const IHasAdjustCouponsToEndOfMonth* e = dynamic_cast<const IHasAdjustCouponsToEndOfMonth*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_END_OF_MONTH;
        t.AdjustCouponsToEndOfMonth = e->GetAdjustCouponsToEndOfMonth();
    }
    if (const IHasCompoundingFrequency* c = dynamic_cast<const IHasCompoundingFrequency*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_COMPOUNDING;
        t.CompoundingFrequency = c->GetCompoundingFrequency();
    }
    if (const IHasCouponAmountCalculator* c = dynamic_cast<const IHasCouponAmountCalculator*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_COUPON_CALCULATOR;
        t.CouponAmountCalculator = c->GetCouponAmountCalculator();
    }
    if (const IHasResetBasis* r = dynamic_cast<const IHasResetBasis*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_RESET_BASIS;
        t.ResetBasis = r->GetResetBasis();
    }
    if (const IHasResetMargin* r = dynamic_cast<const IHasResetMargin*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_RESET_MARGIN;
        t.ResetMargin = r->GetResetMargin();
    }
    if (const IHasCouponMargin* c = dynamic_cast<const IHasCouponMargin*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_COUPON_MARGIN;
        t.CouponMargin = c->GetCouponMargin();
    }
    if (const IHasDiscountMargin* d = dynamic_cast<const IHasDiscountMargin*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_DISCOUNT_MARGIN;
        t.DiscountMargin = d->GetDiscountMargin();
    }
    if (const IHasDiscountRate* d = dynamic_cast<const IHasDiscountRate*>(&from)) {
        t.Has |= TInstrumentTerms::HAS_DISCOUNT_RATE;
        t.DiscountRate = d->GetDiscountRate();
    }
    // Only the presence of a final period calculator is recorded; no value is copied.
    if (dynamic_cast<const IHasFinalPeriodCalculator*>(&from))
        t.Has |= TInstrumentTerms::HAS_FINAL_CALCULATOR;
    return t;
}

} // namespace

// Reads the interfaces afresh on every call and does not look for a record the bond may keep, as
// CTermsView does.
TInstrumentTerms ReadTerms(const IInstrument& instrument) { return ReadAll(instrument); }

namespace {

// What a null instrument offers: nothing.
const TInstrumentTerms& NoTerms()
{
    // Built once on first use and shared, so a view of a null instrument has a valid record to
    // point at without filling its own.
    static const TInstrumentTerms none;
    return none;
}

// The instrument as a bond, when it is one: the framework's own bonds and notes are
// told by their type, as a cross-cast through the interfaces costs more than the terms
// it reaches and every behaviour asks for the terms at every step of a build.
const IBasicBond* AsBasicBond(const IInstrument* instrument)
{
    // On a dereferenced pointer typeid gives the object's actual type, but it throws
    // std::bad_typeid for null, so the caller must rule null out first.
    const std::type_info& type = typeid(*instrument);
    // The comparison matches these two types exactly; a class derived from either falls through to
    // the dynamic_cast. The static_cast relies on CFRN deriving from CBond.
    if (type == typeid(CFRN) || type == typeid(CBond))
        return static_cast<const CBond*>(instrument);
    return dynamic_cast<const IBasicBond*>(instrument);
}

}  // namespace

// The record is made only for an instrument that keeps none: the behaviours ask for a
// view at every step of a build.
CTermsView::CTermsView(const IInstrument* instrument) : m_Terms(&NoTerms())
{
    // Must come before AsBasicBond, which dereferences the pointer. The view then stays on the
    // empty record set in the initialiser.
    if (!instrument)
        return;
    const IBasicBond* bond = AsBasicBond(instrument);
    // Null here means the instrument is no bond or its bond keeps no record; either way the terms
    // are read into m_Own and live as long as the view. A kept record is pointed at, not copied,
    // so it must outlast the view.
    if (const TInstrumentTerms* kept = bond ? bond->GetTerms() : nullptr)
        m_Terms = kept;
    else
        m_Terms = &m_Own.emplace(ReadAll(*instrument));
}

// For callers that already hold a bond: there is no null case and no type to find out, and ReadAll
// always takes its bond branch.
CTermsView::CTermsView(const IBasicBond& bond) : m_Terms(&NoTerms())
{
    if (const TInstrumentTerms* kept = bond.GetTerms())
        m_Terms = kept;
    else
        m_Terms = &m_Own.emplace(ReadAll(bond));
}
