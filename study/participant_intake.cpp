/*
 * Walks a participant through the consent and then the form's fields one at a time, driven by key
 * presses. The stage decides what a key does: typing and arrows change a pending answer, Enter
 * checks and stores it, and Esc steps back or, at the consent, declines. showField() loads the
 * pending state from the stored answers, so moving between fields keeps what Enter has stored.
 * text() builds the screen from that state and changes nothing.
 */
#include "study/participant_intake.h"

#include "results/decimal.h"

namespace yabane {

namespace {

// A number field's range as the screen and its message say it.
Words range(const FormField& f)
{
    if (f.min && f.max)
        return {trimmedDecimal(*f.min, 3) + "〜" + trimmedDecimal(*f.max, 3),
                "from " + trimmedDecimal(*f.min, 3) + " to " + trimmedDecimal(*f.max, 3)};
    if (f.min)
        return {trimmedDecimal(*f.min, 3) + " 以上", "from " + trimmedDecimal(*f.min, 3)};
    if (f.max)
        return {trimmedDecimal(*f.max, 3) + " 以下", "up to " + trimmedDecimal(*f.max, 3)};
    // Not reached by the callers here, which ask for a range only when at least one bound is set.
    return {};
}

}  // namespace

// answers_ has one slot per field, at the field's index. Its size is read from form_ after the
// move, so form_ has to be declared before answers_.
ParticipantIntake::ParticipantIntake(ParticipantForm form)
    : form_(std::move(form)), stage_(Stage::Consent), answers_(form_.fields.size())
{
    // Without a consent the first field opens at once, or the stage goes straight to Done when
    // there are no fields.
    if (!form_.consent)
        showField(0);
}

void ParticipantIntake::showField(std::size_t index)
{
    // Going past the last field is how the intake ends; take() relies on it by always asking for
    // the next index.
    if (index >= form_.fields.size()) {
        stage_ = Stage::Done;
        return;
    }
    stage_ = Stage::Field;
    field_ = index;
    problem_ = {};
    const FormField& f = form_.fields[index];
    // Both kinds of pending input are cleared, so nothing from the field just left shows up in
    // this one.
    typed_.clear();
    chosen_.reset();
    // An answer given before (the participant came back with Esc) is shown again.
    const std::string& given = answers_[index];
    if (f.kind == FormField::Kind::Choice) {
        // The stored value is turned back into an index. No answer matches nothing, since
        // readFormFields() refuses empty choice values.
        for (std::size_t i = 0; i < f.choices.size(); ++i)
            if (f.choices[i].value == given)
                chosen_ = i;
    } else {
        typed_ = given;
    }
}

// Enter does nothing once the stage is Done or Declined.
void ParticipantIntake::enter()
{
    if (stage_ == Stage::Consent)
        showField(0);
    else if (stage_ == Stage::Field)
        take();
}

// On a bad number it returns early: the field stays open with the typed text for correction, and
// the answer stored before is untouched.
void ParticipantIntake::take()
{
    const FormField& f = form_.fields[field_];
    std::string answer;
    if (f.kind == FormField::Kind::Choice) {
        answer = chosen_ ? f.choices[*chosen_].value : std::string();
    } else if (f.kind == FormField::Kind::Number && !typed_.empty()) {
        // Reached only with something typed; an empty number is stored as no answer without a
        // check.
        const auto v = readDecimal(typed_);
        if (!v) {
            problem_ = {"数を入力してください", "type a number"};
            return;
        }
        // Both bounds are inclusive and an unset one is skipped: with 18 to 99, 18 passes and 17.9
        // does not.
        if ((f.min && *v < *f.min) || (f.max && *v > *f.max)) {
            const Words r = range(f);
            problem_ = {r.japanese + "の数を入力してください", "type a number " + r.english};
            return;
        }
        // The text is kept as typed, so "20.0" is not rewritten as 20.
        answer = typed_;
    } else {
        answer = typed_;
    }
    answers_[field_] = answer;
    showField(field_ + 1);
}

void ParticipantIntake::escape()
{
    if (stage_ == Stage::Consent) {
        stage_ = Stage::Declined;
        // Clears answers stored before the participant went back to the consent, keeping one empty
        // slot per field.
        answers_.assign(form_.fields.size(), std::string());
    } else if (stage_ == Stage::Field) {
        // Text not yet confirmed with Enter is dropped on the way back. On the first field of a
        // form without a consent, Esc does nothing.
        if (field_ > 0)
            showField(field_ - 1);
        else if (form_.consent)
            stage_ = Stage::Consent;
    }
}

void ParticipantIntake::up()
{
    if (stage_ != Stage::Field || form_.fields[field_].kind != FormField::Kind::Choice)
        return;
    const std::size_t n = form_.fields[field_].choices.size();
    // Adding n before subtracting keeps the unsigned value from going below 0: of 3 choices, index
    // 0 goes to (0 + 3 - 1) % 3 = 2. With nothing chosen, Up starts at the last.
    chosen_ = chosen_ ? (*chosen_ + n - 1) % n : n - 1;
    problem_ = {};
}

void ParticipantIntake::down()
{
    if (stage_ != Stage::Field || form_.fields[field_].kind != FormField::Kind::Choice)
        return;
    const std::size_t n = form_.fields[field_].choices.size();
    // Wraps the other way, from the last choice to the first, and starts at the first when nothing
    // is chosen.
    chosen_ = chosen_ ? (*chosen_ + 1) % n : 0;
    problem_ = {};
}

void ParticipantIntake::backspace()
{
    if (stage_ != Stage::Field || typed_.empty())
        return;
    // One character: the last byte and the continuation bytes before it.
    std::size_t at = typed_.size() - 1;
    // UTF-8 continuation bytes have 10 as their top bits. For あ, the bytes E3 81 82, the loop
    // steps from 82 over 81 to E3, and all three are erased together.
    while (at > 0 && (static_cast<unsigned char>(typed_[at]) & 0xC0) == 0x80)
        --at;
    typed_.erase(at);
    problem_ = {};
}

void ParticipantIntake::type(std::string_view text)
{
    if (stage_ != Stage::Field || form_.fields[field_].kind == FormField::Kind::Choice)
        return;
    // Control characters are dropped. The cast matters because char may be signed, and the bytes
    // of UTF-8 letters from 0x80 up would then compare as negative and be lost.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && typed_.size() < 200)
            typed_ += c;
    problem_ = {};
}

Words ParticipantIntake::text() const
{
    switch (stage_) {
    case Stage::Consent:
        // Reading the consent here needs one to exist: the constructor and escape() leave or set
        // this stage only when it does.
        return Words{*form_.consent, *form_.consent} +
               Words{"\n\n同意する: Enter　　同意しない: Esc", "\n\nI agree: Enter    I do not agree: Esc"};
    case Stage::Done:
        return {};
    case Stage::Declined:
        return {"参加しないことが選ばれました。何も記録していません。ありがとうございました。",
                "You chose not to take part. Nothing has been recorded. Thank you."};
    case Stage::Field:
        break;
    }
    const FormField& f = form_.fields[field_];
    const std::string count = "（" + std::to_string(field_ + 1) + " / " + std::to_string(form_.fields.size()) + "）";
    const std::string countE = " (" + std::to_string(field_ + 1) + " of " + std::to_string(form_.fields.size()) + ")";
    Words w{f.label.japanese + count + "\n\n", f.label.english + countE + "\n\n"};
    if (f.kind == FormField::Kind::Choice) {
        for (std::size_t i = 0; i < f.choices.size(); ++i) {
            // An unset choice equals no index, so no line is marked until an arrow is pressed or a
            // stored answer is shown.
            const std::string mark = chosen_ == i ? "▶ " : "　 ";
            w = w + Words{mark + f.choices[i].label.japanese + "\n", mark + f.choices[i].label.english + "\n"};
        }
        w = w + Words{"\n↑ ↓ で選び、Enter で次へ（答えないときはそのまま Enter）　Esc: 戻る",
                      "\nChoose with Up and Down, then Enter (Enter alone: no answer)    Esc: back"};
    } else {
        w = w + Words{typed_ + "▏\n", typed_ + "▏\n"};
        // The range is shown before anything is typed, in the same words that take() uses when a
        // number falls outside it.
        if (f.kind == FormField::Kind::Number && (f.min || f.max)) {
            const Words r = range(f);
            w = w + Words{"（" + r.japanese + "）\n", "(" + r.english + ")\n"};
        }
        w = w + Words{"\n入力して Enter で次へ（答えないときはそのまま Enter）　Esc: 戻る",
                      "\nType, then Enter (Enter alone: no answer)    Esc: back"};
    }
    // Testing one language is enough, since both are set and cleared together.
    if (!problem_.japanese.empty())
        w = w + Words{"\n\n" + problem_.japanese, "\n\n" + problem_.english};
    return w;
}

}  // namespace yabane
