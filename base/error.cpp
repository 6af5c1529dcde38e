/*
 * Composes the messages and causes of the file errors in both languages. The constructors turn a
 * path and an errno value, or a cause given to them, into the texts that Error stores. A cause
 * stored without Japanese words is put into Japanese only when cause(Language) asks, through
 * causeIn(). The error numbers are passed in and errno itself is not read here, so a caller must
 * take it before another call changes it.
 */
#include "base/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace yabane {
namespace {

// "ファイル <path> を…ません" / "cannot … the file <path>".
Words fileMessage(std::string_view path, const char* japaneseEnd, const char* englishStart)
{
    // Japanese sets the path between two parts and English sets it last, so only the Japanese text
    // has an end to add.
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

std::string systemText(int error)
{
    // 0 stands for no known system error and gives an empty cause, not strerror's text for
    // success.
    return error ? std::strerror(error) : std::string();
}

std::string writeCause(std::string_view path, int error, Language language = Language::English)
{
    std::string cause(path);
    // The system's text goes through causeIn() before the path is joined to it, because causeIn()
    // matches only a whole system message. For a.csv and ENOSPC the English is "a.csv: No space
    // left on device"; with error 0 the path stands alone.
    if (error)
        cause += (cause.empty() ? "" : ": ") + causeIn(systemText(error), language);
    return cause;
}

}  // namespace

std::string echoed(std::string_view text)
{
    std::size_t characters = 0, end = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted. 80 characters pass
    // whole; the first byte of the 81st cuts the text just before itself, so no character is
    // split.
    for (; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && characters++ == kEchoedCharacters)
            return std::string(text.substr(0, end)) + "…";
    return std::string(text);
}

FileCreateError::FileCreateError(std::string_view path, int error) : Error(createMessage(path), systemText(error)) {}

FileCreateError::FileCreateError(std::string_view path, std::string cause)
    : Error(createMessage(path), std::move(cause))
{}

FileCreateError::FileCreateError(std::string_view path, Words cause) : Error(createMessage(path), std::move(cause)) {}

FileReadError::FileReadError(std::string_view path, int error) : Error(readMessage(path), systemText(error)) {}

FileReadError::FileReadError(std::string_view path, std::string cause) : Error(readMessage(path), std::move(cause)) {}

FileReadError::FileReadError(std::string_view path, Words cause) : Error(readMessage(path), std::move(cause)) {}

StreamWriteError::StreamWriteError(std::string_view path, int error)
    : Error({"ストリームへの書き込みエラー", "write error on a stream"}, writeCause(path, error))
{}

StreamWriteError::StreamWriteError(std::string_view path, int error, const Words& more)
    : Error({"ストリームへの書き込みエラー", "write error on a stream"},
            Words{writeCause(path, error, Language::Japanese) + "。" + more.japanese,
                  writeCause(path, error, Language::English) + "; " + more.english})
{}

Words notTakenBack(int cutError)
{
    const std::string system = systemText(cutError);
    return {"書き出た分を取り消せませんでした。" + causeIn(system, Language::Japanese),
            "what got out could not be taken back (" + system + ")"};
}

std::string Error::cause(Language language) const
{
    return language == Language::Japanese && !causeJapanese_.empty() ? causeJapanese_ : causeIn(cause_, language);
}

std::string causeIn(const std::string& cause, Language language)
{
    if (language != Language::Japanese)
        return cause;
    static const struct {
        int code;
        const char* japanese;
    } kCauses[] = {
        {ENOENT, "そのようなファイルやフォルダはありません"},
        {EACCES, "アクセスが許可されていません"},
        {EPERM, "操作が許可されていません"},
        {ENOSPC, "ディスクに空きがありません"},
        {EDQUOT, "ディスクの割り当てを超えました"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {EISDIR, "フォルダです"},
        {ENOTDIR, "フォルダではありません"},
        {EEXIST, "すでにあります"},
        {EFBIG, "ファイルが大きすぎます"},
        {EIO, "入出力のエラーです"},
        {ENAMETOOLONG, "名前が長すぎます"},
        {EBUSY, "使用中です"},
        {EMFILE, "開いているファイルが多すぎます"},
    };
    for (const auto& c : kCauses) {
        // The comparison is with strerror() as it speaks now, so a text made under another locale
        // may not be found. In an English locale, "No such file or directory" comes back as the
        // Japanese words with the English after them.
        const std::string system = std::strerror(c.code);
        // A system that speaks the user's language already (a Japanese locale) is left as it is.
        if (cause == system)
            return std::all_of(system.begin(), system.end(), [](char ch) { return (ch & 0x80) == 0; })
                       ? std::string(c.japanese) + "（" + system + "）"
                       : system;
    }
    return cause;
}

}  // namespace yabane
