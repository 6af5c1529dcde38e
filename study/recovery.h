#pragma once

// Where the trials waiting unsaved go when the program must end and no one can be asked: a results
// file of their own beside the session's, "r.csv.unsaved-<session>.csv" (without a results file,
// "unsaved-<session>.csv" in the working folder), which any program that reads results files
// reads. Opening r.csv again names the recovery files beside it.

#include <string>
#include <vector>

#include "base/language.h"

namespace yabane {

std::string recoveryPath(const std::string& resultsPath, const std::string& session);

// The recovery files beside a results file, by name. A folder that cannot be listed has none.
std::vector<std::string> recoveriesBeside(const std::string& resultsPath);

// What the window's line says of one.
Words recoveryWords(const std::string& recovery);

}  // namespace yabane
