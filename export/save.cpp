#include "save.h"

#include <cerrno>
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

// Removes the temporary file unless the save went through.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : path_(std::move(pattern))
    {
        fd_ = ::mkstemp(path_.data());
        created_ = fd_ >= 0;
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !kept_)
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return created_; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

void syncFolder(const std::string& folder)
{
    // The rename is already done and the file complete; a folder that cannot be synced only
    // leaves the rename's durability to the system, so this is best effort.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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

void saveFile(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write)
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

    const std::string folder = folderOf(target);
    TemporaryFile temporary(folder + "/." + nameOf(target) + ".XXXXXX");
    if (!temporary.created())
        throw FileCreateError(path);

    const mode_t mode = exists ? (existing.st_mode & 07777) : plainCreateMode();
    if (::fchmod(temporary.fd(), mode) != 0)
        throw FileCreateError(path);
    if (!writeAll(temporary.fd(), bytes, write) || ::fsync(temporary.fd()) != 0 || !temporary.close())
        throw StreamWriteError();
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        throw FileCreateError(path);
    temporary.keep();
    syncFolder(folder);
}

void saveTestStimulus(const StimulusParameters& parameters, const Canvas& test, const WriteFunction& write)
{
    const std::string path = parameters.SavePath();
    saveFile(path, encodeBmp(test), write);
}

} // namespace yabane
