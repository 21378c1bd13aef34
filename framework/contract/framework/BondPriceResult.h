#pragma once
// The price record of a bond, note or swap leg, as the instrument's calculation fills it
// and as Belmund's exports hand it to the add-in unchanged: both sides include this one
// definition, so it depends on nothing.

struct BondPriceResult {
    double CleanAmount;
    double CleanPrice;
    double DirtyAmount;  // a leg's value
    double DirtyPrice;
    double AccruedAmount;
    double AccruedInterest;
    double Yield;
    double FirstDerivative;
    double SecondDerivative;
    double MacaulayDuration;
    double ModifiedDuration;
    double Convexity;
    double PVBP;
};
