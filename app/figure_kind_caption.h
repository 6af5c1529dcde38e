#pragma once

// A figure kind by its radio item's caption in the main form ("内向図形のみ", ...); the number for
// a kind outside the form's four.

#include <QString>

#include "stimulus/parameters.h"

inline QString kindCaption(int kind)
{
    static const char* names[] = {"内向図形のみ", "外向図形のみ", "2つ上下に", "ブレンターノ型"};
    return kind >= 0 && kind < yabane::kFigureKindCount ? QString::fromUtf8(names[kind]) : QString::number(kind);
}
