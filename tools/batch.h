#pragma once

// A batch: a CSV file whose header row names options (without "--") and whose every further row
// is one stimulus, drawn from fresh images. The command line's own options apply to every row; a
// row's non-empty cells override them. A row that fails is reported on the error stream with its
// line number and the rest are still rendered. Batches that run longer than a second show a
// progress line on the error stream.

#include <ostream>
#include <string>

#include "request.h"

namespace yabane::render {

struct BatchOutcome {
    int rows = 0;
    int failed = 0;
};

// Throws UsageError for an unreadable file, a malformed CSV or an unknown column.
BatchOutcome runBatch(const std::string& path, const Request& defaults, std::ostream& out, std::ostream& err);

} // namespace yabane::render
