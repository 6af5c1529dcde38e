/*
 * Turns a caught exception into the line a user reads: commandLineMessage words it, giving an
 * integer that did not parse its own sentence, and drawMessage puts in front the option that
 * fieldHolding finds by the failed text.
 */
#include "tools/messages.h"

#include "base/error.h"
#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"

namespace yabane::render {

std::string commandLineMessage(const std::exception& e, Language language)
{
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&e))
        return notAnIntegerMessage(echoed(conversion->text())).in(language);
    return messageWithCause(e, language);
}

std::string drawMessage(const std::exception& e, const Request& request, Language language)
{
    const auto* conversion = dynamic_cast<const ConversionError*>(&e);
    const std::string field = conversion ? fieldHolding(request, conversion->text()) : std::string();
    return (field.empty() ? std::string() : "--" + field + ": ") + commandLineMessage(e, language);
}

std::string fieldHolding(const Request& request, const std::string& text)
{
    // A field left unset is compared by its default text, and the first match in kIntegerFields
    // order wins when two fields hold the same text.
    for (std::size_t i = 0; i < kIntegerFields.size(); ++i)
        if (request.fields[i].value_or(std::string(defaultText(kIntegerFields[i]))) == text)
            return std::string(fieldName(kIntegerFields[i]));
    if (request.comparisonLength == text)
        return "comparison-length";
    if (request.comparisonHeight == text)
        return "comparison-height";
    return {};
}

}  // namespace yabane::render
