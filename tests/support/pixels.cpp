/*
 * Turns canvas pixels into values a test can compare and print: rows of characters, counts, a box
 * around the ink and a hash. pixelChar sets the alphabet from which picture builds its rows; the
 * other helpers read the canvas directly, as raw bytes or pixel by pixel.
 */
#include "support/pixels.h"

#include <algorithm>
#include <cstdio>

namespace yabane::testing {

char pixelChar(Rgb c)
{
    if (c == kWhiteRgb)
        return '.';
    if (c == kBlackRgb)
        return '#';
    if (c == kRedRgb)
        return 'r';
    // The named colours come first because white and black also have three equal channels and
    // would give 'g' here.
    if (c.red == c.green && c.green == c.blue)
        return 'g';
    return '?';
}

std::vector<std::string> picture(const Canvas& canvas, int x0, int y0, int x1, int y1)
{
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; ++y) {
        std::string row;
        for (int x = x0; x <= x1; ++x)
            row += pixelChar(canvas.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

bool sameBytes(const Canvas& a, const Canvas& b)
{
    return std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin());
}

bool allWhite(const Canvas& canvas)
{
    for (auto b : canvas.bytes())
        if (b != 0xFF)
            return false;
    return true;
}

int countPixels(const Canvas& canvas, Rgb colour)
{
    int n = 0;
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x)
            n += canvas.pixel(x, y) == colour;
    return n;
}

Box inkBox(const Canvas& canvas)
{
    Box box;
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x) {
            if (canvas.pixel(x, y) == kWhiteRgb)
                continue;
            // A left of -1 marks a box that holds no pixel yet. The first inked pixel sets all
            // four edges: a lone one at (5, 7) gives {5, 7, 5, 7}.
            if (box.left < 0) {
                box = {x, y, x, y};
                continue;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

std::string pixelHash(const Canvas& canvas)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (auto b : canvas.bytes()) {
        h ^= b;
        h *= 1099511628211ULL;
    }
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace yabane::testing
