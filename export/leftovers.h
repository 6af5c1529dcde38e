#pragma once

// The hidden names of our temporaries (files, and a report's folder while it is staged):
// ".yabane-<pid>-" and six random letters, short whatever the target's name and telling whose
// they are, so that a later save can remove what a process killed outright left.

#include <string>

namespace yabane {

// A new hidden name in the folder ("folder/.yabane-<pid>-xxxxxx").
std::string hiddenName(const std::string& folder);

// Removes the folder's hidden temporaries of processes that no longer exist: files, and folders
// with the files in them. Names without a process id, or of a process still running, are left
// alone; what cannot be removed stays for the next time.
void removeLeftovers(const std::string& folder);

}  // namespace yabane
