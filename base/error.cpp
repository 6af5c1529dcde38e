/*
 * Builds the two-language messages and the causes for the file errors. The helpers compose both
 * texts first, because the Error base takes them complete at construction.
 */
#include "base/error.h"

#include <cstring>

namespace yabane {
namespace {

// "ファイル <path> を…ません" / "cannot … the file <path>".
Words fileMessage(std::string_view path, const char* japaneseEnd, const char* englishStart)
{
    Words message{"ファイル ", englishStart};
    message.japanese += path;
    message.japanese += japaneseEnd;
    message.english += path;
    return message;
}

Words createMessage(std::string_view path)
{
    return fileMessage(path, " を作成できません", "cannot create the file ");
}

Words readMessage(std::string_view path)
{
    return fileMessage(path, " を読めません", "cannot read the file ");
}

// Zero means that no system error is known and gives an empty cause, not strerror's text for
// success.
std::string systemText(int error)
{
    return error ? std::strerror(error) : std::string();
}

// Path a.csv with ENOSPC gives "a.csv: No space left on device"; without a path the system's text
// stands alone, and without an error the path does.
std::string writeCause(std::string_view path, int error)
{
    std::string cause(path);
    if (error)
        cause += (cause.empty() ? "" : ": ") + systemText(error);
    return cause;
}

}  // namespace

std::string echoed(std::string_view text)
{
    // Continuation bytes (10xxxxxx) are not counted, so the cut falls before a whole character.
    // Exactly 80 characters run out the loop and return whole; the 81st finds the count at 80 and
    // cuts before itself.
    std::size_t characters = 0, end = 0;
    for (; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && characters++ == kEchoedCharacters)
            return std::string(text.substr(0, end)) + "…";
    return std::string(text);
}

FileCreateError::FileCreateError(std::string_view path, int error) : Error(createMessage(path), systemText(error)) {}

FileCreateError::FileCreateError(std::string_view path, std::string cause)
    : Error(createMessage(path), std::move(cause))
{}

FileReadError::FileReadError(std::string_view path, int error) : Error(readMessage(path), systemText(error)) {}

FileReadError::FileReadError(std::string_view path, std::string cause) : Error(readMessage(path), std::move(cause)) {}

StreamWriteError::StreamWriteError(std::string_view path, int error)
    : Error({"ストリームへの書き込みエラー", "write error on a stream"}, writeCause(path, error))
{}

StreamWriteError::StreamWriteError(std::string_view path, int error, std::string_view more)
    : Error({"ストリームへの書き込みエラー", "write error on a stream"},
            writeCause(path, error) + "; " + std::string(more))
{}

}  // namespace yabane
