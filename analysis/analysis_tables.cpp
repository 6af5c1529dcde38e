/*
 * Turns the results of the analysis into CSV text held in memory, one function for each kind of
 * table, with no state kept between calls. The functions build a header, pass it to table() for
 * the byte order mark and first line, and then append one line per result. Header and cells are
 * matched by position alone, so a column added to one must be added at the same place in the
 * other. The two tables that can grow longest, per participant and per trial, go through
 * appendRow, which reserves room after the first row. The wide table differs: it first gathers its
 * columns from the data, then fills a grid and writes that out.
 */
#include "analysis/analysis_tables.h"

#include <algorithm>
#include <string_view>

#include "base/huge_pages.h"
#include "base/unsafe_text.h"
#include "results/csv.h"
#include "results/decimal.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// Holds for what goes through number(); the times in longCsv set their own decimals.
constexpr int kDecimals = 4;

// A name the files held, as a table may hold it: a NUL or another control character (which no
// ID of ours holds, but a file edited by hand may) written out, so that no spreadsheet cuts the
// cell there.
std::string shownName(std::string_view text)
{
    return unsafeCharacter(text) ? visibleText(text) : std::string(text);
}

// Taking an optional lets plain doubles and values that may be missing go through the same call: a
// double converts to a filled optional.
std::string number(const std::optional<double>& v)
{
    return shownDecimal(v, kDecimals);
}

// Appends one of a table's count rows; after the first, room for every row at once from its size
// (a quarter more), so that a table of a million rows is not moved as it grows and is filled in
// the system's large pages.
void appendRow(std::string& rows, const std::vector<std::string>& cells, bool first, std::size_t count)
{
    const std::size_t before = rows.size();
    appendCsvLine(rows, cells);
    if (first) {
        // The first row stands for the length of all. With a first row of 200 bytes and 1,000 rows
        // this asks for 200 * 1000 * 5 / 4 = 250,000 bytes beyond the header. Multiplying before
        // dividing keeps the quarter in whole-number arithmetic. If later rows turn out longer
        // than that, the string simply grows as usual.
        rows.reserve(before + (rows.size() - before) * count * 5 / 4);
        // Must follow the reserve, which may move the text to a new buffer; the advice has to be
        // given for the buffer that the remaining rows will fill.
        preferHugePages(rows.data(), rows.capacity());
    }
}

std::string kindName(int kind)
{
    return nameOrNumberText(kFigureKindTable, kind);
}

// The condition's columns: the figure kind, then every field.
void conditionHeader(std::vector<std::string>& header)
{
    // The same text that factorName gives for this factor, so the column and the effect in the
    // ANOVA table carry one name.
    header.emplace_back("figure-kind");
    for (auto field : kIntegerFields)
        header.emplace_back(fieldName(field));
}

// Appends to the row and does not clear it, so the caller can put its own leading cells first.
// Must give as many cells as conditionHeader gives names.
void conditionCells(std::vector<std::string>& cells, const Condition& c)
{
    cells.push_back(kindName(c.figureKind));
    // The values come in the order they are stored, the names in the order of kIntegerFields. The
    // columns agree only while that list follows the fields' own numbering, by which setLevel in
    // anova.cpp also indexes this array.
    for (auto v : c.fields)
        cells.push_back(std::to_string(v));
}

// A table's start: its header. Each row is added as its CSV line, so that a table of a million
// trials is never held as cells, nor copied.
std::string table(const std::vector<std::string>& header)
{
    return std::string(kByteOrderMark) + csvLine(header);
}

}  // namespace

// Comparing with the first condition is enough: if none differs from it, all are equal to one
// another. With no conditions the inner loop never runs, so front() is not reached and the result
// is empty.
std::vector<IntegerField> varyingFields(const std::vector<Condition>& conditions)
{
    std::vector<IntegerField> out;
    for (auto field : kIntegerFields)
        for (const auto& c : conditions)
            if (c.field(field) != conditions.front().field(field)) {
                out.push_back(field);
                // One difference settles the field; going on would list it once more for each
                // further condition that differs.
                break;
            }
    return out;
}

