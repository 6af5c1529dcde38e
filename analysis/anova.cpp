#include "analysis/anova.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include <gsl/gsl_linalg.h>

#include "analysis/statistics.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

struct Cell {
    Condition condition;
    Method method = Method::Adjustment;
};

// Method first, then field, then figure kind: a factor with neither a method flag nor a field is
// the figure kind. setLevel writes by the same rule, and the two must stay in step.
std::int32_t levelOf(const Cell& c, const AnovaFactor& f)
{
    return f.method  ? static_cast<std::int32_t>(c.method)
           : f.field ? c.condition.field(*f.field)
                     : c.condition.figureKind;
}

void setLevel(Cell& cell, const AnovaFactor& f, std::int32_t level)
{
    if (f.method) {
        cell.method = static_cast<Method>(level);
        return;
    }
    Condition& c = cell.condition;
    if (f.field)
        c.fields[static_cast<std::size_t>(*f.field)] = level;
    else
        c.figureKind = level;
}

std::vector<AnovaFactor> factorsOf(const std::vector<ParticipantCondition>& participants)
{
    // The few distinct cells first: a million rows are a million finds in a small tree.
    std::set<ConditionMethod, decltype(&cellBefore)> cells(&cellBefore);
    for (const auto& p : participants)
        cells.insert({p.condition, p.method});
    std::vector<AnovaFactor> factors;
    const auto add = [&](std::optional<IntegerField> field, bool method) {
        AnovaFactor f{field, {}, method};
        std::set<std::int32_t> levels;
        for (const auto& [condition, m] : cells)
            levels.insert(levelOf({condition, m}, f));
        // A factor with a single level has no contrast, so it is dropped. The set hands over the
        // levels sorted and without duplicates, which the binary search in repeatedMeasuresAnova
        // needs.
        if (levels.size() > 1) {
            f.levels.assign(levels.begin(), levels.end());
            factors.push_back(f);
        }
    };
    // The order of these calls is the factor order everywhere: the method, the figure kind, then
    // the fields.
    add(std::nullopt, true);
    add(std::nullopt, false);
    for (auto field : kIntegerFields)
        add(field, false);
    return factors;
}

// Column j of k - 1: 1 for the levels before j + 1, -(j + 1) for level j + 1, scaled to length 1.
double helmert(std::size_t level, std::size_t column)
{
    // For three levels, column 0 is (0.7071, -0.7071, 0) and column 1 is (0.4082, 0.4082,
    // -0.8165). Each column sums to zero and is orthogonal to the others, so the overall mean
    // drops out of the projections.
    const double j = double(column) + 1;
    const double scale = 1 / std::sqrt(j * (j + 1));
    if (level < column + 1)
        return scale;
    return level == column + 1 ? -j * scale : 0;
}

// The effects' factor sets: every one alone, then every pair, and so on, in factor order.
std::vector<std::vector<std::size_t>> effectSets(std::size_t factors)
{
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t size = 1; size <= factors; ++size) {
        std::vector<bool> chosen(factors, false);
        // Starting with the chosen flags in front gives the largest permutation, so that
        // prev_permutation visits every combination. Three factors give {0}, {1}, {2}, {0,1},
        // {0,2}, {1,2}, {0,1,2}.
        std::fill(chosen.begin(), chosen.begin() + std::ptrdiff_t(size), true);
        do {
            std::vector<std::size_t> set;
            for (std::size_t i = 0; i < factors; ++i)
                if (chosen[i])
                    set.push_back(i);
            out.push_back(set);
        } while (std::prev_permutation(chosen.begin(), chosen.end()));
    }
    return out;
}

