#pragma once

// The interface's language. Japanese is the source language of every text of the windows, so the
// Japanese interface needs only Qt's own texts (file dialogs, standard buttons, context menus)
// from the translations Qt ships (Debian's qt6-translations-l10n); the English one is
// yabane_en.qm, built from app/translations/yabane_en.ts into the program, and Qt's own texts are
// English already.

#include "base/language.h"

class QCoreApplication;
class QTranslator;

// Installs Qt's Japanese texts into the application; the translator, owned by it, or null when
// none is found.
QTranslator* installQtTranslations(QCoreApplication& application);

// Installs the interface's translation for the language: Qt's own texts for Japanese, the
// program's for English. Returns false where a translation was not found.
bool installInterfaceLanguage(QCoreApplication& application, yabane::Language language);

// The language the interface speaks now (the one whose translation is installed).
yabane::Language interfaceLanguage();
