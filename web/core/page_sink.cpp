#include "web/core/page_sink.h"

#include <algorithm>
#include <sstream>

#include "base/error.h"
#include "results/csv.h"
#include "results/results_file.h"

namespace yabane {

PageSink::PageSink(std::string name, const std::string& kept, emscripten::val keep)
    : name_(std::move(name)), keep_(std::move(keep))
{
    if (kept.empty()) {
        if (!keep_(std::string(kByteOrderMark) + csvLine(layout_.header())).as<bool>())
            throw FileCreateError(name_, "the browser's storage did not keep it");
        return;
    }
    std::istringstream in(kept);
    ResultsFile::read(in, name_, layout_, lines_, damaged_, largest_);
    for (const auto& t : lines_)
        largest_ = std::max(largest_, t.number);
}

void PageSink::append(const Trial& trial)
{
    if (!keep_(csvLine(layout_.cells(trial))).as<bool>())
        throw StreamWriteError(name_, 0, "the browser's storage did not keep it");
    lines_.push_back(trial);
    largest_ = std::max(largest_, trial.number);
}

}  // namespace yabane
