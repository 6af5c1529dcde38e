#include "stimulus/parameters.h"

namespace yabane {

std::string_view defaultText(IntegerField field)
{
    switch (field) {
    case IntegerField::RegionLength:
        return "150";
    case IntegerField::RegionWidth:
        return "50";
    case IntegerField::RegionFrameThickness:
        return "1";
    case IntegerField::RegionFrameBrightness:
        return "0";
    case IntegerField::RegionInsideBrightness:
        return "255";
    case IntegerField::RegionColorRed:
        return "255";
    case IntegerField::RegionColorGreen:
        return "0";
    case IntegerField::RegionColorBlue:
        return "0";
    case IntegerField::FinBrightness:
        return "0";
    case IntegerField::FinThickness:
        return "1";
    case IntegerField::FinLength:
        return "50";
    case IntegerField::FinAngle:
        return "30";
    case IntegerField::StackGap:
        return "150";
    }
    return {};
}

std::string_view fieldName(IntegerField field)
{
    switch (field) {
    case IntegerField::RegionLength:
        return "region-length";
    case IntegerField::RegionWidth:
        return "region-width";
    case IntegerField::RegionFrameThickness:
        return "region-frame-thickness";
    case IntegerField::RegionFrameBrightness:
        return "region-frame-brightness";
    case IntegerField::RegionInsideBrightness:
        return "region-inside-brightness";
    case IntegerField::RegionColorRed:
        return "red";
    case IntegerField::RegionColorGreen:
        return "green";
    case IntegerField::RegionColorBlue:
        return "blue";
    case IntegerField::FinBrightness:
        return "fin-brightness";
    case IntegerField::FinThickness:
        return "fin-thickness";
    case IntegerField::FinLength:
        return "fin-length";
    case IntegerField::FinAngle:
        return "fin-angle";
    case IntegerField::StackGap:
        return "stack-gap";
    }
    return {};
}

std::string_view figureKindName(int kind)
{
    constexpr std::string_view names[] = {"inward", "outward", "stacked", "brentano"};
    return kind >= 0 && kind < kFigureKindCount ? names[kind] : std::string_view{};
}

std::string_view comparisonStartName(int start)
{
    constexpr std::string_view names[] = {"smaller", "larger"};
    return start == csSmaller || start == csLarger ? names[start] : std::string_view{};
}

PlainParameters::PlainParameters()
{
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
    if (stored == text)
        return;
    stored = std::move(text);
    if (onComparisonChange_)
        onComparisonChange_();
}

}  // namespace yabane
