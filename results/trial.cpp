/*
 * Works out a trial's error in pixels and percent and the visual angle of a length, and looks
 * methods up in kMethodTable, by enum value or by name.
 */
#include "results/trial.h"

#include <cmath>
#include <numbers>

namespace yabane {

std::int64_t Trial::errorPixels() const
{
    // Widened before subtracting, so that extreme lengths cannot overflow 32 bits; negative when
    // the comparison is shorter.
    return std::int64_t{comparisonLength} - condition.field(IntegerField::RegionLength);
}

std::optional<double> Trial::errorPercent() const
{
    const std::int32_t length = condition.field(IntegerField::RegionLength);
    // No percentage of a zero length; otherwise 210 against 200 gives 5.0.
    if (length == 0)
        return std::nullopt;
    return 100.0 * static_cast<double>(errorPixels()) / length;
}

std::string_view methodName(Method method)
{
    // The enum value is the index, so the table's order must follow the enumerators.
    return kMethodTable[static_cast<std::size_t>(method)].name;
}

bool isForcedChoice(Method method)
{
    return kMethodTable[static_cast<std::size_t>(method)].forcedChoice;
}

Words methodWords(Method method)
{
    const MethodEntry& entry = kMethodTable[static_cast<std::size_t>(method)];
    return {std::string(entry.japanese), std::string(entry.english)};
}

std::optional<Method> methodNamed(std::string_view name)
{
    for (const auto& entry : kMethodTable)
        if (entry.name == name)
            return entry.method;
    return std::nullopt;
}

std::string methodNamesListed(std::string_view separator, std::string_view last)
{
    std::string out;
    // The last name takes last instead of separator: "a, b or c"; two names use only last.
    for (std::size_t i = 0; i < kMethodTable.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == kMethodTable.size() ? last : separator) +
               std::string(kMethodTable[i].name);
    return out;
}

double visualAngleDegrees(double pixels, double pixelPitchMm, double viewingDistanceMm)
{
    const double size = pixels * pixelPitchMm;
    // 40 pixels of 0.25 mm seen from 573 mm: 10 mm, about 1 degree.
    return 2.0 * std::atan(size / (2.0 * viewingDistanceMm)) * 180.0 / std::numbers::pi;
}

}  // namespace yabane
