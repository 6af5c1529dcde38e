/*
 * Turns a flat list of trials into one summary row per participant, condition and method. Names
 * are first replaced by dense numbers, pointers to the trials are then grouped by those numbers
 * and sorted into cells, and each run of equal cells becomes a row. Forced-choice cells go through
 * a psychometric fit and the method's own estimate; the others get means and errors computed
 * directly. The grouping holds views and pointers into the caller's trials, so these must stay in
 * place while it is in use, whereas the finished rows own their data.
 */
#include "analysis/participant_summary.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include "analysis/methods/choice_analysis.h"
#include "base/huge_pages.h"
#include "base/name_numbers.h"
#include "stimulus/vocabulary.h"

namespace yabane {

// A strict order: of two equal conditions neither comes before the other, which cellBefore uses to
// detect a tie.
bool conditionBefore(const Condition& a, const Condition& b)
{
    if (a.figureKind != b.figureKind)
        return a.figureKind < b.figureKind;
    return a.fields < b.fields;
}

namespace {

// Items that each name their participant: trials, or a summary's rows.
template <class Item>
ParticipantNumbers numbered(const std::vector<Item>& items)
{
    const auto nameOf = [](const Item& item) { return std::string_view(item.participant); };
    ParticipantNumbers out;
    out.of.resize(items.size());
    NameNumbers numbers(nameRuns(items, nameOf));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item with the same name as the one before reuses its number, so the hash lookup
        // happens only where the name changes. A participant who turns up again later still gets
        // the earlier number through that lookup.
        const std::string_view name = nameOf(items[i]);
        // A participant's items follow each other.
        out.of[i] = i > 0 && nameOf(items[i - 1]) == name ? out.of[i - 1] : numbers.number(name);
    }
    out.names = std::move(numbers).takeNames();
    return out;
}

}  // namespace

ParticipantNumbers numberParticipants(const std::vector<Trial>& trials)
{
    return numbered(trials);
}

// The names are views into the rows' own strings, so the rows must outlive the result.
ParticipantNumbers numberParticipants(const std::vector<ParticipantCondition>& rows)
{
    return numbered(rows);
}

std::vector<std::string> participantsOf(const std::vector<Trial>& trials)
{
    const auto numbers = numberParticipants(trials);
    // Copies the views into strings, so the list stays valid after the trials are gone.
    return {numbers.names.begin(), numbers.names.end()};
}

// A full scan that keeps the rows' order; an unknown participant gives an empty list.
std::vector<ParticipantCondition> rowsOf(const std::vector<ParticipantCondition>& rows, const std::string& participant)
{
    std::vector<ParticipantCondition> out;
    for (const auto& r : rows)
        if (r.participant == participant)
            out.push_back(r);
    return out;
}

namespace {

bool cellBefore(const Condition& a, Method am, const Condition& b, Method bm)
{
    // When neither condition comes before the other they tie, and the method decides.
    if (conditionBefore(a, b) || conditionBefore(b, a))
        return conditionBefore(a, b);
    return am < bm;
}

}  // namespace

bool cellBefore(const ConditionMethod& a, const ConditionMethod& b)
{
    return cellBefore(a.first, a.second, b.first, b.second);
}

namespace {

// Whether a trial's cell (its condition, then its method) comes before another's, without
// building the pairs.
bool trialCellBefore(const Trial* a, const Trial* b)
{
    return cellBefore(a->condition, a->method, b->condition, b->method);
}

// Must agree with trialCellBefore: cells are found as runs of neighbours, so trials equal here
// have to end up adjacent after the sort.
bool sameCell(const Trial* a, const Trial* b)
{
    return a->method == b->method && a->condition == b->condition;
}

// The trials grouped by participant, in the order of each one's first trial, and each participant's
// by cell in cellBefore order, the trials of a cell in their own order: a counting sort by the
// participants' numbers, found by hashing, then a stable sort of each participant's few cells.
struct ByParticipant {
    std::vector<std::string_view> names;
    std::vector<std::size_t> start;  // names.size() + 1 bounds into trials
    std::vector<const Trial*> trials;
};

ByParticipant byParticipant(const std::vector<Trial>& trials)
{
    ByParticipant out;
    auto numbers = numberParticipants(trials);
    // Refers to numbers.of, which stays intact when only the names are moved out below.
    const std::vector<std::size_t>& who = numbers.of;
    out.names = std::move(numbers.names);
    // Counts go one place up, so that the running sum turns them into start positions. For
    // participants 0, 1, 0 the counts are {0, 2, 1} and the bounds {0, 2, 3}; the trials then land
    // in the order first, third, second.
    out.start.assign(out.names.size() + 1, 0);
    for (const std::size_t w : who)
        ++out.start[w + 1];
    for (std::size_t p = 1; p < out.start.size(); ++p)
        out.start[p] += out.start[p - 1];
    out.trials.resize(trials.size());
    // A separate write position for each participant, because start must survive as the bounds.
    std::vector<std::size_t> next(out.start.begin(), out.start.end() - 1);
    for (std::size_t i = 0; i < trials.size(); ++i)
        out.trials[next[who[i]]++] = &trials[i];
    for (std::size_t p = 0; p < out.names.size(); ++p)
        if (out.start[p + 1] - out.start[p] > 1)
            std::stable_sort(out.trials.begin() + std::ptrdiff_t(out.start[p]),
                             out.trials.begin() + std::ptrdiff_t(out.start[p + 1]), trialCellBefore);
    return out;
}

// describe() gives mean 0 for no values; returning none keeps an empty series apart from a real
// mean of 0.
std::optional<double> meanOf(const std::vector<double>& values)
{
    return values.empty() ? std::nullopt : std::optional(describe(values).mean);
}

}  // namespace

