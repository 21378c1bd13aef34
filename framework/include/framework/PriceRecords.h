#pragma once
// Records returned by the bond calculators.

struct TPriceDerivatives {
    double FirstDerivative;   // of the dirty price by the yield in percent
    double SecondDerivative;
};

struct TRiskMeasures {
    double MacaulayDuration;
    double ModifiedDuration;
    double Convexity;
    double PVBP;
};
