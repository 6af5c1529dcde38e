#pragma once

// Qt's own texts (file dialogs, standard buttons, context menus) in the interface's language,
// Japanese, from the translations Qt ships (Debian's qt6-translations-l10n).

class QCoreApplication;
class QTranslator;

// Installs them into the application; the translator, owned by it, or null when none is found.
QTranslator* installQtTranslations(QCoreApplication& application);
