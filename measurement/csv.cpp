/*
 * Turns a stream of CSV bytes into records, one per call, and a list of cells back into a line.
 * next() passes over a byte order mark on the first call, then asks readRecord() for rows until
 * one is not blank. The stream, the line counter and the ended flag carry over from call to call;
 * a CsvError ends the reading for good.
 */
#include "measurement/csv.h"

namespace yabane {

int CsvReader::get()
{
    return in_.get();
}

int CsvReader::peek()
{
    return in_.peek();
}

bool CsvReader::next(CsvRecord& record)
{
    if (!started_) {
        started_ = true;
        if (peek() == 0xEF) {
            // A spreadsheet's byte order mark; anything else that starts so is kept.
            const std::string bom = "\xEF\xBB\xBF";
            std::string seen;
            // The mark's byte is made unsigned because peek() gives 0 to 255, and a signed char
            // 0xEF would never match.
            while (seen.size() < 3 && peek() == static_cast<unsigned char>(bom[seen.size()]))
                seen += static_cast<char>(get());
            // Put back last byte first, so the stream gives them again in their old order.
            if (seen != bom)
                for (auto it = seen.rbegin(); it != seen.rend(); ++it)
                    in_.putback(*it);
        }
    }
    while (!ended_) {
        try {
            if (!readRecord(record))
                return false;
        } catch (...) {
            // Without this a later call would go on from the middle of the broken row.
            ended_ = true;
            throw;
        }
        // A line holding only "" is blank too, since the quotes leave no trace; a lone comma makes
        // two cells and is kept.
        const bool blank = record.cells.size() == 1 && record.cells[0].empty();
        if (!blank)
            return true;
    }
    return false;
}

// Reads up to and including the end of one line (or of the input).
bool CsvReader::readRecord(CsvRecord& record)
{
    if (peek() == std::char_traits<char>::eof()) {
        ended_ = true;
        return false;
    }
    record.line = line_;
    record.cells.clear();
    std::string cell;
    std::size_t size = 0;
    const auto add = [&](int c) {
        // size runs across all cells of the row; separators and enclosing quotes are not counted.
        if (++size > maxRecordBytes_)
            throw CsvError(record.line, "line " + std::to_string(record.line) + ": a row longer than " +
                                            std::to_string(maxRecordBytes_ >> 20) + " MiB");
        cell += static_cast<char>(c);
    };
    const auto endOfLine = [&](int c) {
        if (c == '\r' && peek() == '\n')
            get();
        ++line_;
    };
    for (;;) {
        int c = get();
        if (c == '"' && cell.empty()) {
            const int opened = line_;
            for (;;) {
                c = get();
                if (c == std::char_traits<char>::eof())
                    throw CsvError(record.line, "line " + std::to_string(opened) + ": a quoted cell is never closed");
                if (c == '"') {
                    if (peek() == '"') {
                        get();
                        add('"');
                        continue;
                    }
                    break;
                }
                // A CR before LF is not counted, so CRLF inside quotes is one line, though both
                // bytes stay in the cell.
                if (c == '\n' || (c == '\r' && peek() != '\n'))
                    ++line_;
                add(c);
            }
            c = get();
        }
        // Also takes text after a closing quote: "a"b gives ab.
        while (c != ',' && c != '\n' && c != '\r' && c != std::char_traits<char>::eof()) {
            add(c);
            c = get();
        }
        record.cells.push_back(std::move(cell));
        cell.clear();
        if (c == ',')
            continue;
        // A last row without a line end still counts as a row; the next call then finds the end.
        if (c == std::char_traits<char>::eof())
            ++line_;
        else
            endOfLine(c);
        return true;
    }
}

std::string csvLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += ',';
        const std::string& cell = cells[i];
        if (cell.find_first_of(",\"\r\n") == std::string::npos) {
            line += cell;
            continue;
        }
        line += '"';
        for (char c : cell) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

}  // namespace yabane
