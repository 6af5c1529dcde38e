#include "export/interrupt_cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace yabane::interrupt_cleanup {
namespace {

// Each slot owns a malloc'ed copy of its path, or is null.
std::atomic<char*> slots[kSlots];

std::atomic<bool> deferring{false};
std::atomic<int> receivedSignal{0};
std::atomic<int> wake{-1};

void removeAll()
{
    for (auto& slot : slots)
        if (char* path = slot.load())
            ::unlink(path);
}

extern "C" void removeAndEnd(int signal)
{
    if (deferring.load()) {
        receivedSignal.store(signal);
        if (const int fd = wake.load(); fd >= 0) {
            const int saved = errno;  // the handler must leave errno as it found it
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);  // a full pipe wakes already
            errno = saved;
        }
        return;
    }
    removeAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int add(const std::string& path)
{
    char* copy = ::strdup(path.c_str());
    if (!copy)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        char* expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, copy))
            return i;
    }
    std::free(copy);
    return -1;
}

void remove(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // Cleared before it is freed, so the handler never sees a freed path.
    std::free(slots[slot].exchange(nullptr));
}

void install()
{
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void defer()
{
    deferring.store(true);
}

void deferTo(int wakeDescriptor)
{
    wake.store(wakeDescriptor);
    deferring.store(true);
}

int received()
{
    return receivedSignal.load();
}

int take()
{
    return receivedSignal.exchange(0);
}

void end(int signal)
{
    removeAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace yabane::interrupt_cleanup
