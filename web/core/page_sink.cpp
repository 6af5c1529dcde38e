/*
 * Rebuilds a study's trials from the CSV text the page kept, then hands the page each new trial as
 * one more line.
 */
#include "web/core/page_sink.h"

#include <algorithm>
#include <sstream>

#include "base/error.h"
#include "results/csv.h"
#include "results/results_file.h"
#include "study/results_header.h"

namespace yabane {

PageSink::PageSink(std::string name, const std::string& kept, emscripten::val keep, std::vector<Trial>& lines)
    : name_(std::move(name)), keep_(std::move(keep)), layout_(resultsHeader())
{
    if (kept.empty())
        return;  // the header goes with the first line: nothing is kept before a trial is
    headed_ = true;
    std::istringstream in(kept);
    ResultsFile::read(in, name_, layout_, lines, damaged_, largest_);
    // With trials 1, 2 and 5 read, nextTrialNumber() gives at least 6.
    for (const auto& t : lines)
        largest_ = std::max(largest_, t.number);
}

void PageSink::append(const Trial& trial)
{
    const std::string line = csvLine(layout_.cells(trial));
    // Mark, header and first line go in one call: if refused, headed_ stays false and the next
    // append sends them again.
    if (!keep_(headed_ ? line : std::string(kByteOrderMark) + csvLine(layout_.header()) + line).as<bool>())
        throw StreamWriteError(name_, 0, Words{"ブラウザの保存領域に保存されませんでした", "the browser's storage did not keep it"});
    headed_ = true;
    largest_ = std::max(largest_, trial.number);
}

}  // namespace yabane
