#pragma once

// SHA-256 (FIPS 180-4) of a byte string, for naming a file's content: the same bytes give the same
// digest on every machine.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace yabane {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
// The digest in lower-case hex, 64 digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace yabane
