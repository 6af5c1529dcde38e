#pragma once

// A batch: a CSV file whose header row names options (without "--") and whose every further row
// is one stimulus, drawn from the window's state after start-up. The command line's own options
// apply to every row; a row's non-empty cells override them. Output paths may be patterns in which
// "{column}" stands for that row's cell of the column ("out/{trial}-test.bmp").
//
// A measurement results file is a batch as it stands: its result-only columns (participant, trial,
// times, errors, status ...) are passed over, and voided trials, with the lines that void them,
// are skipped.
//
// The file is read as a stream, one row at a time. A row that fails is reported on the error
// stream with its line number and the rest are still rendered; a quoted cell that is never closed,
// or a row longer than the reader's bound, is reported the same way and ends the batch there.

#include <ostream>
#include <string>

#include "tools/request.h"

namespace yabane::render {

struct BatchOutcome {
    int rows = 0;
    int failed = 0;
};

// Throws UsageError for a missing or unreadable file, a missing header, and an unknown or
// repeated column.
BatchOutcome runBatch(const std::string& path, const Request& defaults, std::ostream& out, std::ostream& err,
                      bool errIsTerminal = false, Language language = Language::Japanese);

// The path with every "{column}" replaced by the row's cell; throws UsageError for a column the
// header does not have, an unclosed "{", or a cell that would lead the path out of its folder
// (base/file_name.h).
std::string expandPattern(const std::string& pattern, const std::vector<std::string>& header,
                          const std::vector<std::string>& cells);

}  // namespace yabane::render
