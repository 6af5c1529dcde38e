#include "analysis/anova.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

struct Cell {
    Condition condition;
    Method method = Method::Adjustment;
};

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
    std::vector<AnovaFactor> factors;
    const auto add = [&](std::optional<IntegerField> field, bool method) {
        AnovaFactor f{field, {}, method};
        std::set<std::int32_t> levels;
        for (const auto& p : participants)
            levels.insert(levelOf({p.condition, p.method}, f));
        if (levels.size() > 1) {
            f.levels.assign(levels.begin(), levels.end());
            factors.push_back(f);
        }
    };
    add(std::nullopt, true);
    add(std::nullopt, false);
    for (auto field : kIntegerFields)
        add(field, false);
    return factors;
}

// Column j of k - 1: 1 for the levels before j + 1, -(j + 1) for level j + 1, scaled to length 1.
double helmert(std::size_t level, std::size_t column)
{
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

AnovaEffect analyse(const std::vector<AnovaFactor>& factors, const std::vector<std::vector<double>>& y,
                    std::vector<std::size_t> set)
{
    const std::size_t cells = y.front().size();
    std::vector<std::size_t> columns(factors.size());
    std::size_t q = 1;
    for (std::size_t f = 0; f < factors.size(); ++f) {
        const bool in = std::find(set.begin(), set.end(), f) != set.end();
        columns[f] = in ? factors[f].levels.size() - 1 : 1;
        q *= columns[f];
    }
    // The contrast matrix, cell by column: the first factor varies slowest in both.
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
    const std::size_t n = y.size();
    std::vector<std::vector<double>> z(n, std::vector<double>(q, 0.0));
    std::vector<double> mean(q, 0.0);
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t col = 0; col < q; ++col) {
            for (std::size_t cell = 0; cell < cells; ++cell)
                z[s][col] += y[s][cell] * m[cell][col];
            mean[col] += z[s][col] / double(n);
        }
    AnovaEffect e;
    e.factors = std::move(set);
    e.df1 = static_cast<int>(q);
    e.df2 = static_cast<int>(q * (n - 1));
    std::vector<std::vector<double>> covariance(q, std::vector<double>(q, 0.0));
    for (std::size_t col = 0; col < q; ++col)
        e.sumOfSquares += double(n) * mean[col] * mean[col];
    for (std::size_t s = 0; s < n; ++s)
        for (std::size_t a = 0; a < q; ++a)
            for (std::size_t b = 0; b < q; ++b)
                covariance[a][b] += (z[s][a] - mean[a]) * (z[s][b] - mean[b]) / double(n - 1);
    double trace = 0, squares = 0;
    for (std::size_t a = 0; a < q; ++a) {
        trace += covariance[a][a];
        for (std::size_t b = 0; b < q; ++b)
            squares += covariance[a][b] * covariance[a][b];
    }
    e.errorSumOfSquares = trace * double(n - 1);
    if (e.errorSumOfSquares <= 0)
        return e;
    e.f = (e.sumOfSquares / e.df1) / (e.errorSumOfSquares / e.df2);
    e.p = fUpperTail(*e.f, e.df1, e.df2);
    e.partialEtaSquared = e.sumOfSquares / (e.sumOfSquares + e.errorSumOfSquares);
    if (q > 1) {
        e.epsilon = trace * trace / (double(q) * squares);
        e.correctedP = fUpperTail(*e.f, *e.epsilon * e.df1, *e.epsilon * e.df2);
    }
    return e;
}

}  // namespace

std::string factorName(const AnovaFactor& factor)
{
    return factor.method ? "method" : factor.field ? std::string(fieldName(*factor.field)) : "figure-kind";
}

std::string effectName(const Anova& anova, const AnovaEffect& effect)
{
    std::string out;
    for (std::size_t f : effect.factors) {
        if (!out.empty())
            out += ':';
        out += factorName(anova.factors[f]);
    }
    return out;
}

Anova repeatedMeasuresAnova(const std::vector<ParticipantCondition>& participants)
{
    Anova a;
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& p : participants)
            if (std::find(out.begin(), out.end(), p.participant) == out.end())
                out.push_back(p.participant);
        return out;
    }();
    a.participants = static_cast<int>(names.size());
    a.factors = factorsOf(participants);
    if (a.participants < 2) {
        a.status = AnovaStatus::TooFewParticipants;
        return a;
    }
    if (a.factors.empty()) {
        a.status = AnovaStatus::NoFactor;
        return a;
    }
    std::map<std::tuple<std::string, Condition, Method>, double> errors;
    for (const auto& p : participants)
        if (p.constantErrorPercent)
            errors[{p.participant, p.condition, p.method}] = *p.constantErrorPercent;
    std::size_t cells = 1;
    for (const auto& f : a.factors)
        cells *= f.levels.size();
    std::vector<std::vector<double>> y(names.size(), std::vector<double>(cells));
    for (std::size_t s = 0; s < names.size(); ++s)
        for (std::size_t cell = 0; cell < cells; ++cell) {
            Cell c{participants.front().condition, participants.front().method};
            std::size_t rest = cell;
            for (std::size_t f = a.factors.size(); f-- > 0;) {
                const auto& levels = a.factors[f].levels;
                setLevel(c, a.factors[f], levels[rest % levels.size()]);
                rest /= levels.size();
            }
            const auto found = errors.find({names[s], c.condition, c.method});
            if (found == errors.end())
                a.missing.push_back({names[s], c.condition, c.method});
            else
                y[s][cell] = found->second;
        }
    if (!a.missing.empty()) {
        a.status = AnovaStatus::Incomplete;
        return a;
    }
    for (auto& set : effectSets(a.factors.size()))
        a.effects.push_back(analyse(a.factors, y, std::move(set)));
    return a;
}

}  // namespace yabane
