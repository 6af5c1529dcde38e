#pragma once

// A figure kind by its radio item's caption in the main form ("内向図形のみ", ...), in the
// interface's language; the number for a kind outside the form's four.

#include <QCoreApplication>
#include <QString>

#include "stimulus/vocabulary.h"

inline QString kindCaption(int kind)
{
    const auto* words = yabane::choiceWords(yabane::kFigureKindTable, kind);
    return words ? QCoreApplication::translate("TForm1", words->caption.data()) : QString::number(kind);
}