std::string participantsCsv(const std::vector<ParticipantCondition>& participants)
{
    std::vector<std::string> header{"participant"};
    conditionHeader(header);
    for (const char* name : {"n",
                             "mean-pse",
                             "sd-pse",
                             "se-pse",
                             "probable-error",
                             "constant-error-px",
                             "constant-error-percent",
                             "ascending-n",
                             "ascending-mean-pse",
                             "descending-n",
                             "descending-mean-pse",
                             "ascending-minus-descending",
                             "mean-height",
                             "method",
                             "fit-pse",
                             "fit-pse-ci95-low",
                             "fit-pse-ci95-high",
                             "jnd",
                             "jnd-ci95-low",
                             "jnd-ci95-high",
                             "lapse",
                             "deviance",
                             "deviance-p",
                             "bootstrap-failed",
                             "track-estimates",
                             "not-estimated",
                             "pse-between-low",
                             "pse-between-high",
                             "bootstrap-separated"})
        header.emplace_back(name);
    std::string rows = table(header);
    std::vector<std::string> r;  // one row's cells, its room kept from row to row
    r.reserve(header.size());
    for (const auto& p : participants) {
        // Clearing drops the cells but keeps the vector's room, so the pushes below start again at
        // the first column.
        r.clear();
        r.push_back(shownName(p.participant));
        conditionCells(r, p.condition);
        r.push_back(std::to_string(p.pse.n));
        // A cell without an estimate has no PSE and no error (not a PSE of 0).
        r.push_back(p.estimated ? number(p.pse.mean) : std::string());
        r.push_back(number(p.pse.sd));
        r.push_back(number(p.pse.se));
        r.push_back(number(p.probableError));
        r.push_back(p.estimated ? number(p.constantErrorPixels) : std::string());
        r.push_back(number(p.constantErrorPercent));
        r.push_back(std::to_string(p.ascendingN));
        r.push_back(number(p.ascendingMean));
        r.push_back(std::to_string(p.descendingN));
        r.push_back(number(p.descendingMean));
        r.push_back(number(p.ascendingMinusDescending));
        r.push_back(number(p.meanHeight));
        r.emplace_back(methodName(p.method));
        // A fit may be present and yet carry a reason why it was not fitted; its figures are then
        // left blank like those of a row with no fit.
        const bool fitted = p.fit && !p.fit->notFitted;
        // The getter is called only for a fitted row, so the getters below may read the fit
        // without checking it. They return an optional, because an interval or a p may be missing
        // even from a good fit.
        const auto fitted_ = [&](auto get) { return fitted ? number(get(*p.fit)) : std::string(); };
        r.push_back(fitted_([](const PsychometricFit& f) { return std::optional(f.pse); }));
        r.push_back(fitted_(
            [](const PsychometricFit& f) { return f.pseInterval ? std::optional(f.pseInterval->low) : std::nullopt; }));
        r.push_back(fitted_([](const PsychometricFit& f) {
            return f.pseInterval ? std::optional(f.pseInterval->high) : std::nullopt;
        }));
        r.push_back(fitted_([](const PsychometricFit& f) { return std::optional(f.jnd); }));
        r.push_back(fitted_(
            [](const PsychometricFit& f) { return f.jndInterval ? std::optional(f.jndInterval->low) : std::nullopt; }));
        r.push_back(fitted_([](const PsychometricFit& f) {
            return f.jndInterval ? std::optional(f.jndInterval->high) : std::nullopt;
        }));
        r.push_back(fitted_([](const PsychometricFit& f) { return std::optional(f.lapse); }));
        r.push_back(fitted_([](const PsychometricFit& f) { return std::optional(f.deviance); }));
        r.push_back(fitted_([](const PsychometricFit& f) { return f.devianceP; }));
        // A count has no missing value of its own, so the cell is blanked here; a 0 would read as
        // a bootstrap in which nothing failed.
        r.push_back(fitted ? std::to_string(p.fit->bootstrapFailed) : std::string());
        // All track estimates share one cell, parted by semicolons: two estimates of 100 and 102.5
        // become two numbers with one ';' between them. Without estimates the cell is empty.
        std::string tracks;
        for (double e : p.trackEstimates) {
            if (!tracks.empty())
                tracks += ';';
            tracks += number(e);
        }
        r.push_back(tracks);
        // Three cases: the fit's reason where it left the row without an estimate, nothing where
        // there is an estimate (even if the fit itself failed), and a fixed text where there is
        // neither an estimate nor a reason from a fit.
        r.push_back(p.fit && p.fit->notFitted && !p.estimated ? p.fit->notFitted->english
                    : p.estimated                             ? std::string()
                                                              : std::string("no estimate recorded"));
        // Read from the fit directly and not through fitted_, so these bounds are also written for
        // a row whose fit was not fitted.
        const auto between = p.fit ? p.fit->pseBetween : std::nullopt;
        r.push_back(between ? number(between->low) : std::string());
        r.push_back(between ? number(between->high) : std::string());
        r.push_back(fitted ? std::to_string(p.fit->bootstrapSeparated) : std::string());
        // The first row is known by its address, which works because the loop variable is a
        // reference into the vector; with a copy the comparison would never hold and no room would
        // be reserved.
        appendRow(rows, r, &p == &participants.front(), participants.size());
    }
    return rows;
}

