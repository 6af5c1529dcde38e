/*
 * Splits a whole text held in memory into records in one forward pass. The outer loop takes one
 * record a turn and the inner loop one cell a turn, both moving the same index and line count. The
 * first syntax error throws, so the caller gets no partial result.
 */
#include "csv.h"

namespace yabane::render {

std::vector<CsvRecord> parseCsv(std::string_view text)
{
    std::vector<CsvRecord> records;
    std::size_t i = 0;
    int line = 1;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")  // a spreadsheet's byte order mark
        i = 3;
    while (i < text.size()) {
        CsvRecord record{line, {}};
        std::string cell;
        bool endOfRecord = false;
        while (!endOfRecord) {
            // A quote opens a quoted cell only as its first character; further in, it is plain
            // text.
            if (i < text.size() && text[i] == '"') {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= text.size())
                        throw CsvError("line " + std::to_string(opened) + ": a quoted cell is never closed");
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Breaks inside quotes are counted too, so the next record's line number stays
                    // true to the file.
                    if (text[i] == '\n')
                        ++line;
                    cell += text[i++];
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                    throw CsvError("line " + std::to_string(line) + ": text after a closing quote");
            }
            while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                cell += text[i++];
            record.cells.push_back(std::move(cell));
            cell.clear();
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < text.size() && text[i] == '\r')
                ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        // A line holding only "" looks the same here and is dropped too.
        const bool blank = record.cells.size() == 1 && record.cells[0].empty();
        if (!blank)
            records.push_back(std::move(record));
    }
    return records;
}

} // namespace yabane::render
