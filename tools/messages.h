#pragma once

// How the command line words a failure: the system's message, then its cause on the same line;
// a field text echoed in a message is cut to a readable length.

#include <exception>
#include <string>
#include <string_view>

namespace yabane::render {

inline constexpr std::size_t kEchoedTextBytes = 60;

// The text itself when it is at most kEchoedTextBytes long, otherwise its first bytes (whole UTF-8
// characters) followed by "…".
std::string shortened(std::string_view text);

std::string commandLineMessage(const std::exception& e);

}  // namespace yabane::render
