#pragma once

// What a plan asks of its participants before the instructions, from two files beside the plan
// (the plan "study.csv" gives "study.participant.csv" and "study.consent.txt"; either may be
// absent):
//
// - the form, a CSV with the header "name,label-ja,label-en,kind,min,max,choices", a row a field:
//   name: the field's column in the participants file (letters, digits, '-', '_'); the labels the
//   view shows in either language; kind "number" (min and max bound it, either may be empty),
//   "choice" (choices "value:日本語:English;..." with at least two) or "text". "age" and "gender"
//   (values female, male, other) are what the report describes by name.
// - the consent text (UTF-8), shown first: the participant agrees with Enter or declines with Esc.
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
    std::vector<FormField> fields;
    std::optional<std::string> consent;  // the text, the same in both languages
    bool empty() const { return fields.empty() && !consent; }
};

// Reads the two files beside the plan. Throws Error naming the file, its line and what is wrong.
ParticipantForm participantFormFor(const std::string& planPath);
// The form's rows as read from a stream; `name` is the file's name in messages.
std::vector<FormField> readFormFields(std::istream& in, const std::string& name);

}  // namespace yabane
