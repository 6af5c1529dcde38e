#pragma once

// The two languages of the interface, the messages, the reports and the methods text. Japanese is
// the default; English is chosen with --lang en.

#include <string>

namespace yabane {

enum class Language { Japanese, English };

// A text of the system in both languages.
struct Words {
    std::string japanese;
    std::string english;
    const std::string& in(Language language) const { return language == Language::Japanese ? japanese : english; }
};

// Both languages' texts joined.
inline Words operator+(Words a, const Words& b)
{
    a.japanese += b.japanese;
    a.english += b.english;
    return a;
}

}  // namespace yabane
