// The Gaussian stream and the controlled moments: the stream's distribution and
// reproducibility, and the control-variate estimate against the same estimate worked out
// in two passes over the draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qvshared/MonteCarlo.h"

namespace {

TEST(GaussianStream, IsStandardNormalAndReproducible)
{
    const int n = 400000;
    qvshared::CGaussianStream stream(12345u);
    double sum = 0.0, squares = 0.0, fourth = 0.0;
    int below = 0;
    for (int i = 0; i < n; ++i)
    {
        const double z = stream.Next();
        sum += z;
        squares += z * z;
        fourth += z * z * z * z;
        below += z < -1.0;
    }
    // Standard errors: mean 1/sqrt(n), variance sqrt(2/n), fourth moment sqrt(96/n),
    // P(Z < -1) sqrt(p(1-p)/n); each within five of them.
    const double se = 1.0 / std::sqrt(static_cast<double>(n));
    EXPECT_NEAR(sum / n, 0.0, 5.0 * se);
    EXPECT_NEAR(squares / n, 1.0, 5.0 * std::sqrt(2.0) * se);
    EXPECT_NEAR(fourth / n, 3.0, 5.0 * std::sqrt(96.0) * se);
    const double p = 0.15865525393145707;
    EXPECT_NEAR(static_cast<double>(below) / n, p, 5.0 * std::sqrt(p * (1.0 - p)) * se);

    qvshared::CGaussianStream a(7u), b(7u), c(8u);
    int same = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = a.Next();
        EXPECT_EQ(x, b.Next());
        same += x == c.Next();
    }
    EXPECT_EQ(same, 0);
}

// The control-variate estimate written out in two passes: means, then the sample
// covariance and variance, beta = cov / var(c), and the residual variance.
qvshared::TEstimate TwoPass(const std::vector<double>& y, const std::vector<double>& c, double controlMean)
{
    const double n = static_cast<double>(y.size());
    double my = 0.0, mc = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i)
    {
        my += y[i];
        mc += c[i];
    }
    my /= n;
    mc /= n;
    double syy = 0.0, scc = 0.0, syc = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i)
    {
        syy += (y[i] - my) * (y[i] - my);
        scc += (c[i] - mc) * (c[i] - mc);
        syc += (y[i] - my) * (c[i] - mc);
    }
    const double beta = scc > 0.0 ? syc / scc : 0.0;
    const double residual = (syy - beta * syc) / (n - 1.0);
    return {my - beta * (mc - controlMean), std::sqrt(std::max(0.0, residual) / n)};
}

TEST(ControlledMoments, MatchTheTwoPassEstimate)
{
    qvshared::CGaussianStream stream(99u);
    struct TCase
    {
        const char* what;
        double (*payoff)(double z);
        double (*control)(double z);
        double controlMean;
    };
    const TCase cases[] = {
        {"a call with its lognormal control", [](double z) { return std::max(std::exp(0.2 * z) - 1.0, 0.0); },
         [](double z) { return std::exp(0.2 * z); }, std::exp(0.02)},
        {"a control that does not vary", [](double z) { return z * z; }, [](double) { return 3.0; }, 3.0},
        {"a perfect control", [](double z) { return 2.0 * z + 1.0; }, [](double z) { return z; }, 0.0},
    };
    for (const TCase& c : cases)
    {
        std::vector<double> ys, cs;
        qvshared::CControlledMoments moments;
        for (int i = 0; i < 5000; ++i)
        {
            const double z = stream.Next();
            ys.push_back(c.payoff(z));
            cs.push_back(c.control(z));
            moments.Add(ys.back(), cs.back());
        }
        const qvshared::TEstimate got = moments.Estimate(c.controlMean), want = TwoPass(ys, cs, c.controlMean);
        EXPECT_EQ(moments.Count(), 5000);
        EXPECT_NEAR(got.value, want.value, 1e-12 * std::fabs(want.value)) << c.what;
        EXPECT_NEAR(got.standardError, want.standardError, 1e-9 * want.standardError + 1e-12) << c.what;
    }
}

TEST(ControlledMoments, OneDrawHasAValueAndNoError)
{
    qvshared::CControlledMoments moments;
    moments.Add(4.5, 1.0);
    const qvshared::TEstimate e = moments.Estimate(2.0);
    EXPECT_EQ(e.value, 4.5);
    EXPECT_TRUE(std::isnan(e.standardError));
}

}  // namespace