// W = det S / (tr S / q)^q of the covariance S (q x q) of the effect's orthonormal contrasts: 1
// for a spherical S, 0 for a singular one. None without variance.
std::optional<double> sphericityW(const std::vector<std::vector<double>>& covariance)
{
    const std::size_t q = covariance.size();
    gsl_matrix* s = gsl_matrix_alloc(q, q);
    gsl_permutation* permutation = gsl_permutation_alloc(q);
    for (std::size_t a = 0; a < q; ++a)
        for (std::size_t b = 0; b < q; ++b)
            gsl_matrix_set(s, a, b, covariance[a][b]);
    int sign = 0;
    gsl_linalg_LU_decomp(s, permutation, &sign);
    const double determinant = gsl_linalg_LU_det(s, sign);
    gsl_permutation_free(permutation);
    gsl_matrix_free(s);
    double trace = 0;
    for (std::size_t a = 0; a < q; ++a)
        trace += covariance[a][a];
    if (!(trace > 0))
        return std::nullopt;
    return std::max(0.0, determinant) / std::pow(trace / double(q), double(q));
}

// Below this W the covariance is singular but for rounding (a rank below q gives 0 exactly).
constexpr double kSingularW = 1e-10;

// Mauchly's test of sphericity of W (not singular) with df degrees of freedom, p as R's
// mauchly.test computes it (the chi-squared approximation with its second-order correction).
std::pair<double, double> mauchly(double w, std::size_t q, std::size_t df)
{
    const double p = double(q), n = double(df);
    const double logW = std::log(w);
    const double rho = 1 - (2 * p * p + p + 2) / (6 * p * n);
    const double w2 =
        (p + 2) * (p - 1) * (p - 2) * (2 * p * p * p + 6 * p * p + 3 * p + 2) / (288 * (n * p * rho) * (n * p * rho));
    const double z = -n * rho * logW;
    const double f = p * (p + 1) / 2 - 1;
    const double first = chiSquaredUpperTail(z, f), second = chiSquaredUpperTail(z, f + 4);
    return {std::exp(logW), first + w2 * (second - first)};
}

// Each participant's group of the between factor, and how many there are (1: none).
struct Groups {
    std::vector<std::size_t> of;
    std::size_t count = 1;
};

// What a set of within factors' effects have in common: their error's sum of squares and degrees
// of freedom, and the sphericity of the error covariance.
struct ErrorTerm {
    double sumOfSquares = 0;
    int df = 0;  // per contrast: the participants less the groups
    std::size_t q = 1;
    std::optional<double> epsilon, hfEpsilon, mauchlyW, mauchlyP;
    std::optional<Words> singular;
};

// F, p and partial eta squared of an effect over its error, and the corrections for its error's
// sphericity where it has more than one contrast.
void test(AnovaEffect& e, const ErrorTerm& error)
{
    e.errorSumOfSquares = error.sumOfSquares;
    if (e.errorSumOfSquares <= 0) {
        e.notComputed = Words{"誤差の分散がないので F を求められません", "no error variance: F cannot be computed"};
        return;
    }
    e.f = (e.sumOfSquares / e.df1) / (e.errorSumOfSquares / e.df2);
    e.p = fUpperTail(*e.f, e.df1, e.df2);
    e.partialEtaSquared = e.sumOfSquares / (e.sumOfSquares + e.errorSumOfSquares);
    if (error.q <= 1)
        return;
    if (error.singular) {
        e.notComputed = error.singular;
        return;
    }
    const double gg = *error.epsilon;
    e.epsilon = gg;
    e.correctedP = fUpperTail(*e.f, gg * e.df1, gg * e.df2);
    e.hfEpsilon = error.hfEpsilon;
    // At its pole (one participant more than the contrasts, and a spherical covariance) the
    // Huynh-Feldt epsilon is infinite: its p takes it at most 1, as every larger one.
    const double hf = error.hfEpsilon.value_or(INFINITY);
    e.hfP = fUpperTail(*e.f, std::min(1.0, hf) * e.df1, std::min(1.0, hf) * e.df2);
    e.mauchlyW = error.mauchlyW;
    e.mauchlyP = error.mauchlyP;
}

