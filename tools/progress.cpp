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
    if (now - start_ < 1s || now - last_ < (terminal_ ? 250ms : 5s))
        return;
    last_ = now;
    if (terminal_) {
        err_ << "\rrendered " << count << (count == 1 ? " row" : " rows") << std::flush;
        shown_ = true;
    } else {
        err_ << "yabane-render: rendered " << count << (count == 1 ? " row" : " rows") << "\n" << std::flush;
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
