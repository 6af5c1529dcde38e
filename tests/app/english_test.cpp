// The interface in English (--lang en): every text of the windows translated, nothing cut.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "app/event_boundary.h"
#include "app/font.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "app/qt_translations.h"

namespace {

// Its empty body keeps a failure in the windows under test from opening a box that would wait for
// a click.
struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString&, const QString&) override {}
};

// Japanese script: kana and the CJK ideographs.
bool japanese(const QString& text)
{
    // Full-width punctuation lies outside both ranges: a caption whose one non-Latin sign is "（"
    // (U+FF08) does not count as Japanese here.
    static const QRegularExpression script(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    return text.contains(script);
}

// Every caption of the window: its text, and whether the widget shows it whole.
struct Caption {
    QString text;
    bool whole;
};

// Whether the widget lies inside the window.
bool inside(QWidget& window, QWidget* w)
{
    // Both corners must lie within the window, so a button pushed partly past an edge is reported
    // as cut even when its own width is enough.
    return window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
}

// Hidden widgets are passed over, so the window has to be on screen before this is called;
// otherwise the result is empty and a loop over it checks nothing.
std::vector<Caption> captionsOf(QWidget& window)
{
    std::vector<Caption> out;
    // Wrapping labels are left out because their text as one line is wider than the label by
    // design. The others must fit their own contents and also end before the window's right edge.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap())
            out.push_back(
                {label->text(),
                 label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width() &&
                     label->mapTo(&window, QPoint(0, 0)).x() + label->fontMetrics().horizontalAdvance(label->text()) <=
                         window.width()});
    // A button's size hint counts its frame and indicator as well as its text, so it is compared
    // with the whole width.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            out.push_back({button->text(), button->sizeHint().width() <= button->width() && inside(window, button)});
    // A title 100 pixels wide asks for a box of at least 116.
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
        if (box->isVisible())
            out.push_back({box->title(), box->fontMetrics().horizontalAdvance(box->title()) + 16 <= box->width()});
    return out;
}

TEST(English, TheMainWindowSpeaksEnglishWithNoCaptionCut)
{
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    form.create();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Measuring the arrow-fin illusion (thesis)"));
    for (const Caption& c : captionsOf(form)) {
        EXPECT_FALSE(japanese(c.text)) << c.text.toStdString();
        EXPECT_TRUE(c.whole) << "cut: " << c.text.toStdString();
    }
    // For a look at it: the window as the user sees it at scale 1.
    form.grab().save(QStringLiteral("english-main-window.png"));
}

TEST(English, TheMeasuringWindowAndItsTablesSpeakEnglish)
{
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    form.create();
    MeasurementWindow window(form, boundary);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Measurement"));
    // Only the language is checked in this window; the whole flag is ignored.
    for (const Caption& c : captionsOf(window))
        EXPECT_FALSE(japanese(c.text)) << c.text.toStdString();
    // Column headings are items of the table, neither labels nor buttons, so captionsOf does not
    // return them.
    for (QTableWidget* table : {window.trialTable(), window.summaryTable()})
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_FALSE(japanese(table->horizontalHeaderItem(c)->text()))
                << table->horizontalHeaderItem(c)->text().toStdString();
    EXPECT_FALSE(japanese(window.instructionsText()));
    EXPECT_EQ(interfaceLanguage(), yabane::Language::English);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is made, so it is set before that. A
    // value with options after "offscreen" is kept.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerFontSubstitutes();
    // A failed installation ends the run with 1 instead of testing windows in the wrong language.
    if (!installInterfaceLanguage(application, yabane::Language::English))
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
