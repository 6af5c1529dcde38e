#include "study/plan_methods.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "base/error.h"
#include "stimulus/integer_conversion.h"

namespace yabane {
namespace {

std::optional<std::int32_t> whole(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos)
        return std::nullopt;
    return tryParseInteger(text);
}

std::optional<double> number(const std::string& text)
{
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// "150;155;160" or "140:180:5": the lengths, none when the text is neither.
std::optional<std::vector<std::int32_t>> levelsOf(const std::string& text)
{
    std::vector<std::string> parts;
    const char separator = text.find(':') != std::string::npos ? ':' : ';';
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    std::vector<std::int32_t> values;
    for (const auto& p : parts) {
        const auto v = whole(p);
        if (!v)
            return std::nullopt;
        values.push_back(*v);
    }
    if (separator == ';')
        return values;
    if (values.size() != 3 || values[2] <= 0 || values[1] < values[0] ||
        (std::int64_t(values[1]) - values[0]) / values[2] >= kMaxPlannedTrials)
        return std::nullopt;
    std::vector<std::int32_t> range;
    for (std::int64_t v = values[0]; v <= values[1]; v += values[2])
        range.push_back(static_cast<std::int32_t>(v));
    return range;
}

// The columns only some methods use, as each method uses them.
std::vector<std::string_view> columnsOf(Method m)
{
    switch (m) {
    case Method::Adjustment:
        return {"comparison-start", "adjust-height", "start-jitter", "start-offset", "repetitions"};
    case Method::Constant:
        return {"repetitions", "levels", "duration"};
    case Method::Staircase:
        return {"start-offset", "duration", "steps", "reversals", "average-last"};
    case Method::Quest:
        return {"duration", "prior-sd", "slope-sd", "lapse", "trials"};
    }
    return {};
}

bool usedBy(const std::string& column, Method m)
{
    const auto columns = columnsOf(m);
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

constexpr const char* kForcedChoiceColumns[] = {"method",       "levels",   "duration", "steps", "reversals",
                                                "average-last", "prior-sd", "slope-sd", "lapse", "trials"};

}  // namespace

bool isMethodColumn(const std::string& column)
{
    return column == "comparison-start" || column == "adjust-height" || column == "start-jitter" ||
           column == "start-offset" || column == "repetitions" ||
           (column != "method" && std::find(std::begin(kForcedChoiceColumns), std::end(kForcedChoiceColumns), column) !=
                                      std::end(kForcedChoiceColumns));
}

bool readMethodColumn(const std::string& column, const std::string& cell, PlannedCondition& row,
                      const std::string& plan, int line)
{
    if (std::find(std::begin(kForcedChoiceColumns), std::end(kForcedChoiceColumns), column) ==
        std::end(kForcedChoiceColumns))
        return false;
    if (cell.empty())
        return true;
    ForcedChoice& f = row.forcedChoice;
    if (column == "method") {
        const auto m = methodNamed(cell);
        if (!m)
            throw columnError(plan, line, column,
                              {" adjustment、constant、staircase、quest のどれかです",
                               "is adjustment, constant, staircase or quest, not '" + echoed(cell) + "'"});
        row.method = *m;
        return true;
    }
    if (column == "levels") {
        const auto levels = levelsOf(cell);
        if (!levels)
            throw columnError(plan, line, column,
                              {" 150;155;160 か 140:180:5（刻みは 1 以上）の形です（'" + echoed(cell) + "'）",
                               "is like 150;155;160 or 140:180:5 (a step of at least 1), not '" + echoed(cell) + "'"});
        f.levels = *levels;
    } else if (column == "steps") {
        const auto steps = levelsOf(cell);
        if (!steps || cell.find(':') != std::string::npos ||
            std::any_of(steps->begin(), steps->end(), [](std::int32_t s) { return s < 1; }))
            throw columnError(plan, line, column,
                              {" 1 以上の整数を ; で区切ったものです（'" + echoed(cell) + "'）",
                               "is whole numbers of at least 1 separated by ; (8;4;2;1), not '" + echoed(cell) + "'"});
        f.steps = *steps;
    } else if (column == "duration") {
        const auto v = whole(cell);
        if (!v || *v < 0)
            throw columnError(plan, line, column, {" 0 以上の整数（ms）です", "is whole milliseconds from 0"});
        f.durationMs = *v;
    } else if (column == "reversals" || column == "average-last" || column == "trials") {
        const auto v = whole(cell);
        if (!v || *v < 1)
            throw columnError(plan, line, column, {" 1 以上の整数です", "is a whole number of at least 1"});
        (column == "reversals" ? f.reversals : column == "trials" ? f.trials : f.averageLast) = *v;
    } else if (column == "lapse") {
        const auto v = number(cell);
        if (!v || *v < 0 || *v >= 0.5)
            throw columnError(plan, line, column, {" 0 以上 0.5 未満の数です", "is a number from 0 to below 0.5"});
        f.lapse = *v;
    } else {
        const auto v = number(cell);
        if (!v || *v <= 0)
            throw columnError(plan, line, column, {" 0 より大きい数（px）です", "is a number of pixels above 0"});
        (column == "prior-sd" ? f.priorSd : f.slopeSd) = *v;
    }
    return true;
}

void checkMethodRow(PlannedCondition& row, bool repetitionsGiven, const std::string& plan)
{
    const ForcedChoice& f = row.forcedChoice;
    for (const auto& column : f.given)
        if (!usedBy(column, row.method))
            throw PlanError(
                planLine(plan, row.line) +
                Words{column + " は method " + std::string(methodName(row.method)) +
                          " の行では使いません（空にします）",
                      column + " is not used by method " + std::string(methodName(row.method)) + " (leave it empty)"});
    if (row.method == Method::Constant && f.levels.empty())
        throw PlanError(planLine(plan, row.line) +
                        Words{"method constant には levels が要ります", "method constant needs levels"});
    if (row.method == Method::Staircase && f.averageLast > f.reversals)
        throw PlanError(planLine(plan, row.line) +
                        Words{"average-last は reversals 以下です", "average-last cannot exceed reversals"});
    if (row.method == Method::Constant && !repetitionsGiven)
        row.repetitions = 10;
}

}  // namespace yabane
