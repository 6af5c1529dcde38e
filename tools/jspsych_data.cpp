/*
 * Turns the data a jsPsych experiment saves, a JSON array or a CSV table, into the text of a
 * results file. Both readers produce the same list of rows holding name and value pairs, so one
 * routine builds the text without knowing the source format. A quick test on the start of a text
 * tells whether it looks like such an export; the full read then decides the format again for
 * itself and can still decline or throw.
 */
#include "tools/jspsych_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "base/error.h"
#include "results/csv.h"
#include "results/results_columns.h"
#include "study/results_header.h"

namespace yabane {
namespace {

constexpr std::string_view kPrefix = "yabane_";

// One row of the export: its cells by name.
using Row = std::vector<std::pair<std::string, std::string>>;

// Null means the row has no such cell, which callers tell apart from an empty one. The pointer
// leads into the row, so it holds only while the row is alive and unchanged.
const std::string* cellOf(const Row& row, std::string_view name)
{
    const auto at = std::find_if(row.begin(), row.end(), [&](const auto& c) { return c.first == name; });
    return at == row.end() ? nullptr : &at->second;
}

std::string withoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The results text of the rows: the prefixed cells' columns where there are any, else each line
// read with this version's columns.
JsPsychExport resultsOf(const std::vector<Row>& rows)
{
    // Columns are gathered over all rows before any line is written, in order of first appearance,
    // because the header must cover every row. Rows holding yabane_a, yabane_b and then yabane_b,
    // yabane_c give the header a,b,c.
    std::vector<std::string> columns;
    std::set<std::string> seen;
    for (const Row& row : rows)
        for (const auto& [name, value] : row)
            if (name.starts_with(kPrefix) && seen.insert(name).second)
                columns.push_back(name.substr(kPrefix.size()));
    JsPsychExport out;
    out.resultsText = csvLine(columns.empty() ? resultsHeader() : columns) + "\r\n";
    for (const Row& row : rows) {
        const std::string* part = cellOf(row, "part");
        const std::string* line = cellOf(row, "line");
        // A row without a part cell is accepted; one whose part is something else is not. A
        // non-empty line is required even when the prefixed cells supply the output.
        if ((part && *part != "trial") || !line || line->empty()) {
            ++out.skipped;
            continue;
        }
        ++out.taken;
        if (columns.empty()) {
            // The cell is already a CSV line, so passing it through csvLine would quote it a
            // second time. Its own line end is stripped first, so that exactly one CRLF follows.
            out.resultsText += withoutLineEnd(*line) + "\r\n";
            continue;
        }
        std::vector<std::string> cells;
        for (const auto& column : columns) {
            const std::string* cell = cellOf(row, std::string(kPrefix) + column);
            // An absent cell becomes an empty one, or the later values would shift under the wrong
            // columns.
            cells.push_back(cell ? *cell : std::string());
        }
        out.resultsText += csvLine(cells) + "\r\n";
    }
    return out;
}

std::optional<std::vector<Row>> csvRows(const std::string& text, const std::string& path)
{
    std::istringstream in(text);
    CsvReader reader(in, std::size_t{16} << 20);
    CsvRecord header;
    std::vector<Row> rows;
    try {
        if (!reader.next(header))
            return std::nullopt;
        for (auto& cell : header.cells)
            if (cell.starts_with("\xEF\xBB\xBF"))
                cell.erase(0, 3);
        const auto has = [&](const char* name) {
            return std::find(header.cells.begin(), header.cells.end(), name) != header.cells.end();
        };
        // These must be whole header cells, whereas isJsPsychExport accepts the names anywhere in
        // the first line. A text that passed there can therefore still end as nullopt here.
        if (!has("trial_type") || !has("trial_index"))
            return std::nullopt;
        CsvRecord record;
        while (reader.next(record)) {
            Row row;
            // Cells beyond the header are dropped, and those a short record lacks stay absent from
            // the row.
            for (std::size_t i = 0; i < header.cells.size() && i < record.cells.size(); ++i)
                row.push_back({header.cells[i], record.cells[i]});
            rows.push_back(std::move(row));
        }
    } catch (const CsvError& e) {
        throw Error({"jsPsych のデータ " + path + " を CSV として読めません", "cannot read the jsPsych data " + path + " as CSV"},
                    e.message().english);
    }
    return rows;
}

std::string textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isDouble())
        return value.toVariant().toString().toStdString();
    if (value.isNull() || value.isUndefined())
        return {};
    // Only objects and arrays get this far; they are kept as compact JSON in a single cell.
    const QJsonDocument nested = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
    return nested.toJson(QJsonDocument::Compact).toStdString();
}

std::vector<Row> jsonRows(const std::string& text, const std::string& path)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw Error({"jsPsych のデータ " + path + " を JSON の配列として読めません",
                     "cannot read the jsPsych data " + path + " as a JSON array"},
                    error.error != QJsonParseError::NoError
                        ? Words{error.errorString().toStdString() + "（" + std::to_string(error.offset) + " バイト目）",
                                error.errorString().toStdString() + " at byte " + std::to_string(error.offset)}
                        : Words{"いちばん外側が配列ではありません", "its top is not an array"});
    std::vector<Row> rows;
    for (const QJsonValue& value : document.array()) {
        Row row;
        // An element that is not an object converts to an empty one. Its row has no line cell, so
        // resultsOf counts it as skipped.
        const QJsonObject object = value.toObject();
        // QJsonObject iterates in key order, so columns first met in the same row come out sorted
        // by name, not as the file wrote them.
        for (auto at = object.begin(); at != object.end(); ++at)
            row.push_back({at.key().toStdString(), textOf(at.value())});
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

bool isJsPsychExport(std::string_view start)
{
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    const auto first = start.find_first_not_of(" \t\r\n");
    // The bracket alone is enough; whether the JSON parses is found out in jsonRows.
    if (first != std::string_view::npos && start[first] == '[')
        return true;
    const std::string_view header = start.substr(0, start.find('\n'));
    return header.find("trial_type") != std::string_view::npos && header.find("trial_index") != std::string_view::npos;
}

std::optional<JsPsychExport> readJsPsychExport(const std::string& whole, const std::string& path)
{
    const std::string text = whole.starts_with("\xEF\xBB\xBF") ? whole.substr(3) : whole;
    const auto first = text.find_first_not_of(" \t\r\n");
    // A leading bracket commits to JSON: a parse failure throws and CSV is not tried.
    if (first != std::string::npos && text[first] == '[')
        return resultsOf(jsonRows(text, path));
    const auto rows = csvRows(text, path);
    if (!rows)
        return std::nullopt;
    return resultsOf(*rows);
}

}  // namespace yabane
