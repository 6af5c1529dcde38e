#pragma once

// Small helpers to state expected pixels as pictures: a character per pixel.
//   '.' white  '#' black  'r' red (255, 0, 0)  'g' any other grey  '?' anything else

#include <string>
#include <vector>

#include "stimulus/canvas.h"

namespace yabane::testing {

char pixelChar(Rgb colour);

// Rows y0 ... y1 (inclusive) of columns x0 ... x1 (inclusive), one string per row.
std::vector<std::string> picture(const Canvas& canvas, int x0, int y0, int x1, int y1);

// The same pixels, byte for byte.
bool sameBytes(const Canvas& a, const Canvas& b);

// Every pixel is white.
bool allWhite(const Canvas& canvas);

// Number of pixels of the colour.
int countPixels(const Canvas& canvas, Rgb colour);

// Bounding box of the pixels that are not white: {left, top, right, bottom}; all -1 when none.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
    friend bool operator==(const Box&, const Box&) = default;
};
Box inkBox(const Canvas& canvas);

// FNV-1a over the pixel bytes, as 16 hex digits.
std::string pixelHash(const Canvas& canvas);

inline constexpr Rgb kWhiteRgb{255, 255, 255};
inline constexpr Rgb kBlackRgb{0, 0, 0};
inline constexpr Rgb kRedRgb{255, 0, 0};

}  // namespace yabane::testing
