/*
 * Turns the optional files beside a plan into one ParticipantForm, either from texts already in
 * memory or from disk. Both ways parse the two CSVs with the same row reader, which checks a
 * file's names among themselves, and then compare names across the two, since both sets become
 * columns of one row. An absent file leaves its part empty. The first fault found ends the reading
 * with an Error in both languages, so a caller gets a checked form or none.
 */
#include "study/participant_form.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/regular_file.h"
#include "results/csv.h"
#include "results/decimal.h"
#include "study/text_file.h"

namespace yabane {

namespace {

// The order fixes the indexes c[0] to c[6] used in readFormFields(), so a change here needs the
// same change there.
const std::vector<std::string> kHeader = {"name", "label-ja", "label-en", "kind", "min", "max", "choices"};

// Builds the error without throwing it; the callers write the throw, which keeps the end of the
// control path visible.
Error formError(const std::string& file, int line, const Words& what)
{
    return Error({file + " " + std::to_string(line) + " 行目: " + what.japanese,
                  file + " line " + std::to_string(line) + ": " + what.english});
}

// The ranges are spelled out so that the locale has no say. The bytes of a UTF-8 letter outside
// ASCII fall in none of them, so such a name is refused, as is an empty one.
bool goodName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Keeps empty parts, which the checks on choices rely on: "a;;b" gives three parts, "a:b:" gives
// three with the last empty, and an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    // The rest after the last separator, or the whole text when there is none, so the result has
    // at least one part.
    out.push_back(text.substr(from));
    return out;
}

}  // namespace

std::vector<FormField> readFormFields(std::istream& in, const std::string& name)
{
    CsvReader reader(in);
    CsvRecord record;
    std::vector<FormField> fields;
    try {
        if (!reader.next(record) || record.cells != kHeader)
            throw formError(name, record.line ? record.line : 1,
                            {"見出しは name,label-ja,label-en,kind,min,max,choices です",
                             "the header is name,label-ja,label-en,kind,min,max,choices"});
        // Names seen in this file only; those shared with the other CSV are found by
        // checkAfterNames().
        std::set<std::string> names;
        while (reader.next(record)) {
            const auto& c = record.cells;
            const int line = record.line;
            // Has to come before the cells are indexed, as a shorter row would be read past its
            // end.
            if (c.size() != kHeader.size())
                throw formError(name, line,
                                {"列は 7 つです（" + std::to_string(c.size()) + " あります）",
                                 "a row has 7 cells, not " + std::to_string(c.size())});
            FormField f;
            f.name = c[0];
            if (!goodName(f.name))
                throw formError(name, line,
                                {"項目名 '" + f.name + "' には英数字と - _ だけを使えます",
                                 "the field name '" + f.name + "' may hold only letters, digits, - and _"});
            // The insert is also the test: it fails on a name already in the set. The four fixed
            // names are refused even at first use. Comparison is by exact bytes, so "age" and
            // "Age" are two names.
            if (!names.insert(f.name).second || f.name == "participant" || f.name == "session" ||
                f.name == "recorded-at" || f.name == "consent")
                throw formError(
                    name, line,
                    {"項目名 '" + f.name + "' はすでに使われています", "the field name '" + f.name + "' is taken"});
            // Each language falls back to the field's name separately, so a row may give a label
            // in one language only.
            f.label = {c[1].empty() ? f.name : c[1], c[2].empty() ? f.name : c[2]};
            if (c[3] == "number") {
                f.kind = FormField::Kind::Number;
                // Pairs each cell with the bound it fills, so min and max go through the same
                // steps. An empty cell leaves its bound unset, which means open on that side.
                for (const auto& [cell, bound] : {std::pair{&c[4], &f.min}, std::pair{&c[5], &f.max}}) {
                    if (cell->empty())
                        continue;
                    *bound = readDecimal(*cell);
                    if (!*bound)
                        throw formError(name, line,
                                        {"'" + *cell + "' は数ではありません", "'" + *cell + "' is not a number"});
                }
                // Only checked when both bounds are given. Equal bounds pass and admit a single
                // value.
                if (f.min && f.max && *f.min > *f.max)
                    throw formError(name, line, {"min が max より大きいです", "min is above max"});
            } else if (c[3] == "choice") {
                f.kind = FormField::Kind::Choice;
                std::set<std::string> values;
                // "f:女性:Female;m:男性:Male" gives two choices with the values f and m. A semicolon
                // at the end adds an empty item, which has one part instead of three and is
                // refused. The labels may be empty but the value may not, because an empty answer
                // stands for no answer.
                for (const std::string& item : split(c[6], ';')) {
                    const auto parts = split(item, ':');
                    if (parts.size() != 3 || parts[0].empty() || !values.insert(parts[0]).second)
                        throw formError(
                            name, line,
                            {"選択肢 '" + item + "' は 値:日本語:English の形で、値は重ならないように書きます",
                             "the choice '" + item + "' is not value:日本語:English with a value of its own"});
                    f.choices.push_back({parts[0], {parts[1], parts[2]}});
                }
                // Counted after the loop, when each item has passed; an empty cell has already
                // failed there as a malformed item.
                if (f.choices.size() < 2)
                    throw formError(name, line, {"選択肢は 2 つ以上要ります", "a choice needs two choices or more"});
            } else if (c[3] == "text") {
                f.kind = FormField::Kind::Text;
            } else {
                throw formError(name, line,
                                {"種類 '" + c[3] + "' は number、choice、text のどれかです",
                                 "the kind '" + c[3] + "' is not number, choice or text"});
            }
            fields.push_back(std::move(f));
        }
    } catch (const CsvError& e) {
        // Faults of the CSV format itself get the file's name and line in the same wording as
        // faults of a row.
        throw formError(name, e.line(), e.message());
    }
    return fields;
}

