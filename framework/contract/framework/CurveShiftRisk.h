#pragma once
// The risk figures of a value on curves shifted one basis point up and down: the one
// routine both the pricing libraries and the add-in use, the shifting and the figures.

struct TCurveShiftFigures {
    double ValueChange;  // (down - up) / 2: the value of a basis point
    double Duration;     // the value change over a basis point of the value
    double Convexity;
};

// The figures of v0 and the values on the curve one basis point up and down. At a v0 of
// 0 the duration and convexity are not finite; the caller decides what it shows.
inline TCurveShiftFigures CurveShiftFigures(double v0, double vUp, double vDown) noexcept
{
    TCurveShiftFigures f;
    f.ValueChange = (vDown - vUp) * 0.5;
    f.Duration = f.ValueChange / (v0 * 0.0001);
    f.Convexity = (vDown - 2.0 * v0 + vUp) / (v0 * 0.00000001);
    return f;
}

// The figures of v0, valueShifted(basisPoints) giving the value on the curves moved by
// that many basis points: +1 asked first, then -1.
template <class ShiftedValue>
TCurveShiftFigures CurveShiftRisk(double v0, ShiftedValue&& valueShifted)
{
    const double up = valueShifted(1.0);
    const double down = valueShifted(-1.0);
    return CurveShiftFigures(v0, up, down);
}
