/*
 * Words a failure for the command line, giving a failed integer conversion a message of its own
 * around the shortened text.
 */
#include "tools/messages.h"

#include "base/error.h"
#include "stimulus/integer_conversion.h"

namespace yabane::render {

std::string commandLineMessage(const std::exception& e, Language language)
{
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&e))
        return notAnIntegerMessage(echoed(conversion->text())).in(language);
    return messageWithCause(e, language);
}

}  // namespace yabane::render
