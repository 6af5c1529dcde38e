#pragma once

// The named temporary files of the saves in progress, removed if the process is interrupted.
// A process-wide table, because a signal handler can reach nothing else: it holds at most
// kSlots paths (a save whose path finds no free slot still works, it is only not cleaned up).
// The handler only calls unlink, which is safe inside a signal handler.

#include <string>

namespace yabane::interrupt_cleanup {

inline constexpr int kSlots = 1024;

// Remembers a path; returns its slot, or -1 when the table is full.
int add(const std::string& path);
// Forgets the path in the slot (-1 is ignored).
void remove(int slot);
// Installs the handler for SIGINT, SIGTERM and SIGHUP.
void install();
// From now on the handler only remembers the signal; the program asks for it between pieces of
// work, finishes what it can keep, and then ends by it.
void defer();
// As defer(), and each signal also writes a byte to this descriptor (a pipe's writing end, not
// blocking), so that a program waiting in an event loop wakes for it.
void deferTo(int wakeDescriptor);
// The signal received since defer(), 0 for none.
int received();
// The same, forgotten once taken: a program that goes on after a signal sees the next one anew.
int take();
// Removes what is still registered and ends the process by the signal, as it would have ended.
[[noreturn]] void end(int signal);

}  // namespace yabane::interrupt_cleanup
