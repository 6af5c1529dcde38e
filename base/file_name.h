#pragma once

// Whether a value may stand in a file's name where a pattern or a store puts it: no path
// separator ('/' or '\'), and not a dot-name ("." and "..", or any name beginning with a dot), so
// that no value can lead a path out of the folder its pattern names, or hide what it names.

#include <string_view>

namespace yabane {

bool staysInFolder(std::string_view value);

}  // namespace yabane
