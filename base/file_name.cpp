/*
 * Judges the characters alone, without touching the disk; an empty value passes.
 */
#include "base/file_name.h"

namespace yabane {

bool staysInFolder(std::string_view value)
{
    return value.find_first_of("/\\") == std::string_view::npos && (value.empty() || value.front() != '.');
}

}  // namespace yabane
