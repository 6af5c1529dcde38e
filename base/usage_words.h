#pragma once

// The words of a usage error, one table for the three programs' command lines, so that each says
// a mistake the same way and in the interface's language.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/language.h"

namespace yabane::usage {

// name as typed, dashes included ("--test").
Words unknownOption(std::string_view name);
Words missingValue(std::string_view name);
Words unexpectedValue(std::string_view name);
Words unexpectedArgument(std::string_view argument);

// What a command-line parser's failure says, in our words: unknownNames are the options it did not
// know (without dashes), parserText its own English text, kept where it names no failure of the
// kinds above.
Words parserFailure(const std::vector<std::string>& unknownNames, std::string_view parserText);

// The language the last valid --lang of the line asks for ("--lang en", "--lang=ja"), looked for
// before anything else is read, so that even a mistake on the line is told in it; none when the
// line asks for none. arguments: the program's, its name first.
std::optional<Language> languageAsked(const std::vector<std::string>& arguments);

// The line a usage error is told in: "program: message（--help を参照）".
std::string line(std::string_view program, std::string_view message, Language language);

}  // namespace yabane::usage
