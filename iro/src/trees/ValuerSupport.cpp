#include "trees/ValuerSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <framework/Bond.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace treevaluer {

IIROTreeModel& RequireTreeModel(const IOption& option, bool parameterError)
{
    IIROTreeModel* model = dynamic_cast<IIROTreeModel*>(option.GetModel().get());
    if (!model) {
        const char* message =
            "Error - The selected option valuation method requires an option valuation model capable of pricing "
            "from a tree";
        if (parameterError)
            throw CInvalidParameterError(message, kSource);
        throw CPointerConversionFailure(message, kSource);
    }
    return *model;
}

void CheckBondUnderlying(const CIROTree& tree, const IOption& option, bool pointerConversion)
{
    if (!tree.GetUnderlying().Bond()) {
        const char* message = "Error - The valuer class requires a bond as the underlying instrument";
        if (pointerConversion)
            throw CPointerConversionFailure(message, kSource);
        throw CInvalidParameterError(message, kSource);
    }
    if (tree.GetUnderlying().MaturityDate() < Whole(option.GetExpiryDate()))
        throw CInvalidParameterError(
            "Error - The option cannot be exercised after the maturity date of the underlying instrument", kSource);
}

int32_t ExerciseTypeOf(const IExerciseStyle& style)
{
    const int32_t type = style.getExerciseType();
    if (type != Exercise_American && type != Exercise_Bermudan && type != Exercise_European)
        throw CInvalidParameterError(STR_UnknownExerciseStyle, kSource);
    return type;
}

const std::vector<std::pair<CTamberDate, CTamberDate>>& LockoutsOf(const IExerciseStyle& style)
{
    static const std::vector<std::pair<CTamberDate, CTamberDate>> none;
    const CAmericanExercise* american = dynamic_cast<const CAmericanExercise*>(&style);
    return american ? american->GetLockouts() : none;
}

const std::vector<std::pair<CTamberDate, double>>& BermudanDatesOf(const IExerciseStyle& style)
{
    static const std::vector<std::pair<CTamberDate, double>> none;
    const CBermudanExercise* bermudan = dynamic_cast<const CBermudanExercise*>(&style);
    return bermudan ? bermudan->GetDates() : none;
}

namespace {

double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
double NormalPdf(double z) { return 0.3989422804014327 * std::exp(-0.5 * z * z); }

// The integral of A z^2 + B z + C against the standard normal density from lo to hi
// (either end may be infinite).
double NormalQuadraticIntegral(double A, double B, double C, double lo, double hi)
{
    const double mass = NormalCdf(hi) - NormalCdf(lo);
    const double pdfLo = std::isfinite(lo) ? NormalPdf(lo) : 0.0;
    const double pdfHi = std::isfinite(hi) ? NormalPdf(hi) : 0.0;
    const double zPdfLo = std::isfinite(lo) ? lo * pdfLo : 0.0;
    const double zPdfHi = std::isfinite(hi) ? hi * pdfHi : 0.0;
    return C * mass + B * (pdfLo - pdfHi) + A * (mass + zPdfLo - zPdfHi);
}

} // namespace

double ExpectedPositivePart(double a, double b, double c, double mean, double variance, double onLattice)
{
    const double sd = std::sqrt(variance);
    const double inf = std::numeric_limits<double>::infinity();
    // The roots of the quadratic, in order; the intervals where it is above 0 between them.
    double roots[2];
    int32_t count = 0;
    const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (!(scale > 0.0) || !(sd > 0.0))
        return onLattice;
    if (std::fabs(a) <= 1e-12 * scale) {
        if (b != 0.0)
            roots[count++] = -c / b;
        a = 0.0;
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc > 0.0) {
            const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
            const double r1 = q / a;
            const double r2 = q != 0.0 ? c / q : r1;
            roots[0] = std::min(r1, r2);
            roots[1] = std::max(r1, r2);
            count = 2;
        }
    }
    bool near = false;
    for (int32_t k = 0; k < count; ++k)
        near = near || std::fabs(roots[k] - mean) <= 8.0 * sd;
    if (!near)
        return onLattice;
    // Q(mean + sd z) = A z^2 + B z + C.
    const double A = a * variance;
    const double B = (2.0 * a * mean + b) * sd;
    const double C = (a * mean + b) * mean + c;
    auto z = [&](double u) { return (u - mean) / sd; };
    auto above = [&](double u) { return (a * u + b) * u + c > 0.0; };
    double value = 0.0;
    // Walk the pieces the roots cut the line into, integrating where the quadratic is
    // above 0 (tested at a point inside each piece).
    double edges[4] = {-inf, 0.0, 0.0, inf};
    for (int32_t k = 0; k < count; ++k)
        edges[k + 1] = roots[k];
    edges[count + 1] = inf;
    for (int32_t k = 0; k <= count; ++k) {
        const double lo = edges[k];
        const double hi = edges[k + 1];
        const double inside = std::isfinite(lo) ? (std::isfinite(hi) ? 0.5 * (lo + hi) : lo + 1.0) : hi - 1.0;
        if (above(inside))
            value += NormalQuadraticIntegral(A, B, C, std::isfinite(lo) ? z(lo) : -inf, std::isfinite(hi) ? z(hi) : inf);
    }
    return value > 0.0 ? value : 0.0;
}


} // namespace treevaluer