namespace {

// Shared by groupCsv and groupByCsv, and matched cell for cell by groupCells.
std::vector<std::string> groupHeader()
{
    std::vector<std::string> header;
    conditionHeader(header);
    for (const char* name : {"participants", "mean-error-percent", "sd-error-percent", "se-error-percent",
                             "ci95-low-error-percent", "ci95-high-error-percent", "t", "df", "p", "p-holm", "dz",
                             "mean-pse", "sd-pse", "se-pse", "ci95-low-pse", "ci95-high-pse", "method"})
        header.emplace_back(name);
    return header;
}

// Appends to whatever the row already holds, which lets groupByCsv put the level in front.
void groupCells(std::vector<std::string>& r, const GroupCondition& g)
{
    conditionCells(r, g.condition);
    r.push_back(std::to_string(g.errorPercent.n));
    // With no participants behind it the mean is left blank, since a 0 would read as no error at
    // all.
    r.push_back(g.errorPercent.n ? number(g.errorPercent.mean) : "");
    r.push_back(number(g.errorPercent.sd));
    r.push_back(number(g.errorPercent.se));
    r.push_back(g.errorInterval ? number(g.errorInterval->low) : "");
    r.push_back(g.errorInterval ? number(g.errorInterval->high) : "");
    // t, df, p and dz come from one test, so they are filled or blank together. The Holm-corrected
    // p is stored apart from the test and is written on its own terms.
    r.push_back(g.errorTest ? number(g.errorTest->t) : "");
    r.push_back(g.errorTest ? std::to_string(g.errorTest->df) : "");
    r.push_back(g.errorTest ? number(g.errorTest->p) : "");
    r.push_back(number(g.holmP));
    r.push_back(g.errorTest ? number(g.errorTest->dz) : "");
    r.push_back(number(g.pse.mean));
    r.push_back(number(g.pse.sd));
    r.push_back(number(g.pse.se));
    r.push_back(g.pseInterval ? number(g.pseInterval->low) : "");
    r.push_back(g.pseInterval ? number(g.pseInterval->high) : "");
    r.emplace_back(methodName(g.method));
}

}  // namespace

std::string groupCsv(const std::vector<GroupCondition>& group)
{
    std::string rows = table(groupHeader());
    for (const auto& g : group) {
        std::vector<std::string> r;
        groupCells(r, g);
        appendCsvLine(rows, r);
    }
    return rows;
}

// The level is repeated on each of its rows, so the table can be filtered or grouped by its first
// column. A level with an empty group leaves no row.
std::string groupByCsv(const std::string& name, const std::vector<std::pair<std::string, std::vector<GroupCondition>>>& levels)
{
    std::vector<std::string> header{name};
    // The header is a temporary that lives until the loop ends, so its strings can be moved out
    // instead of copied.
    for (auto& column : groupHeader())
        header.push_back(std::move(column));
    std::string rows = table(header);
    for (const auto& [level, group] : levels)
        for (const auto& g : group) {
            std::vector<std::string> r{level};
            groupCells(r, g);
            appendCsvLine(rows, r);
        }
    return rows;
}

