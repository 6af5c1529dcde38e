#pragma once

// The languages a report, a figure and the methods text are written in. Japanese is the default.

namespace yabane {

enum class Language { Japanese, English };

}  // namespace yabane
