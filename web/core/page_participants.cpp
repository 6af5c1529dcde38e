/*
 * Holds the participants' table as text, parsed anew for each lookup and replaced only once the
 * JavaScript callback reports the new text kept.
 */
#include "web/core/page_participants.h"

#include <sstream>

#include "base/error.h"
#include "results/participants_file.h"

namespace yabane {

PageParticipants::PageParticipants(std::string name, std::string kept, emscripten::val keep)
    : name_(std::move(name)), text_(std::move(kept)), keep_(std::move(keep))
{
}

std::optional<ParticipantRecord> PageParticipants::find(const std::string& participant) const
{
    // Empty text means no participant is found, and it never reaches the parser.
    if (text_.empty())
        return std::nullopt;
    std::istringstream in(text_);
    const ParticipantsTable table = readParticipantsText(in, name_);
    const ParticipantRecord* row = table.find(participant);
    // The record is returned by value, so it outlives the table parsed here.
    return row ? std::optional(*row) : std::nullopt;
}

void PageParticipants::keep(const std::vector<std::string>& fields, const ParticipantRecord& record)
{
    std::string text = withParticipant(text_, name_, fields, record);
    // A false answer throws before text_ changes, so later lookups still see the last text that
    // was kept.
    if (!keep_(text).as<bool>())
        throw StreamWriteError(name_, 0, Words{"ブラウザの保存領域に保存されませんでした", "the browser's storage did not keep it"});
    text_ = std::move(text);
}

}  // namespace yabane
