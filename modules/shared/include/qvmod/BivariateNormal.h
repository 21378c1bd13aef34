// The standard bivariate normal distribution function, to about 1e-15 absolute.
#pragma once

namespace qvmod {

// P(X <= a, Y <= b) for standard normals X, Y with correlation rho, by Genz's form of the
// Drezner-Wesolowsky method (Gauss-Legendre quadrature of the Plackett derivative in
// asin(rho) for |rho| < 0.925, a series about |rho| = 1 above that). rho = +-1 gives the
// degenerate limits exactly; infinite a or b the marginals. rho outside [-1, 1] or a
// NaN argument gives NaN (callers check their correlations first).
double BivariateCumNormal(double a, double b, double rho) noexcept;

}  // namespace qvmod
