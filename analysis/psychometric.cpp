#include "analysis/psychometric.h"

#include <algorithm>
#include <boost/math/distributions/logistic.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/random/binomial_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <bit>
#include <cmath>
#include <gsl/gsl_multimin.h>

#include "results/decimal.h"

namespace yabane {
namespace {

// In double throughout: Boost's default computes a double's distribution in long double, which
// costs the bootstrap a factor of several for digits the fit does not use.
using Fast = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

double sigmoidValue(Sigmoid sigmoid, double z)
{
    if (sigmoid == Sigmoid::Logistic)
        return boost::math::cdf(boost::math::logistic_distribution<double, Fast>(), z);
    return boost::math::cdf(boost::math::normal_distribution<double, Fast>(), z);
}

// The 75 % point of the sigmoid with sigma 1: half the 25-75 % distance.
double quartile(Sigmoid sigmoid)
{
    if (sigmoid == Sigmoid::Logistic)
        return boost::math::quantile(boost::math::logistic_distribution<double>(), 0.75);
    return boost::math::quantile(boost::math::normal_distribution<double>(), 0.75);
}

struct Problem {
    const std::vector<LevelCounts>* counts;
    Sigmoid sigmoid;
    double maxLapse;
};

struct Parameters {
    double mu, sigma, lapse;
};

// The free parameters of the simplex: mu, log sigma and, with a lapse to fit, t for
// lapse = maxLapse (1 - cos t) / 2.
Parameters parametersOf(const gsl_vector* v, const Problem& p)
{
    const double lapse = v->size > 2 ? p.maxLapse * (1 - std::cos(gsl_vector_get(v, 2))) / 2 : 0.0;
    return {gsl_vector_get(v, 0), std::exp(gsl_vector_get(v, 1)), lapse};
}

double probability(const Parameters& q, Sigmoid sigmoid, double level)
{
    const double p = q.lapse + (1 - 2 * q.lapse) * sigmoidValue(sigmoid, (level - q.mu) / q.sigma);
    return std::clamp(p, 1e-12, 1 - 1e-12);
}

double negativeLogLikelihood(const Parameters& q, const Problem& p)
{
    double sum = 0;
    for (const auto& c : *p.counts) {
        const double pr = probability(q, p.sigmoid, c.level);
        sum -= c.longer * std::log(pr) + (c.trials - c.longer) * std::log1p(-pr);
    }
    return sum;
}

double objective(const gsl_vector* v, void* data)
{
    const auto& p = *static_cast<const Problem*>(data);
    return negativeLogLikelihood(parametersOf(v, p), p);
}

// One simplex run from a start, until the simplex is smaller than the tolerance (in pixels for
// mu, in log sigma and the lapse's angle for the others); returns the minimum found.
std::pair<double, Parameters> minimise(const Problem& p, const Parameters& start, double tolerance,
                                       double stepScale = 1)
{
    const std::size_t n = p.maxLapse > 0 ? 3 : 2;
    gsl_vector* x = gsl_vector_alloc(n);
    gsl_vector* step = gsl_vector_alloc(n);
    gsl_vector_set(x, 0, start.mu);
    gsl_vector_set(x, 1, std::log(start.sigma));
    gsl_vector_set(step, 0, start.sigma * stepScale);
    gsl_vector_set(step, 1, 0.5 * stepScale);
    if (n == 3) {
        gsl_vector_set(x, 2, std::acos(std::clamp(1 - 2 * start.lapse / p.maxLapse, -1.0, 1.0)));
        gsl_vector_set(step, 2, 0.5 * stepScale);
    }
    gsl_multimin_function f{&objective, n, const_cast<Problem*>(&p)};
    gsl_multimin_fminimizer* s = gsl_multimin_fminimizer_alloc(gsl_multimin_fminimizer_nmsimplex2, n);
    gsl_multimin_fminimizer_set(s, &f, x, step);
    for (int i = 0; i < 2000; ++i) {
        if (gsl_multimin_fminimizer_iterate(s) != GSL_SUCCESS)
            break;
        if (gsl_multimin_test_size(gsl_multimin_fminimizer_size(s), tolerance) == GSL_SUCCESS)
            break;
    }
    const std::pair<double, Parameters> out{s->fval, parametersOf(s->x, p)};
    gsl_multimin_fminimizer_free(s);
    gsl_vector_free(step);
    gsl_vector_free(x);
    return out;
}

// From a few starts; the best found is run again from its end, which leaves a simplex that
// collapsed on the way no chance.
Parameters bestFit(const Problem& p, const Parameters& guess)
{
    std::pair<double, Parameters> best{INFINITY, guess};
    for (double sigmaScale : {0.5, 2.0})
        for (double lapse : {0.0, p.maxLapse / 2}) {
            const auto found = minimise(p, {guess.mu, guess.sigma * sigmaScale, std::min(lapse, p.maxLapse)}, 1e-6);
            if (found.first < best.first)
                best = found;
        }
    return minimise(p, best.second, 1e-9).second;
}

double devianceOf(const std::vector<LevelCounts>& counts, const Parameters& q, Sigmoid sigmoid)
{
    const auto term = [](double k, double expected) { return k > 0 ? k * std::log(k / expected) : 0.0; };
    double d = 0;
    for (const auto& c : counts) {
        const double pr = probability(q, sigmoid, c.level);
        d += term(c.longer, c.trials * pr) + term(c.trials - c.longer, c.trials * (1 - pr));
    }
    return 2 * d;
}

// The type 7 quantile (R's default) of sorted values.
double quantileOf(const std::vector<double>& sorted, double q)
{
    const double h = (double(sorted.size()) - 1) * q;
    const auto lo = static_cast<std::size_t>(std::floor(h));
    const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (h - double(lo)) * (sorted[hi] - sorted[lo]);
}

// Both answers at one length at most, "longer" never below it and always above it.
bool separates(const std::vector<LevelCounts>& sorted)
{
    // The first length with a "longer" answer, the last with a "shorter" one.
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i].longer > 0 && !first)
            first = i;
        if (sorted[i].longer < sorted[i].trials)
            last = i;
    }
    return first && last && *last <= *first;
}

