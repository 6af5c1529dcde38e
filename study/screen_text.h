#pragma once

// How large a participant's screen writes: its words (instructions, forms, breaks, the end) and a
// forced choice's question, in device pixels, from the view's height in device pixels. Every view
// writes at these sizes, so a screen reads alike on the desktop and in a browser at any scale:
// a thirtieth of the height for the words and a forty-fifth for the question, at least 24 and 21.

namespace yabane {

struct ScreenTextSizes {
    int words = 0, question = 0;  // device pixels: the font's pixel size
    friend bool operator==(const ScreenTextSizes&, const ScreenTextSizes&) = default;
};

ScreenTextSizes screenTextSizes(int deviceHeight);

}  // namespace yabane
