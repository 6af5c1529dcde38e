/*
 * Drives a real MeasurementWindow together with the main window through their Qt controls, then
 * judges the outcome from the files written, the labels shown and the error messages collected. A
 * typical test opens a results file in a temporary folder, clicks spin buttons or fills fields,
 * calls record, and reads the trials back with readResultsLines. Tests of what survives a restart
 * put the first window in an inner scope, so that it has let go of the file before a second window
 * opens it. Nearly all share the Measuring fixture, which gives each test a new folder, reporter,
 * boundary and shown main window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/end_signals.h"
#include "app/event_boundary.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "app/pitch_check.h"
#include "app/results_plot.h"
#include "app/spin_edit.h"
#include "designed_controls.h"
#include "fake_timers.h"
#include "export/save.h"
#include "results/results_file.h"
#include "study/results_header.h"
#include "support/opened_results.h"
#include "support/four_participants.h"
#include "support/temporary_folder.h"

namespace {

using yabane::IntegerField;

// Stands in for a dialog: only the message is kept, so a failing operation does not stop the test
// waiting for a click. Tests read the list as the record of everything that was refused.
struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString& message, const QString&) override { messages << message; }
    QStringList messages;
};

std::string slurp(const std::filesystem::path& p)
{
    // Binary mode keeps "\r\n" and image bytes as they are on disk, which the searches for
    // "\r\nP2," and the file signatures rely on. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Measuring : public ::testing::Test {
protected:
    // A form that is not exposed fails the fatal assertion here, and the test body is then not
    // run.
    void SetUp() override
    {
        form.create();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    std::filesystem::path results() const { return folder.path() / "r.csv"; }
    void click(QToolButton* button, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(button, Qt::LeftButton);
    }

    // The order matters: the boundary is built from the reporter and the form from the boundary.
    // Destruction runs the other way, so the form goes first and the folder last, after whatever
    // might still use its files.
    yabane::testing::TemporaryFolder folder;
    Reporter reporter;
    EventBoundary boundary{reporter};
    TForm1 form{boundary};
};

// A setting whose field does not read is not saved: the one remembered stays, the window says so
// as it is typed, and its message is given back for the program to say; the others are saved.
TEST_F(Measuring, ASettingThatDoesNotReadIsSaidAndNotSaved)
{
    // The settings live in an ini file inside the temporary folder, so a run neither reads nor
    // changes the settings of the person running it.
    QSettings settings(QString::fromStdString(folder / "settings.ini"), QSettings::IniFormat);
    settings.setValue("blank-ms", 800);
    MeasurementWindow window(form, boundary);
    window.restoreSettings(settings);
    // A good setting next to the bad one, to show that one refusal does not hold back the rest: 12
    // must be saved while blank-ms stays at 800.
    window.setBreakEvery(12);
    QLineEdit* blank = nullptr;
    for (auto* field : window.findChildren<QLineEdit*>())
        if (field->accessibleName() == QString::fromUtf8("空白 (ms)"))
            blank = field;
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->text(), "800");
    const auto stateSays = [&](const QString& text) {
        const auto labels = window.findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text().contains(text); });
    };
    const QString notKept = QString::fromUtf8("保存しない設定: 空白の長さ (ms) は 0 以上の整数で入力してください");
    EXPECT_FALSE(stateSays(notKept));
    // The last two characters are the letter O, not zeros, so the text does not convert to an
    // integer. setText emits textChanged but not textEdited, so the notice has to follow the
    // former.
    blank->setText("8OO");
    EXPECT_TRUE(stateSays(notKept));  // said in the window as it is typed, not only at the end
    const QStringList refused = window.saveSettings(settings);
    // The list holds the bare message; the prefix seen in notKept belongs to the window's label
    // only.
    EXPECT_EQ(refused, QStringList{QString::fromUtf8("空白の長さ (ms) は 0 以上の整数で入力してください")});
    EXPECT_EQ(settings.value("blank-ms").toInt(), 800);
    EXPECT_EQ(settings.value("break-every").toInt(), 12);
}

TEST_F(Measuring, RecordsTheSpinEditorsValuesAndTheFieldsAsParsed)
{
    // The leading space and the hexadecimal form are both accepted by the conversion: 0x2D is 2 ×
    // 16 + 13 = 45, the angle expected in the file.
    designed<QLineEdit>(form, "Edit11")->setText(" 0x2D");      // 45 degrees, as the field's conversion reads it
    designed<QRadioButton>(form, "RadioGroup1Item1")->click();  // outward: a test draw starts the trial
    MeasurementWindow window(form, boundary);
    window.setParticipant("P01");
    window.openResults(QString::fromStdString(results().string()));
    designed<QRadioButton>(form, "RadioGroup3Item1")->click();  // larger start: 180 x 80, a new trial
    click(designed<SpinEdit>(form, "SpinEdit1")->downButton(), 5);
    click(designed<SpinEdit>(form, "SpinEdit2")->upButton(), 2);
    window.record();
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();

    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 1u);
    const yabane::Trial& t = lines[0];
    EXPECT_EQ(t.participant, "P01");
    EXPECT_EQ(t.condition.field(IntegerField::FinAngle), 45);
    EXPECT_EQ(t.condition.field(IntegerField::RegionLength), 150);
    EXPECT_EQ(t.condition.figureKind, yabane::fkOutward);
    EXPECT_EQ(t.comparisonStart, yabane::csLarger);
    EXPECT_EQ(t.startLength, 180);
    EXPECT_EQ(t.startHeight, 80);
    // One click moves an editor by one pixel: 180 - 5 = 175 in length and 80 + 2 = 82 in height.
    // The steps count clicks in both editors whatever their direction, 5 + 2 = 7, and not the net
    // change.
    EXPECT_EQ(t.comparisonLength, 175);
    EXPECT_EQ(t.comparisonHeight, 82);
    EXPECT_EQ(t.steps, 7);
    // The error is taken from the region's length, not from the starting length: 175 - 150 = 25.
    EXPECT_EQ(t.errorPixels(), 25);

    // Recording starts the next trial from the preset.
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "180");
    EXPECT_EQ(window.trialTable()->rowCount(), 1);
    EXPECT_EQ(window.summaryTable()->rowCount(), 1);
}

// A timing check on the participant's screen: its files beside the results file, its figures on
// the window's line and with every later trial on that screen, and remembered between runs.
TEST_F(Measuring, ATimingCheckIsSavedBesideTheResultsAndRecordedWithLaterTrials)
{
    QSettings settings(QString::fromStdString(folder / "settings.ini"), QSettings::IniFormat);
    double now = 5;
    FakeTimers* timers = nullptr;
    // Gives a window a clock the test moves by hand and timers it fires by hand. The window's side
    // receives the unique_ptr, while the test keeps a plain pointer in timers to fire frames
    // through; that pointer is set only once the window asks for its timers, and is good only
    // while they live.
    const auto fake = [&](MeasurementWindow& window) {
        window.setClock([&] { return now; });
        window.setTimers([&] {
            auto made = std::make_unique<FakeTimers>();
            timers = made.get();
            return made;
        });
    };
    {
        MeasurementWindow window(form, boundary);
        fake(window);
        window.setParticipant("P01");
        window.openResults(QString::fromStdString(results().string()));
        window.runTimingCheck(1);
        ASSERT_TRUE(window.timingCheckView() && window.timingCheckView()->isVisible());
        // 61 frames bound 60 intervals, since the first frame only gives a time to measure from.
        // The clock moves before each frame fires, so each one arrives 1/60 s after the last, and
        // 60 of them fill the one second asked for.
        for (int i = 0; i < 61; ++i) {
            now += 1.0 / 60;
            ASSERT_TRUE(timers->elapse(Timers::Kind::Frame));
        }
        EXPECT_FALSE(window.timingCheckView()->isVisible());
        ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
        // Files are counted by their prefix, so the rest of their names can vary from run to run.
        int saved = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            saved += entry.path().filename().string().starts_with("timing-check-");
        EXPECT_EQ(saved, 2);  // its frames and its text
        bool said = false;
        // Equal intervals of 1/60 s must give 60.00 Hz, no spread and none of the 60 late.
        for (const QLabel* label : window.findChildren<QLabel*>())
            said = said || label->text().contains(QString::fromUtf8("60.00 Hz、SD 0.000 ms、遅れたフレーム 0 / 60"));
        EXPECT_TRUE(said);
        // Recorded after the check so that the trial carries its figures; the settings are saved
        // last so that the next window can take the check over.
        window.record();
        window.saveSettings(settings);
    }
    // This window gets no fake clock and runs no check, so the figures in its trial can come only
    // from the restored settings.
    MeasurementWindow again(form, boundary);
    again.restoreSettings(settings);
    again.setParticipant("P01");
    again.openResults(QString::fromStdString(results().string()));
    again.record();
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 2u);
    for (const yabane::Trial& t : lines) {
        EXPECT_FALSE(t.checkAt.empty());
        ASSERT_TRUE(t.checkHz);
        // The times are sums of many additions of 1/60, which is not exact in binary, hence a
        // tolerance here and exact comparison for the counts.
        EXPECT_NEAR(*t.checkHz, 60, 1e-3);
        EXPECT_EQ(t.checkLate, 0);
        EXPECT_EQ(t.checkIntervals, 60);
        EXPECT_EQ(t.checkVsync, false);
    }
    // The same time in both trials shows that the second window carried over the first one's check
    // and did not stamp it anew.
    EXPECT_EQ(lines[0].checkAt, lines[1].checkAt);
}

// The display's notes, found by their captions: recorded with each trial as they stand, a
// luminance that does not read said on the window's line and left out, and kept between runs.
TEST_F(Measuring, WhatTheExperimenterTellsOfTheDisplayIsRecordedWithEveryTrial)
{
    QSettings settings(QString::fromStdString(folder / "settings.ini"), QSettings::IniFormat);
    // Finds a control by its accessible name. The caller casts the result to the control's real
    // class, so a caption must belong to a control of that class; the cast of nullptr gives both
    // returns the same type, as the lambda's deduced return type needs.
    const auto field = [](QWidget& window, const char* caption) {
        for (auto* w : window.findChildren<QWidget*>())
            if (w->accessibleName() == QString::fromUtf8(caption))
                return w;
        ADD_FAILURE() << caption;
        return static_cast<QWidget*>(nullptr);
    };
    // Joins the text of all labels, so a test can look for a message without knowing which label
    // shows it.
    const auto line = [](QWidget& window) {
        QString all;
        for (const QLabel* label : window.findChildren<QLabel*>())
            all += label->text();
        return all;
    };
    {
        MeasurementWindow window(form, boundary);
        window.setParticipant("P01");
        window.openResults(QString::fromStdString(results().string()));
        static_cast<QLineEdit*>(field(window, "モニタの機種"))->setText("EIZO CS2740");
        static_cast<QLineEdit*>(field(window, "周囲の輝度 (cd/m²)"))->setText("102.5");
        static_cast<QLineEdit*>(field(window, "図形の輝度 (cd/m²)"))->setText("dark");
        static_cast<QComboBox*>(field(window, "顎台"))->setCurrentIndex(1);
        EXPECT_TRUE(line(window).contains(QString::fromUtf8("図形の輝度 (cd/m²) は 0 以上の数で入力してください")));
        window.record();
        // Corrected only after the first trial is recorded: that trial stays without a figure
        // luminance, while the saved 0.42 reaches the second trial through the settings.
        static_cast<QLineEdit*>(field(window, "図形の輝度 (cd/m²)"))->setText("0.42");
        EXPECT_FALSE(line(window).contains(QString::fromUtf8("図形の輝度 (cd/m²) は 0 以上")));
        window.saveSettings(settings);
    }
    MeasurementWindow again(form, boundary);
    again.restoreSettings(settings);
    again.setParticipant("P01");
    again.openResults(QString::fromStdString(results().string()));
    again.record();
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 2u);
    for (const yabane::Trial& t : lines) {
        EXPECT_EQ(t.monitor, "EIZO CS2740");
        EXPECT_EQ(t.surroundCdM2, 102.5);
        EXPECT_EQ(t.chinRest, true);
    }
    EXPECT_FALSE(lines[0].figureCdM2);
    // 0.42 has no exact binary form, so this equality also shows that writing it as text and
    // reading it back, in the settings and in the results file, gives the same double.
    EXPECT_EQ(lines[1].figureCdM2, 0.42);
}

TEST_F(Measuring, CtrlRRecordsFromTheMainWindowAndAReopenedFileShowsEveryTrial)
{
    {
        MeasurementWindow window(form, boundary);
        window.openResults(QString::fromStdString(results().string()));
        for (int i = 0; i < 3; ++i) {
            // Recording puts the editor back to its preset of 120, so one, two and three clicks
            // give 121, 122 and 123 rather than a running total.
            click(designed<SpinEdit>(form, "SpinEdit1")->upButton(), i + 1);
            // The key goes to the main window, not to the measurement window, since the shortcut
            // has to work while the experimenter is at the figure.
            QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
        }
        EXPECT_EQ(window.session().trials().size(), 3u);
    }
    MeasurementWindow again(form, boundary);
    again.openResults(QString::fromStdString(results().string()));
    ASSERT_EQ(again.summaryTable()->rowCount(), 1);
    EXPECT_EQ(again.summaryTable()->item(0, 3)->text(), "3");
    EXPECT_EQ(again.summaryTable()->item(0, 4)->text(), "122.00");  // (121 + 122 + 123) / 3
    // The three trials share one condition, so they make a single point in a single series.
    ASSERT_EQ(again.plot()->figure().series.size(), 1u);
    EXPECT_EQ(again.plot()->figure().series[0].points.size(), 1u);
    // The plot shows the mean error in percent of the region's length: 122 - 150 = -28 pixels, and
    // -28 / 150 is about -18.67 %.
    EXPECT_NEAR(again.plot()->figure().series[0].points[0].error, -28.0 / 150 * 100, 1e-9);

    const auto png = folder.path() / "plot.png";
    const auto svg = folder.path() / "plot.svg";
    // exportPlot is given nothing but a path, so the extension decides between PNG, SVG and PDF.
    again.exportPlot(QString::fromStdString(png.string()));
    again.exportPlot(QString::fromStdString(svg.string()));
    EXPECT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    // A PNG file starts with a byte that is not text, and the letters follow from offset 1. If
    // nothing was written, substr throws on the empty string and the test fails there.
    EXPECT_EQ(slurp(png).substr(1, 3), "PNG");
    EXPECT_NE(slurp(svg).find("<svg"), std::string::npos);
    const auto pdf = folder.path() / "plot.pdf";
    again.exportPlot(QString::fromStdString(pdf.string()));
    EXPECT_EQ(slurp(pdf).substr(0, 5), "%PDF-");
}

// Two participants in the file: the group is shown first, each participant and the pool on request,
// and the plot follows the choice.
TEST_F(Measuring, TheSummaryShowsTheGroupFirstAndEachParticipantOnRequest)
{
    {
        // The inner scope ends the writer's life before the window opens the same file.
        yabane::testing::OpenedResults file(results().string(), yabane::resultsHeader());
        int number = 0;
        for (auto t : yabane::four_participants::trials())
            if (t.participant == std::string("P1") || t.participant == std::string("P2")) {
                // Trials are renumbered from 1 without gaps, because the filter drops those of
                // other participants. The loop variable is a copy, so the source trials stay as
                // they were.
                t.number = ++number;
                file.append(t);
            }
    }
    MeasurementWindow window(form, boundary);
    window.openResults(QString::fromStdString(results().string()));
    QComboBox* choice = window.summaryChoice();
    // Index 0 is the group, 1 and 2 are P1 and P2, and 3 is the pool of all trials; the calls to
    // choose below use these positions.
    ASSERT_EQ(choice->count(), 4);
    EXPECT_EQ(choice->currentText(), QString::fromUtf8("群（参加者 2 名、各自の平均を 1 つと数える）"));
    QTableWidget* table = window.summaryTable();
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QString::fromUtf8("参加者"));
    ASSERT_EQ(table->rowCount(), 6);
    // For the group, column 3 counts participants and column 4 averages their mean errors in
    // percent: (-9.6667 - 7.6667) / 2 = -8.6667, shown as -8.67.
    EXPECT_EQ(table->item(0, 3)->text(), "2");
    // P1 and P2 at inward, 15 degrees: -9.6667 and -7.6667 %.
    EXPECT_EQ(table->item(0, 4)->text(), "-8.67");
    EXPECT_EQ(window.plot()->figure().background.size(), 4u);

    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to act as one.
    const auto choose = [&](int index) {
        choice->setCurrentIndex(index);
        emit choice->activated(index);
    };
    choose(2);
    EXPECT_EQ(choice->currentText(), QString::fromUtf8("参加者 P2"));
    EXPECT_EQ(table->horizontalHeaderItem(7)->text(), QString::fromUtf8("確率誤差"));
    EXPECT_EQ(table->item(0, 3)->text(), "2");
    // For one participant column 4 is a mean length in pixels, not a percentage. The two views
    // agree: (138.5 - 150) / 150 is the -7.6667 % that P2 brings to the group.
    EXPECT_EQ(table->item(0, 4)->text(), "138.50");  // (136 + 141) / 2
    EXPECT_TRUE(window.plot()->figure().background.empty());
    // The summary saved is the one shown: this participant's rows.
    const auto saved = folder.path() / "summary.csv";
    window.exportSummary(QString::fromStdString(saved.string()));
    const std::string csv = slurp(saved);
    EXPECT_NE(csv.find("probable-error"), std::string::npos);
    // The line end before the name ties the match to the start of a row, so the same text inside
    // another field does not count.
    EXPECT_NE(csv.find("\r\nP2,"), std::string::npos);
    EXPECT_EQ(csv.find("\r\nP1,"), std::string::npos);
    choose(3);
    // For the pool the column counts trials again, so P2's two are joined by two of P1's.
    EXPECT_EQ(table->item(0, 3)->text(), "4");
    // A new trial keeps the choice.
    window.record();
    EXPECT_EQ(choice->currentText(), QString::fromUtf8("全試行をまとめて（参加者を区別しない）"));
}

TEST_F(Measuring, UndoVoidsTheLastTrialAndAForeignFileIsRefused)
{
    MeasurementWindow window(form, boundary);
    window.openResults(QString::fromStdString(results().string()));
    window.record();
    window.undoLast();
    EXPECT_EQ(window.summaryTable()->rowCount(), 0);
    // Undoing adds a line to the file and erases none, so the raw reader still gives two entries
    // while the summary, which takes the voiding into account, is empty.
    EXPECT_EQ(yabane::readResultsLines(results().string()).size(), 2u);

    const auto foreign = folder.path() / "other.csv";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the window opens it.
    std::ofstream(foreign) << "a,b\n";
    window.openResults(QString::fromStdString(foreign.string()));
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(reporter.messages[0].contains(QString::fromUtf8("は測定記録ではありません")));
    EXPECT_EQ(slurp(foreign), "a,b\n");
}

TEST_F(Measuring, RecordingWithoutAFileKeepsTheTrialUntilOneIsChosen)
{
    MeasurementWindow window(form, boundary);
    window.record();
    // The failure to save is reported, yet the trial stays pending in the session and is marked
    // unsaved in the table; choosing a file then writes it without another call to record.
    EXPECT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(window.session().hasPending());
    EXPECT_TRUE(window.trialTable()->item(0, 1)->text().contains(QString::fromUtf8("未保存")));
    window.openResults(QString::fromStdString(results().string()));
    EXPECT_FALSE(window.session().hasPending());
    EXPECT_EQ(yabane::readResultsLines(results().string()).size(), 1u);
}

TEST_F(Measuring, DamagedLinesOfTheFileAreNamedAndASecondWindowOnItIsRefused)
{
    {
        MeasurementWindow window(form, boundary);
        window.openResults(QString::fromStdString(results().string()));
        window.record();
        window.record();
    }
    std::ofstream(results(), std::ios::app) << "P01,3,cut\r\n";
    std::ofstream(results(), std::ios::app) << "P01,\"4\r\n";
    MeasurementWindow window(form, boundary);
    window.openResults(QString::fromStdString(results().string()));
    // Unreadable lines are not an error that stops the opening: they are named on a label, and the
    // two whole trials are still counted.
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    EXPECT_EQ(window.summaryTable()->item(0, 3)->text(), "2");
    bool named = false;
    for (const QLabel* label : window.findChildren<QLabel*>())
        named = named || label->text().contains(QString::fromUtf8("r.csv: 2 行を読めませんでした（4, 5 行目）"));
    EXPECT_TRUE(named);
    // The first window is still alive and holds the file, which is what makes this opening fail.
    MeasurementWindow second(form, boundary);
    second.openResults(QString::fromStdString(results().string()));
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(reporter.messages[0].contains(QString::fromUtf8("は別の画面で使われています")));
}

// Closing with trials that could not be saved asks first, and loses nothing unless told to.
TEST_F(Measuring, ClosingWithUnsavedTrialsAsksFirst)
{
    MeasurementWindow window(form, boundary);
    std::vector<int> asked;
    // Answers wait here as a queue, and the question takes the front one. Each step below queues a
    // single answer, so it allows for a single question.
    std::vector<MeasurementWindow::UnsavedAnswer> answers;
    window.setUnsavedQuestion([&](int unsaved) {
        asked.push_back(unsaved);
        const auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    EXPECT_TRUE(window.mayClose());  // nothing unsaved: nothing asked
    EXPECT_TRUE(asked.empty());
    window.record();  // no file chosen: kept unsaved
    window.record();
    reporter.messages.clear();
    answers = {{MeasurementWindow::Unsaved::KeepTrying, {}}};
    // Closing goes through the main window here, to show that it too waits for this window's
    // consent; the other steps call mayClose directly.
    EXPECT_FALSE(form.close());  // still nowhere to write: the window stays
    EXPECT_TRUE(form.isVisible());
    answers = {{MeasurementWindow::Unsaved::Discard, {}}};
    EXPECT_TRUE(window.mayClose());  // told to: the two are given up
    // Discard gave leave to close but left the session as it was: the two trials are still there
    // to be asked about, and the last answer still writes both to a file.
    answers = {{MeasurementWindow::Unsaved::OtherFile, {}}};
    EXPECT_FALSE(window.mayClose());  // no file chosen after all
    answers = {{MeasurementWindow::Unsaved::OtherFile, QString::fromStdString(results().string())}};
    EXPECT_TRUE(window.mayClose());
    EXPECT_EQ(asked, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(yabane::readResultsLines(results().string()).size(), 2u);
}

// SIGINT, SIGTERM and SIGHUP with trials waiting: the window asks as its close box does; with no
// one to ask, the trials go to a recovery file beside the results file before the program ends;
// with nothing waiting, it ends at once.
TEST_F(Measuring, ASignalWithUnsavedTrialsAsksOrKeepsThemInARecoveryFile)
{
    yabane::installInterruptCleanup();
    MeasurementWindow window(form, boundary);
    window.setParticipant("P01");
    window.openResults(QString::fromStdString(results().string()));
    window.record();
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    // Another program replaces the file: what is recorded now waits unsaved.
    std::filesystem::copy_file(results(), folder / "copy.csv");
    std::filesystem::rename(folder / "copy.csv", results());
    int asked = 0;
    window.setUnsavedQuestion([&](int) {
        ++asked;
        return MeasurementWindow::UnsavedAnswer{MeasurementWindow::Unsaved::KeepTrying, {}};
    });
    std::vector<int> ended;
    std::vector<std::string> said;
    // The callback notes what endBySignal decided in place of ending the process: the signal goes
    // into ended if the program may end, and any message goes into said.
    EndSignals ends([&](int signal) {
        const auto ending = window.endBySignal();
        if (ending.may)
            ended.push_back(signal);
        if (ending.said)
            said.push_back(ending.said->english);
    });
    // Raises the signal, then turns the event loop until the callback has left a trace, giving up
    // after 100 turns. The number of questions is watched as well, because an answer to keep
    // trying adds to neither list.
    const auto deliver = [&](int signal) {
        const std::size_t before = ended.size() + said.size();
        const int askedBefore = asked;
        std::raise(signal);
        for (int i = 0; i < 100 && ended.size() + said.size() == before && asked == askedBefore; ++i)
            QCoreApplication::processEvents();
    };
    // The name is built from the session's id, which stays the same through the loop, so the three
    // signals share one recovery file and it grows to 2, 4 and then 6 trials.
    const std::string recovery = results().string() + ".unsaved-" + window.session().id() + ".csv";
    std::size_t kept = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Visibility decides the path taken: a shown window asks, and a hidden one writes the
        // recovery file.
        window.show();
        window.record();
        window.record();
        ASSERT_EQ(window.session().unsavedTrials(), 2u) << signal;
        const int askedBefore = asked;
        deliver(signal);
        EXPECT_EQ(asked, askedBefore + 1) << signal;  // asked, told to keep trying: goes on
        EXPECT_TRUE(ended.empty()) << signal;
        EXPECT_EQ(window.session().unsavedTrials(), 2u) << signal;

        window.hide();  // no one to ask
        deliver(signal);
        EXPECT_EQ(ended, std::vector<int>{signal});
        EXPECT_EQ(asked, askedBefore + 1) << signal;
        EXPECT_FALSE(window.session().hasPending()) << signal;
        kept += 2;
        EXPECT_EQ(yabane::readResultsLines(recovery).size(), kept) << signal;
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], "the 2 unsaved trials were written to " + recovery);

        // Both lists are emptied because the checks compare them whole, and because deliver waits
        // for them to grow.
        said.clear();
        ended.clear();
        window.show();
        deliver(signal);  // nothing waits: ends without a question
        EXPECT_EQ(ended, std::vector<int>{signal});
        EXPECT_EQ(asked, askedBefore + 1) << signal;
        ended.clear();
    }
    // Only the trial recorded before the replacement is in the results file; the six later ones
    // went to the recovery file alone.
    EXPECT_EQ(yabane::readResultsLines(results().string()).size(), 1u);
}

TEST(PitchCheck, ThePitchIsTheMeasuredLengthOverTheBarsPixels)
{
    // 137.5 / 0.275 = 500, so the measured length is divided by a bar of 500 pixels. A length of
    // zero or less gives no pitch at all, not a zero one.
    EXPECT_DOUBLE_EQ(*pitchFromMeasurement(137.5), 0.275);
    EXPECT_FALSE(pitchFromMeasurement(0));
    EXPECT_FALSE(pitchFromMeasurement(-3));
}

}  // namespace
// The window asks for more height than a small screen has (1080 rows at 150 % leave 720): it
// must still fit, its content scrolling, and open no taller than the screen.
TEST_F(Measuring, FitsAScreenSmallerThanItsContent)
{
    MeasurementWindow window(form, boundary);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int available = window.screen()->availableGeometry().height();
    EXPECT_LE(window.height(), available);
    // The scroll area takes up the content's height, so the window itself can shrink well below
    // what its controls need.
    EXPECT_LT(window.minimumSizeHint().height(), 400);
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Guards the test's own premise: if the content fitted the window there would be nothing to
    // scroll, and the checks below would prove little.
    EXPECT_GT(scroll->widget()->minimumSizeHint().height(), window.height());  // the case this is for
    // The lowest control, the methods button, can be scrolled into view.
    QPushButton* methods = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8("方法の記述…"))
            methods = button;
    ASSERT_NE(methods, nullptr);
    // Before scrolling, the button's lower edge lies under the bottom of the viewport. Afterwards
    // its top and bottom must both be inside, so the whole button is in view and not just a part.
    EXPECT_GT(methods->mapTo(scroll->viewport(), QPoint(0, methods->height())).y(), scroll->viewport()->height());
    scroll->ensureWidgetVisible(methods);
    const QPoint at = methods->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_GE(at.y(), 0);
    EXPECT_LE(at.y() + methods->height(), scroll->viewport()->height());
}
// However tall the window, the plot page's room goes to the plot: nothing empty between the error
// bars' choice and the plot.
TEST_F(Measuring, ThePlotTakesThePageBelowItsChoice)
{
    MeasurementWindow window(form, boundary);
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(2);
    // Two heights are tried because spare room shows only when there is more of it: a layout that
    // shared the extra rows between the controls could pass at 900 and fail at 1400.
    for (int height : {900, 1400}) {
        window.resize(1100, height);
        window.show();
        // Lets the resize and the layout of the page take effect; positions read before that could
        // be those of the previous size.
        QCoreApplication::processEvents();
        QWidget* page = tabs->currentWidget();
        const auto* choice = page->findChild<QComboBox*>();
        const auto* plot = page->findChild<ResultsPlot*>();
        ASSERT_TRUE(choice && plot);
        // The lower edge of the choice, in the page's coordinates. The plot may start at most 12
        // pixels below it and must fill more than half of the page.
        const int below = choice->mapTo(page, QPoint(0, choice->height())).y();
        EXPECT_LE(plot->mapTo(page, QPoint(0, 0)).y() - below, 12) << height;
        EXPECT_GT(plot->height(), page->height() / 2) << height;
    }
}