// The orthonormal contrasts of a set of within factors, cell by column (the first factor varies
// slowest in both): Helmert's for the factors of the set, the mean for the others.
std::vector<std::vector<double>> contrastMatrix(const std::vector<AnovaFactor>& factors, std::size_t cells,
                                                const std::vector<std::size_t>& set)
{
    std::vector<std::size_t> columns(factors.size());
    std::size_t q = 1;
    for (std::size_t f = 0; f < factors.size(); ++f) {
        const bool in = std::find(set.begin(), set.end(), f) != set.end();
        columns[f] = in ? factors[f].levels.size() - 1 : 1;
        q *= columns[f];
    }
    std::vector<std::vector<double>> m(cells, std::vector<double>(q, 1.0));
    for (std::size_t cell = 0; cell < cells; ++cell)
        for (std::size_t col = 0; col < q; ++col) {
            std::size_t restCell = cell, restCol = col;
            for (std::size_t f = factors.size(); f-- > 0;) {
                const std::size_t k = factors[f].levels.size();
                const std::size_t level = restCell % k, c = restCol % columns[f];
                restCell /= k;
                restCol /= columns[f];
                const bool in = std::find(set.begin(), set.end(), f) != set.end();
                m[cell][col] *= in ? helmert(level, c) : 1 / std::sqrt(double(k));
            }
        }
    return m;
}

// The sphericity of an error term of more than one column, from its covariance: Mauchly's test
// and the Greenhouse-Geisser and Huynh-Feldt epsilons, none for a singular covariance (said).
void sphericity(ErrorTerm& error, const std::vector<std::vector<double>>& covariance, double trace, double squares)
{
    const auto w = sphericityW(covariance);
    if (!w || *w < kSingularW) {
        error.singular = Words{
            "誤差の共分散行列が特異なので（参加者が水準に比べて少ないか、同じ答えの参加者がいる）、球面性の"
            "検定と ε の補正を求められません",
            "the error covariance is singular (too few participants for the levels, or participants with the "
            "same answers): no sphericity test or epsilon correction can be computed"};
        return;
    }
    const double q = double(error.q), gg = trace * trace / (q * squares), df = double(error.df);
    error.epsilon = gg;
    const double hf = ((df + 1) * q * gg - 2) / (q * (df - q * gg));
    if (std::isfinite(hf))
        error.hfEpsilon = hf;
    const auto [mauchlyW, mauchlyP] = mauchly(*w, error.q, std::size_t(error.df));
    error.mauchlyW = mauchlyW;
    error.mauchlyP = mauchlyP;
}

