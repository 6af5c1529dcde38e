#pragma once

// Writing a file so that it is either complete or not there: the bytes go to a temporary file in
// the target's folder, are flushed to disk, and only then replace the target in one rename. On any
// failure an earlier file at the path is untouched and no temporary file is left behind.
// Replacing needs no confirmation. A new file gets the permissions a plain create would give it
// (0666 less the umask); a replaced file keeps its permissions. A path that is a symbolic link
// saves to the file it points to.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "stimulus/canvas.h"
#include "stimulus/error.h"
#include "stimulus/parameters.h"

namespace yabane {

// The file cannot be created: no such folder, no right, an empty path, a path that is a folder.
class FileCreateError : public Error {
public:
    explicit FileCreateError(std::string_view path);
};

// Writing failed after the file was created (a full disk).
class StreamWriteError : public Error {
public:
    StreamWriteError();
};

// Writes to an open descriptor as ::write does (count written, or -1 with errno). The default is
// ::write; tests hand in one that fails part way.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

void saveFile(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write = {});

// Several files saved together, as saveFile saves one: stage() writes each completely to its
// temporary file (or fails and leaves nothing of it); commit() flushes them all to disk at once and
// only then renames each into place. Whatever is staged and not committed is removed when the
// group goes away.
class SaveGroup {
public:
    SaveGroup() = default;
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    // Throws FileCreateError or StreamWriteError.
    void stage(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write = {});
    // Takes over what the other group has staged.
    void adopt(SaveGroup&& other);
    std::size_t size() const { return staged_.size(); }
    // Throws StreamWriteError when the flush fails (then nothing is replaced), FileCreateError when a
    // file cannot be put in place (the ones before it are).
    void commit();
    // Removes everything staged.
    void discard();

private:
    struct Staged {
        std::string path;       // as given, for messages
        std::string target;     // where it goes
        std::string temporary;  // beside the target
        std::string folder;
        int fd;
    };
    void dropLast();

    std::vector<Staged> staged_;
};

// The save button's routine: the test image as BMP to the save path, exactly as typed.
void saveTestStimulus(const StimulusParameters& parameters, const Canvas& test, const WriteFunction& write = {});

} // namespace yabane
