/*
 * Makes the hidden names of temporaries and clears away those whose process has gone. The process
 * id that next writes into a name is what removeLeftovers reads back to decide, so the two must
 * agree on the form. Failed removals are not reported.
 */
#include "export/leftovers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

namespace yabane {
namespace {

// A staged folder holds files only.
void removeFolder(int parent, const char* name)
{
    // O_NOFOLLOW keeps a link under this name from leading the deletion into another folder.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns the descriptor and closedir closes it.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir))
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            ::unlinkat(fd, entry->d_name, 0);
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

void removeHiddenFolder(const std::string& folder)
{
    removeFolder(AT_FDCWD, folder.c_str());
}

std::string HiddenNames::next(const std::string& folder)
{
    if (pid_ == 0) {
        pid_ = ::getpid();
        if (::getrandom(&state_, sizeof state_, 0) != sizeof state_)
            state_ = static_cast<std::uint64_t>(pid_) ^ reinterpret_cast<std::uintptr_t>(this);
    }
    // SplitMix64: each name its own six letters.
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder + "/.yabane-" + std::to_string(pid_) + "-";
    // Six base-36 digits, lowest first; the divisor leaves out the array's closing zero byte. A z
    // of 37 would give "bbaaaa".
    for (int i = 0; i < 6; ++i, z /= sizeof kLetters - 1)
        name += kLetters[z % (sizeof kLetters - 1)];
    return name;
}

void removeLeftovers(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    constexpr std::string_view prefix = ".yabane-";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        long pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + std::min(dash, rest.size()), pid);
        // "4242-ab12cd" gives 4242, while "12x-ab12cd" is skipped because parsing stops before the
        // dash. kill would take zero or a negative number for a process group.
        if (dash == std::string_view::npos || error != std::errc() || end != rest.data() + dash || pid <= 0)
            continue;
        // Signal 0 only tests for existence; EPERM means the process is there, so its files stay.
        // EISDIR marks a folder, which must be emptied first.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
            ::unlinkat(::dirfd(dir), entry->d_name, 0) != 0 && errno == EISDIR)
            removeFolder(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
}

}  // namespace yabane
