/*
 * Replaces or creates a whole folder of files in one step, so that a reader of its name finds the
 * earlier set or the new one where the system can swap two names. The checks come first and change
 * nothing; then the files are written to a hidden folder beside the target, which a rename puts in
 * place. Staging in the same parent keeps both names on one file system, as a rename needs. Errors
 * carry the path the caller gave, even where a link led elsewhere.
 */
#include "export/folder_save.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "export/leftovers.h"
#include "export/save.h"

namespace yabane {
namespace {

// Works on the text alone: "a/b//" gives "a", "b" gives "." and "/b" gives "/". Trailing slashes
// go first, or "a/b/" would give "a/b", the folder itself; a lone "/" is kept.
std::string parentOf(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const auto slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// The first entry of the folder that is not the caller's nor one of our temporaries, or empty.
std::string foreignEntry(const std::string& folder, const std::string& given,
                         const std::function<bool(std::string_view)>& owned)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        throw FileCreateError(given, errno);
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || name.starts_with(".yabane-"))
            continue;
        struct stat info {};
        // The entry itself is examined, not what it points to, so a link or a subfolder counts as
        // foreign even under an owned name, as does an entry that cannot be examined.
        const bool file =
            ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        if (!file || !owned(name)) {
            // Copied before closedir, since the name lies in storage that belongs to the open
            // directory.
            found = name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The hidden folder the files are staged in, made with a plain mkdir's permissions or the
// replaced folder's.
std::string makeStage(const std::string& target, const std::string& parent, const struct stat* replaced)
{
    HiddenNames names;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = names.next(parent);
        if (::mkdir(name.c_str(), 0777) == 0) {
            // mkdir's mode is cut by the umask, chmod's is not: a replaced folder of 0775 under
            // umask 022 would otherwise come back as 0755.
            if (replaced && ::chmod(name.c_str(), replaced->st_mode & 07777) != 0) {
                // Kept because rmdir may overwrite errno.
                const int error = errno;
                ::rmdir(name.c_str());
                throw FileCreateError(target, error);
            }
            return name;
        }
        // Only a name already taken is worth another try; any other failure would meet the next
        // name too.
        if (errno != EEXIST)
            throw FileCreateError(target, errno);
    }
    throw FileCreateError(target, EEXIST);
}

}  // namespace

void saveFolder(const std::string& given, const std::vector<FolderFile>& files,
                const std::function<bool(std::string_view name)>& owned)
{
    // A link to a folder saves to the folder it names.
    std::string target = given;
    // A link that cannot be resolved stays the target and is refused below as not a folder.
    if (struct stat link{}; ::lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        if (char* real = ::realpath(given.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    const std::string parent = parentOf(target);
    if (struct stat info{}; ::stat(parent.c_str(), &info) != 0)
        throw errno == ENOENT ? FileCreateError(given, Words{"フォルダ " + parent + " がありません",
                                                            "the folder " + parent + " does not exist"})
                              : FileCreateError(given, errno);
    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        throw FileCreateError(given, errno);
    if (exists && !S_ISDIR(existing.st_mode))
        throw FileCreateError(given, Words{"その名前のものがあり、フォルダではありません", "it is there and is not a folder"});
    if (exists)
        if (const std::string foreign = foreignEntry(target, given, owned); !foreign.empty())
            throw FileCreateError(given, Words{foreign + " という、このフォルダのものでないファイルがあります。ほかのものを"
                                                         "入れたフォルダは置き換えません",
                                               "it holds " + foreign +
                                                   ", which is none of its own files; a folder holding anything else "
                                                   "is not replaced"});
    removeLeftovers(parent);

    // Made outside the try: when this throws there is no stage to remove.
    const std::string stage = makeStage(given, parent, exists ? &existing : nullptr);
    try {
        SaveGroup group;
        for (const auto& f : files)
            group.stage(stage + "/" + f.name, f.bytes);
        group.commit();
        if (!exists) {
            // NOREPLACE makes the rename fail if something took the name after the check above,
            // rather than replace it.
            if (::renameat2(AT_FDCWD, stage.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
                throw FileCreateError(given, errno);
        } else if (::renameat2(AT_FDCWD, stage.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
            // These two mean that the file system or the kernel lacks the exchange; other errors
            // are real failures.
            if (errno != EINVAL && errno != ENOSYS)
                throw FileCreateError(given, errno);
            // No exchange here: the earlier folder goes aside first, then the new one takes its name.
            const std::string aside = makeStage(given, parent, nullptr);
            // The rename may land on aside because that is an empty folder. Until the second
            // rename the target's name is missing, and if that one fails the earlier folder is
            // moved back.
            if (::rename(target.c_str(), aside.c_str()) != 0) {
                const int error = errno;
                ::rmdir(aside.c_str());
                throw FileCreateError(given, error);
            }
            if (::rename(stage.c_str(), target.c_str()) != 0) {
                const int error = errno;
                ::rename(aside.c_str(), target.c_str());
                throw FileCreateError(given, error);
            }
            ::rmdir(stage.c_str());  // empty: what the earlier folder had is aside
            removeHiddenFolder(aside);
            syncFolder(parent);
            return;
        }
    } catch (...) {
        removeHiddenFolder(stage);
        throw;
    }
    // The stage's name now holds the earlier folder, or nothing.
    syncFolder(parent);
    // Removed only after the sync, so the earlier files are not deleted before the swap has been
    // flushed.
    removeHiddenFolder(stage);
}

}  // namespace yabane
