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

// Writes the derivatives and risk measures into the price record's six fields of them.
template <class TResult>
void PutRiskFigures(TResult& result, const TPriceDerivatives& d, const TRiskMeasures& r)
{
    result.FirstDerivative = d.FirstDerivative;
    result.SecondDerivative = d.SecondDerivative;
    result.MacaulayDuration = r.MacaulayDuration;
    result.ModifiedDuration = r.ModifiedDuration;
    result.Convexity = r.Convexity;
    result.PVBP = r.PVBP;
}
