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

} // namespace

double COddLastPeriodBehaviour::GetLastPeriodFraction(const CBond* bond, const CTamberDate& s) const
{
    const TInstrumentTerms t = WithLastStub(bond);
    return LastPeriodFraction(TBondView{t, bond->DealMap}, s);
}

double COddLastPeriodBehaviour::GetLastPeriodCount(const CBond* bond, const CTamberDate& s) const
{
    const TInstrumentTerms t = WithLastStub(bond);
    return LastPeriodCount(TBondView{t, bond->DealMap}, s);
}

double COddLastPeriodBehaviour::GetFinalCoupon(const CBond* bond, const CTamberDate&) const
{
    const TInstrumentTerms t = WithLastStub(bond);
    return FinalCoupon(TBondView{t, bond->DealMap});
}

double COddLastPeriodBehaviour::GetPriceExponentShift(const CBond* bond, const CTamberDate& s) const
{
    const TInstrumentTerms t = WithLastStub(bond);
    return PriceExponentShift(TBondView{t, bond->DealMap}, s);
}

double COddLastPeriodBehaviour::GetDerivativeExponentShift(const CBond* bond, const CTamberDate& s) const
{
    const TInstrumentTerms t = WithLastStub(bond);
    return DerivativeExponentShift(TBondView{t, bond->DealMap}, s);
}

const LastPeriodBehaviourPtr& LastPeriodBehaviourFor(bool lastStub)
{
    static const LastPeriodBehaviourPtr odd(new COddLastPeriodBehaviour());
    static const LastPeriodBehaviourPtr normal(new CNormalLastPeriodBehaviour());
    return lastStub ? odd : normal;
}