// A design that stopped early, for example with too few participants, has no effects and adds no
// row. An effect with a singular error covariance keeps its F and p while the corrections stay
// blank, so a reason in the last column does not mean that the whole row is empty.
std::string anovaCsv(const std::vector<Anova>& designs)
{
    const std::vector<std::string> header{
        "effect",     "df1",  "df2",        "ss",   "ss-error",  "F",         "p",   "partial-eta-squared",
        "gg-epsilon", "p-gg", "hf-epsilon", "p-hf", "mauchly-w", "mauchly-p", "ges", "design", "not-computed"};
    std::string rows = table(header);
    for (const Anova& anova : designs)
        for (const auto& e : anova.effects)
            rows += csvLine({effectName(anova, e), std::to_string(e.df1), std::to_string(e.df2), number(e.sumOfSquares),
                             number(e.errorSumOfSquares), number(e.f), number(e.p), number(e.partialEtaSquared),
                             number(e.epsilon), number(e.correctedP), number(e.hfEpsilon), number(e.hfP),
                             number(e.mauchlyW), number(e.mauchlyP), number(e.generalizedEtaSquared),
                             anova.method ? std::string(methodName(*anova.method)) : std::string("all"),
                             e.notComputed ? e.notComputed->english : std::string()});
    return rows;
}

std::string levelText(const AnovaFactor& factor, std::int32_t level)
{
    // Must be asked before the field: a method factor has no field either, and its level would
    // otherwise be looked up as a figure kind.
    if (factor.method)
        return std::string(methodName(static_cast<Method>(level)));
    if (!factor.field)
        return nameOrNumberText(kFigureKindTable, level);
    return std::to_string(level);
}

std::string pairwiseCsv(const std::vector<PairwiseComparison>& pairs)
{
    const std::vector<std::string> header{"design",   "factor",    "first", "second", "n", "mean-difference",
                                          "ci95-low", "ci95-high", "t",     "df",     "p", "p-holm",
                                          "dz"};
    std::string rows = table(header);
    for (const auto& c : pairs) {
        // The factor is an index into the factors of the pair's own design and means nothing in
        // another design. The levels are stored as numbers, so levelText needs this factor to name
        // them.
        const AnovaFactor& f = c.design->factors[c.factor];
        rows += csvLine({c.design->method ? std::string(methodName(*c.design->method)) : std::string("all"),
                         factorName(f), levelText(f, c.first), levelText(f, c.second), std::to_string(c.difference.n),
                         number(c.difference.mean), c.interval ? number(c.interval->low) : "",
                         c.interval ? number(c.interval->high) : "", c.test ? number(c.test->t) : "",
                         c.test ? std::to_string(c.test->df) : "", c.test ? number(c.test->p) : "", number(c.holmP),
                         c.test ? number(c.test->dz) : ""});
    }
    return rows;
}

// Writes every trial it is given without filtering, so the choice of trials is made before the
// call.
std::string longCsv(const std::vector<Trial>& trials)
{
    std::vector<std::string> header{"participant", "session", "trial"};
    conditionHeader(header);
    for (const char* name :
         {"comparison-start", "start-length", "comparison-length", "comparison-height", "error-px", "error-percent",
          "steps", "seconds", "comparison-side", "method", "level", "response", "rt-ms", "staircase", "reversal"})
        header.emplace_back(name);
    std::string rows = table(header);
    std::vector<std::string> r;  // one row's cells, its room kept from row to row
    r.reserve(header.size());
    for (const auto& t : trials) {
        r.clear();
        r.push_back(shownName(t.participant.str()));
        r.push_back(shownName(t.session.str()));
        r.push_back(std::to_string(t.number));
        conditionCells(r, t.condition);
        r.push_back(nameOrNumberText(kComparisonStartTable, t.comparisonStart));
        r.push_back(std::to_string(t.startLength));
        r.push_back(std::to_string(t.comparisonLength));
        r.push_back(std::to_string(t.comparisonHeight));
        r.push_back(std::to_string(t.errorPixels()));
        r.push_back(number(t.errorPercent()));
        r.push_back(std::to_string(t.steps));
        r.push_back(fixedDecimal(t.seconds, 3));
        r.push_back(t.comparisonLeft ? "left" : "right");
        r.emplace_back(methodName(t.method));
        r.push_back(t.level ? std::to_string(*t.level) : "");
        // Three states: no answer recorded gives an empty cell, otherwise the cell names the line
        // judged longer. Testing only the inner value would turn a missing answer into "test".
        r.push_back(t.comparisonLonger ? (*t.comparisonLonger ? "comparison" : "test") : "");
        r.push_back(fixedDecimal(t.rtMs, 1));
        r.push_back(t.staircase);
        r.push_back(t.methodCells["reversal"]);  // the results file's cell, as the staircases write it
        appendRow(rows, r, &t == &trials.front(), trials.size());
    }
    return rows;
}

