// What every Monte Carlo model shares: a reproducible stream of standard normals, and the
// running moments of a payoff and its control variate with the controlled estimate.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include <boost/random/normal_distribution.hpp>

namespace qvshared {

// Standard normals from a 64-bit Mersenne Twister started at `seed`, through Boost's
// normal distribution: both are fixed algorithms (the standard library's distributions
// differ between implementations), so a seed gives the same sequence on every platform
// and a model started from a fixed seed gives the same figures on every call.
class CGaussianStream
{
public:
    explicit CGaussianStream(std::uint64_t seed) : m_engine(seed) {}

    double Next() { return m_normal(m_engine); }

private:
    std::mt19937_64 m_engine;
    boost::random::normal_distribution<double> m_normal;
};

// A Monte Carlo estimate and its standard error.
struct TEstimate
{
    double value;
    double standardError;
};

// The running means and co-moments of a payoff y and its control c (Welford's updates,
// which keep their digits over millions of draws), and the estimate of E[y] with c as
// control variate.
class CControlledMoments
{
public:
    void Add(double y, double c)
    {
        ++m_count;
        const double dy = y - m_meanY, dc = c - m_meanC;
        m_meanY += dy / static_cast<double>(m_count);
        m_meanC += dc / static_cast<double>(m_count);
        m_yy += dy * (y - m_meanY);
        m_cc += dc * (c - m_meanC);
        m_yc += dy * (c - m_meanC);
    }

    std::int64_t Count() const { return m_count; }

    // E[y] estimated as mean(y) - beta (mean(c) - controlMean), beta = Cov(y, c) / Var(c)
    // (0 when c does not vary), with its standard error sqrt(Var(y - beta c) / n); the
    // error is NaN with fewer than two draws, whose variance is unknown.
    TEstimate Estimate(double controlMean) const
    {
        const double beta = m_cc > 0.0 ? m_yc / m_cc : 0.0;
        TEstimate e;
        e.value = m_meanY - beta * (m_meanC - controlMean);
        if (m_count < 2)
        {
            e.standardError = std::nan("");
            return e;
        }
        const double residual = std::max(0.0, m_yy - 2.0 * beta * m_yc + beta * beta * m_cc);
        const double n = static_cast<double>(m_count);
        e.standardError = std::sqrt(residual / (n - 1.0) / n);
        return e;
    }

private:
    std::int64_t m_count = 0;
    double m_meanY = 0.0, m_meanC = 0.0, m_yy = 0.0, m_cc = 0.0, m_yc = 0.0;
};

}  // namespace qvshared
