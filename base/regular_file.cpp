/*
 * Tells what a path names from its mode bits, without opening it.
 */
#include "base/regular_file.h"

#include <sys/stat.h>

namespace yabane {

// A regular file's mode would also reach the last words, so callers rule it out first, as notAFile
// does.
Words fileKindOf(mode_t mode)
{
    return S_ISDIR(mode)    ? Words{"フォルダー", "a folder"}
           : S_ISFIFO(mode) ? Words{"名前付きパイプ（FIFO）", "a named pipe (FIFO)"}
           : S_ISCHR(mode)  ? Words{"キャラクターデバイス", "a character device"}
           : S_ISBLK(mode)  ? Words{"ブロックデバイス", "a block device"}
           : S_ISSOCK(mode) ? Words{"ソケット", "a socket"}
                            : Words{"普通のファイルではないもの", "not a regular file"};
}

std::optional<Words> notAFile(const std::string& path)
{
    struct stat st{};
    // A failed stat() gives none too, so none does not prove that the file exists.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    return fileKindOf(st.st_mode);
}

}  // namespace yabane
