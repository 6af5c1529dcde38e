/*
 * Finds names by linear probing from their hash; a slot's number indexes names_ after taking one
 * off.
 */
#include "base/name_numbers.h"

#include <bit>
#include <functional>

namespace yabane {

NameNumbers::NameNumbers(std::size_t expected)
{
    // The mask needs a power of two. Three names give 8 slots, and 2 * 3 < 8 means no growth.
    rebuild(std::bit_ceil(2 * expected + 2));
    names_.reserve(expected);
}

void NameNumbers::rebuild(std::size_t slots)
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    for (const Slot& s : old)
        if (s.number) {
            std::size_t at = s.hash & mask;
            // Old entries are distinct, so only an empty slot is sought.
            while (slots_[at].number)
                at = (at + 1) & mask;
            slots_[at] = s;
        }
}

std::size_t NameNumbers::number(std::string_view name)
{
    const std::size_t hash = std::hash<std::string_view>{}(name);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (; slots_[at].number; at = (at + 1) & mask)
        if (slots_[at].hash == hash && names_[slots_[at].number - 1] == name)
            return slots_[at].number - 1;
    names_.push_back(name);
    slots_[at] = {hash, names_.size()};
    // Keeps empty slots in the table; without one, the probe for a new name would not end.
    if (2 * names_.size() >= slots_.size())
        rebuild(2 * slots_.size());
    return names_.size() - 1;
}

}  // namespace yabane
