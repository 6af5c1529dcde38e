/*
 * Walks a text one UTF-8 character at a time and sorts each as shown, control, direction control
 * or not UTF-8. The three public functions share first(): one stops at whatever cannot be shown,
 * one only at broken UTF-8, and one runs to the end, writing such characters out. first() needs a
 * text that is not empty, which their loop conditions ensure, and it takes at least one byte, so
 * the loops end.
 */
#include "base/unsafe_text.h"

#include <cstdio>

namespace yabane {
namespace {

enum class Kind { Shown, Control, NotUtf8, Direction };

struct Character {
    Kind kind;
    std::size_t length;  // bytes; one for a byte that is not UTF-8
    char32_t code = 0;   // the code point, or the byte
};

// The character at the text's start (which is not empty), as UTF-8 encodes it: shortest forms
// only, no surrogates, nothing above U+10FFFF.
Character first(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead < 0x20 || lead == 0x7F ? Kind::Control : Kind::Shown, 1, lead};
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // A broken or cut-off sequence costs only its lead byte, and reading resumes at the next one:
    // E3 81 at the end of a text counts as two bad bytes.
    if (length == 0 || text.size() < length)
        return {Kind::NotUtf8, 1, lead};
    // The mask leaves the lead's payload bits, and each later byte adds six. E2 80 AE goes from 2
    // to 0x80 to 0x202E.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {Kind::NotUtf8, 1, lead};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes: E0 80 AF decodes to 0x2F,
    // below 0x800, and is refused as an overlong form.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {Kind::NotUtf8, 1, lead};
    const bool direction = code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
                           (code >= 0x2066 && code <= 0x2069);
    // Controls below 0x20 and DEL have returned already; these take two bytes, as C2 85 does for
    // U+0085.
    const bool control = code >= 0x80 && code <= 0x9F;
    return {direction ? Kind::Direction : control ? Kind::Control : Kind::Shown, length, code};
}

std::string hex(const char* format, char32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

}  // namespace

std::optional<Words> unsafeCharacter(std::string_view text)
{
    while (!text.empty()) {
        const Character c = first(text);
        switch (c.kind) {
        case Kind::Shown:
            break;
        case Kind::Control:
            return Words{"制御文字 " + hex("U+%04X", c.code), "the control character " + hex("U+%04X", c.code)};
        case Kind::NotUtf8:
            return Words{"UTF-8 でないバイト " + hex("0x%02X", c.code),
                         "the byte " + hex("0x%02X", c.code) + ", which is not UTF-8"};
        case Kind::Direction:
            return Words{"書字方向の制御文字 " + hex("U+%04X", c.code),
                         "the bidirectional control " + hex("U+%04X", c.code)};
        }
        text.remove_prefix(c.length);
    }
    return std::nullopt;
}

std::optional<std::size_t> firstNotUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const Character c = first(text.substr(at));
        if (c.kind == Kind::NotUtf8)
            return at;
        at += c.length;
    }
    return std::nullopt;
}

std::string visibleText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Character c = first(text);
        if (c.kind == Kind::Shown)
            out += text.substr(0, c.length);
        else
            out += hex(c.kind == Kind::NotUtf8 || c.code < 0x80 ? "\\x%02X" : "\\u%04X", c.code);
        text.remove_prefix(c.length);
    }
    return out;
}

}  // namespace yabane
