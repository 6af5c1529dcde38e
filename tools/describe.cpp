/*
 * Writes what was drawn as JSON text: the parameters first, then the geometry of the test and
 * comparison figures. describe lays out the outer object and hands each figure to one helper,
 * which prints its record lists through a shared template. Braces and commas are written by hand,
 * so adding or moving an entry means checking the commas around it.
 */
#include "tools/describe.h"

#include <sstream>

#include "stimulus/vocabulary.h"

namespace yabane::render {
namespace {

std::string point(Point p)
{
    std::string text = "[";
    text += std::to_string(p.x);
    text += ", ";
    text += std::to_string(p.y);
    text += ']';
    return text;
}

std::string box(Point topLeft, Point bottomRight)
{
    return "{\"left\": " + std::to_string(topLeft.x) + ", \"top\": " + std::to_string(topLeft.y) +
           ", \"right\": " + std::to_string(bottomRight.x) + ", \"bottom\": " + std::to_string(bottomRight.y) + "}";
}

// Prints one named array, an item a line. JSON allows no comma after the final member, so the
// caller sets last for the array that closes its object. An empty array comes out as [].
template <class Items, class Format>
void list(std::ostringstream& out, const char* name, const Items& items, Format format, bool last = false)
{
    out << "    \"" << name << "\": [";
    for (std::size_t i = 0; i < items.size(); ++i)
        out << (i ? ",\n      " : "\n      ") << format(items[i]);
    out << (items.empty() ? "]" : "\n    ]") << (last ? "\n" : ",\n");
}

void figure(std::ostringstream& out, const Geometry& g, bool withFins)
{
    list(out, "regions", g.regions, [](const RegionRecord& r) { return box(r.topLeft, r.bottomRight); });
    list(out, "fills", g.fills, [](const FillRecord& f) {
        return std::string("{\"mode\": \"") + (f.mode == FillMode::Rectangle ? "rectangle" : "line") +
               "\", \"from\": " + point(f.from) + ", \"to\": " + point(f.to) + "}";
    });
    if (withFins)
        list(out, "fins", g.fins, [](const FinRecord& f) {
            return "{\"from\": " + point(f.from) + ", \"to\": " + point(f.to) +
                   ", \"visible\": " + (f.visible ? "true" : "false") + "}";
        });
    // Frames are always printed, so they carry the last flag; fins may be left out and could not.
    list(
        out, "frames", g.frames, [](const FrameRecord& f) { return box(f.topLeft, f.bottomRight); }, true);
}

// A value with no name is printed as a bare number, so 7 gives 7 and not "". Names are not escaped
// and must hold no quotes or backslashes.
std::string quotedOrNumber(std::string_view name, int value)
{
    if (name.empty())
        return std::to_string(value);
    std::string quoted = "\"";
    quoted.append(name);
    quoted += '"';
    return quoted;
}

}  // namespace

std::string describe(const Rendered& r)
{
    std::ostringstream out;
    out << "{\n  \"parameters\": {\n";
    // The field's enum value is its index into values.
    for (auto field : kIntegerFields)
        out << "    \"" << fieldName(field) << "\": " << r.values[static_cast<std::size_t>(field)] << ",\n";
    out << "    \"figure-kind\": " << quotedOrNumber(figureKindName(r.figureKind), r.figureKind) << ",\n";
    out << "    \"comparison-start\": " << quotedOrNumber(comparisonStartName(r.comparisonStart), r.comparisonStart)
        << "\n  },\n";
    out << "  \"test\": {\n";
    figure(out, r.testGeometry, true);
    out << "  },\n  \"comparison\": {\n";
    out << "    \"length\": " << r.comparisonLength << ",\n    \"height\": " << r.comparisonHeight << ",\n";
    figure(out, r.comparisonGeometry, false);
    out << "  }\n}\n";
    return out.str();
}

}  // namespace yabane::render
