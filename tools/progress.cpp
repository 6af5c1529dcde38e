/*
 * Reports finished rows at a limited rate, and ends an open terminal line before other text or at
 * destruction.
 */
#include "tools/progress.h"

namespace yabane::render {

using namespace std::chrono_literals;

Progress::~Progress()
{
    if (shown_)
        err_ << "\n";
}

void Progress::done(int count, Clock::time_point now)
{
    // Both limits must have passed: as last_ begins at start_, a terminal first shows a count
    // after 1 s, a log after 5 s.
    if (now - start_ < 1s || now - last_ < (terminal_ ? 250ms : 5s))
        return;
    last_ = now;
    const std::string rows = language_ == Language::Japanese
                                 ? std::to_string(count) + " 行を描画しました"
                                 : "rendered " + std::to_string(count) + (count == 1 ? " row" : " rows");
    if (terminal_) {
        err_ << "\r" << rows << std::flush;
        shown_ = true;
    } else {
        err_ << "yabane-render: " << rows << "\n" << std::flush;
    }
}

std::ostream& Progress::message()
{
    if (shown_)
        err_ << "\n";
    shown_ = false;
    return err_;
}

}  // namespace yabane::render
