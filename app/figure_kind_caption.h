#pragma once

// A figure kind by its radio item's caption in the main form ("内向図形のみ", ...); the number for
// a kind outside the form's four.

#include <QString>

#include "stimulus/vocabulary.h"

inline QString kindCaption(int kind)
{
    const auto* words = yabane::choiceWords(yabane::kFigureKindTable, kind);
    return words ? QString::fromUtf8(words->caption.data(), qsizetype(words->caption.size())) : QString::number(kind);
}
