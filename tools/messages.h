#pragma once

// How the command line words a failure: the system's message, then its cause on the same line;
// a field text echoed in a message is cut to a readable length (echoed(), base/error.h).

#include <exception>
#include <string>
#include <string_view>

#include "base/language.h"

namespace yabane::render {

std::string commandLineMessage(const std::exception& e, Language language = Language::Japanese);

}  // namespace yabane::render
