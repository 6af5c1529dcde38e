#pragma once

// The instructions the participant's view shows first: the file given, else <plan>.instructions.txt
// beside the plan, else a built-in text that names only the keys this plan's rows use (the height
// keys only where a row lets the height change, the choice keys only for forced choices).

#include <string>
#include <vector>

#include "base/language.h"
#include "study/plan.h"

namespace yabane {

// What the built-in text must name.
struct KeysUsed {
    bool adjust = true;   // an adjustment row
    bool height = true;   // one of them lets the height change
    bool choose = false;  // a forced-choice row
};
KeysUsed keysUsed(const std::vector<PlannedCondition>& conditions);

Words builtInInstructions(const KeysUsed& keys);

// given: the file named on the command line, empty for none; planPath: the running plan's file,
// empty for none. A file's text (UTF-8, trimmed) is the same in both languages. Throws Error when
// the file cannot be read.
Words instructionsFor(const std::string& given, const std::string& planPath, const KeysUsed& keys);

}  // namespace yabane
