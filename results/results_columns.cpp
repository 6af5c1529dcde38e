/*
 * Describes the results file as one ordered table of columns, each with a function that writes its
 * cell from a trial and, unless the column is derived, one that reads the cell back. The table's
 * order gives the header of a new file. A ResultsLayout ties one file's actual header to the table
 * by name, so columns may stand in another order, optional ones may be absent, and unknown ones
 * are carried along as method cells. Layouts hold pointers into the table, which is built once and
 * not changed afterwards.
 */
#include "results/results_columns.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "results/decimal.h"
#include "results/participant_id.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// The whole cell must be a number in range: "12" reads, while "", " 12" and "12px" do not. On
// "12px" the value has already been set to 12 when false is returned, so callers must not use it
// after a failure.
template <class T>
bool parse(const std::string& text, T& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Being no template, this overload is preferred for double members, so decimals go through
// readDecimal and not from_chars. The value is left alone on failure.
bool parse(const std::string& text, double& value)
{
    const auto read = readDecimal(text);
    if (read)
        value = *read;
    return read.has_value();
}

// An empty cell is a valid "none", while text that does not parse is a failure. Parsing goes into
// a local, so a bad cell leaves the member as it was.
template <class T>
bool parseOptional(const std::string& text, std::optional<T>& value)
{
    if (text.empty()) {
        value.reset();
        return true;
    }
    T v{};
    if (!parse(text, v))
        return false;
    value = v;
    return true;
}

// A column holding a member as written by std::to_string and read back exactly.
template <class T>
ResultsColumn integer(std::string name, T Trial::*member, bool resultOnly = true)
{
    return {std::move(name), resultOnly, [member](const Trial& t) { return std::to_string(t.*member); },
            [member](const std::string& cell, Trial& t) { return parse(cell, t.*member); }};
}

// An integer that an earlier version's file lacks: empty reads as 0.
ResultsColumn optionalInteger(std::string name, std::int32_t Trial::*member)
{
    // An empty cell leaves the member untouched, so the value it ends with is the one the trial
    // came with. This relies on reading into a new Trial, not a reused one.
    return {std::move(name), true, [member](const Trial& t) { return std::to_string(t.*member); },
            [member](const std::string& cell, Trial& t) { return cell.empty() || parse(cell, t.*member); }};
}

// A whole number that may be missing: empty reads as none.
ResultsColumn maybeInteger(std::string name, std::optional<int> Trial::*member)
{
    // A value of 0 is written as "0" and so stays distinct from none.
    return {std::move(name), true,
            [member](const Trial& t) { return t.*member ? std::to_string(*(t.*member)) : std::string(); },
            [member](const std::string& cell, Trial& t) { return parseOptional(cell, t.*member); }};
}

ResultsColumn text(std::string name, std::string Trial::*member)
{
    return {std::move(name), true, [member](const Trial& t) { return t.*member; },
            [member](const std::string& cell, Trial& t) {
                t.*member = cell;
                return true;
            }};
}

ResultsColumn text(std::string name, SharedText Trial::*member)
{
    ResultsColumn column{std::move(name), true, [member](const Trial& t) { return (t.*member).str(); },
                         [member](const std::string& cell, Trial& t) {
                             t.*member = SharedText(cell);
                             return true;
                         }};
    // Lets ResultsLayout::read take over the previous trial's text when the cell is the same,
    // without building a new one.
    column.shared = member;
    return column;
}

ResultsColumn decimal(std::string name, std::optional<double> Trial::*member, int decimals)
{
    return {std::move(name), true, [member, decimals](const Trial& t) { return fixedDecimal(t.*member, decimals); },
            [member](const std::string& cell, Trial& t) { return parseOptional(cell, t.*member); }};
}

// Yes or no, or empty where it is not known.
ResultsColumn yesNo(std::string name, std::optional<bool> Trial::*member)
{
    return {std::move(name), true,
            [member](const Trial& t) { return t.*member ? std::string(*(t.*member) ? "yes" : "no") : std::string(); },
            [member](const std::string& cell, Trial& t) {
                // A cell such as "Yes" is stored as false here, but the return below refuses it,
                // and the row with it.
                t.*member = cell.empty() ? std::nullopt : std::optional(cell == "yes");
                return cell.empty() || cell == "yes" || cell == "no";
            }};
}

// A column worked out from the others: written, never read.
ResultsColumn derived(std::string name, std::function<std::string(const Trial&)> write)
{
    // With no read function, ResultsLayout::read passes over the cell. A value edited by hand in
    // the file has no effect and is worked out afresh at the next write.
    return {std::move(name), true, std::move(write), {}};
}

// The comparison's length as a visual angle, which needs both the viewing distance and the pixel
// pitch; without either, the cell is empty.
std::optional<double> pseDegrees(const Trial& t)
{
    if (!t.viewingDistanceMm || !t.pixelPitchMm)
        return std::nullopt;
    return visualAngleDegrees(t.comparisonLength, *t.pixelPitchMm, *t.viewingDistanceMm);
}

std::optional<double> errorDegrees(const Trial& t)
{
    const auto pse = pseDegrees(t);
    if (!pse)
        return std::nullopt;
    // The two lengths are converted separately and then subtracted, because visual angle is not
    // proportional to length. Both optionals hold a value here, since pseDegrees gave one.
    return *pse -
           visualAngleDegrees(t.condition.field(IntegerField::RegionLength), *t.pixelPitchMm, *t.viewingDistanceMm);
}

// The order here is the column order of new files, but files are read by name, so a column can be
// added anywhere. Mark an added column resultOnly: isRequiredColumn demands every other one, and
// files written before it would be refused.
std::vector<ResultsColumn> makeTable()
{
    std::vector<ResultsColumn> c;
    // The ID as every part takes it: a file that holds "S1 " is S1's.
    ResultsColumn participant{"participant", true, [](const Trial& t) { return t.participant.str(); },
                              [](const std::string& cell, Trial& t) {
                                  t.participant = SharedText(participantIdOf(cell));
                                  return true;
                              }};
    // Set by hand because this column is not made by text(). The shortcut in read compares the raw
    // cell with the ID already put in form, so "S1 " after "S1" does not match and goes through
    // participantIdOf.
    participant.shared = &Trial::participant;
    c.push_back(participant);
    c.push_back({std::string(kTrialColumn), true, [](const Trial& t) { return std::to_string(t.number); },
                 [](const std::string& cell, Trial& t) {
                     // The same bounds as in ResultsLayout::trialNumber; a change to one belongs
                     // in both.
                     return parse(cell, t.number) && t.number >= 1 && t.number <= kMostTrialNumber;
                 }});
    c.push_back(text("recorded-at", &Trial::recordedAt));
    c.push_back({std::string(kStatusColumn), true, [](const Trial& t) { return std::string(statusName(t.status)); },
                 [](const std::string& cell, Trial& t) {
                     // A status missing from this list would be written but refused on reading, so
                     // a new one has to be added here too.
                     for (auto status : {TrialStatus::Recorded, TrialStatus::Void, TrialStatus::Practice})
                         if (cell == statusName(status)) {
                             t.status = status;
                             return true;
                         }
                     return false;
                 }});
    // One column for each stimulus field, not resultOnly and therefore required. The index is
    // captured by value and used for both writing and reading.
    for (const auto& f : kFieldTable) {
        const auto i = static_cast<std::size_t>(f.field);
        c.push_back({std::string(f.name), false, [i](const Trial& t) { return std::to_string(t.condition.fields[i]); },
                     [i](const std::string& cell, Trial& t) { return parse(cell, t.condition.fields[i]); }});
    }
    // A kind or start outside the window's choices is kept as its number.
    c.push_back({"figure-kind", false,
                 [](const Trial& t) { return nameOrNumberText(kFigureKindTable, t.condition.figureKind); },
                 [](const std::string& cell, Trial& t) {
                     // This cell never refuses a row: text that nameOrNumber gives no value for is
                     // stored as -1. The start below works the same way.
                     t.condition.figureKind = nameOrNumber(cell, kFigureKindTable, true).value_or(-1);
                     return true;
                 }});
    c.push_back({"comparison-start", false,
                 [](const Trial& t) { return nameOrNumberText(kComparisonStartTable, t.comparisonStart); },
                 [](const std::string& cell, Trial& t) {
                     t.comparisonStart = nameOrNumber(cell, kComparisonStartTable, true).value_or(-1);
                     return true;
                 }});
    // The false makes this and the next column required in a file; the integer columns after them
    // keep the default and may be absent.
    c.push_back(integer("comparison-length", &Trial::comparisonLength, false));
    c.push_back(integer("comparison-height", &Trial::comparisonHeight, false));
    c.push_back(integer("start-length", &Trial::startLength));
    c.push_back(integer("start-height", &Trial::startHeight));
    c.push_back(integer("steps", &Trial::steps));
    c.push_back({"seconds", true, [](const Trial& t) { return fixedDecimal(t.seconds, 3); },
                 [](const std::string& cell, Trial& t) { return parse(cell, t.seconds); }});
    c.push_back(derived("error-px", [](const Trial& t) { return std::to_string(t.errorPixels()); }));
    c.push_back(derived("error-percent", [](const Trial& t) { return fixedDecimal(t.errorPercent(), 4); }));
    c.push_back(decimal("viewing-distance-mm", &Trial::viewingDistanceMm, 1));
    c.push_back(decimal("pixel-pitch-mm", &Trial::pixelPitchMm, 5));
    c.push_back(derived("pse-deg", [](const Trial& t) { return fixedDecimal(pseDegrees(t), 4); }));
    c.push_back(derived("error-deg", [](const Trial& t) { return fixedDecimal(errorDegrees(t), 4); }));
    c.push_back(text("plan", &Trial::plan));
    c.push_back({"seed", true, [](const Trial& t) { return t.seed ? std::to_string(*t.seed) : std::string(); },
                 [](const std::string& cell, Trial& t) { return parseOptional(cell, t.seed); }});
    c.push_back({"session-index", true,
                 [](const Trial& t) { return t.sessionIndex ? std::to_string(t.sessionIndex) : std::string(); },
                 [](const std::string& cell, Trial& t) {
                     // 0 stands for no index: it is written as an empty cell, and an empty cell
                     // reads back as 0 whatever the trial held before.
                     t.sessionIndex = 0;
                     return cell.empty() || parse(cell, t.sessionIndex);
                 }});
    c.push_back(decimal("shown-at-s", &Trial::shownAtSeconds, 4));
    c.push_back(decimal("recorded-at-s", &Trial::recordedAtSeconds, 4));
    // Files without a "setting" column have it worked out from the start of this text, so the
    // prefix "browser " has a meaning for the reader.
    c.push_back(text("screen", &Trial::screen));
    c.push_back(text("version", &Trial::version));
    c.push_back({"comparison-side", true,
                 [](const Trial& t) { return std::string(t.comparisonLeft ? "left" : "right"); },
                 [](const std::string& cell, Trial& t) {
                     // An empty cell is accepted and reads as right, so writing the trial again
                     // gives "right" and not an empty cell.
                     t.comparisonLeft = cell == "left";
                     return cell.empty() || cell == "left" || cell == "right";
                 }});
    c.push_back(optionalInteger("offset-x", &Trial::offsetX));
    c.push_back(optionalInteger("offset-y", &Trial::offsetY));
    c.push_back({"paused-s", true, [](const Trial& t) { return fixedDecimal(t.pausedSeconds, 3); },
                 [](const std::string& cell, Trial& t) { return cell.empty() || parse(cell, t.pausedSeconds); }});
    c.push_back(text("trace", &Trial::trace));
    c.push_back(decimal("screen-dpr", &Trial::screenDpr, 4));
    c.push_back(decimal("screen-hz", &Trial::screenHz, 3));
    c.push_back(text("screen-mm", &Trial::screenMm));
    c.push_back(text("plan-sha256", &Trial::planSha256));
    c.push_back(text("session", &Trial::session));
    c.push_back(maybeInteger("blank-ms", &Trial::blankMs));
    c.push_back(maybeInteger("break-every", &Trial::breakEvery));
    c.push_back(maybeInteger("surround", &Trial::surroundGrey));
    // Forced choice; a file of an earlier version holds adjustment trials only.
    c.push_back({"method", true, [](const Trial& t) { return std::string(methodName(t.method)); },
                 [](const std::string& cell, Trial& t) {
                     // An empty cell means adjustment, but an unknown name is refused; the
                     // value_or below only gives the field something to hold in that case.
                     const auto m = cell.empty() ? std::optional(Method::Adjustment) : methodNamed(cell);
                     t.method = m.value_or(Method::Adjustment);
                     return m.has_value();
                 }});
    c.push_back({"level", true, [](const Trial& t) { return t.level ? std::to_string(*t.level) : std::string(); },
                 [](const std::string& cell, Trial& t) { return parseOptional(cell, t.level); }});
    c.push_back({"response", true,
                 [](const Trial& t) {
                     return t.comparisonLonger ? std::string(*t.comparisonLonger ? "comparison" : "test")
                                               : std::string();
                 },
                 [](const std::string& cell, Trial& t) {
                     // Three states: empty is no recorded choice, "comparison" is true and "test"
                     // is false. Other text is stored as false but refused by the return below.
                     t.comparisonLonger = cell.empty() ? std::nullopt : std::optional(cell == "comparison");
                     return cell.empty() || cell == "comparison" || cell == "test";
                 }});
    c.push_back(decimal("rt-ms", &Trial::rtMs, 1));
    c.push_back(text("staircase", &Trial::staircase));
    c.push_back(maybeInteger("duration-ms", &Trial::durationMs));
    c.push_back(text("rule", &Trial::rule));
    c.push_back(decimal("refresh-hz", &Trial::refreshHz, 3));
    c.push_back(maybeInteger("frames", &Trial::frames));
    c.push_back(maybeInteger("dropped-frames", &Trial::droppedFrames));
    c.push_back(decimal("onset-s", &Trial::onsetSeconds, 4));
    c.push_back(decimal("offset-s", &Trial::offsetSeconds, 4));
    c.push_back(maybeInteger("duration-frames", &Trial::durationFrames));
    c.push_back(text("user-agent", &Trial::userAgent));
    c.push_back(yesNo("pixels-exact", &Trial::pixelsExact));
    c.push_back(yesNo("vsync", &Trial::vsync));
    c.push_back(text("check-at", &Trial::checkAt));
    c.push_back(decimal("check-hz", &Trial::checkHz, 3));
    c.push_back(decimal("check-sd-ms", &Trial::checkSdMs, 3));
    c.push_back(maybeInteger("check-late", &Trial::checkLate));
    c.push_back(maybeInteger("check-intervals", &Trial::checkIntervals));
    c.push_back(yesNo("check-vsync", &Trial::checkVsync));
    c.push_back(text("monitor", &Trial::monitor));
    c.push_back(decimal("surround-cd-m2", &Trial::surroundCdM2, 3));
    c.push_back(decimal("figure-cd-m2", &Trial::figureCdM2, 3));
    c.push_back(yesNo("chin-rest", &Trial::chinRest));
    c.push_back(text("exclusions", &Trial::exclusions));
    // Where the header has this column, its cell is kept even when empty; it is derived only where
    // the column itself is absent.
    c.push_back(text("setting", &Trial::setting));
    c.push_back(text("link-ids", &Trial::linkIds));
    c.push_back(maybeInteger("focus-lost", &Trial::focusLost));
    c.push_back(decimal("away-s", &Trial::awaySeconds, 3));
    return c;
}

}  // namespace

