#pragma once

// Drawing one requested stimulus exactly as the window does after start-up: fresh images, the
// test draw (its preset redrawing the comparison at each changed spin value), then the optional
// comparison sizes, each followed by the comparison draw. Only the drawing rooms: the browser's
// module draws through it too.

#include <array>
#include <vector>

#include "stimulus/canvas.h"
#include "stimulus/draw_observer.h"
#include "tools/request.h"

namespace yabane::render {

// What one draw did, as its observer heard it; a new draw starts a new record.
struct Geometry : DrawObserver {
    std::vector<RegionRecord> regions;
    std::vector<FillRecord> fills;
    std::vector<FinRecord> fins;
    std::vector<FrameRecord> frames;

    void drawStarted() override { *this = Geometry{}; }
    void region(const RegionRecord& r) override { regions.push_back(r); }
    void fill(const FillRecord& f) override { fills.push_back(f); }
    void fin(const FinRecord& f) override { fins.push_back(f); }
    void frame(const FrameRecord& f) override { frames.push_back(f); }
};

struct Rendered {
    Canvas test;
    Canvas comparison;
    Geometry testGeometry;
    Geometry comparisonGeometry;
    std::array<std::int32_t, kIntegerFields.size()> values{};  // every field as read
    int figureKind = 0;
    int comparisonStart = 0;
    std::int32_t comparisonLength = 0;
    std::int32_t comparisonHeight = 0;
    // Comparison draws run by a change of a spin editor's text (the preset's, the comparison
    // options'); the closing comparison draw of the test draw itself is not counted.
    int comparisonDraws = 0;
};

// Throws Error (the system's message) when a field does not parse.
Rendered draw(const Request& request);
// The same into `out`, which keeps, when a field fails, the images and counts as the failure left
// them (as the window shows them after its message).
void draw(const Request& request, Rendered& out);

}  // namespace yabane::render
