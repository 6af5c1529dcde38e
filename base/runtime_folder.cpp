#include "base/runtime_folder.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yabane {

void nameRuntimeFolder()
{
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set)
        return;
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary && *temporary ? temporary : "/tmp";
    const uid_t user = ::getuid();
    const passwd* entry = ::getpwuid(user);
    folder += "/runtime-";
    folder += entry && entry->pw_name ? std::string(entry->pw_name) : std::to_string(user);
    // Already there is as good as made; whether it may be used is what the check below decides.
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user ||
        (info.st_mode & 0777) != 0700)
        return;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace yabane
