// Rounding styles for quoted figures.
#pragma once

#include <cstdint>
#include <boost/shared_ptr.hpp>

#include "tovic/Export.h"

class TOVIC_API IRoundingStyle
{
public:
    virtual ~IRoundingStyle() {}
    // To a whole number.
    virtual double Round(double x) const = 0;
    // To the number of decimal places (negative: to tens, hundreds, ...).
    virtual double Round(double x, int32_t places) const = 0;
};

typedef boost::shared_ptr<IRoundingStyle> IRoundingStylePtr;

// Commercial rounding: to the nearest, halves away from zero. A value whose last
// decimal is a half only up to binary representation (2.675 is stored as
// 2.67499999...) rounds as the half it was written as. Places beyond what a double
// holds leave the value unchanged.
class TOVIC_API CSwedishRounding : public IRoundingStyle
{
public:
    double Round(double x) const override;
    double Round(double x, int32_t places) const override;
};

// Leaves every value unchanged.
class TOVIC_API CNoRounding : public IRoundingStyle
{
public:
    double Round(double x) const override { return x; }
    double Round(double x, int32_t) const override { return x; }
};