std::vector<LevelCounts> levelCounts(const std::vector<Trial>& trials)
{
    // The map's key order makes the levels come out ascending.
    std::map<std::int32_t, LevelCounts> by;
    for (const auto& t : trials) {
        // A trial lacking a level or an answer adds to neither count.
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

namespace {

// One cell's values, their room kept from cell to cell.
struct Scratch {
    std::vector<double> pse, ascending, descending, height;
};

// A participant's row of a cell: its trials, of one condition by one method, in their order.
void summarizeCell(ParticipantCondition& p, std::string_view participant, std::span<const Trial* const> cell,
                   int bootstrap, Scratch& s)
{
    // Reads the first trial, so the cell must not be empty; cellEnd ensures that by starting one
    // past begin.
    const Condition& condition = cell.front()->condition;
    p.participant = participant;
    p.condition = condition;
    p.method = cell.front()->method;
    const double length = condition.field(IntegerField::RegionLength);
    if (isForcedChoice(p.method)) {
        std::vector<Trial> choices;
        choices.reserve(cell.size());
        for (const Trial* t : cell)
            choices.push_back(*t);
        p.fit = fitPsychometric(levelCounts(choices),
                                {.bootstrap = bootstrap});
        // Counts the whole cell, including trials that levelCounts passes over. This and the fit
        // are set before the estimate, which receives the row, and the mean is read only
        // afterwards.
        p.pse.n = static_cast<int>(choices.size());
        choiceAnalysis(p.method)->estimate(p, choices);
        p.constantErrorPixels = p.pse.mean - length;
        // The percentage needs a non-zero length to divide by and an estimate to speak of.
        if (length != 0 && p.estimated)
            p.constantErrorPercent = p.constantErrorPixels / length * 100;
        return;
    }
    // The buffers still hold the previous cell's values, which would otherwise enter this cell's
    // means.
    s.pse.clear();
    s.ascending.clear();
    s.descending.clear();
    s.height.clear();
    bool heightMoved = false;
    for (const Trial* t : cell) {
        s.pse.push_back(t->comparisonLength);
        (t->comparisonStart == csLarger ? s.descending : s.ascending).push_back(t->comparisonLength);
        s.height.push_back(t->comparisonHeight);
        const auto width = t->condition.field(IntegerField::RegionWidth);
        // One trial whose height began or ended away from the region's width is enough; the mean
        // height then covers all the cell's trials, unmoved ones too.
        heightMoved = heightMoved || t->comparisonHeight != width || t->startHeight != width;
    }
    p.pse = describe(s.pse);
    // A single trial has no standard deviation, so its probable error stays unset.
    if (p.pse.sd)
        p.probableError = 0.6745 * *p.pse.sd;
    // Negative when the mean falls short of the region: a mean of 190 against a length of 200
    // gives -10 pixels and -5 per cent.
    p.constantErrorPixels = p.pse.mean - length;
    if (length != 0)
        p.constantErrorPercent = p.constantErrorPixels / length * 100;
    p.ascendingN = static_cast<int>(s.ascending.size());
    p.descendingN = static_cast<int>(s.descending.size());
    p.ascendingMean = meanOf(s.ascending);
    p.descendingMean = meanOf(s.descending);
    // Needs both series; with trials from one direction only, the difference stays unset.
    if (p.ascendingMean && p.descendingMean)
        p.ascendingMinusDescending = *p.ascendingMean - *p.descendingMean;
    if (heightMoved)
        p.meanHeight = meanOf(s.height);
}

}  // namespace

std::vector<ParticipantCondition> summarizeParticipants(const std::vector<Trial>& trials, int bootstrap)
{
    const ByParticipant by = byParticipant(trials);
    // Each participant's cells are the runs of trials of one cell; counted first, so that the rows
    // are made in place.
    const auto cellEnd = [&](std::size_t who, std::size_t begin) {
        // Compares against the run's first trial and stops at the participant's bound, so equal
        // cells of two neighbouring participants never merge.
        std::size_t end = begin + 1;
        while (end < by.start[who + 1] && sameCell(by.trials[begin], by.trials[end]))
            ++end;
        return end;
    };
    std::size_t cells = 0;
    for (std::size_t who = 0; who < by.names.size(); ++who)
        for (std::size_t begin = by.start[who]; begin < by.start[who + 1]; begin = cellEnd(who, begin))
            ++cells;
    std::vector<ParticipantCondition> out;
    // With the exact count reserved, emplace_back never reallocates, so the rows stay in the
    // buffer named to preferHugePages and the reference handed to summarizeCell stays valid.
    out.reserve(cells);
    preferHugePages(out.data(), cells * sizeof(ParticipantCondition));
    Scratch scratch;
    for (std::size_t who = 0; who < by.names.size(); ++who)
        for (std::size_t begin = by.start[who], end; begin < by.start[who + 1]; begin = end) {
            end = cellEnd(who, begin);
            summarizeCell(out.emplace_back(), by.names[who], {by.trials.data() + begin, end - begin}, bootstrap,
                          scratch);
        }
    return out;
}

}  // namespace yabane
