#pragma once

// The hidden names of our temporaries (files, and a report's folder while it is staged):
// ".yabane-<pid>-" and six random letters, short whatever the target's name and telling whose
// they are, so that a later save can remove what a process killed outright left.

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace yabane {

// New hidden names ("folder/.yabane-<pid>-xxxxxx"): the process id and a random start are taken
// once, at the first name, so that many names cost no system call each.
class HiddenNames {
public:
    std::string next(const std::string& folder);

private:
    pid_t pid_ = 0;
    std::uint64_t state_ = 0;
};

// Removes the folder's hidden temporaries of processes that no longer exist: files, and folders
// with the files in them. Names without a process id, or of a process still running, are left
// alone; what cannot be removed stays for the next time.
void removeLeftovers(const std::string& folder);

// Removes a hidden folder of ours and the files in it; what cannot be removed stays for the next
// removeLeftovers.
void removeHiddenFolder(const std::string& folder);

}  // namespace yabane
