#include "tools/batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "base/file_name.h"
#include "export/interrupt_cleanup.h"
#include "export/save.h"
#include "results/csv.h"
#include "results/results_columns.h"
#include "tools/messages.h"
#include "tools/progress.h"
#include "tools/render.h"

namespace yabane::render {
namespace {

// Compared with the group's size after each whole row. One row may stage a test, a comparison and
// a description, so the size can step over 64, and the test is >= for that reason.
constexpr std::size_t kFilesPerCommit = 64;

std::ifstream openBatch(const std::string& path)
{
    // A folder opens as a stream that reads nothing: said as what it is.
    if (std::error_code ignored; std::filesystem::is_directory(path, ignored))
        throw UsageError({"バッチファイル '" + echoed(path) + "' はフォルダです",
                          "the batch file '" + echoed(path) + "' is a folder"});
    // Binary mode hands line endings to the CSV reader as they are in the file. An empty path is
    // refused with the reason for ENOENT, and a failed open with the system's own errno.
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file)
        throw UsageError(
            {"バッチファイル '" + echoed(path) + "' を読めません", "cannot read the batch file '" + echoed(path) + "'"},
            std::strerror(path.empty() ? ENOENT : errno));
    return file;
}

// What the rows need to know of the header. names and used run in step, one entry a column.
struct Header {
    std::vector<std::string> names;
    std::vector<bool> used;  // an option or output, not a result-only column
    // Positions in names, signed so that -1 can stand for a column the file does not have; cellOf
    // takes that value as it is.
    std::ptrdiff_t status = -1, trial = -1;
};

Header readHeader(CsvReader& reader, const std::string& path)
{
    CsvRecord record;
    try {
        if (!reader.next(record))
            throw UsageError({path + ": 見出しの行がありません", path + ": no header row"});
    } catch (const CsvError& e) {
        // The reader knows nothing of the file's name, so the path is put in front in both
        // languages.
        throw UsageError(Words{path + ": ", path + ": "} + e.message());
    }
    Header h{record.cells, {}, -1, -1};
    // A results file may carry columns of a later version: they are passed over, as result-only
    // columns are. In a batch of our own, an unknown column is a mistake.
    const auto has = [&](std::string_view column) {
        return std::find(h.names.begin(), h.names.end(), column) != h.names.end();
    };
    // All three columns together mark a results file. With one of them missing, a column that is
    // neither an option nor result-only is an error, so a mistyped option does not pass unseen.
    const bool results = has("participant") && has(kTrialColumn) && has(kStatusColumn);
    std::set<std::string> seen;
    for (std::size_t c = 0; c < h.names.size(); ++c) {
        const std::string& name = h.names[c];
        // insert gives false when the name is already in the set. Without this check a later
        // column would silently override an earlier one of the same name.
        if (!seen.insert(name).second)
            throw UsageError({path + ": 列 '" + echoed(name) + "' が 2 回あります",
                              path + ": column '" + echoed(name) + "' is named twice"});
        const bool option = isOption(name);
        if (!option && !isResultOnlyColumn(name) && !results)
            throw UsageError({path + ": 知らない列 '" + echoed(name) + "' があります",
                              path + ": unknown column '" + echoed(name) + "'"});
        h.used.push_back(option);
        if (name == kStatusColumn)
            h.status = static_cast<std::ptrdiff_t>(c);
        if (name == kTrialColumn)
            h.trial = static_cast<std::ptrdiff_t>(c);
    }
    return h;
}

// Reads a missing column (-1) or a row too short to reach it as empty. The shared static string is
// there because a reference is returned and has to stay valid after the call.
const std::string& cellOf(const CsvRecord& record, std::ptrdiff_t column)
{
    static const std::string none;
    return column >= 0 && static_cast<std::size_t>(column) < record.cells.size() ? record.cells[column] : none;
}

// The trials that a later line voids: a first pass over a results file.
std::set<std::string> voidedTrials(const std::string& path, const Header& header)
{
    std::set<std::string> voided;
    // A batch without both columns cannot void anything and is spared the second read.
    if (header.status < 0 || header.trial < 0)
        return voided;
    // The pass has its own stream and reader, so the caller's reader stays just past the header.
    // The first next() below steps over the header here too.
    std::ifstream file = openBatch(path);
    CsvReader reader(file);
    CsvRecord record;
    // A broken CSV ends this pass early, and the trials found up to there are still returned.
    try {
        reader.next(record);
        while (reader.next(record))
            if (cellOf(record, header.status) == kVoidStatus)
                voided.insert(cellOf(record, header.trial));
    } catch (const CsvError&) {
        // Reported by the pass that renders.
    }
    return voided;
}

Request rowRequest(const Request& defaults, const Header& header, const CsvRecord& record)
{
    // The loop and the patterns below index the cells by header position, so the counts have to be
    // equal before either runs.
    if (record.cells.size() != header.names.size())
        throw UsageError({"見出しは " + std::to_string(header.names.size()) + " 列ですが、この行は " +
                              std::to_string(record.cells.size()) + " 列です",
                          std::to_string(record.cells.size()) + " cells where the header has " +
                              std::to_string(header.names.size())});
    // Each row starts from a fresh copy, so no option set by one row carries over to the next.
    Request request = defaults;
    // An empty cell leaves the default in force; it does not set the option to an empty value.
    for (std::size_t c = 0; c < header.names.size(); ++c)
        if (header.used[c] && !record.cells[c].empty())
            apply(request, header.names[c], record.cells[c]);
    // Runs after the cells are applied, so a pattern is expanded whether it came from the command
    // line or from the row. All the header's names can be used, result-only columns included. A
    // path of "-" is left alone.
    for (auto* output : {&request.testPath, &request.comparisonPath, &request.describePath})
        if (*output && **output != "-")
            **output = expandPattern(**output, header.names, record.cells);
    return request;
}

// A results file's void line, or a trial that a void line takes back: not rendered.
bool skipped(const Header& header, const std::set<std::string>& voided, const CsvRecord& record)
{
    // Without a status column nothing is skipped. Without a trial column the voided set is empty,
    // so only the void lines themselves drop out.
    return header.status >= 0 &&
           (cellOf(record, header.status) == kVoidStatus || voided.count(cellOf(record, header.trial)) > 0);
}

// Draws one row and stages its files into the batch's group. Throws what the row's fields,
// patterns or files raise.
void renderRow(const Request& defaults, const Header& header, const CsvRecord& record, std::ostream& out,
               SaveGroup& finished, std::map<std::string, int>& writtenBy, const std::filesystem::path& here)
{
    const Request request = rowRequest(defaults, header, record);
    // Two rows writing one file: the later is the error, the earlier's file stays.
    const std::vector<std::string> files = outputFiles(request, here);
    for (const auto& file : files)
        if (const auto earlier = writtenBy.find(file); earlier != writtenBy.end())
            throw UsageError(
                {"ファイル '" + echoed(file) + "' は " + std::to_string(earlier->second) + " 行目が書いています",
                 "the file '" + echoed(file) + "' is written by line " + std::to_string(earlier->second) + " already"});
    SaveGroup row = finished.sibling();
    std::optional<Rendered> drawn;
    try {
        drawn = draw(request);
    } catch (const ConversionError& e) {
        // The column whose cell did not parse, named (or the default it fell back to).
        const std::string field = fieldHolding(request, e.text());
        if (field.empty())
            throw;
        const Words message = notAnIntegerMessage(echoed(e.text()));
        throw UsageError({field + " 列: " + message.japanese, "the " + field + " column: " + message.english});
    }
    stage(row, request, *drawn, out);
    finished.adopt(std::move(row));
    for (const auto& file : files)
        writtenBy.emplace(file, record.line);
}

}  // namespace

