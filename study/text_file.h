#pragma once

// A short text the participant's view shows (the instructions, the consent), read whole from its
// file: UTF-8, at most 1 MiB, trimmed of blank lines and spaces at both ends. Throws Error naming
// the file by `shown` as a kind of file: {"説明のファイル", "the instructions file"} gives
// "説明のファイル p.txt を開けません" / "cannot open the instructions file p.txt".

#include <string>

#include "base/language.h"

namespace yabane {

std::string readShownText(const std::string& path, const std::string& shown, const Words& kind);

// The text without its blank lines and spaces at both ends, as readShownText gives a file's.
std::string trimmedText(const std::string& text);

}  // namespace yabane
