/*
 * Reads a small text in stages, refusing a path that is no file, one that cannot be opened, more
 * than 1 MiB and invalid UTF-8, in that order, before it trims what is left.
 */
#include "study/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/regular_file.h"
#include "base/bounded_read.h"
#include "base/error.h"
#include "base/unsafe_text.h"

namespace yabane {

std::string readShownText(const std::string& path, const std::string& shown, const Words& kind)
{
    // A folder is let through here and reported below as a file that cannot be opened.
    if (const auto what = notAFile(path); what && what->english != "a folder")
        throw Error({kind.japanese + " " + shown + " は" + what->japanese + "で、ファイルではありません",
                     kind.english + " " + shown + " is " + what->english + ", not a file"});
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    // A stream may open on a folder without failing, which leaves errno without a meaning, so
    // EISDIR is given for that case.
    if (!in || std::filesystem::is_directory(path, error))
        throw Error({kind.japanese + " " + shown + " を開けません", "cannot open " + kind.english + " " + shown},
                    std::strerror(in ? EISDIR : errno));
    const auto text = readAtMost(in, std::size_t{1} << 20);
    if (!text)
        throw Error({kind.japanese + " " + shown + " は大きすぎます（1 MiB まで）",
                     kind.english + " " + shown + " is too large (at most 1 MiB)"});
    // Shown as it stands, a text in another encoding would be garbled before the participant.
    if (const auto at = firstNotUtf8(*text)) {
        const std::string line = std::to_string(1 + std::count(text->begin(), text->begin() + std::ptrdiff_t(*at), '\n'));
        throw Error({kind.japanese + " " + shown + " は UTF-8 ではありません（" + line +
                         " 行目）。メモ帳なら「名前を付けて保存」で文字コードに UTF-8 を選んで保存し直します（iconv -f SHIFT_JIS -t UTF-8 でも変換できます）",
                     kind.english + " " + shown + " is not UTF-8 (line " + line +
                         "): save it again as UTF-8 (in Notepad, Save As with the encoding UTF-8; or iconv -f SHIFT_JIS -t UTF-8)"});
    }
    return trimmedText(*text);
}

std::string trimmedText(const std::string& text)
{
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    // Without this, blank text would pass npos to substr as its start, which throws.
    if (first == std::string::npos)
        return {};
    // For " ab\n" first is 1 and the last kept character is at 2, so two characters are taken.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace yabane
