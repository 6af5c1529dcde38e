/*
 * Maps option names to the parts of a Request and holds the table of options that --help prints.
 * isOption searches that same table, while apply sorts a name into a text field, a numbered choice
 * or an output path. Text is stored as given; the choices are checked at once and throw
 * UsageError. A name has to be known to both stimulusOptions and apply to work from the command
 * line.
 */
#include "tools/request.h"

#include <span>

#include "stimulus/vocabulary.h"

namespace yabane::render {
namespace {

constexpr ChoiceWords kYesNo[] = {{"no", "", "", ""}, {"yes", "", "", ""}};

// Resolves value against names through nameOrNumber and returns the index. On no match it lists
// what is allowed in both languages; for kYesNo the English list reads "0 or no, 1 or yes".
int choice(std::string_view option, const std::string& value, std::span<const ChoiceWords> names)
{
    if (const auto index = nameOrNumber(value, names))
        return *index;
    std::string allowed, allowedJ;
    for (std::size_t i = 0; i < names.size(); ++i) {
        allowed += (i ? ", " : "") + std::to_string(i) + " or " + std::string(names[i].name);
        allowedJ += (i ? "、" : "") + std::to_string(i) + " か " + std::string(names[i].name);
    }
    throw UsageError(
        {"--" + std::string(option) + " の値 '" + echoed(value) + "' が正しくありません: " + allowedJ + " を使います",
         "bad --" + std::string(option) + " '" + echoed(value) + "': use " + allowed});
}

// "0 inward, 1 outward, ...": the choices by number and name.
std::string choices(std::span<const ChoiceWords> table)
{
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        text += i ? ", " : "";
        text += std::to_string(i);
        text += ' ';
        text += table[i].name;
    }
    return text;
}

}  // namespace

const std::vector<OptionInfo>& stimulusOptions()
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid.
    static const std::vector<OptionInfo> options = [] {
        std::vector<OptionInfo> o;
        for (const auto& f : kFieldTable) {
            // Leading blanks are cut so that the unit sits flush inside the Japanese brackets;
            // with no unit the brackets are dropped too.
            std::string unit(f.unit);
            while (!unit.empty() && unit.front() == ' ')
                unit.erase(0, 1);
            o.push_back({f.name, "TEXT", std::string(f.defaultText), std::string(f.help),
                         std::string(f.japanese) + (unit.empty() ? "" : "（" + unit + "）")});
        }
        o.push_back({"figure-kind", "KIND", std::string(kFigureKindTable[fkInward].name), choices(kFigureKindTable),
                     "図形の種類: " + choices(kFigureKindTable)});
        o.push_back({"comparison-start", "START", "smaller", "0 smaller (-30), 1 larger (+30)",
                     "比較刺激の始まり: 0 smaller（-30）、1 larger（+30）"});
        o.push_back({"comparison-length", "TEXT", "(preset)", "set the comparison's length after the draw",
                     "描画のあと比較刺激の長さをこれにする"});
        o.push_back({"comparison-height", "TEXT", "(preset)", "set the comparison's height after the draw",
                     "描画のあと比較刺激の高さをこれにする"});
        o.push_back({"test", "FILE", "", "write the test stimulus", "テスト刺激を書き出す"});
        o.push_back({"comparison", "FILE", "", "write the comparison stimulus", "比較刺激を書き出す"});
        o.push_back({"describe", "FILE", "", "write the geometry as JSON ('-': standard output)",
                     "形を JSON で書き出す（'-': 標準出力）"});
        o.push_back({"png", "", "", "write PNG instead of BMP", "BMP の代わりに PNG を書く"});
        return o;
    }();
    return options;
}

bool isOption(std::string_view name)
{
    for (const auto& o : stimulusOptions())
        if (o.name == name)
            return true;
    return false;
}

bool takesValue(std::string_view name)
{
    // True for unknown names as well, so ask isOption first.
    return name != "png";
}

// A bare --png arrives with an empty value and counts as yes; "--png=no" turns it off again.
void apply(Request& request, std::string_view name, const std::string& value)
{
    // The text goes in unparsed, so a malformed number is not noticed here.
    if (const auto field = fieldNamed(name)) {
        request.fields[static_cast<std::size_t>(*field)] = value;
        return;
    }
    // choice throws before the assignment, so a refused value leaves the request as it was.
    if (name == "figure-kind")
        request.figureKind = choice(name, value, kFigureKindTable);
    else if (name == "comparison-start")
        request.comparisonStart = choice(name, value, kComparisonStartTable);
    else if (name == "comparison-length")
        request.comparisonLength = value;
    else if (name == "comparison-height")
        request.comparisonHeight = value;
    else if (name == "test")
        request.testPath = value;
    else if (name == "comparison")
        request.comparisonPath = value;
    else if (name == "describe")
        request.describePath = value;
    else if (name == "png")
        request.png = choice(name, value.empty() ? "yes" : value, kYesNo) == 1;
    else
        throw UsageError({"知らないオプション '" + echoed(name) + "' です", "unknown option '" + echoed(name) + "'"});
}

}  // namespace yabane::render
