#include "results/csv.h"

#include <algorithm>

namespace yabane {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number as a spreadsheet reads one: a sign, digits with at most one point, an exponent.
bool plainNumber(std::string_view cell)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < cell.size() && isDigit(cell[i]))
            ++i;
        return i - from;
    };
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < cell.size() && cell[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
        ++i;
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == cell.size();
}

// What a formula may begin with, after any apostrophes.
bool formulaStart(std::string_view cell)
{
    const std::size_t first = cell.find_first_not_of('\'');
    return first != std::string_view::npos && std::string_view("=+-@\t\r").find(cell[first]) != std::string_view::npos;
}

// A cell written guarded: an apostrophe, then something a formula may begin with.
void unguard(std::string& cell)
{
    if (cell.size() > 1 && cell[0] == '\'' && formulaStart(cell))
        cell.erase(0, 1);
}

}  // namespace

bool mayRunAsFormula(std::string_view cell)
{
    // Most cells start with a letter or a digit: told apart at their first character.
    if (cell.empty() || std::string_view("=+-@\t\r'").find(cell.front()) == std::string_view::npos)
        return false;
    return formulaStart(cell) && !plainNumber(cell);
}

// Straight from the stream's buffer: a record of a large file is thousands of characters.
int CsvReader::get()
{
    return in_.rdbuf()->sbumpc();
}

int CsvReader::peek()
{
    return in_.rdbuf()->sgetc();
}

bool CsvReader::next(CsvRecord& record)
{
    if (!started_) {
        started_ = true;
        if (peek() == 0xEF) {
            // A spreadsheet's byte order mark; anything else that starts so is kept.
            const std::string_view bom = kByteOrderMark;
            std::string seen;
            while (seen.size() < 3 && peek() == static_cast<unsigned char>(bom[seen.size()]))
                seen += static_cast<char>(get());
            if (seen != bom)
                for (auto it = seen.rbegin(); it != seen.rend(); ++it)
                    in_.rdbuf()->sputbackc(*it);
        }
    }
    while (!ended_) {
        try {
            if (!readRecord(record))
                return false;
        } catch (...) {
            ended_ = true;
            throw;
        }
        const bool blank = record.cells.size() == 1 && record.cells[0].empty();
        if (!blank)
            return true;
    }
    return false;
}

// Reads up to and including the end of one line (or of the input).
void CsvReader::append(Row& row, int c) const
{
    if (++row.size > maxRecordBytes_)
        throw CsvError(row.line, {std::to_string(row.line) + " 行目: " + std::to_string(maxRecordBytes_ >> 20) +
                                      " MiB より長い行です",
                                  "line " + std::to_string(row.line) + ": a row longer than " +
                                      std::to_string(maxRecordBytes_ >> 20) + " MiB"});
    row.cell += static_cast<char>(c);
}

// The rest of a quoted cell after its opening quote, up to its closing one: a doubled quote is
// one quote, line ends are part of the cell.
void CsvReader::readQuoted(Row& row)
{
    const int opened = line_;
    for (;;) {
        const int c = get();
        if (c == std::char_traits<char>::eof())
            throw CsvError(row.line, {std::to_string(opened) + " 行目: 引用符で始まるセルが閉じられていません",
                                      "line " + std::to_string(opened) + ": a quoted cell is never closed"});
        if (c == '"') {
            if (peek() != '"')
                return;
            get();
        } else if (c == '\n' || (c == '\r' && peek() != '\n')) {
            ++line_;
        }
        append(row, c);
    }
}

bool CsvReader::readRecord(CsvRecord& record)
{
    if (peek() == std::char_traits<char>::eof()) {
        ended_ = true;
        return false;
    }
    record.line = line_;
    record.cells.clear();
    Row row{line_, {}, 0};
    for (;;) {
        int c = get();
        // A quote opens a quoted cell only at the cell's start; anywhere else it is a character.
        if (c == '"' && row.cell.empty()) {
            readQuoted(row);
            c = get();
        }
        while (c != ',' && c != '\n' && c != '\r' && c != std::char_traits<char>::eof()) {
            append(row, c);
            c = get();
        }
        unguard(row.cell);
        record.cells.push_back(std::move(row.cell));
        row.cell.clear();
        if (c == ',')
            continue;
        if (c == '\r' && peek() == '\n')
            get();
        ++line_;
        return true;
    }
}

bool splitPlainLine(std::string_view line, std::vector<std::string>& cells)
{
    if (line.empty() || line.front() == kByteOrderMark.front() || line.find('"') != std::string_view::npos ||
        line.find('\r') != std::string_view::npos)
        return false;
    std::size_t count = 0, from = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ',')
            continue;
        if (count == cells.size())
            cells.emplace_back();
        cells[count].assign(line.data() + from, i - from);
        unguard(cells[count]);
        ++count;
        from = i + 1;
    }
    cells.resize(count);
    return true;
}

void appendCsvLine(std::string& table, const std::vector<std::string>& cells)
{
    std::size_t size = table.size() + 2;
    for (const auto& cell : cells)
        size += cell.size() + 1;
    if (size > table.capacity())
        table.reserve(std::max(size, 2 * table.capacity()));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            table += ',';
        const std::string& cell = cells[i];
        const bool guarded = mayRunAsFormula(cell);
        if (!guarded && std::none_of(cell.begin(), cell.end(),
                                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
            table += cell;
            continue;
        }
        table += guarded ? "\"'" : "\"";
        for (char c : cell) {
            if (c == '"')
                table += '"';
            table += c;
        }
        table += '"';
    }
    table += "\r\n";
}

std::string csvLine(const std::vector<std::string>& cells)
{
    std::string line;
    appendCsvLine(line, cells);
    return line;
}

}  // namespace yabane
