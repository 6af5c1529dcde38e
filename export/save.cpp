#include "save.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bmp.h"

namespace yabane {
namespace {

std::string createMessage(std::string_view path)
{
    std::string message = "ファイル ";
    message += path;
    message += " を作成できません";
    return message;
}

// The file a save to `path` lands in: the link's target for a symbolic link.
std::string resolveTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t plainCreateMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                                : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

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

bool syncFileSystemOf(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

// Devices and pipes are written in place, as a plain create would.
void writeInPlace(const std::string& path, const std::string& target, std::span<const std::uint8_t> bytes,
                  const WriteFunction& write)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw FileCreateError(path);
    const bool written = writeAll(fd, bytes, write);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        throw StreamWriteError();
}

} // namespace

FileCreateError::FileCreateError(std::string_view path) : Error(createMessage(path)) {}

StreamWriteError::StreamWriteError() : Error("ストリームへの書き込みエラー") {}

SaveGroup::~SaveGroup()
{
    discard();
}

void SaveGroup::discard()
{
    for (auto& file : staged_) {
        if (file.fd >= 0)
            ::close(file.fd);
        ::unlink(file.temporary.c_str());
    }
    staged_.clear();
}

void SaveGroup::stage(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    if (path.empty())
        throw FileCreateError(path);
    const std::string target = resolveTarget(path);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw FileCreateError(path);
    if (exists && !S_ISREG(existing.st_mode)) {
        writeInPlace(path, target, bytes, write);
        return;
    }
    if (!exists && errno != ENOENT)
        throw FileCreateError(path);

    Staged file{path, target, folderOf(target) + "/." + nameOf(target) + ".XXXXXX", folderOf(target), -1};
    file.fd = ::mkstemp(file.temporary.data());
    if (file.fd < 0)
        throw FileCreateError(path);
    staged_.push_back(file);
    Staged& added = staged_.back();

    const mode_t mode = exists ? (existing.st_mode & 07777) : plainCreateMode();
    if (::fchmod(added.fd, mode) != 0) {
        dropLast();
        throw FileCreateError(path);
    }
    if (!writeAll(added.fd, bytes, write)) {
        dropLast();
        throw StreamWriteError();
    }
}

void SaveGroup::dropLast()
{
    Staged& file = staged_.back();
    ::close(file.fd);
    ::unlink(file.temporary.c_str());
    staged_.pop_back();
}

void SaveGroup::adopt(SaveGroup&& other)
{
    staged_.insert(staged_.end(), other.staged_.begin(), other.staged_.end());
    other.staged_.clear();
}

// One file is flushed on its own; several with one flush of each file system they lie on, which
// costs one journal commit instead of one per file.
void SaveGroup::commit()
{
    if (staged_.empty())
        return;
    bool flushed = true;
    if (staged_.size() == 1) {
        flushed = ::fsync(staged_.front().fd) == 0;
    } else {
        std::vector<std::string> folders;
        for (const auto& file : staged_)
            if (std::find(folders.begin(), folders.end(), file.folder) == folders.end())
                folders.push_back(file.folder);
        for (const auto& folder : folders)
            flushed = syncFileSystemOf(folder) && flushed;
    }
    for (auto& file : staged_) {
        flushed = ::close(file.fd) == 0 && flushed;
        file.fd = -1;
    }
    if (!flushed)
        throw StreamWriteError();

    std::vector<std::string> folders;
    while (!staged_.empty()) {
        const Staged file = staged_.front();
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            throw FileCreateError(file.path);
        staged_.erase(staged_.begin());
        if (std::find(folders.begin(), folders.end(), file.folder) == folders.end())
            folders.push_back(file.folder);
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

void saveTestStimulus(const StimulusParameters& parameters, const Canvas& test, const WriteFunction& write)
{
    const std::string path = parameters.SavePath();
    saveFile(path, encodeBmp(test), write);
}

} // namespace yabane