// The form's names come first and the questions after follow, each in file order, so a row's
// answers have to be laid out the same way.
std::vector<std::string> ParticipantForm::columns() const
{
    std::vector<std::string> names;
    for (const auto* part : {&fields, &after})
        for (const FormField& f : *part)
            names.push_back(f.name);
    return names;
}

namespace {

// A question after the trials may not take a name the form has.
void checkAfterNames(const ParticipantForm& form, const std::string& afterName)
{
    // Repeats inside either file were refused when it was read, so only the names across the two
    // are compared.
    std::set<std::string> names;
    for (const FormField& f : form.fields)
        names.insert(f.name);
    for (std::size_t i = 0; i < form.after.size(); ++i)
        if (names.count(form.after[i].name))
            throw formError(afterName, int(i) + 2,
                            {"項目名 '" + form.after[i].name + "' は参加者票で使われています",
                             "the field name '" + form.after[i].name + "' is the participant form's"});
}

}  // namespace

ParticipantForm participantFormOf(const FormTexts& texts, const std::string& stem)
{
    // Parts whose text is absent keep their defaults. The stem only serves to name the files in
    // messages; nothing is opened here.
    ParticipantForm form;
    if (texts.fields) {
        std::istringstream in(*texts.fields);
        form.fields = readFormFields(in, stem + ".participant.csv");
    }
    if (texts.after) {
        std::istringstream in(*texts.after);
        form.after = readFormFields(in, stem + ".after.csv");
    }
    checkAfterNames(form, stem + ".after.csv");
    if (texts.consent)
        form.consent = trimmedText(*texts.consent);
    if (texts.debrief)
        form.debrief = trimmedText(*texts.debrief);
    return form;
}

ParticipantForm participantFormFor(const std::string& planPath)
{
    ParticipantForm form;
    // Without a plan there are no files to look beside, and the empty form asks nothing.
    if (planPath.empty())
        return form;
    const std::filesystem::path plan(planPath);
    // One stem keeps the folder, for opening files, and the other drops it, for messages:
    // "data/study.csv" gives "data/study" and "study".
    const auto stem = (plan.parent_path() / plan.stem()).string();
    const std::string name = plan.stem().string();
    // Passed to the filesystem queries so that they report through it instead of throwing their
    // own exceptions.
    std::error_code error;
    const auto fieldsOf = [&](const std::string& suffix, const Words& kind) {
        const std::string path = stem + suffix;
        if (!std::filesystem::exists(path, error))
            return std::vector<FormField>{};
        // A folder is let through here and caught below, where it is reported as something that
        // cannot be opened.
        if (const auto what = notAFile(path); what && what->english != "a folder")
            throw Error({kind.japanese + " " + name + suffix + " は" + what->japanese + "で、ファイルではありません",
                         kind.english + " " + name + suffix + " is " + what->english + ", not a file"});
        std::ifstream in(path, std::ios::binary);
        // Opening a folder for reading can succeed on some systems, so a good stream is not
        // enough. In that case errno says nothing useful and EISDIR is given as the reason.
        if (!in || std::filesystem::is_directory(path, error))
            throw Error({kind.japanese + " " + name + suffix + " を開けません",
                         "cannot open " + kind.english + " " + name + suffix},
                        std::strerror(in ? EISDIR : errno));
        return readFormFields(in, name + suffix);
    };
    // No file gives no value, which is different from an empty text: asks() looks at whether a
    // consent exists.
    const auto textOf = [&](const std::string& suffix, const Words& kind) -> std::optional<std::string> {
        if (!std::filesystem::exists(stem + suffix, error))
            return std::nullopt;
        return readShownText(stem + suffix, name + suffix, kind);
    };
    form.fields = fieldsOf(".participant.csv", {"参加者票のファイル", "the participant form"});
    form.after = fieldsOf(".after.csv", {"事後の質問のファイル", "the questions after"});
    // Needs both lists, so it follows the two reads; the texts have no names to compare.
    checkAfterNames(form, name + ".after.csv");
    form.consent = textOf(".consent.txt", {"同意文のファイル", "the consent text"});
    form.debrief = textOf(".debrief.txt", {"事後説明のファイル", "the debrief text"});
    return form;
}

}  // namespace yabane