// The stated seed and the answers, FNV-1a over each length's bits, trials and "longer" answers.
std::uint64_t answersSeed(const std::vector<LevelCounts>& sorted, std::uint64_t seed)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(seed);
    for (const auto& c : sorted) {
        mix(std::bit_cast<std::uint64_t>(c.level));
        mix(static_cast<std::uint32_t>(c.trials));
        mix(static_cast<std::uint32_t>(c.longer));
    }
    return h;
}

}  // namespace

std::optional<Separation> separationOf(const std::vector<LevelCounts>& sorted)
{
    if (!separates(sorted))
        return std::nullopt;
    std::optional<double> below, above;  // the longest length under one half, the shortest over it
    for (const auto& c : sorted) {
        if (2 * c.longer < c.trials)
            below = c.level;
        if (2 * c.longer > c.trials && !above)
            above = c.level;
    }
    Separation out;
    if (below && above) {
        out.between = Interval{*below, *above};
        out.said = {"答えが " + trimmedDecimal(*below, 3) + " px と " + trimmedDecimal(*above, 3) +
                        " px の間で完全に分かれ、最尤推定が存在しないので当てはめていません（PSE はこの間）",
                    "the answers separate between " + trimmedDecimal(*below, 3) + " and " + trimmedDecimal(*above, 3) +
                        " px, so no maximum-likelihood fit exists (the PSE lies between them): not estimated"};
    } else if (above) {
        out.said = {"答えが最も短い " + trimmedDecimal(*above, 3) + " px から分かれ、最尤推定が存在しないので当てはめていません（PSE はそれより短い）",
                    "the answers separate at the shortest length, " + trimmedDecimal(*above, 3) +
                        " px, so no maximum-likelihood fit exists (the PSE lies below it): not estimated"};
    } else {
        out.said = {"答えが最も長い " + trimmedDecimal(*below, 3) + " px で分かれ、最尤推定が存在しないので当てはめていません（PSE はそれより長い）",
                    "the answers separate at the longest length, " + trimmedDecimal(*below, 3) +
                        " px, so no maximum-likelihood fit exists (the PSE lies above it): not estimated"};
    }
    return out;
}

double psychometricValue(const PsychometricFit& fit, Sigmoid sigmoid, double level)
{
    return probability({fit.mu, fit.sigma, fit.lapse}, sigmoid, level);
}

