#pragma once

// How the command line words a failure: the system's message, then its cause on the same line;
// a field text echoed in a message is cut to a readable length (echoed(), base/error.h).

#include <exception>
#include <string>
#include <string_view>

namespace yabane::render {

std::string commandLineMessage(const std::exception& e);

}  // namespace yabane::render
