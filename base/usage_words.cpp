/*
 * Builds each command-line mistake as a pair of wordings, Japanese first, then English.
 * parserFailure sorts a parser's failure into the same wordings the other functions give, and line
 * adds the program's name and the --help hint to a message already in one language. languageAsked
 * scans the raw arguments on its own, and no state is kept between calls.
 */
#include "base/usage_words.h"

#include <algorithm>

#include "base/error.h"

namespace yabane::usage {
namespace {

std::string quoted(std::string_view text)
{
    return "'" + echoed(text) + "'";
}

// An option as typed, its dashes outside the cut: "'--" + the echoed name + "'".
std::string quotedOption(std::string_view name)
{
    // A name of dashes only, or an empty one, finds npos; min turns that into the name's size, so
    // the second substr gives an empty text instead of throwing.
    const auto dashes = std::min(name.find_first_not_of('-'), name.size());
    return "'" + std::string(name.substr(0, dashes)) + echoed(name.substr(dashes)) + "'";
}

// The name between the first pair of quotes of text, when text begins with lead.
bool nameAfter(std::string_view text, std::string_view lead, std::string& name)
{
    if (text.substr(0, lead.size()) != lead)
        return false;
    // Each lead ends with the opening quote, so the search starts just past it.
    const auto end = text.find('\'', lead.size());
    if (end == std::string_view::npos)
        return false;
    name = text.substr(lead.size(), end - lead.size());
    return true;
}

}  // namespace

Words unknownOption(std::string_view name)
{
    return {"知らないオプション " + quotedOption(name) + " です", "unknown option " + quotedOption(name)};
}

Words missingValue(std::string_view name)
{
    return {"オプション " + quotedOption(name) + " には値が要ります",
            "option " + quotedOption(name) + " needs a value"};
}

Words unexpectedValue(std::string_view name)
{
    return {"オプション " + quotedOption(name) + " は値を取りません",
            "option " + quotedOption(name) + " takes no value"};
}

Words unexpectedArgument(std::string_view argument)
{
    return {"余分な引数 " + quoted(argument) + " があります", "unexpected argument " + quoted(argument)};
}

Words parserFailure(const std::vector<std::string>& unknownNames, std::string_view parserText)
{
    // Unknown names win over the parser's text, and only the first is told.
    if (!unknownNames.empty()) {
        const std::string& name = unknownNames.front();
        // One byte means a short option: "x" becomes "-x", "test" becomes "--test".
        return unknownOption((name.size() == 1 ? "-" : "--") + name);
    }
    std::string name;
    if (nameAfter(parserText, "Missing value after '", name))
        return missingValue(name);
    if (nameAfter(parserText, "Unexpected value after '", name))
        return unexpectedValue(name);
    return {std::string(parserText), std::string(parserText)};
}

std::optional<Language> languageAsked(const std::vector<std::string>& arguments)
{
    std::optional<Language> asked;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view value;
        if (arguments[i].rfind("--lang=", 0) == 0)
            value = std::string_view(arguments[i]).substr(7);
        else if (arguments[i] == "--lang" && i + 1 < arguments.size())
            value = arguments[i + 1];
        // Other values leave the earlier choice standing: "--lang=en --lang=fr" stays English.
        if (value == "ja" || value == "en")
            asked = value == "en" ? Language::English : Language::Japanese;
    }
    return asked;
}

std::string line(std::string_view program, std::string_view message, Language language)
{
    std::string text(program);
    text += ": ";
    text += message;
    text += language == Language::Japanese ? "（--help を参照）" : " (see --help)";
    return text;
}

}  // namespace yabane::usage
