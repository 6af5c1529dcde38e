#include "analysis/participant_summary.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "analysis/methods/choice_analysis.h"
#include "stimulus/vocabulary.h"

namespace yabane {

bool conditionBefore(const Condition& a, const Condition& b)
{
    if (a.figureKind != b.figureKind)
        return a.figureKind < b.figureKind;
    return a.fields < b.fields;
}

std::vector<std::string> participantsOf(const std::vector<Trial>& trials)
{
    // Found by hashing, so that a million participants cost no more than a million lookups.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> out;
    for (const auto& t : trials)
        if (seen.insert(t.participant).second)
            out.push_back(t.participant);
    return out;
}

std::vector<ParticipantCondition> rowsOf(const std::vector<ParticipantCondition>& rows, const std::string& participant)
{
    std::vector<ParticipantCondition> out;
    for (const auto& r : rows)
        if (r.participant == participant)
            out.push_back(r);
    return out;
}

bool cellBefore(const ConditionMethod& a, const ConditionMethod& b)
{
    if (conditionBefore(a.first, b.first) || conditionBefore(b.first, a.first))
        return conditionBefore(a.first, b.first);
    return a.second < b.second;
}

namespace {

struct Cell {
    std::vector<double> pse, ascending, descending, height;
    bool heightMoved = false;
    std::vector<Trial> choices;  // forced choice
};

// A seed of the cell's own: the participant, condition and method, FNV-1a.
std::uint64_t cellSeed(const std::string& participant, const Condition& c, Method m)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (unsigned char ch : participant)
        mix(ch);
    for (auto f : c.fields)
        mix(static_cast<std::uint32_t>(f));
    mix(static_cast<std::uint32_t>(c.figureKind));
    mix(static_cast<std::uint64_t>(m));
    return h;
}

std::optional<double> meanOf(const std::vector<double>& values)
{
    return values.empty() ? std::nullopt : std::optional(describe(values).mean);
}

}  // namespace

std::vector<LevelCounts> levelCounts(const std::vector<Trial>& trials)
{
    std::map<std::int32_t, LevelCounts> by;
    for (const auto& t : trials) {
        if (!t.level || !t.comparisonLonger)
            continue;
        LevelCounts& c = by[*t.level];
        c.level = *t.level;
        ++c.trials;
        c.longer += *t.comparisonLonger;
    }
    std::vector<LevelCounts> out;
    for (const auto& [level, c] : by)
        out.push_back(c);
    return out;
}

std::vector<ParticipantCondition> summarizeParticipants(const std::vector<Trial>& trials, int bootstrap)
{
    const auto participants = participantsOf(trials);
    std::unordered_map<std::string_view, std::size_t> index;
    for (std::size_t i = 0; i < participants.size(); ++i)
        index[participants[i]] = i;
    using Key = ConditionMethod;
    std::vector<std::map<Key, Cell, decltype(&cellBefore)>> cells(
        participants.size(), std::map<Key, Cell, decltype(&cellBefore)>(&cellBefore));
    for (const auto& t : trials) {
        Cell& c = cells[index[t.participant]][{t.condition, t.method}];
        if (isForcedChoice(t.method)) {
            c.choices.push_back(t);
            continue;
        }
        c.pse.push_back(t.comparisonLength);
        (t.comparisonStart == csLarger ? c.descending : c.ascending).push_back(t.comparisonLength);
        c.height.push_back(t.comparisonHeight);
        const auto width = t.condition.field(IntegerField::RegionWidth);
        c.heightMoved = c.heightMoved || t.comparisonHeight != width || t.startHeight != width;
    }
    std::vector<ParticipantCondition> out;
    std::size_t rows = 0;
    for (const auto& own : cells)
        rows += own.size();
    out.reserve(rows);
    for (std::size_t i = 0; i < participants.size(); ++i)
        for (const auto& [key, c] : cells[i]) {
            const Condition& condition = key.first;
            ParticipantCondition p;
            p.participant = participants[i];
            p.condition = condition;
            p.method = key.second;
            const double length = condition.field(IntegerField::RegionLength);
            if (isForcedChoice(p.method)) {
                p.fit = fitPsychometric(levelCounts(c.choices),
                                        {.bootstrap = bootstrap, .seed = cellSeed(p.participant, condition, p.method)});
                p.pse.n = static_cast<int>(c.choices.size());
                choiceAnalysis(p.method)->estimate(p, c.choices);
                p.constantErrorPixels = p.pse.mean - length;
                if (length != 0 && p.estimated)
                    p.constantErrorPercent = p.constantErrorPixels / length * 100;
                out.push_back(std::move(p));
                continue;
            }
            p.pse = describe(c.pse);
            if (p.pse.sd)
                p.probableError = 0.6745 * *p.pse.sd;
            p.constantErrorPixels = p.pse.mean - length;
            if (length != 0)
                p.constantErrorPercent = p.constantErrorPixels / length * 100;
            p.ascendingN = static_cast<int>(c.ascending.size());
            p.descendingN = static_cast<int>(c.descending.size());
            p.ascendingMean = meanOf(c.ascending);
            p.descendingMean = meanOf(c.descending);
            if (p.ascendingMean && p.descendingMean)
                p.ascendingMinusDescending = *p.ascendingMean - *p.descendingMean;
            if (c.heightMoved)
                p.meanHeight = meanOf(c.height);
            out.push_back(std::move(p));
        }
    return out;
}

}  // namespace yabane
