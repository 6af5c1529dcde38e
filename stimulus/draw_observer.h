#pragma once

// What a draw did, step by step, for those who need the geometry as numbers (the command line's
// description). The draw routines report every region, fill, fin and frame as they draw it, with
// the very values they hand to the canvas.

#include <cstdint>

#include "stimulus/canvas.h"

namespace yabane {

enum class FillMode { Rectangle, Line };

struct RegionRecord {
    Point topLeft;      // first column and row
    Point bottomRight;  // last column and row (the frame corner)
};

struct FillRecord {
    FillMode mode;
    Point from;  // rectangle: first corner; line: start
    Point to;    // rectangle: second corner (excluded edges); line: end (excluded)
};

struct FinRecord {
    Point from;
    Point to;      // excluded end
    bool visible;  // false when the fin pen is clear
};

struct FrameRecord {
    Point topLeft;
    Point bottomRight;
};

class DrawObserver {
public:
    virtual ~DrawObserver() = default;
    // A draw begins: what it reports next belongs to this draw.
    virtual void drawStarted() {}
    virtual void region(const RegionRecord&) {}
    virtual void fill(const FillRecord&) {}
    virtual void fin(const FinRecord&) {}
    virtual void frame(const FrameRecord&) {}
};

}  // namespace yabane
