/*
 * Turns a CSV plan into checked conditions, and those into the seeded list of trials. readPlan
 * passes the cells of a row through readCell into a RowRead, then checkRow tests the row as a
 * whole against the rows before it, and the checks of the whole plan come last. trialOrder refers
 * to conditions by their index in that vector, so trials make sense only beside the plan they were
 * made from. One PlanRandom serves all the draws of an order, so adding, removing or moving a draw
 * changes what the later ones give for the same seed.
 */
#include "study/plan.h"
#include "study/plan_methods.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "results/csv.h"
#include "results/decimal.h"
#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"
#include "study/method_kind.h"
#include "study/methods/choice_method.h"

namespace yabane {

namespace {

std::int32_t nonNegative(const std::string& cell, const std::string& name, int line, const std::string& column,
                         std::int32_t most)
{
    const auto n = tryParseInteger(cell);
    // The search for anything but digits comes on top of the parse, so signs and spaces are
    // refused whatever the parser accepts: "+5" and "-0" both throw.
    if (!n || *n < 0 || *n > most || cell.find_first_not_of("0123456789") != std::string::npos)
        throw columnError(name, line, column,
                          {" 0 以上 " + std::to_string(most) + " 以下の整数です",
                           "is a whole number from 0 to " + std::to_string(most)});
    return *n;
}

bool yesNo(const std::string& cell, const std::string& name, int line, const std::string& column)
{
    if (cell != "yes" && cell != "no")
        throw columnError(name, line, column, {" yes か no です", "is yes or no"});
    return cell == "yes";
}

// The protocol's columns of whole numbers from 0, and of yes or no: the member each sets.
// The protocol's numbers and their bounds: offsets within the canvas's width, a move within a
// large screen.
struct ProtocolNumber {
    // A pointer to member lets one branch of readCell set whichever number the column names.
    std::int32_t PlannedCondition::*member;
    std::int32_t most;
};
// No value means that the column is not one of these numbers, and readCell goes on to its next
// branch.
std::optional<ProtocolNumber> protocolNumber(const std::string& column)
{
    if (column == kStartOffsetColumn.name)
        return ProtocolNumber{&PlannedCondition::startOffset, std::int32_t(kStartOffsetColumn.most)};
    if (column == "start-jitter")
        return ProtocolNumber{&PlannedCondition::startJitter, 400};
    if (column == "position-jitter")
        return ProtocolNumber{&PlannedCondition::positionJitter, 2000};
    return std::nullopt;
}

// The null pointer to member tests as false in readCell, which is how a column that is no flag
// falls through.
bool PlannedCondition::*protocolFlag(const std::string& column)
{
    return column == "adjust-height" ? &PlannedCondition::adjustHeight
           : column == "practice"    ? &PlannedCondition::practice
                                     : nullptr;
}

int choice(const std::string& text, std::span<const ChoiceWords> table, const std::string& name, int line,
           const char* column)
{
    if (const auto value = nameOrNumber(text, table))
        return *value;
    throw PlanError(planLine(name, line) +
                    Words{std::string(column) + " の値 '" + echoed(text) + "' が正しくありません",
                          "bad " + std::string(column) + " '" + echoed(text) + "'"});
}

// A row as it is read: the condition, and what the checks of the whole row need.
struct RowRead {
    PlannedCondition c;
    // Tells a row that states the default number from one that leaves the cell empty; the value in
    // the condition alone cannot show this.
    bool repetitionsGiven = false;
    // Held as text by column name, since checkRow joins them into one string and compares rows by
    // it.
    std::map<std::string, std::string> exclusions;  // the exclusion columns given, checked
};

// Reads one cell of the row into it; false for a column that is no plan's. Throws PlanError.
bool readCell(const std::string& name, const std::string& cell, RowRead& row, const std::string& plan, int line)
{
    // The branches are tried in order. In those that read a cell here, an empty one changes
    // nothing, so the condition keeps the value it was made with.
    if (const auto field = fieldNamed(name)) {
        if (!cell.empty()) {
            // The parse only tests the cell; the text itself is what is stored.
            if (!tryParseInteger(cell))
                throw PlanError(planLine(plan, line) + notAnIntegerMessage(echoed(cell)));
            row.c.fields[static_cast<std::size_t>(*field)] = cell;
        }
    } else if (name == "figure-kind") {
        if (!cell.empty())
            row.c.figureKind = choice(cell, kFigureKindTable, plan, line, "figure-kind");
    } else if (name == "comparison-start") {
        if (!cell.empty())
            row.c.comparisonStart = choice(cell, kComparisonStartTable, plan, line, "comparison-start");
    } else if (name == kRepetitionsColumn.name) {
        if (!cell.empty()) {
            // Must come before the next line, which takes the parsed value without testing it and
            // so relies on checkCell having thrown for a cell that is no integer.
            checkCell(kRepetitionsColumn, cell, plan, line);
            row.c.repetitions = *tryParseInteger(cell);
            row.repetitionsGiven = true;
        }
    } else if (const auto number = protocolNumber(name)) {
        if (!cell.empty())
            row.c.*(number->member) = nonNegative(cell, plan, line, name, number->most);
    } else if (const auto flag = protocolFlag(name)) {
        if (!cell.empty())
            row.c.*flag = yesNo(cell, plan, line, name);
    } else if (name == "rt-min" || name == "rt-max") {
        // Writing the number back from its value gives "0200" and "200" the same text, so rows
        // that spell it differently still agree in checkRow.
        if (!cell.empty())
            row.exclusions[name] = std::to_string(nonNegative(cell, plan, line, name, 100000));
    } else if (name == "outlier-mad") {
        if (!cell.empty()) {
            const auto k = readDecimal(cell);
            if (!k || *k < 0.1 || *k > 100)
                throw columnError(plan, line, name,
                                  {" 0.1 から 100 までの数です", "is a number from 0.1 to 100"});
            // Kept as typed, and checkRow compares text, so the rows that give this rule have to
            // spell the number alike.
            row.exclusions[name] = cell;
        }
    } else if (name == "exclude-poor-fits" || name == "exclude-focus-lost") {
        if (!cell.empty())
            row.exclusions[name] = yesNo(cell, plan, line, name) ? "yes" : "no";
    } else if (name == "refresh-min" || name == "refresh-max") {
        if (!cell.empty()) {
            const auto hz = readDecimal(cell);
            if (!hz || *hz < 1 || *hz > 1000)
                throw columnError(plan, line, name,
                                  {" 1 から 1000 までの数（Hz）です", "is a number from 1 to 1000 (Hz)"});
            (name == "refresh-min" ? row.c.device.refreshMinHz : row.c.device.refreshMaxHz) = *hz;
            // Marks the row as stating a requirement. Only marked rows are compared in checkRow or
            // looked at by deviceRequirementsOf.
            row.c.deviceGiven = true;
        }
    } else if (name == "touch-only") {
        if (!cell.empty()) {
            row.c.device.touchOnlyAllowed = yesNo(cell, plan, line, name);
            row.c.deviceGiven = true;
        }
    } else if (readMethodColumn(name, cell, row.c, plan, line)) {
    } else if (name == "comparison-side") {
        // The branch above has an empty body because readMethodColumn does its work inside the
        // condition. Here "right" and an empty cell both leave the side as it was.
        if (cell == "left")
            row.c.side = ComparisonSide::Left;
        else if (cell == "balanced")
            row.c.side = ComparisonSide::Balanced;
        else if (!cell.empty() && cell != "right")
            throw columnError(plan, line, name,
                              {" right、left、balanced のどれかです", "is right, left or balanced"});
    } else {
        // readPlan turns this into the error for an unknown column, reported at the header's line
        // and not the row's.
        return false;
    }
    return true;
}

// Checks the row once every cell is read, against itself and the rows before it, and gives it
// its method's defaults and its exclusions. Throws PlanError.
void checkRow(RowRead& row, const std::vector<PlannedCondition>& before, const std::string& plan)
{
    PlannedCondition& c = row.c;
    checkMethodRow(c, row.repetitionsGiven, plan);
    // The keys are walked in a fixed order, so the order of the plan's columns does not matter:
    // rt-max 3000 given before rt-min 200 still yields "rt-min=200 rt-max=3000". The comparison of
    // rows below depends on this.
    for (const char* key : {"rt-min", "rt-max", "outlier-mad", "exclude-poor-fits", "exclude-focus-lost"})
        if (const auto given = row.exclusions.find(key); given != row.exclusions.end())
            c.exclusions += (c.exclusions.empty() ? "" : " ") + std::string(key) + "=" + given->second;
    // stoi cannot fail here, as both texts were written by to_string from numbers of at most
    // 100000. Equal limits are refused too: 500 and 500 throws.
    if (row.exclusions.count("rt-min") && row.exclusions.count("rt-max") &&
        std::stoi(row.exclusions["rt-min"]) >= std::stoi(row.exclusions["rt-max"]))
        throw columnError(plan, c.line, "rt-min", {" rt-max より小さくします", "must be below rt-max"});
    // Rows that give no exclusions are passed over, so a single row may state them for the plan;
    // readPlan later copies them to the rest.
    if (!c.exclusions.empty() && !before.empty())
        for (const auto& earlier : before)
            if (!earlier.exclusions.empty() && earlier.exclusions != c.exclusions)
                throw PlanError(planLine(plan, c.line) +
                                Words{"除外の規則が " + std::to_string(earlier.line) +
                                          " 行目と違います（計画のどの行でも同じにします）",
                                      "the exclusions differ from line " + std::to_string(earlier.line) +
                                          "'s (they are the same in every row)"});
    // Unlike the reaction time limits, equal bounds pass: 60 and 60 asks for that one rate. A
    // bound given alone is not compared with anything.
    if (c.device.refreshMinHz && c.device.refreshMaxHz && *c.device.refreshMinHz > *c.device.refreshMaxHz)
        throw columnError(plan, c.line, "refresh-min",
                          {" refresh-max 以下にします", "must not be above refresh-max"});
    // The requirements are compared as a whole, including columns the row left empty. A row that
    // gives one device column must therefore agree with the earlier row in the others as well,
    // while a row that gives none is not compared.
    if (c.deviceGiven)
        for (const auto& earlier : before)
            if (earlier.deviceGiven && !(earlier.device == c.device))
                throw PlanError(planLine(plan, c.line) +
                                Words{"機器の条件が " + std::to_string(earlier.line) +
                                          " 行目と違います（計画のどの行でも同じにします）",
                                      "the device's requirements differ from line " +
                                          std::to_string(earlier.line) + "'s (they are the same in every row)"});
}

}  // namespace

// The state only moves on by a fixed step, and the mixing works on a copy. Unsigned arithmetic
// wraps by definition, so the results are the same on every platform. Changing a constant or a
// shift would change the trial order of every seed.
std::uint64_t PlanRandom::next()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A bound of 0 would divide by zero, so callers must pass at least 1.
std::uint64_t PlanRandom::below(std::uint64_t bound)
{
    // The largest multiple of bound that fits; values at or above it are drawn again.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // For bound 2 the limit is UINT64_MAX - 1, which leaves an even count of accepted values, half
    // for each remainder; the two highest values are drawn again. A repeated draw also advances
    // the state, and does so identically for the same seed.
    for (;;) {
        const std::uint64_t v = next();
        if (v < limit)
            return v % bound;
    }
}

std::vector<PlannedCondition> readPlan(std::istream& in, const std::string& planName)
{
    CsvReader reader(in);
    CsvRecord header;
    std::vector<PlannedCondition> plan;
    // A CsvError can come from the header or from any later row, so the whole reading is enclosed,
    // and the error leaves as a PlanError that names the plan.
    try {
        if (!reader.next(header))
            throw PlanError(
                {"計画ファイル " + planName + " に見出しの行がありません", planName + ": the plan has no header row"});
        // Without this check the later of two columns with one name would overwrite what the
        // earlier one set in the row.
        std::set<std::string> seen;
        for (const auto& name : header.cells)
            if (!seen.insert(name).second)
                throw PlanError(
                    planLine(planName, header.line) +
                    Words{"列 '" + echoed(name) + "' が 2 回あります", "column '" + echoed(name) + "' is named twice"});
        CsvRecord row;
        while (reader.next(row)) {
            // Equal counts are what make row.cells[i] valid in the loop over the header below.
            if (row.cells.size() != header.cells.size())
                throw PlanError(planLine(planName, row.line) +
                                Words{"見出しは " + std::to_string(header.cells.size()) + " 列ですが、この行は " +
                                          std::to_string(row.cells.size()) + " 列です",
                                      std::to_string(row.cells.size()) + " cells where the header has " +
                                          std::to_string(header.cells.size())});
            RowRead read;
            // Set before the cells are read, since checkRow takes the line for its messages from
            // the condition.
            read.c.line = row.line;
            for (std::size_t i = 0; i < header.cells.size(); ++i) {
                const std::string& name = header.cells[i];
                const std::string& cell = row.cells[i];
                // Records which method columns the row filled in, so that the check of the whole
                // row can still tell a given cell from a default.
                if (!cell.empty() && isMethodColumn(name))
                    read.c.forcedChoice.given.push_back(name);
                if (!readCell(name, cell, read, planName, row.line))
                    throw PlanError(
                        planLine(planName, header.line) +
                        Words{"知らない列 '" + echoed(name) + "' があります", "unknown column '" + echoed(name) + "'"});
            }
            // Runs before the row is added, so that plan holds just the earlier rows while this
            // one is compared with them.
            checkRow(read, plan, planName);
            plan.push_back(std::move(read.c));
        }
    } catch (const CsvError& e) {
        throw PlanError(Words{"計画ファイル " + planName + " ", planName + " "} + e.message());
    }
    if (plan.empty())
        throw PlanError(
            {"計画ファイル " + planName + " に条件がありません", planName + ": the plan has no conditions"});
    // The study's exclusions hold for every trial, whichever rows gave them.
    std::string declared;
    // Which row supplies the text does not matter, because checkRow has refused rows that differ.
    // If row 1 gives none and row 2 gives "rt-min=200", both end up with "rt-min=200".
    for (const auto& c : plan)
        if (!c.exclusions.empty())
            declared = c.exclusions;
    for (auto& c : plan)
        c.exclusions = declared;
    // Summed in 64 bits and checked before trialOrder builds a list of this size. What is counted
    // is places, which for an adaptive method can be more than the trials that are run.
    std::int64_t trials = 0;
    for (const auto& c : plan)
        trials += plannedTrialsOf(c);
    if (trials > kMaxPlannedTrials)
        throw PlanError({"計画ファイル " + planName + " の試行は " + std::to_string(kMaxPlannedTrials) + " までです（" +
                             std::to_string(trials) + " 試行）",
                         "the plan " + planName + " has " + std::to_string(trials) + " trials; at most " +
                             std::to_string(kMaxPlannedTrials) + " are allowed"});
    return plan;
}

namespace {

// The trials of the conditions that are (or are not) practice, split between the starts and
// shuffled, from the last place down (Fisher-Yates).
std::vector<PlannedTrial> shuffled(const std::vector<PlannedCondition>& plan, bool practice, PlanRandom& random)
{
    std::vector<PlannedTrial> trials;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedCondition& c = plan[i];
        if (c.practice != practice)
            continue;
        // The unit decides its own places. It is given the row's index because trialOrder finds a
        // trial's condition through that index.
        if (const ChoiceMethod* unit = choiceMethod(c.method)) {
            const auto places = unit->places(i, c);
            trials.insert(trials.end(), places.begin(), places.end());
            continue;
        }
        // With the start stated there is nothing to split, so no draw is spent.
        if (c.comparisonStart) {
            for (int r = 0; r < c.repetitions; ++r)
                trials.push_back({i, *c.comparisonStart});
            continue;
        }
        // Five repetitions give 2 and 2, and the draw adds the fifth to one of the starts. Four
        // give 2 and 2 with no draw, so going from an even to an odd count also shifts the draws
        // that follow.
        const int half = c.repetitions / 2;
        int smaller = half, larger = half;
        if (c.repetitions % 2)
            (random.below(2) == 0 ? smaller : larger) += 1;
        for (int r = 0; r < smaller; ++r)
            trials.push_back({i, csSmaller});
        for (int r = 0; r < larger; ++r)
            trials.push_back({i, csLarger});
    }
    // Place k - 1 is swapped with one from 0 to k - 1, itself included. Stopping at k = 1 means an
    // empty list or a single trial takes no draw.
    for (std::size_t k = trials.size(); k > 1; --k)
        std::swap(trials[k - 1], trials[random.below(k)]);
    // Set here for all the trials at once, so places made by a unit are marked like the others.
    for (auto& t : trials)
        t.practice = practice;
    return trials;
}

// Uniform in centre - spread ... centre + spread, worked out in 64 bits.
std::int32_t around(std::int32_t centre, std::int32_t spread, PlanRandom& random)
{
    // Returning early spends no draw, so a plan without jitter leaves the generator untouched.
    if (spread == 0)
        return centre;
    // A centre of 30 and a spread of 10 draw from 0 to 20, giving 20 to 40 with both ends
    // included. The spread must not be negative, since it is converted to unsigned; nonNegative
    // sees to that for the plan's columns.
    const std::int64_t v = std::int64_t{centre} - spread + std::int64_t(random.below(2 * std::uint64_t(spread) + 1));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// For a method with a unit this is the most it can take, not a promise of how many trials will
// run.
std::int64_t plannedTrialsOf(const PlannedCondition& c)
{
    if (const ChoiceMethod* unit = choiceMethod(c.method))
        return unit->mostTrials(c);
    return c.repetitions;
}

std::vector<PlannedTrial> trialOrder(const std::vector<PlannedCondition>& plan, std::uint64_t seed)
{
    PlanRandom random(seed);
    // The main trials are drawn first although practice is put ahead of them in the result.
    // Exchanging the two calls would give other orders for the same seed whenever a plan has both.
    std::vector<PlannedTrial> main = shuffled(plan, false, random);
    std::vector<PlannedTrial> trials = shuffled(plan, true, random);
    trials.insert(trials.end(), main.begin(), main.end());

    // Sides: balanced per condition, start and practice, the odd trial's side and the order of the
    // sides drawn. An adaptive track (a staircase from its start, a QUEST of its condition) runs
    // as many of its places as its rule takes, in order: its places take the sides in pairs, each
    // pair's order drawn, so that left and right differ by at most one after any of its trials.
    std::map<std::tuple<std::size_t, int, bool, std::int32_t>, std::vector<PlannedTrial*>> groups;
    // The groups hold pointers into trials, so the vector must not grow, shrink or be reordered
    // until the sides are set.
    for (auto& t : trials) {
        // An adaptive method's track is its condition, or its condition and start.
        const MethodKind kind = kindOf(plan[t.condition].method);
        // The -1 puts both starts of such a condition into one group, so its sides are paired
        // along the whole track and not within each start.
        groups[{t.condition, kind.adaptive && !kind.byStart ? -1 : t.comparisonStart, t.practice, t.level}].push_back(
            &t);
    }
    // The map is walked in the order of its keys, which keeps the draws below in a fixed order.
    for (auto& [key, group] : groups) {
        const PlannedCondition& c = plan[std::get<0>(key)];
        // A fixed side needs no draw.
        if (c.side != ComparisonSide::Balanced) {
            for (auto* t : group)
                t->comparisonLeft = c.side == ComparisonSide::Left;
            continue;
        }
        if (kindOf(c.method).adaptive) {
            // Five places make the pairs 0-1 and 2-3 and a single 4, with three draws. Wherever
            // the track stops, only the last pair can be incomplete.
            for (std::size_t i = 0; i < group.size(); i += 2) {
                const bool leftFirst = random.below(2) == 1;
                group[i]->comparisonLeft = leftFirst;
                if (i + 1 < group.size())
                    group[i + 1]->comparisonLeft = !leftFirst;
            }
            continue;
        }
        // A group of five gets 2 lefts plus a draw of 0 or 1, so 2 or 3; a group of four gets 2
        // without a draw. The lefts are first set in a row, then shuffled as the trials were.
        std::vector<bool> left(group.size(), false);
        const std::size_t lefts = group.size() / 2 + (group.size() % 2 ? random.below(2) : 0);
        std::fill(left.begin(), left.begin() + std::ptrdiff_t(lefts), true);
        for (std::size_t k = left.size(); k > 1; --k) {
            const std::size_t j = random.below(k);
            // Exchanged by hand because the elements of a vector<bool> are proxies, not real bool
            // references that std::swap could take.
            const bool swap = left[k - 1];
            left[k - 1] = left[j];
            left[j] = swap;
        }
        for (std::size_t i = 0; i < group.size(); ++i)
            group[i]->comparisonLeft = left[i];
    }
    // Starts and places, trial by trial in order.
    for (auto& t : trials) {
        const PlannedCondition& c = plan[t.condition];
        // Length and height are drawn separately, so they usually differ when there is jitter. An
        // offset can be negative: 30 with a jitter of 50 runs from -20 to 80.
        t.lengthOffset = around(c.startOffset, c.startJitter, random);
        t.heightOffset = around(c.startOffset, c.startJitter, random);
        t.offsetX = around(0, c.positionJitter, random);
        t.offsetY = around(0, c.positionJitter, random);
    }
    return trials;
}

DeviceRequirements deviceRequirementsOf(const std::vector<PlannedCondition>& plan)
{
    // The first row that gives requirements speaks for all, as checkRow has refused rows that
    // differ. If none does, the result is a default DeviceRequirements.
    for (const auto& c : plan)
        if (c.deviceGiven)
            return c.device;
    return {};
}

}  // namespace yabane
