/*
 * Gives the figures of a bond's last period as if that period were odd, whatever the bond's own
 * flag says. Each method of the odd behaviour hands its calculation to one helper, which copies
 * the bond's terms, turns the last stub on in the copy and runs the maths on a view of that copy
 * and the bond's deal map. The function at the end picks between two shared behaviours by the stub
 * flag.
 */
#include "framework/LastPeriodBehaviours.h"
#include "framework/Bond.h"
#include "framework/FrameworkErrors.h"

using namespace qvfw;

namespace {

// The maths reads an odd final period whatever the bond says of its stubs.
TInstrumentTerms WithLastStub(const CBond* bond)
{
    if (!bond)
        throw CInvalidParameterError("Error - the last period calculation needs a bond", "LastPeriodBehaviour");
    TInstrumentTerms t = bond->Terms();
    t.LastStub = true;
    return t;
}

// A figure of the maths on the bond read with an odd final period.
template <class Maths>
double OnLastStub(const CBond* bond, Maths&& maths)
{
    // This comes first because it refuses a null bond, and the next line reads DealMap through the
    // same pointer.
    const TInstrumentTerms t = WithLastStub(bond);
    return maths(TBondView{t, bond->DealMap});
}

} // namespace

double COddLastPeriodBehaviour::GetLastPeriodFraction(const CBond* bond, const CTamberDate& s) const
{
    return OnLastStub(bond, [&](const TBondView& b) { return LastPeriodFraction(b, s); });
}

double COddLastPeriodBehaviour::GetLastPeriodCount(const CBond* bond, const CTamberDate& s) const
{
    return OnLastStub(bond, [&](const TBondView& b) { return LastPeriodCount(b, s); });
}

double COddLastPeriodBehaviour::GetFinalCoupon(const CBond* bond, const CTamberDate&) const
{
    return OnLastStub(bond, [&](const TBondView& b) { return FinalCoupon(b); });
}

double COddLastPeriodBehaviour::GetPriceExponentShift(const CBond* bond, const CTamberDate& s) const
{
    return OnLastStub(bond, [&](const TBondView& b) { return PriceExponentShift(b, s); });
}

double COddLastPeriodBehaviour::GetDerivativeExponentShift(const CBond* bond, const CTamberDate& s) const
{
    return OnLastStub(bond, [&](const TBondView& b) { return DerivativeExponentShift(b, s); });
}

const LastPeriodBehaviourPtr& LastPeriodBehaviourFor(bool lastStub)
{
    // Both behaviours are built on the first call and kept until the program exits, so callers may
    // hold on to the returned reference.
    static const LastPeriodBehaviourPtr odd(new COddLastPeriodBehaviour());
    static const LastPeriodBehaviourPtr normal(new CNormalLastPeriodBehaviour());
    return lastStub ? odd : normal;
}
