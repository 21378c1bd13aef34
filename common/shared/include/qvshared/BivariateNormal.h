// The standard bivariate normal distribution function, to about 1e-15 absolute: the one
// implementation, for the add-in's worksheet function and every pricing library.
#pragma once

namespace qvshared {

// P(X <= a, Y <= b) for standard normals X, Y with correlation rho, by Genz's form of the
// Drezner-Wesolowsky method (Gauss-Legendre quadrature of the Plackett derivative in
// asin(rho) for |rho| < 0.925, a series about |rho| = 1 above that). rho = +-1 gives the
// degenerate limits exactly; an infinite a or b the marginal of the other (or 0). A finite
// limit beyond 40 standard deviations is taken at 40, where every probability is 0 or 1 in
// double precision, so the quadrature's products stay finite. rho outside [-1, 1] or a NaN
// argument gives NaN: callers check their correlations first.
double BivariateCumNormal(double a, double b, double rho) noexcept;

}  // namespace qvshared
