/*
 * Reads a small text whole, refusing in turn what is not a file, what cannot be opened and what is
 * too large, then trims it.
 */
#include "study/text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/regular_file.h"
#include "base/bounded_read.h"
#include "base/error.h"

namespace yabane {

std::string readShownText(const std::string& path, const std::string& shown, const Words& kind)
{
    // A folder is let through here so that it gets the "cannot open" message below, with the
    // system's own words for EISDIR.
    if (const auto what = notAFile(path); what && what->english != "a folder")
        throw Error({kind.japanese + " " + shown + " は" + what->japanese + "で、ファイルではありません",
                     kind.english + " " + shown + " is " + what->english + ", not a file"});
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    // Opening a folder can succeed as a stream, so it is tested apart; errno is used only when the
    // open itself failed.
    if (!in || std::filesystem::is_directory(path, error))
        throw Error({kind.japanese + " " + shown + " を開けません", "cannot open " + kind.english + " " + shown},
                    std::strerror(in ? EISDIR : errno));
    const auto text = readAtMost(in, std::size_t{1} << 20);
    if (!text)
        throw Error({kind.japanese + " " + shown + " は大きすぎます（1 MiB まで）",
                     kind.english + " " + shown + " is too large (at most 1 MiB)"});
    return trimmedText(*text);
}

std::string trimmedText(const std::string& text)
{
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    // A character other than space exists here, so the last one is found too: " a b\n" has first 1
    // and last 3, giving 3 characters, "a b".
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace yabane
