#pragma once

// Writing files so that each is either complete or not there.
//
// The steps of a save (one file, or a group saved together):
//   1. stage: the bytes go to a temporary file in the target's folder. Where the file system offers
//      anonymous files (O_TMPFILE) the temporary has no name at all, so a process killed at any
//      moment leaves nothing behind; elsewhere it is a hidden ".yabane-<pid>-XXXXXX" beside the
//      target, removed on failure, on discard, and (once installInterruptCleanup() has run) on
//      SIGINT, SIGTERM and SIGHUP. The temporary's name never depends on the target's, so any
//      legal name can be saved. What a process killed outright left (kill -9 between naming and
//      renaming) is removed by the next save into that folder, once the process is gone.
//   2. commit: write-back of every staged file is started, then each is flushed with fsync; an
//      error on any fails the group before anything is replaced. Only our own files are flushed,
//      never a whole file system.
//   3. each file is put in place with one rename over the target (an anonymous file is first
//      given a hidden name), then each folder is flushed once.
//
// What a plain create would refuse is refused: a file without write permission, a folder, a path
// in a missing folder. A symbolic link saves to the file it points to, and a dangling one creates
// that file. Devices and pipes are written in place; a pipe without a reader is an error, not a
// wait. A new file gets the permissions a plain create would give it (0666 less the umask); a
// replaced file keeps its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "base/error.h"
#include "base/write_all.h"
#include "export/leftovers.h"

namespace yabane {

void saveFile(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write = {});

// Removes the named temporaries of every save in progress when the process receives SIGINT,
// SIGTERM or SIGHUP, then ends it by that signal as it would have ended. Programs call it once at
// start.
void installInterruptCleanup();

// Flushes a folder's entries (renames into it) to disk; best effort: a folder that cannot be
// synced leaves their durability to the system.
void syncFolder(const std::string& folder);

// Several files saved together, as saveFile saves one. Whatever is staged and not committed is
// removed when the group goes away.
class SaveGroup {
public:
    // Named is what a save falls back to where the file system has no anonymous files; tests
    // choose it to exercise that path.
    enum class Temporaries { Anonymous, Named };

    explicit SaveGroup(Temporaries temporaries = Temporaries::Anonymous) : temporaries_(temporaries) {}
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup(SaveGroup&&) = default;  // the other is left empty
    SaveGroup& operator=(const SaveGroup&) = delete;

    // Writes one file completely to its temporary (or fails and leaves nothing of it). Throws
    // FileCreateError or StreamWriteError.
    void stage(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write = {});
    void stage(const std::string& path, FilePieces pieces, const WriteFunction& write = {});
    // An empty group that knows the folders this one has cleaned of left-overs, so that a batch of
    // groups (a row each) looks at each folder once.
    SaveGroup sibling() const;
    // Takes over what the other group has staged, and the folders it has cleaned.
    void adopt(SaveGroup&& other);
    std::size_t size() const { return staged_.size(); }
    // Throws StreamWriteError when a flush fails (then nothing is replaced), FileCreateError when a
    // file cannot be put in place (the ones before it are).
    void commit();
    // Removes everything staged.
    void discard();

private:
    struct Staged {
        std::string path;    // as given, for messages
        std::string target;  // where it goes
        std::string folder;
        std::string temporary;  // its name; empty while anonymous
        int fd = -1;
        int cleanupSlot = -1;  // in the interrupt cleanup's table, while named
    };
    void stageTemporary(Staged& file, bool exists, mode_t existingMode);
    void putInPlace(Staged& file);
    static void release(Staged& file);

    Temporaries temporaries_;
    std::vector<Staged> staged_;
    std::set<std::string> cleanedFolders_;  // of left-overs, once a group
    HiddenNames names_;
};

}  // namespace yabane
