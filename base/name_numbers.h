#pragma once

// Names numbered 0, 1, 2, ... in the order they first come: an open-addressing table of the
// names' hashes and numbers in one flat array, so that a million names (an online study's
// participants) cost a million probes of that array rather than a million nodes each allocated
// and chased. The table holds views: the texts must outlive it.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace yabane {

class NameNumbers {
public:
    // Room for this many names before the table grows.
    explicit NameNumbers(std::size_t expected = 0);

    // The name's number: the one it was given when it first came, else the next.
    std::size_t number(std::string_view name);

    // The names by number.
    const std::vector<std::string_view>& names() const { return names_; }
    std::vector<std::string_view> takeNames() && { return std::move(names_); }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t number = 0;  // the name's number + 1; 0: empty
    };
    void rebuild(std::size_t slots);

    std::vector<Slot> slots_;  // a power of two long, at most half full
    std::vector<std::string_view> names_;
};

// How many times the name changes along the items, plus one (none for no items): the most names
// they can hold, and few where each name's items follow each other, as a session's trials do. A
// table made for that many never grows.
template <class Items, class NameOf>
std::size_t nameRuns(const Items& items, NameOf nameOf)
{
    std::size_t runs = 0;
    std::string_view last;
    for (const auto& item : items) {
        const std::string_view name = nameOf(item);
        runs += runs == 0 || name != last;
        last = name;
    }
    return runs;
}

}  // namespace yabane
