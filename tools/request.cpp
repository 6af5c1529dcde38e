#include "tools/request.h"

#include <span>

namespace yabane::render {
namespace {

struct FieldOption {
    IntegerField field;
    std::string_view help;
};

constexpr FieldOption kFieldOptions[] = {
    {IntegerField::RegionLength, "horizontal length of the main line, pixels"},
    {IntegerField::RegionWidth, "vertical width of the main line, pixels"},
    {IntegerField::RegionFrameThickness, "frame thickness, pixels (0 or less: no frame)"},
    {IntegerField::RegionFrameBrightness, "frame grey, 0 black ... 255 white"},
    {IntegerField::RegionInsideBrightness, "comparison inside grey, 0 ... 255"},
    {IntegerField::RegionColorRed, "test region colour, red 0 ... 255"},
    {IntegerField::RegionColorGreen, "test region colour, green 0 ... 255"},
    {IntegerField::RegionColorBlue, "test region colour, blue 0 ... 255"},
    {IntegerField::FinBrightness, "fin grey, 0 black ... 255 white"},
    {IntegerField::FinThickness, "fin pen width, pixels (0 or less: invisible fins)"},
    {IntegerField::FinLength, "fin length, pixels"},
    {IntegerField::FinAngle, "fin angle to the horizontal, degrees"},
    {IntegerField::StackGap, "distance of the two figures of the stacked kind, pixels"},
};

constexpr std::string_view kFigureKinds[] = {"inward", "outward", "stacked", "brentano"};
constexpr std::string_view kComparisonStarts[] = {"smaller", "larger"};
constexpr std::string_view kYesNo[] = {"no", "yes"};

int choice(std::string_view option, const std::string& value, std::span<const std::string_view> names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (value == names[i] || value == std::to_string(i))
            return static_cast<int>(i);
    std::string allowed;
    for (std::size_t i = 0; i < names.size(); ++i)
        allowed += (i ? ", " : "") + std::to_string(i) + " or " + std::string(names[i]);
    throw UsageError("bad --" + std::string(option) + " '" + value + "': use " + allowed);
}

}  // namespace

const std::vector<OptionInfo>& stimulusOptions()
{
    static const std::vector<OptionInfo> options = [] {
        std::vector<OptionInfo> o;
        for (const auto& f : kFieldOptions)
            o.push_back({fieldName(f.field), "TEXT", std::string(defaultText(f.field)), f.help});
        o.push_back({"figure-kind", "KIND", "inward", "0 inward, 1 outward, 2 stacked, 3 brentano"});
        o.push_back({"comparison-start", "START", "smaller", "0 smaller (-30), 1 larger (+30)"});
        o.push_back({"comparison-length", "TEXT", "(preset)", "set the comparison's length after the draw"});
        o.push_back({"comparison-height", "TEXT", "(preset)", "set the comparison's height after the draw"});
        o.push_back({"test", "FILE", "", "write the test stimulus"});
        o.push_back({"comparison", "FILE", "", "write the comparison stimulus"});
        o.push_back({"describe", "FILE", "", "write the geometry as JSON ('-': standard output)"});
        o.push_back({"png", "", "", "write PNG instead of BMP"});
        return o;
    }();
    return options;
}

bool isOption(std::string_view name)
{
    for (const auto& o : stimulusOptions())
        if (o.name == name)
            return true;
    return false;
}

bool takesValue(std::string_view name)
{
    return name != "png";
}

void apply(Request& request, std::string_view name, const std::string& value)
{
    for (const auto& f : kFieldOptions)
        if (name == fieldName(f.field)) {
            request.fields[static_cast<std::size_t>(f.field)] = value;
            return;
        }
    if (name == "figure-kind")
        request.figureKind = choice(name, value, kFigureKinds);
    else if (name == "comparison-start")
        request.comparisonStart = choice(name, value, kComparisonStarts);
    else if (name == "comparison-length")
        request.comparisonLength = value;
    else if (name == "comparison-height")
        request.comparisonHeight = value;
    else if (name == "test")
        request.testPath = value;
    else if (name == "comparison")
        request.comparisonPath = value;
    else if (name == "describe")
        request.describePath = value;
    else if (name == "png")
        request.png = choice(name, value.empty() ? "yes" : value, kYesNo) == 1;
    else
        throw UsageError("unknown option '" + std::string(name) + "'");
}

}  // namespace yabane::render
