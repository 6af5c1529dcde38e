#pragma once

// The participants file of a study in a browser: the page keeps its whole text (localStorage, and
// on JATOS the server) through a function called with the text as it is to be, which answers
// whether it was kept. The text is the participants file's (results/participants_file.h), offered
// with the results at the end.

#include <emscripten/val.h>

#include <string>
#include <vector>

#include "results/participant_sink.h"

namespace yabane {

class PageParticipants : public ParticipantSink {
public:
    // name: as messages and the download give it ("P01.csv.participants.csv"); kept: the text the page
    // kept so far (empty for none); keep(text) -> bool.
    PageParticipants(std::string name, std::string kept, emscripten::val keep);

    const std::string& path() const override { return name_; }
    std::optional<ParticipantRecord> find(const std::string& participant) const override;
    // Throws StreamWriteError when the page did not keep the text; then the text stays as it was.
    void keep(const std::vector<std::string>& fields, const ParticipantRecord& record) override;

private:
    std::string name_, text_;
    emscripten::val keep_;
};

}  // namespace yabane
