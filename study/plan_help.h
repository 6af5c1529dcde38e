#pragma once

// The listing of a plan's method columns that `yabane --help-plan` prints, made from the methods'
// vocabulary and the columns each unit declares (study/methods/plan_column.h): for each method,
// each column it reads with its rule and default, and what it sets.

#include <string>

#include "base/language.h"

namespace yabane {

std::string planColumnsHelp(Language language);

}  // namespace yabane
