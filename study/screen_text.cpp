/*
 * Integer division truncates before the floors apply: height 1000 gives 33 and 22.
 */
#include "study/screen_text.h"

#include <algorithm>

namespace yabane {

ScreenTextSizes screenTextSizes(int deviceHeight)
{
    return {std::max(24, deviceHeight / 30), std::max(21, deviceHeight / 45)};
}

}  // namespace yabane
