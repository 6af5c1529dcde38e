#pragma once

// Comma-separated records as spreadsheet programs and Python's csv module read and write them.
//
// Reading: a cell that starts with '"' is quoted: it may hold commas and line breaks, '""' stands
// for one quote, and the next lone quote closes it; anything between that quote and the next comma
// or line end is kept as it stands ('"120"x' reads as 120x). A quote inside an unquoted cell is an
// ordinary character. Lines end in LF, CRLF or CR; blank lines are skipped; a byte order mark at
// the start is skipped. The input is read as a stream, one record at a time, and no record may be
// longer than a bound, so a huge or endless input costs no more than one record of memory.
//
// Writing: RFC 4180: a cell holding a comma, a quote, CR or LF is quoted with its quotes doubled;
// records end in CRLF.
//
// Cells a spreadsheet would run: a cell that begins with '=', '+', '-', '@', a tab or CR (after
// any apostrophes) and is not a plain number ("-4.5", "+1e3") is written with an apostrophe in
// front and quoted ("'=1+1"), which spreadsheet programs show as the text it is; the reader takes
// one apostrophe off any cell so written, so every cell reads back exactly as it was given.

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/language.h"

namespace yabane {

struct CsvRecord {
    int line = 0;  // where the record starts, from 1
    std::vector<std::string> cells;
};

// What is wrong and the line where the record started; the reader stops there. what() is the
// Japanese message.
class CsvError : public std::runtime_error {
public:
    CsvError(int line, Words message) : std::runtime_error(message.japanese), line_(line), message_(std::move(message))
    {}
    int line() const { return line_; }
    const Words& message() const { return message_; }

private:
    int line_;
    Words message_;
};

class CsvReader {
public:
    static constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

    explicit CsvReader(std::istream& in, std::size_t maxRecordBytes = kMaxRecordBytes)
        : in_(in), maxRecordBytes_(maxRecordBytes)
    {}

    // The next record, or false at the end. Throws CsvError for a quoted cell that is never closed
    // or a record longer than the bound; after that the reader is at its end.
    bool next(CsvRecord& record);

private:
    int get();
    int peek();
    bool readRecord(CsvRecord& record);
    // The row's cells are built character by character, within the bound on the row's size.
    struct Row {
        int line;  // where the record starts
        std::string cell;
        std::size_t size = 0;
    };
    void append(Row& row, int c) const;
    void readQuoted(Row& row);

    std::istream& in_;
    std::size_t maxRecordBytes_;
    int line_ = 1;
    bool started_ = false;
    bool ended_ = false;
};

// A line that holds no quote and no CR (nor starts with a byte order mark) read as the reader reads
// it, split at its commas into cells (their strings' room kept), without the reader's cost:
// false, and nothing done, for any other line, which the reader must read.
bool splitPlainLine(std::string_view line, std::vector<std::string>& cells);

// What a spreadsheet puts first in a UTF-8 file; our files start with it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether a spreadsheet could take the cell for a formula, so that it is written guarded.
bool mayRunAsFormula(std::string_view cell);

// One record as a line of RFC 4180, CRLF included.
std::string csvLine(const std::vector<std::string>& cells);
// The same line at the end of a table: no line of its own made and copied.
void appendCsvLine(std::string& table, const std::vector<std::string>& cells);

}  // namespace yabane
