// Run on a 1280 x 800 screen at scale 1 and a 1920 x 1080 screen at 1.5 (set by the test's
// environment): the measuring window fits, and every column of its tables shows whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/event_boundary.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "designed_controls.h"
#include "support/temporary_folder.h"

namespace {

// Keeps the messages so that a trial refused during the setup fails the test with its reason,
// instead of leaving tables with too few rows to measure.
struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString& message, const QString&) override { messages << message; }
    QStringList messages;
};

void expectEveryColumnWhole(QTableWidget* table)
{
    SCOPED_TRACE(table->accessibleName().toStdString());
    // The header's length is the sum of the column widths; within the viewport's width, no column
    // needs sideways scrolling.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
    // The headings are measured below with the table's font, which is right only while the header
    // uses the same one.
    EXPECT_EQ(table->horizontalHeader()->font(), table->font());
    const QFontMetrics metrics(table->font());
    for (int c = 0; c < table->columnCount(); ++c) {
        const int width = table->columnWidth(c);
        EXPECT_GE(width, metrics.horizontalAdvance(table->horizontalHeaderItem(c)->text())) << c;
        for (int r = 0; r < table->rowCount(); ++r) {
            const auto* item = table->item(r, c);
            // A cell without an item counts as empty text, which fits any width.
            const QString text = item ? item->text() : QString();
            EXPECT_GE(width, metrics.horizontalAdvance(text)) << r << ", " << c;
        }
    }
}

TEST(Layout, TheMeasuringWindowFitsTheScreenWithEveryColumnWhole)
{
    yabane::testing::TemporaryFolder folder;
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    form.create();
    form.show();
    MeasurementWindow window(form, boundary);
    window.setParticipant("P01");
    window.openResults(QString::fromStdString(folder / "r.csv"));
    // The widest words: the Brentano kind, the larger start, negative errors with decimals.
    designed<QRadioButton>(form, "RadioGroup1Item3")->click();
    designed<QRadioButton>(form, "RadioGroup3Item1")->click();
    // Recording returns the comparison to its start of 180, so the steps do not add up: the
    // lengths are 119, 121 and 120, and against the region's 150 the errors are -31, -29 and -30
    // pixels, or -20.67, -19.33 and -20 %.
    for (int steps : {-61, -59, -60}) {
        designed<SpinEdit>(form, "SpinEdit1")->stepBy(steps);
        window.record();
    }
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect available = window.screen()->availableGeometry();
    EXPECT_LE(window.width(), available.width());
    EXPECT_LE(window.height(), available.height());
    expectEveryColumnWhole(window.trialTable());
    window.tabs()->setCurrentIndex(1);
    // The summary's page has just been brought to the front; its pending layout events must run
    // before its column widths and viewport mean anything.
    QApplication::processEvents();
    expectEveryColumnWhole(window.summaryTable());
}

}  // namespace
