#pragma once

// Qt keeps sockets and locks in the runtime folder a login session names (XDG_RUNTIME_DIR); run
// where none is set (a virtual screen, a script, a container) it makes one in the temporary folder
// and warns on every start. The programs name that folder themselves, so that they print only
// their own messages.

namespace yabane {

// Where XDG_RUNTIME_DIR is unset or empty: makes TMPDIR (else /tmp)/runtime-<user> if missing, and
// sets XDG_RUNTIME_DIR to it when it is a folder of this user's that no one else may enter (0700).
// Anything else is left as it is, for Qt to warn of what is wrong.
void nameRuntimeFolder();

}  // namespace yabane