// The effects of a set of within factors: the set itself (where it is not empty) and its
// interaction with the between factor (the between factor alone for the empty set), with the
// error they share.
std::pair<std::vector<AnovaEffect>, ErrorTerm> analyse(const std::vector<AnovaFactor>& factors,
                                                       const std::vector<std::vector<double>>& y,
                                                       const Groups& groups, const std::vector<std::size_t>& set)
{
    const std::size_t cells = y.front().size();
    const std::vector<std::vector<double>> m = contrastMatrix(factors, cells, set);
    const std::size_t q = m.front().size();
    const std::size_t n = y.size(), g = groups.count;
    std::vector<std::vector<double>> z(n, std::vector<double>(q, 0.0));
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t col = 0; col < q; ++col)
            for (std::size_t cell = 0; cell < cells; ++cell)
                z[s][col] += y[s][cell] * m[cell][col];
    // The groups' means and sizes, the participants' mean, and the groups' means' unweighted mean
    // (type III: each group counts once, whatever its size).
    std::vector<std::vector<double>> mean(g, std::vector<double>(q, 0.0));
    std::vector<double> size(g, 0.0), grand(q, 0.0), unweighted(q, 0.0);
    for (std::size_t s = 0; s < n; ++s)
        size[groups.of[s]] += 1;
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t col = 0; col < q; ++col) {
            mean[groups.of[s]][col] += z[s][col] / size[groups.of[s]];
            grand[col] += z[s][col] / double(n);
        }
    double inverseSizes = 0;
    for (std::size_t j = 0; j < g; ++j) {
        inverseSizes += 1 / size[j];
        for (std::size_t col = 0; col < q; ++col)
            unweighted[col] += mean[j][col] / double(g);
    }
    ErrorTerm error;
    error.q = q;
    error.df = static_cast<int>(n - g);
    std::vector<std::vector<double>> covariance(q, std::vector<double>(q, 0.0));
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t a = 0; a < q; ++a)
            for (std::size_t b = 0; b < q; ++b)
                covariance[a][b] += (z[s][a] - mean[groups.of[s]][a]) * (z[s][b] - mean[groups.of[s]][b]) /
                                    double(error.df);
    double trace = 0, squares = 0;
    for (std::size_t a = 0; a < q; ++a) {
        trace += covariance[a][a];
        for (std::size_t b = 0; b < q; ++b)
            squares += covariance[a][b] * covariance[a][b];
    }
    error.sumOfSquares = trace * double(error.df);
    if (q > 1 && error.sumOfSquares > 0)
        sphericity(error, covariance, trace, squares);
    std::vector<AnovaEffect> effects;
    if (!set.empty()) {
        AnovaEffect e;
        e.factors = set;
        e.df1 = static_cast<int>(q);
        e.df2 = static_cast<int>(q) * error.df;
        double length = 0;
        for (std::size_t col = 0; col < q; ++col)
            length += unweighted[col] * unweighted[col];
        e.sumOfSquares = double(g * g) / inverseSizes * length;
        test(e, error);
        effects.push_back(e);
    }
    if (g > 1) {
        AnovaEffect e;
        e.factors = set;
        e.between = true;
        e.df1 = static_cast<int>(q * (g - 1));
        e.df2 = static_cast<int>(q) * error.df;
        for (std::size_t j = 0; j < g; ++j)
            for (std::size_t col = 0; col < q; ++col)
                e.sumOfSquares += size[j] * (mean[j][col] - grand[col]) * (mean[j][col] - grand[col]);
        test(e, error);
        effects.push_back(e);
    }
    return {effects, error};
}

}  // namespace

std::vector<Anova> anovasByDesign(const std::vector<ParticipantCondition>& participants,
                                  const BetweenFactor* between)
{
    std::set<Method> methods;
    std::map<Condition, std::set<Method>> measured;
    for (const auto& p : participants) {
        methods.insert(p.method);
        measured[p.condition].insert(p.method);
    }
    const bool crossed =
        std::all_of(measured.begin(), measured.end(), [&](const auto& c) { return c.second == methods; });
    if (crossed) {
        Anova a = repeatedMeasuresAnova(participants, between);
        if (methods.size() == 1)
            a.method = *methods.begin();
        return {a};
    }
    std::vector<Anova> designs;
    for (Method m : methods) {
        std::vector<ParticipantCondition> own;
        for (const auto& p : participants)
            if (p.method == m)
                own.push_back(p);
        designs.push_back(repeatedMeasuresAnova(own, between));
        designs.back().method = m;
    }
    return designs;
}

std::int32_t factorLevel(const AnovaFactor& factor, const Condition& condition, Method method)
{
    return levelOf({condition, method}, factor);
}

std::string factorName(const AnovaFactor& factor)
{
    return factor.method ? "method" : factor.field ? std::string(fieldName(*factor.field)) : "figure-kind";
}

std::string effectName(const Anova& anova, const AnovaEffect& effect)
{
    std::string out = effect.between ? anova.betweenName : std::string();
    for (std::size_t f : effect.factors) {
        if (!out.empty())
            out += ':';
        out += factorName(anova.factors[f]);
    }
    return out;
}

