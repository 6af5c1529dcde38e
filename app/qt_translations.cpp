/*
 * Installs the translator that fits the interface's language and later reads the language back
 * from the installed translation, so no variable records it. Install before any window makes its
 * texts: a text is translated when tr() runs and stays as it was made.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* installQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // The translator already belongs to the application, so a failed one would stay until exit
        // if it were not deleted here.
        delete translator;
        return nullptr;
    }
    return translator;
}

bool installInterfaceLanguage(QCoreApplication& application, yabane::Language language)
{
    if (language == yabane::Language::Japanese)
        return installQtTranslations(application) != nullptr;
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/i18n/yabane_en.qm")) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

// With no translator installed, translate() returns its source text, so the answer is Japanese.
yabane::Language interfaceLanguage()
{
    // The word for the interface's language is itself translated: "日本語" in the source, "English" in
    // the English translation.
    return QCoreApplication::translate("Language", "日本語") == QStringLiteral("English") ? yabane::Language::English
                                                                                          : yabane::Language::Japanese;
}
