/*
 * Puts Qt's Japanese translator on the running application, checks a standard button and a file
 * dialog string, and takes it off again.
 */
#include "app/qt_translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// File dialogs and standard buttons speak the interface's Japanese.
TEST(QtTranslations, StandardButtonsAreJapanese)
{
    QTranslator* translator = installQtTranslations(*qApp);
    // A null translator ends the test here, so the lines below can remove and delete it unchecked.
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translations (qt6-translations-l10n) are not installed";
    QDialogButtonBox buttons(QDialogButtonBox::Close | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QString::fromUtf8("名前を付けて保存"));
    // The application is shared by the tests of this process, so a translator left installed would
    // change the texts later tests see.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
