#pragma once

// One stimulus as the command line asks for it: the window's fields and choices by their option
// names, and where to write what. The same names serve as options ("--region-length 120") and as
// batch columns ("region-length").

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "stimulus/parameters.h"

namespace yabane::render {

// A mistake in how the program was called: exit status 2.
class UsageError : public Error {
public:
    using Error::Error;
};

struct Request {
    std::array<std::optional<std::string>, kIntegerFields.size()> fields;  // unset: the default text
    int figureKind = fkInward;
    int comparisonStart = csSmaller;
    std::optional<std::string> comparisonLength;  // set after the draw, as typed into the spin editor
    std::optional<std::string> comparisonHeight;
    std::optional<std::string> testPath;
    std::optional<std::string> comparisonPath;
    std::optional<std::string> describePath;  // "-" is standard output
    bool png = false;
};

struct OptionInfo {
    std::string_view name;
    std::string_view valueName;  // empty for a flag
    std::string defaultValue;    // as shown by --help
    std::string help;            // in English
    std::string japanese;        // the same in Japanese
};

// Every option a stimulus can take, in the order --help lists them.
const std::vector<OptionInfo>& stimulusOptions();

// Whether the name is one of stimulusOptions(), and whether it takes a value.
bool isOption(std::string_view name);
bool takesValue(std::string_view name);

// Sets one option; throws UsageError for an unknown name or a bad figure kind or start.
void apply(Request& request, std::string_view name, const std::string& value);

}  // namespace yabane::render