// Copies the pattern in one pass from left to right. Inserted values are not scanned again, so a
// cell holding "{x}" stays as text, and a "}" outside a pair is copied like other characters.
// cells must be as long as header, which rowRequest checks first.
std::string expandPattern(const std::string& pattern, const std::vector<std::string>& header,
                          const std::vector<std::string>& cells)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            out += pattern[i];
            continue;
        }
        const auto close = pattern.find('}', i);
        if (close == std::string::npos)
            throw UsageError({"出力の型 '" + echoed(pattern) + "' の '{' が閉じられていません",
                              "unclosed '{' in the output pattern '" + echoed(pattern) + "'"});
        // For "out/{trial}-test.bmp" the braces are at 4 and 10, so the name is the 5 characters
        // from 5: "trial".
        const std::string name = pattern.substr(i + 1, close - i - 1);
        const auto at = std::find(header.begin(), header.end(), name);
        if (at == header.end())
            throw UsageError({"出力の型 '" + echoed(pattern) + "' の列 '" + echoed(name) + "' がありません",
                              "no column '" + echoed(name) + "' for the output pattern '" + echoed(pattern) + "'"});
        const std::string& value = cells[static_cast<std::size_t>(at - header.begin())];
        // Only the cell is checked. The pattern itself may name folders, but a row's value must
        // not add or leave one.
        if (!staysInFolder(value))
            throw UsageError({"列 " + echoed(name) + " の値 '" + echoed(value) +
                                  "' はファイル名にできません（/ や \\ を含むか、. で始まります）",
                              "the value '" + echoed(value) + "' of the column " + echoed(name) +
                                  " cannot be part of a file name (it holds / or \\, or begins with .)"});
        out += value;
        // The loop's own step then moves past the "}".
        i = close;
    }
    return out;
}

