#pragma once
// The risk figures of a value on curves shifted one basis point up and down: the one
// routine both the pricing libraries and the add-in use.

struct TCurveShiftFigures {
    double ValueChange;  // (down - up) / 2: the value of a basis point
    double Duration;     // the value change over a basis point of the value
    double Convexity;
};

// v0 must not be 0.
inline TCurveShiftFigures CurveShiftFigures(double v0, double vUp, double vDown) noexcept
{
    TCurveShiftFigures f;
    f.ValueChange = (vDown - vUp) * 0.5;
    f.Duration = f.ValueChange / (v0 * 0.0001);
    f.Convexity = (vDown - 2.0 * v0 + vUp) / (v0 * 0.00000001);
    return f;
}
