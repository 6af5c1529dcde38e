#include "results/participant_id.h"

#include <array>

namespace yabane {
namespace {

// The blanks an ID may carry at its ends, as UTF-8.
constexpr std::array<std::string_view, 5> kBlanks = {" ", "\t", "\xC2\xA0", "\xE3\x80\x80", "\xEF\xBB\xBF"};

}  // namespace

std::string participantIdOf(std::string_view text)
{
    for (bool again = true; again;) {
        again = false;
        for (std::string_view blank : kBlanks) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                again = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                again = true;
            }
        }
    }
    return std::string(text);
}

}  // namespace yabane
