#pragma once

// A results file opened in a test, holding the lines it handed over when opened (lines()), as a
// session would take them.

#include <string>
#include <vector>

#include "results/results_file.h"

namespace yabane::testing {

struct HandedLines {
    std::vector<Trial> handed;
};

class OpenedResults : private HandedLines, public ResultsFile {
public:
    OpenedResults(const std::string& path, const std::vector<std::string>& newHeader, WriteFunction write = {})
        : HandedLines{}, ResultsFile(path, newHeader, handed, std::move(write))
    {}
    // The file's lines when it was opened, in file order.
    const std::vector<Trial>& lines() const { return handed; }
};

}  // namespace yabane::testing
