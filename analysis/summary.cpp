/*
 * Pools the trials that are not forced choice by condition, across participants, and writes the
 * result as CSV. summarize() takes each condition at its first trial, runs over all trials again
 * to fill one Moments accumulator per quantity, and turns these into a ConditionSummary.
 * summaryCsv() then prints the summaries in that same order of first appearance, one row each.
 */
#include "analysis/summary.h"

#include <cmath>

#include "results/csv.h"
#include "results/decimal.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// Running sums, so that one pass over the trials serves count, mean and spread. mean() divides by
// n and needs at least one value; sd() and se() are absent below two.
struct Moments {
    int n = 0;
    double sum = 0, sumSquares = 0;
    void add(double v)
    {
        ++n;
        sum += v;
        sumSquares += v * v;
    }
    double mean() const { return sum / n; }
    std::optional<double> sd() const
    {
        if (n < 2)
            return std::nullopt;
        const double m = mean();
        // Sum of squares less n times the squared mean: 1, 2, 3 gives 14 - 12 = 2, over n - 1 = 2,
        // so an sd of 1. Rounding can push the difference of nearly equal values just below zero,
        // and the max keeps the square root from returning NaN.
        return std::sqrt(std::max(0.0, (sumSquares - n * m * m) / (n - 1)));
    }
    std::optional<double> se() const
    {
        const auto s = sd();
        return s ? std::optional(*s / std::sqrt(n)) : std::nullopt;
    }
};

std::string text(const std::optional<double>& value, int decimals = 3)
{
    return fixedDecimal(value, decimals);
}

}  // namespace

std::vector<ConditionSummary> summarize(const std::vector<Trial>& trials)
{
    std::vector<ConditionSummary> out;
    for (const Trial& first : trials) {
        if (isForcedChoice(first.method))
            continue;
        // A condition already in the output has had all its trials gathered by the inner loop, so
        // its later trials must not open a second row.
        bool seen = false;
        for (const auto& s : out)
            seen = seen || s.condition == first.condition;
        if (seen)
            continue;
        Moments pse, errorPx, errorPercent, up, down, pseDeg, errorDeg;
        bool percentForAll = true, degreesForAll = true;
        for (const Trial& t : trials) {
            if (t.condition != first.condition || isForcedChoice(t.method))
                continue;
            pse.add(t.comparisonLength);
            errorPx.add(static_cast<double>(t.errorPixels()));
            if (const auto p = t.errorPercent())
                errorPercent.add(*p);
            else
                percentForAll = false;
            (t.comparisonStart == csLarger ? down : up).add(t.comparisonLength);
            // The angle depends on each trial's own pixel pitch and viewing distance, so it is
            // computed per trial and then averaged. One trial lacking either value drops the
            // degrees for the whole condition, since their mean would cover fewer trials than n
            // says.
            if (t.pixelPitchMm && t.viewingDistanceMm) {
                const double d = visualAngleDegrees(t.comparisonLength, *t.pixelPitchMm, *t.viewingDistanceMm);
                pseDeg.add(d);
                errorDeg.add(d - visualAngleDegrees(t.condition.field(IntegerField::RegionLength), *t.pixelPitchMm,
                                                    *t.viewingDistanceMm));
            } else {
                degreesForAll = false;
            }
        }
        ConditionSummary s;
        s.condition = first.condition;
        s.n = pse.n;
        // The trial that opened the condition passes the inner loop's filter too, so n is at least
        // 1 here and the mean is defined.
        s.meanPse = pse.mean();
        s.sdPse = pse.sd();
        s.sePse = pse.se();
        s.meanErrorPixels = errorPx.mean();
        if (percentForAll) {
            s.meanErrorPercent = errorPercent.mean();
            s.seErrorPercent = errorPercent.se();
        }
        // A direction without trials gets n = 0 and no mean, which avoids dividing by zero. Any
        // start other than csLarger was counted as ascending, so the two counts add up to n.
        s.ascending = {up.n, up.n ? std::optional(up.mean()) : std::nullopt};
        s.descending = {down.n, down.n ? std::optional(down.mean()) : std::nullopt};
        if (degreesForAll) {
            s.meanPseDegrees = pseDeg.mean();
            s.meanErrorDegrees = errorDeg.mean();
        }
        out.push_back(s);
    }
    return out;
}

std::string summaryCsv(const std::vector<ConditionSummary>& summary)
{
    std::vector<std::string> header;
    // Headings and cells are matched by position alone: the integer fields, then the figure kind,
    // then the statistics. A column added or moved here needs the same change in the row loop
    // below.
    for (auto field : kIntegerFields)
        header.emplace_back(fieldName(field));
    for (const char* name :
         {"figure-kind", "n", "mean-pse", "sd-pse", "se-pse", "mean-error-px", "mean-error-percent", "se-error-percent",
          "ascending-n", "ascending-mean-pse", "descending-n", "descending-mean-pse", "mean-pse-deg", "mean-error-deg"})
        header.emplace_back(name);
    std::string out = std::string(kByteOrderMark) + csvLine(header);
    for (const auto& s : summary) {
        std::vector<std::string> cells;
        for (auto v : s.condition.fields)
            cells.push_back(std::to_string(v));
        cells.push_back(nameOrNumberText(kFigureKindTable, s.condition.figureKind));
        cells.push_back(std::to_string(s.n));
        cells.push_back(text(s.meanPse));
        cells.push_back(text(s.sdPse));
        cells.push_back(text(s.sePse));
        cells.push_back(text(s.meanErrorPixels));
        cells.push_back(text(s.meanErrorPercent));
        cells.push_back(text(s.seErrorPercent));
        cells.push_back(std::to_string(s.ascending.n));
        cells.push_back(text(s.ascending.meanPse));
        cells.push_back(std::to_string(s.descending.n));
        cells.push_back(text(s.descending.meanPse));
        cells.push_back(text(s.meanPseDegrees, 4));
        cells.push_back(text(s.meanErrorDegrees, 4));
        appendCsvLine(out, cells);
    }
    return out;
}

}  // namespace yabane
