#pragma once

// A figure kind as the window's tables name it: the word of the report and the methods text
// ("内向図形", "inward"), in the interface's language; the number for a kind outside the four.

#include <QString>

#include "app/qt_translations.h"
#include "stimulus/vocabulary.h"

inline QString kindWord(int kind)
{
    const auto* words = yabane::choiceWords(yabane::kFigureKindTable, kind);
    if (!words)
        return QString::number(kind);
    const std::string_view word = interfaceLanguage() == yabane::Language::English ? words->english : words->japanese;
    return QString::fromUtf8(word.data(), qsizetype(word.size()));
}
