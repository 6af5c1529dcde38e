#include "tools/messages.h"

#include "base/error.h"
#include "stimulus/integer_conversion.h"

namespace yabane::render {

std::string shortened(std::string_view text)
{
    if (text.size() <= kEchoedTextBytes)
        return std::string(text);
    std::size_t end = kEchoedTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // not inside a character
    return std::string(text.substr(0, end)) + "…";
}

std::string commandLineMessage(const std::exception& e)
{
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&e))
        return notAnIntegerMessage(shortened(conversion->text()));
    return messageWithCause(e);
}

}  // namespace yabane::render
