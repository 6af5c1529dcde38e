#include "export/save.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/interrupt_cleanup.h"
#include "export/leftovers.h"

namespace yabane {
namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a save to `path` lands in: for a symbolic link, the end of its chain of links, whether
// that exists or not (a plain create follows a dangling link and creates its target). Returns
// false, with errno, for a loop or a link that cannot be read.
bool resolveTarget(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) >= sizeof buffer) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(buffer, static_cast<std::size_t>(n));
        if (next.front() != '/' && target.find('/') != std::string::npos)
            next = folderOf(target) + "/" + next;
        target = next;
    }
    errno = ELOOP;
    return false;
}

// The process's umask, read once: our programs never change it.
mode_t creationMask()
{
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

mode_t plainCreateMode()
{
    return 0666 & ~creationMask();
}

// Devices and pipes are written in place, as a plain create would. A pipe is opened without
// waiting, so that one nobody reads is an error at once; then writes wait as usual.
void writeInPlace(const std::string& path, const std::string& target, FilePieces bytes, const WriteFunction& write)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO)
            throw FileCreateError(path, Words{"パイプを読むプロセスがありません", "no process is reading the pipe"});
        throw FileCreateError(path, errno);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = writeAll(fd, bytes, write);
    const int error = written ? 0 : errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        throw StreamWriteError(path, written ? errno : error);
}

bool anonymousFilesUsable()
{
    // Naming an anonymous file goes through its /proc/self/fd link; asked once a process.
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

// A plain create opens an existing file for writing, and is refused without the right to. The
// owner's write bit decides for the owner (no access list takes it away); anyone else is asked of
// the system.
bool mayWrite(const std::string& target, const struct stat& existing)
{
    if (existing.st_uid == ::geteuid() && (existing.st_mode & S_IWUSR))
        return true;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// Why a temporary cannot be made in a folder that answers "no such file": it is missing, or it
// takes no new file (/proc, say).
Words noSuchFolderCause(const std::string& folder, int error)
{
    const std::string system = std::strerror(error);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 && errno == ENOENT)
        return {"フォルダ " + folder + " がありません", "the folder " + folder + " does not exist"};
    if (S_ISDIR(info.st_mode))
        return {"フォルダ " + folder + " には新しいファイルを作れません。" + causeIn(system, Language::Japanese),
                "its folder " + folder + " takes no new file (" + system + ")"};
    return {causeIn(system, Language::Japanese), system};
}

}  // namespace

void syncFolder(const std::string& folder)
{
    // The renames are done and the files complete; a folder that cannot be synced only leaves the
    // renames' durability to the system, so this is best effort.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void installInterruptCleanup()
{
    interrupt_cleanup::install();
}

SaveGroup::~SaveGroup()
{
    discard();
}

void SaveGroup::release(Staged& file)
{
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
    if (!file.temporary.empty())
        ::unlink(file.temporary.c_str());
    interrupt_cleanup::remove(file.cleanupSlot);
    file.cleanupSlot = -1;
}

void SaveGroup::discard()
{
    for (auto& file : staged_)
        release(file);
    staged_.clear();
}

void SaveGroup::stage(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    stage(path, FilePieces(&bytes, 1), write);
}

void SaveGroup::stage(const std::string& path, FilePieces bytes, const WriteFunction& write)
{
    if (path.empty())
        throw FileCreateError(path, ENOENT);
    // Devices and pipes are opened by the name given: the kernel follows links such as
    // /dev/stdout -> /proc/self/fd/1 -> a pipe, whose ends are no path a link chain could name.
    // What the name leads to (stat), and whether the name itself is a link (lstat): a plain file
    // or a missing one costs these two and nothing more.
    struct stat existing {};
    bool exists = ::stat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        throw FileCreateError(path, errno);
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        writeInPlace(path, path, bytes, write);
        return;
    }
    Staged file{path, path, {}, {}, -1, -1};
    if (struct stat name{}; ::lstat(path.c_str(), &name) == 0 && S_ISLNK(name.st_mode)) {
        if (!resolveTarget(path, file.target))
            throw FileCreateError(path, errno);
        exists = ::stat(file.target.c_str(), &existing) == 0;
        if (!exists && errno != ENOENT)
            throw FileCreateError(path, errno);
    }
    if (exists && S_ISDIR(existing.st_mode))
        throw FileCreateError(path, EISDIR);
    if (exists && !mayWrite(file.target, existing))
        throw FileCreateError(path, errno);
    file.folder = folderOf(file.target);
    if (cleanedFolders_.insert(file.folder).second)
        removeLeftovers(file.folder);

    staged_.push_back(std::move(file));
    Staged& added = staged_.back();
    try {
        stageTemporary(added, exists, existing.st_mode & 07777);
    } catch (...) {
        release(added);
        staged_.pop_back();
        throw;
    }
    if (!writeAll(added.fd, bytes, write)) {
        const int error = errno;
        release(added);
        staged_.pop_back();
        throw StreamWriteError(path, error);
    }
}

