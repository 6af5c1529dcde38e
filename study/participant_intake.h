#pragma once

// The participant's form before the instructions, as the participant's view takes it: the consent
// text first (Enter agrees, Esc declines), then each field in turn, typed (a number, a text) or
// chosen with Up and Down. Enter takes the answer, an empty one too, and goes on; Esc goes back a
// field (from the first, to the consent); a number that does not read or is out of its range stays,
// with the reason shown. After the last field the intake is done; declined, nothing is kept.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/participant_form.h"

namespace yabane {

class ParticipantIntake {
public:
    enum class Stage { Consent, Field, Done, Declined };

    explicit ParticipantIntake(ParticipantForm form);

    Stage stage() const { return stage_; }
    const ParticipantForm& form() const { return form_; }
    bool active() const { return stage_ == Stage::Consent || stage_ == Stage::Field; }

    void enter();
    void escape();
    void up();
    void down();
    void backspace();
    void type(std::string_view text);  // UTF-8; control characters are left out

    // The screen's text in the interface's language.
    Words text() const;
    // The answers, a text for each field in the form's order (empty: none given).
    const std::vector<std::string>& answers() const { return answers_; }

private:
    void showField(std::size_t index);
    void take();

    ParticipantForm form_;
    Stage stage_;
    std::size_t field_ = 0;
    std::string typed_;
    std::optional<std::size_t> chosen_;
    Words problem_;
    std::vector<std::string> answers_;
};

}  // namespace yabane
