// A command-line parser's failure in our words, in both languages.

#include <gtest/gtest.h>

#include "base/usage_words.h"

namespace {

using yabane::usage::parserFailure;

// Unknown names win over the parser's text, and the first one is reported: q and bogus give '-q'.
// The names come without dashes, so one letter gets one dash and a longer name two. With no
// unknown names the text itself is matched, closing quote and full stop included; the last row
// lacks both and comes back unchanged in both languages.
TEST(UsageWords, AParsersFailureInOurWords)
{
    const struct {
        std::vector<std::string> unknown;
        const char* parser;
        const char* japanese;
        const char* english;
    } rows[] = {
        {{"bogus"}, "Unknown option 'bogus'.", "知らないオプション '--bogus' です", "unknown option '--bogus'"},
        {{"q", "bogus"}, "Unknown options: q, bogus.", "知らないオプション '-q' です", "unknown option '-q'"},
        {{}, "Missing value after '--out'.", "オプション '--out' には値が要ります", "option '--out' needs a value"},
        {{},
         "Unexpected value after '--present'.",
         "オプション '--present' は値を取りません",
         "option '--present' takes no value"},
        // A text of no known kind is kept as the parser gave it.
        {{}, "Something else.", "Something else.", "Something else."},
        {{}, "Missing value after '--out", "Missing value after '--out", "Missing value after '--out"},
    };
    for (const auto& row : rows) {
        const yabane::Words w = parserFailure(row.unknown, row.parser);
        EXPECT_EQ(w.japanese, row.japanese) << row.parser;
        EXPECT_EQ(w.english, row.english) << row.parser;
    }
}

// The words are searched without a full parse, so a language is found even beside an unknown
// option. Both spellings count and the later one wins: "--lang en --lang=ja" gives Japanese. A
// value that is no known language, or is missing, gives nothing.
TEST(UsageWords, TheLanguageAskedIsTheLastValidLang)
{
    using yabane::Language;
    using yabane::usage::languageAsked;
    const struct {
        std::vector<std::string> arguments;
        std::optional<Language> asked;
    } rows[] = {
        {{"p"}, std::nullopt},
        {{"p", "--bogus", "--lang", "en"}, Language::English},
        {{"p", "--lang=en"}, Language::English},
        {{"p", "--lang", "en", "--lang=ja"}, Language::Japanese},
        {{"p", "--lang", "fr"}, std::nullopt},
        {{"p", "--lang"}, std::nullopt},
        {{"--lang", "en"}, std::nullopt},  // the program's name is not an option
    };
    for (const auto& row : rows)
        EXPECT_EQ(languageAsked(row.arguments), row.asked) << row.arguments.size();
}

TEST(UsageWords, TheLineEndsPointingToHelpInItsLanguage)
{
    // The Japanese line takes full-width brackets with no space before them, the English one a
    // space and ASCII brackets.
    EXPECT_EQ(yabane::usage::line("yabane", "x", yabane::Language::Japanese), "yabane: x（--help を参照）");
    EXPECT_EQ(yabane::usage::line("yabane", "x", yabane::Language::English), "yabane: x (see --help)");
}

}  // namespace
