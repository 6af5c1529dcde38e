#pragma once

// Text that cannot be shown as it stands: control characters (NUL, line breaks, tabs, DEL),
// bytes that are not UTF-8, and the controls that turn the direction of what follows (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which make a name read as another.
//
// A name of our own (a participant's ID, a plan's file name) may hold none of them; text read from
// a file is shown with each of them written out ("\x00", "\xFF", "\u202E").

#include <optional>
#include <string>
#include <string_view>

#include "base/language.h"

namespace yabane {

// The first character of the text that cannot be shown, described for a message ("the
// bidirectional control U+202E"), or none.
std::optional<Words> unsafeCharacter(std::string_view text);

// Where the text stops being UTF-8: the offset of its first byte that is not (a file written in
// Shift_JIS, say), or none.
std::optional<std::size_t> firstNotUtf8(std::string_view text);

// The text with each character that cannot be shown written out: "\x00" for a control character
// or a byte that is not UTF-8, "\u202E" for a direction control; a backslash stays as it is.
std::string visibleText(std::string_view text);

}  // namespace yabane
