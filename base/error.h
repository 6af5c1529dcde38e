#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/language.h"

namespace yabane {

// The failures the user is shown are these; the message is the system's own, in UTF-8, in both
// languages (what() is the Japanese one), shown as it stands (the window adds nothing but the
// closing full stop of its message box). cause() says why, where the system knows more (the
// operating system's text for a failed file operation, naming the file where the message does
// not); it is empty otherwise. A cause of our own words is given in both languages; the system's
// text is one, said in Japanese through causeIn below. The window shows it as the box's details,
// the command line after the message.
class Error : public std::runtime_error {
public:
    explicit Error(Words message, std::string cause = {})
        : std::runtime_error(message.japanese), english_(std::move(message.english)), cause_(std::move(cause))
    {}
    Error(Words message, Words cause)
        : std::runtime_error(message.japanese), english_(std::move(message.english)),
          cause_(std::move(cause.english)), causeJapanese_(std::move(cause.japanese))
    {}
    std::string message(Language language) const { return language == Language::Japanese ? what() : english_; }
    // In English, or as the system gave it.
    const std::string& cause() const { return cause_; }
    // In the language: our own words as given, the system's through causeIn.
    std::string cause(Language language) const;

private:
    std::string english_;
    std::string cause_;
    std::string causeJapanese_;  // empty: the cause is the system's text
};

// The file cannot be created or opened: no such folder, no right, an empty path, a path that is a
// folder. The cause is the system's text for the error (errno), or the one given.
class FileCreateError : public Error {
public:
    explicit FileCreateError(std::string_view path, int error = 0);
    FileCreateError(std::string_view path, std::string cause);
    FileCreateError(std::string_view path, Words cause);
};

// A file that is only read cannot be opened or read: missing, no right, a folder. The cause is the
// system's text for the error (errno), or the one given.
class FileReadError : public Error {
public:
    explicit FileReadError(std::string_view path, int error = 0);
    FileReadError(std::string_view path, std::string cause);
    FileReadError(std::string_view path, Words cause);
};

// Writing failed after the file was created (a full disk). The cause names the file and the error.
class StreamWriteError : public Error {
public:
    explicit StreamWriteError(std::string_view path = {}, int error = 0);
    // With what else went wrong on the way ("…; what got out could not be taken back: …").
    StreamWriteError(std::string_view path, int error, const Words& more);
};

// What a failed write says when what got out of it could not be cut off again (cutError: why not):
// "what got out could not be taken back (No space left on device)".
Words notTakenBack(int cutError);

// A text the user gave, as a message echoes it: whole up to kEchoedCharacters characters (UTF-8),
// otherwise its first ones followed by "…", so that no message grows with its input.
inline constexpr std::size_t kEchoedCharacters = 80;
std::string echoed(std::string_view text);

// A cause as the system words it ("No such file or directory"), in the language: in Japanese
// the system's words of the common file errors are given in Japanese, the system's own after them
// in parentheses for a search; anything else as it is.
std::string causeIn(const std::string& cause, Language language);

// The message in the language and, when there is one, its cause on one line: "message: cause". An
// exception not of ours (a library's) is said as an internal fault, its own text as the cause.
inline std::string messageWithCause(const std::exception& e, Language language = Language::Japanese)
{
    const auto* error = dynamic_cast<const Error*>(&e);
    if (!error)
        return Words{"内部の誤りで処理を続けられません（報告してください）", "an internal fault stopped the work (please report it)"}
                   .in(language) +
               ": " + e.what();
    std::string text = error->message(language);
    if (!error->cause().empty())
        text += ": " + error->cause(language);
    return text;
}

}  // namespace yabane