BatchOutcome runBatch(const std::string& path, const Request& defaults, std::ostream& out, std::ostream& err,
                      bool errIsTerminal, Language language)
{
    std::ifstream file = openBatch(path);
    CsvReader reader(file);
    const Header header = readHeader(reader, path);
    const std::set<std::string> voided = voidedTrials(path, header);

    BatchOutcome outcome;
    Progress progress(err, errIsTerminal, language);
    const auto report = [&](const std::string& where, const std::string& message) {
        ++outcome.failed;
        progress.message() << "yabane-render: " << path << where << ": " << message << "\n";
    };
    // Finished rows' files are put in place together, a few dozen at a time: one flush to disk for
    // all of them instead of one per file.
    SaveGroup finished;
    // A failed commit counts as one failure however many files it held. The group is then
    // discarded, so the next rows do not try the same files again.
    const auto commit = [&] {
        try {
            finished.commit();
        } catch (const std::exception& e) {
            report("", commandLineMessage(e, language));
            finished.discard();
        }
    };
    std::map<std::string, int> writtenBy;  // each file, by the line that wrote it
    const std::filesystem::path here = std::filesystem::current_path();
    CsvRecord record;
    for (;;) {
        try {
            if (!reader.next(record))
                break;
        } catch (const CsvError& e) {
            // The broken row counts as both a row and a failure. The loop ends because the reader
            // has no sure start for the next row.
            ++outcome.rows;
            report("", e.message().in(language));
            break;
        }
        // Before the count, so voided trials show neither in the outcome nor in the progress.
        if (skipped(header, voided, record))
            continue;
        ++outcome.rows;
        try {
            renderRow(defaults, header, record, out, finished, writtenBy, here);
        } catch (const std::exception& e) {
            report(language == Language::Japanese ? " " + std::to_string(record.line) + " 行目"
                                                  : " line " + std::to_string(record.line),
                   commandLineMessage(e, language));
        }
        if (finished.size() >= kFilesPerCommit)
            commit();
        progress.done(outcome.rows);
        // Interrupted: what is finished is kept, the rest is not begun.
        if (interrupt_cleanup::received())
            break;
    }
    // Puts in place what is left below the limit, also after an interruption or a broken CSV ended
    // the loop.
    commit();
    return outcome;
}

}  // namespace yabane::render