PsychometricFit fitPsychometric(std::vector<LevelCounts> counts, const FitOptions& options)
{
    std::erase_if(counts, [](const LevelCounts& c) { return c.trials <= 0; });
    std::sort(counts.begin(), counts.end(), [](auto a, auto b) { return a.level < b.level; });
    PsychometricFit fit;
    int trials = 0, longer = 0;
    for (const auto& c : counts) {
        trials += c.trials;
        longer += c.longer;
    }
    if (counts.size() < 3) {
        fit.notFitted = Words{"比較の長さが 3 水準に満たないので当てはめていません",
                              "fewer than three comparison lengths: not fitted"};
        return fit;
    }
    if (longer == 0 || longer == trials) {
        fit.notFitted = Words{"答えが一方だけなので当てはめていません", "every answer is the same: not fitted"};
        return fit;
    }
    if (const auto separated = separationOf(counts)) {
        fit.notFitted = separated->said;
        fit.pseBetween = separated->between;
        fit.separated = true;
        return fit;
    }
    const Problem problem{&counts, options.sigmoid, std::max(0.0, options.maxLapse)};
    const double range = counts.back().level - counts.front().level;
    // The start: where the proportion first reaches one half, a quarter of the range wide.
    double start = counts.front().level;
    for (const auto& c : counts)
        if (2 * c.longer <= c.trials)
            start = c.level;
    const Parameters q = bestFit(problem, {start, std::max(range / 4, 1.0), 0});
    // Answers that hardly depend on the length fit a nearly flat function whose 50 % point lies
    // anywhere: a PSE more than the levels' range beyond the lengths shown is no estimate.
    if (q.mu < counts.front().level - range || q.mu > counts.back().level + range) {
        fit.notFitted = Words{"PSE が提示した長さの範囲から遠く外れるので推定していません（答えが長さによりません）",
                              "the PSE lies far beyond the lengths shown (the answers hardly depend on the "
                              "length): not estimated"};
        return fit;
    }
    fit.mu = q.mu;
    fit.sigma = q.sigma;
    fit.lapse = q.lapse;
    fit.pse = q.mu;
    fit.jnd = quartile(options.sigmoid) * q.sigma;
    fit.deviance = devianceOf(counts, q, options.sigmoid);
    if (options.bootstrap <= 0)
        return fit;

    boost::random::mt19937_64 random(answersSeed(counts, options.seed));
    std::vector<double> pses, jnds;
    int atLeast = 0;
    std::vector<LevelCounts> simulated = counts;
    for (int b = 0; b < options.bootstrap; ++b) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            boost::random::binomial_distribution<int> answers(counts[i].trials,
                                                              probability(q, options.sigmoid, counts[i].level));
            simulated[i].longer = answers(random);
        }
        if (separates(simulated)) {
            ++fit.bootstrapSeparated;
            continue;
        }
        const Problem again{&simulated, options.sigmoid, problem.maxLapse};
        const auto fitted = [&](const Parameters& r) {
            return std::isfinite(r.mu) && std::isfinite(r.sigma) && r.mu >= counts.front().level - range &&
                   r.mu <= counts.back().level + range;
        };
        // From the fit itself, which lies near: percentiles need no more than 1e-4 px; where that
        // fails, from several starts.
        Parameters r = minimise(again, q, 1e-4, 0.3).second;
        if (!fitted(r))
            r = bestFit(again, {q.mu, std::max(range / 4, 1.0), 0});
        if (!fitted(r)) {
            ++fit.bootstrapFailed;
            continue;
        }
        pses.push_back(r.mu);
        jnds.push_back(quartile(options.sigmoid) * r.sigma);
        atLeast += devianceOf(simulated, r, options.sigmoid) >= fit.deviance;
    }
    if (pses.empty())
        return fit;
    std::sort(pses.begin(), pses.end());
    std::sort(jnds.begin(), jnds.end());
    fit.pseInterval = Interval{quantileOf(pses, 0.025), quantileOf(pses, 0.975)};
    fit.jndInterval = Interval{quantileOf(jnds, 0.025), quantileOf(jnds, 0.975)};
    fit.devianceP = double(atLeast) / double(pses.size());
    return fit;
}

}  // namespace yabane
