/*
 * Keeps the parameters as text. The constructor fills in the defaults, and the comparison setters,
 * numeric or typed, share one helper that stores the text and reports a change.
 */
#include "stimulus/parameters.h"

#include "stimulus/vocabulary.h"

namespace yabane {

PlainParameters::PlainParameters()
{
    // The enum value is the index into texts_, so the enumerators must run from 0 without gaps.
    for (auto field : kIntegerFields)
        texts_[static_cast<std::size_t>(field)] = std::string(defaultText(field));
}

std::string PlainParameters::text(IntegerField field) const
{
    return texts_[static_cast<std::size_t>(field)];
}

void PlainParameters::setText(IntegerField field, std::string text)
{
    texts_[static_cast<std::size_t>(field)] = std::move(text);
}

void PlainParameters::setComparisonLength(std::int32_t value)
{
    setSpinText(comparisonLengthText_, std::to_string(value));
}

void PlainParameters::setComparisonHeight(std::int32_t value)
{
    setSpinText(comparisonHeightText_, std::to_string(value));
}

void PlainParameters::setComparisonLengthText(std::string text)
{
    setSpinText(comparisonLengthText_, std::move(text));
}

void PlainParameters::setComparisonHeightText(std::string text)
{
    setSpinText(comparisonHeightText_, std::move(text));
}

void PlainParameters::setSpinText(std::string& stored, std::string text)
{
    // Texts are compared, not values: "070" replaced by "70" still runs the handler.
    if (stored == text)
        return;
    // Stored first, so a handler that reads the size gets the new one.
    stored = std::move(text);
    if (onComparisonChange_)
        onComparisonChange_();
}

}  // namespace yabane
