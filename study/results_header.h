#pragma once

// The header of a new results file: the results table's columns and, after them in its place,
// the columns each forced-choice method's unit declares as its own (outcomeColumns), in the
// methods' order. Every new file, desktop, page or study server, is made with it.

#include <string>
#include <vector>

namespace yabane {

const std::vector<std::string>& resultsHeader();

}  // namespace yabane