// A column is a condition together with a method, so one condition measured by two methods gives
// two columns. Without participants the result is a header with the single name "participant".
std::string wideCsv(const std::vector<ParticipantCondition>& participants)
{
    using Key = ConditionMethod;
    std::vector<Key> conditions;
    // Looks through the columns found so far and gives the end when there is none. It reads the
    // vector anew on each call, so it serves both to gather the columns and, after the sort, to
    // find their final places.
    const auto columnOf = [&](const ParticipantCondition& p) {
        return std::find_if(conditions.begin(), conditions.end(),
                            [&](const Key& k) { return k.second == p.method && k.first == p.condition; });
    };
    for (const auto& p : participants)
        if (columnOf(p) == conditions.end())
            conditions.push_back({p.condition, p.method});
    // Must come before the header and the grid are built, as both take a column's place from this
    // order. It also makes the columns independent of the order of the rows given.
    std::sort(conditions.begin(), conditions.end(), cellBefore);
    std::vector<Condition> plain;
    for (const auto& k : conditions)
        plain.push_back(k.first);
    // Fields with the same value in all conditions are left out of the names, as they would
    // lengthen them without telling columns apart.
    const auto varying = varyingFields(plain);
    std::vector<std::string> header{"participant"};
    for (const auto& [c, method] : conditions) {
        // A forced choice's column names its method first: "constant_inward_fin_angle_30".
        std::string name = isForcedChoice(method) ? std::string(methodName(method)) + "_" + kindName(c.figureKind)
                                                  : kindName(c.figureKind);
        for (auto field : varying) {
            std::string f(fieldName(field));
            // Done before the value is joined on, so that the hyphens inside a field's name are
            // gone when the remaining ones become 'm'. With -15, "fin-angle" becomes "fin_angle",
            // then "_fin_angle_-15", and at last "_fin_angle_m15".
            std::replace(f.begin(), f.end(), '-', '_');
            name += "_" + f + "_" + std::to_string(c.field(field));
        }
        std::replace(name.begin(), name.end(), '-', 'm');  // a negative value: "fin_angle_m15"
        header.push_back(name);
    }
    // Each participant's row by hashing, in the order of their first cell: the summary's row of
    // each cell, written out at the end.
    const std::size_t columns = conditions.size();
    const ParticipantNumbers numbers = numberParticipants(participants);
    // One slot per participant and column, row after row, all null at first. A slot left null
    // marks a condition the participant has no row for. The slots point into the vector given, so
    // nothing is copied.
    std::vector<const ParticipantCondition*> grid(numbers.names.size() * columns);
    // With 3 columns, participant 2 and column 1 meet in slot 2 * 3 + 1 = 7. The column is always
    // found, because the same rows supplied the list. If a participant has two rows for one
    // column, the later one stays.
    for (std::size_t i = 0; i < participants.size(); ++i)
        grid[numbers.of[i] * columns + std::size_t(columnOf(participants[i]) - conditions.begin())] = &participants[i];
    std::string rows = table(header);
    // The row is reused at a fixed size, with the name in slot 0 and the conditions shifted by
    // one.
    std::vector<std::string> r(columns + 1);
    for (std::size_t row = 0; row < numbers.names.size(); ++row) {
        r[0] = shownName(numbers.names[row]);
        for (std::size_t column = 0; column < columns; ++column) {
            const ParticipantCondition* p = grid[row * columns + column];
            // The empty text has to be written out: the slot still holds the cell of the
            // participant before.
            r[column + 1] = p ? number(p->constantErrorPercent) : "";
        }
        appendCsvLine(rows, r);
    }
    return rows;
}

}  // namespace yabane