const std::vector<ResultsColumn>& resultsColumnTable()
{
    // Built on the first call and kept until the program ends. ResultsLayout stores pointers to
    // its elements, so the vector must stay unchanged.
    static const std::vector<ResultsColumn> table = makeTable();
    return table;
}

bool isResultOnlyColumn(std::string_view name)
{
    const auto& table = resultsColumnTable();
    // A name that is not in the table gives false too, so isRequiredColumn answers true for it.
    return std::any_of(table.begin(), table.end(), [&](const auto& c) { return c.resultOnly && c.name == name; });
}

std::vector<std::string> resultsHeaderWith(const std::vector<std::string_view>& methodColumns)
{
    std::vector<std::string> header;
    for (const auto& c : resultsColumnTable()) {
        header.push_back(c.name);
        // The method columns follow this one table column. A name already in the header so far is
        // skipped, so "a", "b", "a" adds only "a" and "b".
        if (c.name == kMethodColumnsAfter)
            for (const auto column : methodColumns)
                if (std::find(header.begin(), header.end(), column) == header.end())
                    header.emplace_back(column);
    }
    return header;
}

ForeignResultsFileError::ForeignResultsFileError(std::string_view path)
    : Error({"ファイル " + std::string(path) + " は測定記録ではありません",
             "the file " + std::string(path) + " is not a results file"},
            Words{"最初の行が yabane の記録ファイルの見出しではありません",
                  "its first line is not the header of a yabane results file"})
{}

