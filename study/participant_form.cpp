#include "study/participant_form.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "results/csv.h"
#include "results/decimal.h"
#include "study/text_file.h"

namespace yabane {

namespace {

const std::vector<std::string> kHeader = {"name", "label-ja", "label-en", "kind", "min", "max", "choices"};

Error formError(const std::string& file, int line, const Words& what)
{
    return Error({file + " " + std::to_string(line) + " 行目: " + what.japanese,
                  file + " line " + std::to_string(line) + ": " + what.english});
}

bool goodName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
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
        std::set<std::string> names;
        while (reader.next(record)) {
            const auto& c = record.cells;
            const int line = record.line;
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
            if (!names.insert(f.name).second || f.name == "participant" || f.name == "session" ||
                f.name == "recorded-at" || f.name == "consent")
                throw formError(
                    name, line,
                    {"項目名 '" + f.name + "' はすでに使われています", "the field name '" + f.name + "' is taken"});
            f.label = {c[1].empty() ? f.name : c[1], c[2].empty() ? f.name : c[2]};
            if (c[3] == "number") {
                f.kind = FormField::Kind::Number;
                for (const auto& [cell, bound] : {std::pair{&c[4], &f.min}, std::pair{&c[5], &f.max}}) {
                    if (cell->empty())
                        continue;
                    *bound = readDecimal(*cell);
                    if (!*bound)
                        throw formError(name, line,
                                        {"'" + *cell + "' は数ではありません", "'" + *cell + "' is not a number"});
                }
                if (f.min && f.max && *f.min > *f.max)
                    throw formError(name, line, {"min が max より大きいです", "min is above max"});
            } else if (c[3] == "choice") {
                f.kind = FormField::Kind::Choice;
                std::set<std::string> values;
                for (const std::string& item : split(c[6], ';')) {
                    const auto parts = split(item, ':');
                    if (parts.size() != 3 || parts[0].empty() || !values.insert(parts[0]).second)
                        throw formError(
                            name, line,
                            {"選択肢 '" + item + "' は 値:日本語:English の形で、値は重ならないように書きます",
                             "the choice '" + item + "' is not value:日本語:English with a value of its own"});
                    f.choices.push_back({parts[0], {parts[1], parts[2]}});
                }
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
        throw formError(name, e.line(), e.message());
    }
    return fields;
}

ParticipantForm participantFormFor(const std::string& planPath)
{
    ParticipantForm form;
    if (planPath.empty())
        return form;
    const std::filesystem::path plan(planPath);
    const auto stem = plan.parent_path() / plan.stem();
    const std::string fields = stem.string() + ".participant.csv", consent = stem.string() + ".consent.txt";
    const std::string fieldsName = plan.stem().string() + ".participant.csv",
                      consentName = plan.stem().string() + ".consent.txt";
    std::error_code error;
    if (std::filesystem::exists(fields, error)) {
        std::ifstream in(fields, std::ios::binary);
        if (!in || std::filesystem::is_directory(fields, error))
            throw Error({"参加者票のファイル " + fieldsName + " を開けません",
                         "cannot open the participant form " + fieldsName},
                        std::strerror(in ? EISDIR : errno));
        form.fields = readFormFields(in, fieldsName);
    }
    if (std::filesystem::exists(consent, error))
        form.consent = readShownText(consent, consentName, {"同意文のファイル", "the consent text"});
    return form;
}

}  // namespace yabane
