/*
 * Derives a trial's error from its stored lengths, translates methods to and from their names, and
 * converts screen lengths to visual angle, keeping no state.
 */
#include "results/trial.h"

#include <cmath>
#include <numbers>

namespace yabane {

std::int64_t Trial::errorPixels() const
{
    // Widened before subtracting, so the difference of two 32-bit lengths cannot overflow.
    return std::int64_t{comparisonLength} - condition.field(IntegerField::RegionLength);
}

std::optional<double> Trial::errorPercent() const
{
    const std::int32_t length = condition.field(IntegerField::RegionLength);
    if (length == 0)
        return std::nullopt;
    // Signed: 90 against a region of 120 gives -25.0.
    return 100.0 * static_cast<double>(errorPixels()) / length;
}

std::string_view methodName(Method method)
{
    for (const auto& [m, name] : kMethodNames)
        if (m == method)
            return name;
    // Reached only by a value outside the table.
    return {};
}

bool isForcedChoice(Method method)
{
    switch (method) {
    case Method::Adjustment:
        return false;
    case Method::Constant:
    case Method::Staircase:
    case Method::Quest:
        return true;
    }
    return false;
}

Words methodWords(Method method)
{
    switch (method) {
    case Method::Adjustment:
        return {"調整法", "adjustment"};
    case Method::Constant:
        return {"恒常法", "constant stimuli"};
    case Method::Staircase:
        return {"階段法", "staircase"};
    case Method::Quest:
        return {"QUEST", "QUEST"};
    }
    return {};
}

std::optional<Method> methodNamed(std::string_view name)
{
    // The match is exact: "quest" is found, "QUEST" is not.
    for (const auto& [m, n] : kMethodNames)
        if (n == name)
            return m;
    return std::nullopt;
}

double visualAngleDegrees(double pixels, double pixelPitchMm, double viewingDistanceMm)
{
    const double size = pixels * pixelPitchMm;
    // Half the size over the distance gives half the angle, hence the doubling: 100 pixels of 0.25
    // mm at 573 mm subtend about 2.5 degrees.
    return 2.0 * std::atan(size / (2.0 * viewingDistanceMm)) * 180.0 / std::numbers::pi;
}

}  // namespace yabane
