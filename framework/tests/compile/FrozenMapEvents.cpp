// Compiled by the FrozenMapEvents tests, once per CASE: 0 reads a built map's events and
// must compile; every other case tries to change an event through the map and must not.
#include "framework/Bond.h"

double ReadOrChange(CBond& bond)
{
    double sum = bond.DealMap.Begin()->second->Value + bond.DealMap.At(0).Value;
    bond.DealMap.ForEach(TEventRange::All(EVENT_COUPON), [&sum](const ConstDealMapEventPtr& e) {
        sum += e->Value;
        return true;
    });
#if CASE == 1
    bond.DealMap.Begin()->second->Value = 1.0;
#elif CASE == 2
    bond.DealMap.At(0).Value = 2.0;
#elif CASE == 3
    bond.DealMap.ForEach(TEventRange::All(EVENT_COUPON), [](const DealMapEventPtr& e) {
        e->Value = 3.0;
        return true;
    });
#elif CASE == 4
    const_cast<CDealMap&>(bond.DealMap).First(TEventRange::All(EVENT_COUPON))->Value = 4.0;
#endif
    return sum;
}