MissingColumnError::MissingColumnError(std::string_view path, std::string_view column)
    : Error({"記録ファイル " + std::string(path) + " に列 " + std::string(column) + " がありません",
             "the results file " + std::string(path) + " has no column " + std::string(column)})
{}

bool isRequiredColumn(std::string_view name)
{
    // Besides the three named here, this covers the stimulus fields, "figure-kind",
    // "comparison-start", "comparison-length" and "comparison-height". A file without "steps", for
    // example, is still accepted, as that column is resultOnly.
    return name == "participant" || name == kTrialColumn || name == kStatusColumn || !isResultOnlyColumn(name);
}

ResultsLayout::ResultsLayout(const std::vector<std::string>& header) : header_(header)
{
    const auto& table = resultsColumnTable();
    for (const auto& name : header_) {
        const auto it = std::find_if(table.begin(), table.end(), [&](const auto& c) { return c.name == name; });
        // columns_ runs parallel to header_: entry i describes cell i, and null marks a name the
        // table does not know, whose cells are kept by that name.
        columns_.push_back(it == table.end() ? nullptr : &*it);
    }
    derivesSetting_ = std::find(header_.begin(), header_.end(), "setting") == header_.end();
}

ResultsLayout::ResultsLayout(const std::vector<std::string>& header, std::string_view path) : ResultsLayout(header)
{
    // One known name is enough to count as a results file; the error is then about the particular
    // column missing. An empty header has no known name and lands here. The checks need the
    // columns_ filled by the other constructor, which runs first.
    if (std::none_of(columns_.begin(), columns_.end(), [](const auto* c) { return c != nullptr; }))
        throw ForeignResultsFileError(path);
    // Goes in table order, so the error names the first missing column even when several are.
    for (const auto& c : resultsColumnTable())
        if (isRequiredColumn(c.name) && std::find(header_.begin(), header_.end(), c.name) == header_.end())
            throw MissingColumnError(path, c.name);
}

