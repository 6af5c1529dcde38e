#pragma once

// How the command line words a failure: the system's message, then its cause on the same line;
// a field text echoed in a message is cut to a readable length (echoed(), base/error.h).

#include <exception>
#include <string>
#include <string_view>

#include "base/language.h"
#include "tools/request.h"

namespace yabane::render {

std::string commandLineMessage(const std::exception& e, Language language = Language::Japanese);

// A draw's failure as the command line (and the stimulus page) words it: a value that did not
// parse with the option that holds it ("--fin-angle: '3o' は整数ではありません").
std::string drawMessage(const std::exception& e, const Request& request, Language language = Language::Japanese);

// The field of a request whose text did not parse, by its name ("fin-angle"; a comparison's
// "comparison-length" or "comparison-height"), as a draw's ConversionError names the text only;
// empty where no field holds it.
std::string fieldHolding(const Request& request, const std::string& text);

}  // namespace yabane::render