void SaveGroup::stageTemporary(Staged& file, bool exists, mode_t existingMode)
{
    bool modeSet = false;
    if (temporaries_ == Temporaries::Anonymous && anonymousFilesUsable()) {
        // The mode given here has the umask taken off, as a plain create's has; a replaced file's
        // own mode, where the umask leaves it whole, needs no change after.
        const mode_t mode = exists ? existingMode : 0666;
        file.fd = ::open(file.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        modeSet = file.fd >= 0 && (!exists || (existingMode & creationMask()) == 0);
        if (file.fd < 0 && errno == ENOENT)
            throw FileCreateError(file.path, noSuchFolderCause(file.folder, errno));
        if (file.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw FileCreateError(file.path, errno);
    }
    if (file.fd < 0) {
        // Registered for the cleanup before it exists, so that no signal finds it unregistered; the
        // process id in its name makes it no other process's file.
        for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
            file.temporary = names_.next(file.folder);
            file.cleanupSlot = interrupt_cleanup::add(file.temporary);
            file.fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (file.fd >= 0)
                break;
            const int error = errno;
            interrupt_cleanup::remove(file.cleanupSlot);
            file.cleanupSlot = -1;
            if (error != EEXIST) {
                file.temporary.clear();
                if (error == ENOENT)
                    throw FileCreateError(file.path, noSuchFolderCause(file.folder, error));
                throw FileCreateError(file.path, error);
            }
        }
        if (file.fd < 0) {
            file.temporary.clear();
            throw FileCreateError(file.path, EEXIST);
        }
        if (!exists && ::fchmod(file.fd, plainCreateMode()) != 0)
            throw FileCreateError(file.path, errno);
    }
    if (exists && !modeSet && ::fchmod(file.fd, existingMode) != 0)
        throw FileCreateError(file.path, errno);
}

SaveGroup SaveGroup::sibling() const
{
    SaveGroup group(temporaries_);
    group.cleanedFolders_ = cleanedFolders_;
    return group;
}

void SaveGroup::adopt(SaveGroup&& other)
{
    cleanedFolders_.merge(other.cleanedFolders_);
    for (auto& file : other.staged_)
        staged_.push_back(std::move(file));
    other.staged_.clear();
}

// An anonymous file is linked in under a hidden name first: a link cannot replace a file, a
// rename can.
void SaveGroup::putInPlace(Staged& file)
{
    if (file.temporary.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = names_.next(file.folder);
            file.cleanupSlot = interrupt_cleanup::add(name);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                file.temporary = name;
                break;
            }
            const int error = errno;
            interrupt_cleanup::remove(file.cleanupSlot);
            file.cleanupSlot = -1;
            if (error != EEXIST)
                throw FileCreateError(file.path, error);
        }
        if (file.temporary.empty())
            throw FileCreateError(file.path, EEXIST);
    }
    if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
        throw FileCreateError(file.path, errno);
    file.temporary.clear();
    release(file);
}

void SaveGroup::commit()
{
    if (staged_.empty())
        return;
    // Start all write-backs first, so the disk works on them together while each is waited for.
    for (const auto& file : staged_)
        ::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (const auto& file : staged_)
        if (::fsync(file.fd) != 0)
            throw StreamWriteError(file.path, errno);

    std::vector<std::string> folders;
    while (!staged_.empty()) {
        putInPlace(staged_.front());
        if (std::find(folders.begin(), folders.end(), staged_.front().folder) == folders.end())
            folders.push_back(staged_.front().folder);
        staged_.erase(staged_.begin());
    }
    for (const auto& folder : folders)
        syncFolder(folder);
}

void saveFile(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    SaveGroup group;
    group.stage(path, bytes, write);
    group.commit();
}

}  // namespace yabane