std::vector<std::string> ResultsLayout::cells(const Trial& trial) const
{
    std::vector<std::string> cells;
    cells.reserve(columns_.size());
    // Unknown columns get back the text that read stored under the same header name, so a trial
    // read and written with one layout keeps them.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        cells.push_back(columns_[i] ? columns_[i]->write(trial) : trial.methodCells[header_[i]]);
    return cells;
}

// Fills fresh cell by cell, so after a false return it may hold part of the row and must be
// discarded. whyNot and before may be null: the first only receives the reason, the second only
// lends its shared texts.
bool ResultsLayout::read(const std::vector<std::string>& cells, Trial& fresh, Words* whyNot, const Trial* before) const
{
    const auto notATrial = [&](Words why) {
        if (whyNot)
            *whyNot = std::move(why);
        return false;
    };
    // Must come before the loop, which indexes cells by the header's columns. Too few and too many
    // are told apart because a row with too few looks like an interrupted write.
    if (cells.size() != columns_.size()) {
        const std::string have = std::to_string(cells.size()), want = std::to_string(columns_.size());
        if (cells.size() < columns_.size())
            return notATrial({"途中で切れています（見出しの " + want + " 列のうち " + have + " 列）",
                              "cut short: " + have + " of the header's " + want + " cells"});
        return notATrial({"見出しの " + want + " 列より多い " + have + " 列があります",
                          have + " cells where the header has " + want});
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto shared = columns_[i] ? columns_[i]->shared : nullptr;
        // Text that repeats from row to row is taken from the previous trial, skipping the
        // column's own read. This gives the same result because the earlier text equals the cell.
        if (shared && before && before->*shared == cells[i]) {
            fresh.*shared = before->*shared;
            continue;
        }
        if (!columns_[i]) {
            fresh.methodCells.set(header_[i], cells[i]);
            continue;
        }
        // Derived columns have no read function, so their cells are accepted whatever they hold.
        if (columns_[i]->read && !columns_[i]->read(cells[i], fresh))
            return notATrial({header_[i] + " の値 '" + echoed(cells[i]) + "' を読めません",
                              "the " + header_[i] + " cell '" + echoed(cells[i]) + "' does not read"});
    }
    // Waits until the loop is done, because "screen" may stand anywhere in the header. The space
    // counts: "browser 1280" gives browser, but "browser" alone gives desktop. The two static
    // texts serve every trial.
    if (derivesSetting_) {
        static const SharedText browser("browser"), desktop("desktop");
        fresh.setting = fresh.screen.str().starts_with("browser ") ? browser : desktop;
    }
    return true;
}

// Unlike read, this does not ask for a full row: with "trial" as the second column, a row cut to 3
// cells still gives its number. None comes back when the header lacks the column, the row ends
// before it, or the number does not parse or is out of range.
std::optional<int> ResultsLayout::trialNumber(const std::vector<std::string>& cells) const
{
    const auto at = std::find(header_.begin(), header_.end(), kTrialColumn);
    int number = 0;
    // The order of the tests matters: the position is checked against the header and the row
    // before the cell is indexed.
    if (at == header_.end() || std::size_t(at - header_.begin()) >= cells.size() ||
        !parse(cells[std::size_t(at - header_.begin())], number) || number < 1 || number > kMostTrialNumber)
        return std::nullopt;
    return number;
}

}  // namespace yabane
