#pragma once

// A participant ID as every part takes it (the window, the command line, the page, the study
// server, the results and participants files, the report): the blanks a typed or pasted ID carries
// at its ends (spaces, tabs, no-break and ideographic spaces, a byte order mark) are no part of it,
// so "S1 " is S1 wherever it is read. What is left is kept as it is.

#include <string>
#include <string_view>

namespace yabane {

std::string participantIdOf(std::string_view text);

}  // namespace yabane
