#pragma once

// What a plan asks of its participants and tells them, from files beside the plan (the plan
// "study.csv" gives "study.participant.csv", "study.consent.txt", "study.after.csv" and
// "study.debrief.txt"; any may be absent):
//
// - the form, a CSV with the header "name,label-ja,label-en,kind,min,max,choices", a row a field:
//   name: the field's column in the participants file (letters, digits, '-', '_'); the labels the
//   view shows in either language; kind "number" (min and max bound it, either may be empty),
//   "choice" (choices "value:日本語:English;..." with at least two) or "text". "age" and "gender"
//   (values female, male, other) are what the report describes by name.
// - the consent text (UTF-8), shown first: the participant agrees with Enter or declines with Esc.
// - the questions after the last trial, a CSV of the form's format; their names are the form's
//   too (no name twice across the two), their answers in the participant's row.
// - the debrief (UTF-8), shown after the questions, before the end.
//
// A field may be left empty by the participant: Enter on an empty answer goes on.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/language.h"

namespace yabane {

struct FormChoice {
    std::string value;
    Words label;
};

struct FormField {
    enum class Kind { Number, Choice, Text };
    std::string name;
    Words label;
    Kind kind = Kind::Text;
    std::optional<double> min, max;
    std::vector<FormChoice> choices;
};

struct ParticipantForm {
    std::vector<FormField> fields{};       // asked before the instructions
    std::optional<std::string> consent{};  // the text, the same in both languages
    std::vector<FormField> after{};        // asked after the last trial
    std::optional<std::string> debrief{};  // shown at the end, the same in both languages
    // Whether the participant is asked anything, so that a row is kept for them.
    bool asks() const { return consent || !fields.empty() || !after.empty(); }
    // The participants file's fields: the form's names, then the questions after.
    std::vector<std::string> columns() const;
};

// The texts of the four files as a page fetched them (none: no such file); stem names them in
// messages ("study" for "study.participant.csv"). Throws Error as participantFormFor does.
struct FormTexts {
    std::optional<std::string> fields, consent, after, debrief;
};
ParticipantForm participantFormOf(const FormTexts& texts, const std::string& stem);

// Reads the files beside the plan. Throws Error naming the file, its line and what is wrong.
ParticipantForm participantFormFor(const std::string& planPath);
// The form's rows as read from a stream; `name` is the file's name in messages.
std::vector<FormField> readFormFields(std::istream& in, const std::string& name);

}  // namespace yabane
