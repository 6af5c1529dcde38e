/*
 * Reads a plan into checked conditions and expands them into a shuffled list of trials. readPlan()
 * reports CSV failures as PlanError too, so a bad plan has one exception type. trialOrder() takes
 * all its draws from one PlanRandom, first for odd counts in the order of the plan, then for the
 * shuffle. Adding, dropping or moving a draw changes the order a seed gives, and a session resumed
 * by its seed would no longer match.
 */
#include "measurement/plan.h"

#include <set>

#include "measurement/csv.h"
#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

std::string at(int line)
{
    return "line " + std::to_string(line) + ": ";
}

int choice(const std::string& text, std::span<const ChoiceWords> table, int line, const char* column)
{
    if (const auto value = nameOrNumber(text, table))
        return *value;
    throw PlanError(at(line) + "bad " + column + " '" + text + "'");
}

}  // namespace

std::uint64_t PlanRandom::next()
{
    // Unsigned arithmetic wraps at 64 bits by definition, which keeps the output the same
    // everywhere. Only the step is stored in state_; the mixing works on a copy.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t PlanRandom::below(std::uint64_t bound)
{
    // The largest multiple of bound that fits; values at or above it are drawn again.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;) {
        const std::uint64_t v = next();
        // For a bound of 10, UINT64_MAX leaves 5, so the top six values are drawn again; kept,
        // they would make the remainders 0 to 5 slightly likelier. A bound of 0 would divide by
        // zero.
        if (v < limit)
            return v % bound;
    }
}

std::vector<PlannedCondition> readPlan(std::istream& in)
{
    CsvReader reader(in);
    CsvRecord header;
    std::vector<PlannedCondition> plan;
    try {
        if (!reader.next(header))
            throw PlanError("the plan has no header row");
        std::set<std::string> seen;
        // With a repeated name, the later column would overwrite the earlier one's value.
        for (const auto& name : header.cells)
            if (!seen.insert(name).second)
                throw PlanError(at(header.line) + "column '" + name + "' is named twice");
        CsvRecord row;
        while (reader.next(row)) {
            // Equal counts are what make row.cells[i] valid for each header column below.
            if (row.cells.size() != header.cells.size())
                throw PlanError(at(row.line) + std::to_string(row.cells.size()) + " cells where the header has " +
                                std::to_string(header.cells.size()));
            PlannedCondition c;
            c.line = row.line;
            for (std::size_t i = 0; i < header.cells.size(); ++i) {
                const std::string& name = header.cells[i];
                const std::string& cell = row.cells[i];
                if (const auto field = fieldNamed(name)) {
                    if (!cell.empty()) {
                        // Parsed only as a check, so a bad number is reported with its line; the
                        // text itself is stored and plannedCondition() parses it later.
                        if (!tryParseInteger(cell))
                            throw PlanError(at(row.line) + notAnIntegerMessage(cell));
                        c.fields[static_cast<std::size_t>(*field)] = cell;
                    }
                } else if (name == "figure-kind") {
                    if (!cell.empty())
                        c.figureKind = choice(cell, kFigureKindTable, row.line, "figure-kind");
                } else if (name == "comparison-start") {
                    if (!cell.empty())
                        c.comparisonStart = choice(cell, kComparisonStartTable, row.line, "comparison-start");
                } else if (name == "repetitions") {
                    if (!cell.empty()) {
                        const auto n = tryParseInteger(cell);
                        if (!n || *n < 1)
                            throw PlanError(at(row.line) + "repetitions must be a whole number of at least 1, not '" +
                                            cell + "'");
                        c.repetitions = *n;
                    }
                } else {
                    // Names are matched while rows are read, so an unknown column comes to light
                    // at the first row, though the message gives the header's line.
                    throw PlanError(at(header.line) + "unknown column '" + name + "'");
                }
            }
            plan.push_back(c);
        }
    } catch (const CsvError& e) {
        // A PlanError thrown above passes through unchanged; only the reader's own errors are
        // converted.
        throw PlanError(e.what());
    }
    if (plan.empty())
        throw PlanError("the plan has no conditions");
    return plan;
}

std::vector<PlannedTrial> trialOrder(const std::vector<PlannedCondition>& plan, std::uint64_t seed)
{
    PlanRandom random(seed);
    std::vector<PlannedTrial> trials;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedCondition& c = plan[i];
        if (c.comparisonStart) {
            for (int r = 0; r < c.repetitions; ++r)
                trials.push_back({i, *c.comparisonStart});
            continue;
        }
        // Five repetitions give two on each side, and the draw decides which gets the third. An
        // even count draws nothing, so it does not advance the generator.
        const int half = c.repetitions / 2;
        int smaller = half, larger = half;
        if (c.repetitions % 2)
            (random.below(2) == 0 ? smaller : larger) += 1;
        for (int r = 0; r < smaller; ++r)
            trials.push_back({i, csSmaller});
        for (int r = 0; r < larger; ++r)
            trials.push_back({i, csLarger});
    }
    // Fisher-Yates, from the last place down.
    for (std::size_t k = trials.size(); k > 1; --k)
        std::swap(trials[k - 1], trials[random.below(k)]);
    return trials;
}

}  // namespace yabane
