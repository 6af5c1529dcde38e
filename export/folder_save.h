#pragma once

// A folder of files saved whole, so that it is one run's or the other's and never a mix.
//
// The files are saved (as a SaveGroup saves them: each complete and flushed) into a hidden folder
// beside the target (".yabane-<pid>-xxxxxx", export/leftovers.h), which is then swapped with the
// target in one renameat2(RENAME_EXCHANGE), or renamed into place where there was none; the
// earlier folder, now under the hidden name, is removed, and the parent folder flushed. A process
// killed at any moment leaves the target as one run left it (and a hidden folder that the next
// save beside it removes). Where the file system cannot exchange, the earlier folder is first
// renamed away: never mixed, though for that moment not there.
//
// Only a folder every entry of which the caller owns is replaced (its earlier files, our hidden
// temporaries), so that no one's other files go with it; a new folder gets a plain mkdir's
// permissions, a replaced one keeps its own. A save that fails leaves the target as it was and
// makes no folder.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yabane {

struct FolderFile {
    std::string name;  // within the folder, no slash
    std::span<const std::uint8_t> bytes;
};

// Throws FileCreateError naming the target: its parent folder missing, a file that is not a
// folder in its place, an entry of the folder not owned (the cause names it), or what the system
// refused; StreamWriteError when a file cannot be written.
void saveFolder(const std::string& target, const std::vector<FolderFile>& files,
                const std::function<bool(std::string_view name)>& owned);

}  // namespace yabane
