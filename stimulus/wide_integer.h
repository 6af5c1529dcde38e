#pragma once

// 128-bit integers for the exact geometry of 32-bit coordinates (products of doubled coordinates
// need up to 70 bits), with division rounded towards minus and plus infinity.

namespace yabane {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

inline Wide floorDiv(Wide a, Wide b)
{
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline Wide ceilDiv(Wide a, Wide b)
{
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) == (b < 0)))
        ++q;
    return q;
}

}  // namespace yabane