Anova repeatedMeasuresAnova(const std::vector<ParticipantCondition>& all, const BetweenFactor* between)
{
    Anova a;
    // The participants without a level of the between factor are left out, and named.
    std::vector<ParticipantCondition> kept;
    const std::vector<ParticipantCondition>* rows = &all;
    std::set<std::string> levels;
    if (between) {
        for (const auto& p : all) {
            const auto level = between->levelOf.find(p.participant);
            if (level == between->levelOf.end() || level->second.empty()) {
                if (a.missingLevel.empty() || a.missingLevel.back() != p.participant)
                    a.missingLevel.push_back(p.participant);
                continue;
            }
            levels.insert(level->second);
            kept.push_back(p);
        }
        rows = &kept;
    }
    const auto& participants = *rows;
    const ParticipantNumbers numbers = numberParticipants(participants);
    const auto& names = numbers.names;
    const auto& who = numbers.of;
    a.participants = static_cast<int>(names.size());
    a.factors = factorsOf(participants);
    Groups groups;
    groups.of.assign(names.size(), 0);
    if (levels.size() > 1) {
        a.betweenName = between->name;
        a.betweenLevels.assign(levels.begin(), levels.end());
        groups.count = levels.size();
        for (std::size_t s = 0; s < names.size(); ++s)
            groups.of[s] = std::size_t(std::lower_bound(a.betweenLevels.begin(), a.betweenLevels.end(),
                                                        between->levelOf.at(std::string(names[s]))) -
                                       a.betweenLevels.begin());
    }
    if (a.participants < int(groups.count) + 1 || a.participants < 2) {
        a.status = AnovaStatus::TooFewParticipants;
        return a;
    }
    if (a.factors.empty() && groups.count < 2) {
        a.status = AnovaStatus::NoFactor;
        return a;
    }
    // Each row's cell of the full cross, the last factor's levels fastest; the fields that are no
    // factor are the same in every row.
    std::size_t cells = 1;
    for (const auto& f : a.factors)
        cells *= f.levels.size();
    std::vector<std::vector<double>> y(names.size(), std::vector<double>(cells));
    std::vector<std::vector<bool>> filled(names.size(), std::vector<bool>(cells));
    for (std::size_t i = 0; i < participants.size(); ++i) {
        const auto& p = participants[i];
        if (!p.constantErrorPercent)
            continue;
        std::size_t cell = 0;
        for (const auto& f : a.factors) {
            const auto at = std::lower_bound(f.levels.begin(), f.levels.end(), levelOf({p.condition, p.method}, f));
            cell = cell * f.levels.size() + std::size_t(at - f.levels.begin());
        }
        y[who[i]][cell] = *p.constantErrorPercent;
        filled[who[i]][cell] = true;
    }
    for (std::size_t s = 0; s < names.size(); ++s)
        for (std::size_t cell = 0; cell < cells; ++cell) {
            if (filled[s][cell])
                continue;
            Cell c{participants.front().condition, participants.front().method};
            std::size_t rest = cell;
            for (std::size_t f = a.factors.size(); f-- > 0;) {
                const auto& levels = a.factors[f].levels;
                setLevel(c, a.factors[f], levels[rest % levels.size()]);
                rest /= levels.size();
            }
            a.missing.push_back({std::string(names[s]), c.condition, c.method});
        }
    if (!a.missing.empty()) {
        a.status = AnovaStatus::Incomplete;
        return a;
    }
    // The participants' stratum first (the between factor, where there is one), then each within
    // effect followed by its interaction with the between factor.
    auto [effects, participantError] = analyse(a.factors, y, groups, {});
    a.effects = std::move(effects);
    // Generalized eta squared: over the effect, the participants' stratum and every error term.
    double allErrors = participantError.sumOfSquares;
    for (auto& set : effectSets(a.factors.size())) {
        auto [own, error] = analyse(a.factors, y, groups, set);
        allErrors += error.sumOfSquares;
        a.effects.insert(a.effects.end(), own.begin(), own.end());
    }
    for (auto& e : a.effects)
        if (e.sumOfSquares + allErrors > 0)
            e.generalizedEtaSquared = e.sumOfSquares / (e.sumOfSquares + allErrors);
    return a;
}

}  // namespace yabane
