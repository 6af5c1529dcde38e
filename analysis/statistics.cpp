/*
 * Reduces lists of values to a Sample and derives an interval or a t test from it, with quantiles
 * and tail probabilities taken from Boost. describe() comes first: meanInterval95() and
 * oneSampleTTest() read only its Sample, and an absent se or sd there becomes an absent result.
 * The median, the Holm adjustment and the upper tails work on plain numbers. No state is kept
 * between calls.
 */
#include "analysis/statistics.h"

#include <algorithm>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace yabane {

Sample describe(const std::vector<double>& values)
{
    Sample s;
    s.n = static_cast<int>(values.size());
    if (s.n == 0)
        return s;
    double sum = 0;
    for (double v : values)
        sum += v;
    s.mean = sum / s.n;
    if (s.n < 2)
        return s;
    // Two passes: the deviations from the mean, not the raw squares, so that PSEs near 150 lose no
    // digits to cancellation.
    double squares = 0;
    for (double v : values)
        squares += (v - s.mean) * (v - s.mean);
    s.sd = std::sqrt(squares / (s.n - 1));
    s.se = *s.sd / std::sqrt(double(s.n));
    return s;
}

double median(std::vector<double> values)
{
    // Sorts the by-value copy, so the caller's order survives; 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double studentT975(int df)
{
    return boost::math::quantile(boost::math::students_t(df), 0.975);
}

std::optional<Interval> meanInterval95(const Sample& sample)
{
    if (!sample.se)
        return std::nullopt;
    const double half = studentT975(sample.n - 1) * *sample.se;
    return Interval{sample.mean - half, sample.mean + half};
}

std::optional<TTest> oneSampleTTest(const Sample& sample, double mu)
{
    if (!sample.sd || *sample.sd == 0)
        return std::nullopt;
    TTest test;
    test.df = sample.n - 1;
    test.t = (sample.mean - mu) / *sample.se;
    const boost::math::students_t t(test.df);
    // The complement computes the upper tail directly, where 1 - cdf would lose the digits of a
    // small p; doubling the tail beyond |t| makes it two-sided.
    test.p = 2 * boost::math::cdf(boost::math::complement(t, std::fabs(test.t)));
    test.dz = (sample.mean - mu) / *sample.sd;
    return test;
}

std::vector<double> holmAdjusted(const std::vector<double>& p)
{
    std::vector<std::size_t> order(p.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return p[a] < p[b]; });
    std::vector<double> adjusted(p.size());
    double running = 0;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        // The smallest p is multiplied by the family's size, the next by one less, and so on,
        // capped at 1; running keeps a larger p from ending below a smaller one. For 0.01, 0.04,
        // 0.03 the steps are 0.03, 0.06 and 0.04 raised to 0.06, so the result in input order is
        // 0.03, 0.06, 0.06.
        running = std::max(running, std::min(1.0, double(p.size() - rank) * p[order[rank]]));
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

double chiSquaredUpperTail(double x, double df)
{
    const boost::math::chi_squared distribution(df);
    return boost::math::cdf(boost::math::complement(distribution, x));
}

double fUpperTail(double f, double df1, double df2)
{
    const boost::math::fisher_f distribution(df1, df2);
    return boost::math::cdf(boost::math::complement(distribution, f));
}

}  // namespace yabane
