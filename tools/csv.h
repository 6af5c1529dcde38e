#pragma once

// Comma-separated records as spreadsheets write them: fields may be quoted with '"', a quote inside
// a quoted field is doubled, quoted fields may hold commas and line breaks; lines end in LF or
// CRLF. Blank lines are skipped.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace yabane::render {

struct CsvRecord {
    int line;  // where the record starts, from 1
    std::vector<std::string> cells;
};

class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws CsvError for a quote that is never closed or text right after a closing quote.
std::vector<CsvRecord> parseCsv(std::string_view text);

} // namespace yabane::render
