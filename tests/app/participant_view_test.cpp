// Planned sessions in the participant's view, driven by keys only.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/event_boundary.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "app/participant_view.h"
#include "app/plan_box.h"
#include "app/spin_edit.h"
#include "app/timers.h"
#include "designed_controls.h"
#include "fake_timers.h"
#include "results/results_columns.h"
#include "results/participants_file.h"
#include "results/results_file.h"
#include "study/results_header.h"
#include "study/drawn_study.h"
#include "study/instructions.h"
#include "study/plan.h"
#include "support/study_participant.h"
#include "support/temporary_folder.h"

namespace {

using yabane::IntegerField;

// Keeps the third argument of showError, the message, in the order reported. Tests read the list
// as the whole history of errors: empty after a good run, and growing by one for each refusal.
struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString& message, const QString&) override { messages << message; }
    QStringList messages;
};

// Two fin angles in two kinds, two trials each: 8 trials, split between the starts.
const char* kPlan = "fin-angle,figure-kind\n15,inward\n30,inward\n15,outward\n30,outward\n";

class PlannedSession : public ::testing::Test {
protected:
    // The window's view runs on timers the test ends, and its clock is the test's.
    void fakeTime(MeasurementWindow& window)
    {
        // The clock lambda reads the field at each call, so a test moves time by changing now.
        window.setClock([this] { return now; });
        // The window owns the timers it asks for; the fixture keeps only a plain pointer to the
        // last ones made. It is null until the window calls this factory and is valid only while
        // the window keeps them, so fakeTime() comes before present() and frames() after it.
        window.setTimers([this] {
            auto made = std::make_unique<FakeTimers>();
            timers = made.get();
            return made;
        });
    }
    FakeTimers* timers = nullptr;
    // In seconds, as are the recorded times that the tests compare with it.
    double now = 100;
    // The view's frames at 60 Hz on the test's clock, for the given number of frames.
    void frames(int count)
    {
        // The clock moves before the frame timer ends, so the view reads the new frame's time
        // while it handles that frame. After the call, now is the time of the last frame, which
        // tests save as the onset or offset. A failed ASSERT leaves this helper, not the test that
        // called it.
        for (int i = 0; i < count; ++i) {
            now += 1.0 / 60;
            ASSERT_TRUE(timers->elapse(Timers::Kind::Frame));
        }
    }

    void SetUp() override
    {
        // The stream is a temporary that closes at the end of the statement, so the plan is on
        // disk before a window reads it.
        std::ofstream(plan()) << kPlan;
        form.create();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The stem matters: files that go with the plan are found beside it by that name, such as
    // angles.instructions.txt or angles.participant.csv.
    std::filesystem::path plan() const { return folder.path() / "angles.csv"; }
    std::filesystem::path results() const { return folder.path() / "r.csv"; }

    // Advances the test's clock a frame at a time, ending the view's frame timer where it runs and
    // handing Qt its posted events, until ready (at most a minute of frames); false if it never is.
    bool until(const std::function<bool()>& ready)
    {
        for (int i = 0; i < 3600 && !ready(); ++i) {
            now += 1.0 / 60;
            if (timers)
                timers->elapse(Timers::Kind::Frame);
            QCoreApplication::processEvents();
        }
        return ready();
    }

    // A forced-choice trial: the comparison is at its level and the region's width, then the
    // participant answers with Left or Right which side's figure looks longer.
    struct Shown {
        std::int32_t level;
        bool comparisonLeft;
    };
    Shown shownChoice(ParticipantView* view)
    {
        EXPECT_TRUE(until([&] { return view->awaitingAnswer(); }));
        return {designed<SpinEdit>(form, "SpinEdit1")->value(),
                view->comparisonOffset().x() < view->pictureOffset().x()};
    }

    // A window whose view runs on the test's clock and timers.
    std::unique_ptr<MeasurementWindow> openWindow()
    {
        auto window = std::make_unique<MeasurementWindow>(form, boundary);
        fakeTime(*window);
        window->setParticipant("P01");
        window->setBlankMilliseconds(0);
        window->openResults(QString::fromStdString(results().string()));
        return window;
    }
    // Opens the participant's view and begins from its instructions, as the participant does.
    void presentAndBegin(MeasurementWindow& window)
    {
        window.present();
        ParticipantView* view = window.participantView();
        ASSERT_TRUE(view && view->isVisible());
        ASSERT_EQ(view->current(), ParticipantView::Screen::Instructions);
        QTest::keyClick(view, Qt::Key_Space);
    }
    // Waits for the trial to show, then lengthens the comparison by `longer` and heightens it by
    // `higher` with the keys, and records it with `recordKey`.
    void adjustAndRecord(ParticipantView* view, int longer, int higher, Qt::Key recordKey = Qt::Key_Return)
    {
        ASSERT_TRUE(view && view->isVisible());
        ASSERT_TRUE(until([&] { return !view->blank(); }));
        for (int i = 0; i < std::abs(longer); ++i)
            QTest::keyClick(view, longer > 0 ? Qt::Key_Right : Qt::Key_Left);
        for (int i = 0; i < std::abs(higher); ++i)
            QTest::keyClick(view, higher > 0 ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(view, recordKey);
    }
    std::vector<yabane::PlannedTrial> expectedOrder(std::uint64_t seed) const
    {
        std::istringstream in(kPlan);
        return yabane::trialOrder(yabane::readPlan(in), seed);
    }

    yabane::testing::TemporaryFolder folder;
    Reporter reporter;
    EventBoundary boundary{reporter};
    TForm1 form{boundary};
};

// Conditions are numbered by the rows of kPlan from 0, whose angles are 15, 30, 15, 30, so the odd
// ones have 30. Rows 0 and 1 are the inward kind.
int angleOf(std::size_t condition)
{
    return condition % 2 ? 30 : 15;
}

TEST_F(PlannedSession, RunsEveryTrialWithKeysInTheSeededOrderAndRecordsWhatWasShown)
{
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    // Four conditions with two trials each make the 8.
    EXPECT_EQ(window->planProgress(), QString::fromUtf8("試行 1 / 8　残り 8（シード 7）"));
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    // i % 3 - 1 runs through -1, 0, 1, so the trials cover shortening, leaving and lengthening,
    // and Return and Space take turns as the recording key.
    for (int i = 0; i < 8; ++i)
        adjustAndRecord(view, i % 3 - 1, 2, i % 2 ? Qt::Key_Space : Qt::Key_Return);
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    // The plan is done: the end screen stays until the experimenter's Escape; the summary is
    // shown in the measuring window, which is not raised over the view.
    EXPECT_EQ(view->current(), ParticipantView::Screen::End);
    EXPECT_EQ(view->text(), QString::fromUtf8("終了しました。ありがとうございました。"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->tabs()->currentIndex(), 1);  // the summary
    EXPECT_EQ(window->planProgress(), QString::fromUtf8("計画の 8 試行をすべて記録しました（シード 7）"));
    // Space records and goes on elsewhere, but here it must not close the screen: a participant
    // still pressing it would uncover the experimenter's window.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->current(), ParticipantView::Screen::End);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());

    const auto order = expectedOrder(7);
    const auto lines = yabane::readResultsLines(results().string());
    // An ASSERT, because the loop below indexes eight lines. Line i is checked against entry i of
    // the order, which tests the sequence as well as the contents.
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const yabane::Trial& t = lines[i];
        const auto& planned = order[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(t.plan, "angles.csv");
        EXPECT_EQ(t.seed, 7u);
        EXPECT_EQ(t.sessionIndex, int(i) + 1);
        EXPECT_EQ(t.condition.field(IntegerField::FinAngle), angleOf(planned.condition));
        EXPECT_EQ(t.condition.figureKind, planned.condition < 2 ? yabane::fkInward : yabane::fkOutward);
        EXPECT_EQ(t.comparisonStart, planned.comparisonStart);
        // The preset started the comparison from the trial's side; the keys moved it from there.
        EXPECT_EQ(t.startLength, planned.comparisonStart == yabane::csLarger ? 180 : 120);
        // Trial 0 ends one below its start, trial 1 at it, trial 2 one above, then round again, as
        // the keys were pressed.
        EXPECT_EQ(t.comparisonLength, t.startLength + int(i) % 3 - 1);
        EXPECT_EQ(t.comparisonHeight, t.startHeight + 2);
        // Steps count presses in both directions and on both sizes: trial 0 has one Left and two
        // Up, so 3, though its length changed by -1.
        EXPECT_EQ(t.steps, std::abs(int(i) % 3 - 1) + 2);
        ASSERT_TRUE(t.shownAtSeconds && t.recordedAtSeconds);
        EXPECT_LE(*t.shownAtSeconds, *t.recordedAtSeconds);
    }
}

TEST_F(PlannedSession, AnInterruptedSessionResumesAtTheFirstTrialNotRecordedWithTheSameOrder)
{
    {
        // The inner scope destroys this window before the next one opens the same results file.
        auto window = openWindow();
        window->startPlan(QString::fromStdString(plan().string()), 42);
        presentAndBegin(*window);
        for (int i = 0; i < 3; ++i)
            adjustAndRecord(window->participantView(), 1, 0);
        // Closed mid-plan, as a crash would leave it: the trial on screen was never recorded.
    }
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()));  // no seed: the file's
    // Three of the eight are in the file, so the fourth is next and five remain; the seed 42 can
    // only have come from the file.
    EXPECT_EQ(window->planProgress(), QString::fromUtf8("試行 4 / 8　残り 5（シード 42）"));
    presentAndBegin(*window);
    for (int i = 0; i < 5; ++i)
        adjustAndRecord(window->participantView(), -1, 0);
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();

    const auto order = expectedOrder(42);
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 8u);  // every trial once
    for (std::size_t i = 0; i < 8; ++i) {
        const yabane::Trial& t = lines[i];
        SCOPED_TRACE(i);
        // The trial number runs on from 1 to 8 across both sessions, unlike sessionIndex below.
        EXPECT_EQ(t.number, int(i) + 1);
        EXPECT_EQ(t.seed, 42u);
        EXPECT_EQ(t.condition.field(IntegerField::FinAngle), angleOf(order[i].condition));
        EXPECT_EQ(t.comparisonStart, order[i].comparisonStart);
        // The first window pressed Right once a trial and the second Left once, so the sign tells
        // which session wrote the line.
        EXPECT_EQ(t.comparisonLength - t.startLength, i < 3 ? 1 : -1);
        EXPECT_EQ(t.sessionIndex, int(i < 3 ? i : i - 3) + 1);  // practice counts per session
    }
}

TEST_F(PlannedSession, EscapePausesSpaceGoesOnAndASecondEscapeLeavesWithoutRecording)
{
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 1);
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    ASSERT_TRUE(until([&] { return !view->blank(); }));
    const std::int32_t before = designed<SpinEdit>(form, "SpinEdit1")->value();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before + 1);  // through the spin editor
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->current(), ParticipantView::Screen::Pause);
    EXPECT_EQ(view->text(), QString::fromUtf8("中断しますか？ Esc: 中断 / Space: 続ける"));
    QTest::keyClick(view, Qt::Key_Right);  // nothing while paused
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before + 1);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->current(), ParticipantView::Screen::Trial);  // the trial as it was
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before + 1);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(yabane::readResultsLines(results().string()).empty());
    EXPECT_TRUE(window->session().trials().empty());
    EXPECT_EQ(window->planProgress(), QString::fromUtf8("試行 1 / 8　残り 8（シード 1）"));
}

TEST_F(PlannedSession, KeysDoNothingWhileTheScreenIsBlankAndTheFirstFrameCountsAfterIt)
{
    auto window = openWindow();
    window->setBlankMilliseconds(300);
    window->startPlan(QString::fromStdString(plan().string()), 1);
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    ASSERT_TRUE(view->blank());
    frames(1);  // the blank's first frame
    const std::int32_t before = designed<SpinEdit>(form, "SpinEdit1")->value();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before);
    frames(17);  // 283 ms after its first frame, the blank still shows
    EXPECT_TRUE(view->blank());
    frames(1);  // 300 ms after it, the pair's first frame
    EXPECT_FALSE(view->blank());
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 試行 1"));
    const double onset = now;
    frames(30);
    now += 0.001;
    QTest::keyClick(view, Qt::Key_Return);
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].shownAtSeconds);
    EXPECT_NEAR(*lines[0].shownAtSeconds, onset, 1e-4);  // the pair's first frame
    EXPECT_NEAR(lines[0].seconds, 0.501, 1e-9);
    // Its frames: the refresh measured over the blank, 31 frames, none late, no offset (the
    // record ended it), not synchronised to the display.
    ASSERT_TRUE(lines[0].refreshHz && lines[0].onsetSeconds);
    EXPECT_NEAR(*lines[0].refreshHz, 60, 1e-3);
    EXPECT_EQ(lines[0].frames, 31);
    EXPECT_EQ(lines[0].droppedFrames, 0);
    EXPECT_NEAR(*lines[0].onsetSeconds, onset, 1e-4);
    EXPECT_FALSE(lines[0].offsetSeconds);
    EXPECT_FALSE(lines[0].durationFrames);
    EXPECT_EQ(lines[0].vsync, false);
    // The view's protocol is recorded with the trial.
    EXPECT_EQ(lines[0].blankMs, 300);
    EXPECT_EQ(lines[0].breakEvery, 0);
    EXPECT_EQ(lines[0].surroundGrey, 255);
}

TEST_F(PlannedSession, AHeldKeyRepeatsAsTheSpinButtonsDoAndStopsOnRelease)
{
    auto window = openWindow();
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    frames(int(yabane::FrameClock::kSettled) + 1);  // the refresh measured, the pair shown
    EXPECT_FALSE(view->blank());
    const std::int32_t before = designed<SpinEdit>(form, "SpinEdit1")->value();
    QTest::keyPress(view, Qt::Key_Left);
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before - 1);
    EXPECT_EQ(timers->running.at(Timers::Kind::Repeat), SpinEdit::kRepeatDelayMs);  // 400 ms
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));
    EXPECT_EQ(timers->running.at(Timers::Kind::Repeat), SpinEdit::kRepeatIntervalMs);  // then every 100 ms
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before - 3);
    QTest::keyRelease(view, Qt::Key_Left);
    EXPECT_FALSE(timers->running.count(Timers::Kind::Repeat));
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before - 3);
    // Held with Shift: five steps a repeat.
    QTest::keyPress(view, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), before + 7);
    // A record ends the hold.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(timers->running.count(Timers::Kind::Repeat));
}

// A plan that fails to start leaves the one under way as it was: the trial on screen is not
// started again (its steps and time count on), and the plan field names the plan that goes on.
TEST_F(PlannedSession, APlanThatFailsToStartLeavesTheTrialUnderWayAsItWas)
{
    std::ofstream(folder.path() / "bad.csv") << "fin-angle,repetitions\n30,0\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    ASSERT_TRUE(until([&] { return !view->blank(); }));
    const std::int32_t start = designed<SpinEdit>(form, "SpinEdit1")->value();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    window->startPlan(QString::fromStdString((folder.path() / "bad.csv").string()), 1);
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), start + 2);
    EXPECT_FALSE(view->blank());
    EXPECT_EQ(window->findChild<PlanBox*>()->planPath(), QString::fromStdString(plan().string()));
    EXPECT_EQ(window->planProgress(), QString::fromUtf8("試行 1 / 8　残り 8（シード 7）"));
    QTest::keyClick(view, Qt::Key_Return);

    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 1u);
    const yabane::Trial& t = lines[0];
    EXPECT_EQ(t.steps, 2);
    EXPECT_EQ(t.startLength, start);
    EXPECT_EQ(t.comparisonLength, start + 2);
    EXPECT_EQ(t.condition.field(IntegerField::FinAngle), angleOf(expectedOrder(7)[0].condition));
}

// What the experimenter changes in the main window reaches the participant's screen at once.
TEST_F(PlannedSession, AChangeInTheMainWindowRepaintsTheView)
{
    auto window = openWindow();
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    ASSERT_TRUE(until([&] { return !view->blank(); }));
    QCoreApplication::processEvents();  // the paints the trial asked for, done before counting
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    QTest::mouseClick(designed<SpinEdit>(form, "SpinEdit1")->upButton(), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return counter.paints > 0; }));
    view->removeEventFilter(&counter);
}

// The timing check needs the participant's screen to itself.
TEST_F(PlannedSession, TheTimingCheckWaitsForTheParticipantsViewToClose)
{
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    presentAndBegin(*window);
    window->runTimingCheck(1);
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(reporter.messages[0].startsWith(QString::fromUtf8("参加者画面を閉じてからタイミングを確認してください")));
    // The refusal comes before the check makes a view of its own.
    EXPECT_FALSE(window->timingCheckView());
}

TEST_F(PlannedSession, APlanIsCheckedBeforeAnythingStarts)
{
    std::ofstream(folder.path() / "bad.csv") << "fin-angle\n30\nabc\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString((folder.path() / "bad.csv").string()), 1);
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(
        reporter.messages[0].startsWith(QString::fromUtf8("計画ファイル bad.csv 3 行目: 'abc' は整数ではありません")))
        << reporter.messages[0].toStdString();
    EXPECT_FALSE(window->planRunning());

    // A second window on the same form, with a participant but no results file. The reporter is
    // shared, so its refusal is the second message in the list.
    MeasurementWindow noFile(form, boundary);
    noFile.setParticipant("P01");
    noFile.startPlan(QString::fromStdString(plan().string()), 1);
    ASSERT_EQ(reporter.messages.size(), 2);
    EXPECT_TRUE(reporter.messages[1].startsWith(QString::fromUtf8("計画を始める前に記録ファイルを選んでください")));
    EXPECT_FALSE(noFile.planRunning());
}

// The protocol as a researcher runs it, keys only: 2 fin angles x 2 kinds x 4 repetitions with
// jittered starts, balanced sides, a moved pair and a fixed height, two practice rows, a break
// every 6 trials, instructions first and the end screen last.
TEST_F(PlannedSession, AFullProtocolRunsFromTheInstructionsToTheEndScreen)
{
    std::ofstream(folder.path() / "protocol.csv")
        << "fin-angle,figure-kind,repetitions,start-jitter,comparison-side,position-jitter,adjust-height,practice\n"
           "15,inward,4,10,balanced,20,no,\n30,inward,4,10,balanced,20,no,\n"
           "15,outward,4,10,balanced,20,no,\n30,outward,4,10,balanced,20,no,\n"
           "45,inward,1,10,balanced,20,no,yes\n45,outward,1,10,balanced,20,no,yes\n";
    auto window = openWindow();
    window->setBreakEvery(6);
    window->startPlan(QString::fromStdString((folder.path() / "protocol.csv").string()), 11);
    EXPECT_EQ(window->planProgress(), QString::fromUtf8("練習 残り 2　本試行 16（シード 11）"));
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    int breaks = 0;
    for (int trial = 0; trial < 18; ++trial) {
        ASSERT_TRUE(until([&] {
            return view->current() == ParticipantView::Screen::Trial ||
                   view->current() == ParticipantView::Screen::Break;
        }));
        if (view->current() == ParticipantView::Screen::Break) {
            ++breaks;
            EXPECT_TRUE(view->text().startsWith(QString::fromUtf8("休憩"))) << view->text().toStdString();
            EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 休憩"));
            QTest::keyClick(view, Qt::Key_Space);
            ASSERT_TRUE(until([&] { return view->current() == ParticipantView::Screen::Trial; }));
        }
        // The title names the screen and numbers the trials, from each one's first frame.
        ASSERT_TRUE(until(
            [&] { return view->windowTitle() == QString::fromUtf8("参加者画面 — 試行 %1").arg(trial + 1); }));
        const std::int32_t height = designed<SpinEdit>(form, "SpinEdit2")->value();
        QTest::keyClick(view, Qt::Key_Up);  // the height is fixed: nothing
        EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit2")->value(), height);
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Return);
    }
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    EXPECT_EQ(breaks, 2);  // after 6 and 12 trials; none after the last
    EXPECT_EQ(view->current(), ParticipantView::Screen::End);
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 終了"));

    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 18u);
    std::map<std::pair<int, int>, int> lefts, all;  // by condition (angle, kind) and start
    for (std::size_t i = 0; i < 18; ++i) {
        const yabane::Trial& t = lines[i];
        SCOPED_TRACE(i);
        const int angle = t.condition.field(IntegerField::FinAngle);
        EXPECT_EQ(t.status == yabane::TrialStatus::Practice, i < 2);
        EXPECT_EQ(angle == 45, i < 2);
        const int offset = std::abs(t.startLength - 150);
        EXPECT_GE(offset, 20);
        EXPECT_LE(offset, 40);
        EXPECT_EQ(t.startLength < 150, t.comparisonStart == yabane::csSmaller);
        EXPECT_EQ(t.startHeight, 50);  // the region's width
        EXPECT_EQ(t.comparisonHeight, 50);
        EXPECT_EQ(t.comparisonLength, t.startLength + 4);
        EXPECT_EQ(t.steps, 6);  // Shift: five steps, then one back
        EXPECT_LE(std::abs(t.offsetX), 20);
        EXPECT_LE(std::abs(t.offsetY), 20);
        // The trace starts at the start size and ends at the recorded one.
        const std::string first = "0:" + std::to_string(t.startLength) + "\u00d750";
        EXPECT_EQ(t.trace.substr(0, first.size()), first) << t.trace;
        const std::string last = std::string(":").append(std::to_string(t.comparisonLength)).append("\u00d750");
        EXPECT_EQ(t.trace.substr(t.trace.size() - last.size()), last) << t.trace;
        EXPECT_EQ(std::count(t.trace.begin(), t.trace.end(), ' '), 6);
        EXPECT_FALSE(t.screen.empty());
        EXPECT_EQ(t.planSha256.size(), 16u);
        if (angle != 45) {
            ++all[{angle, t.condition.figureKind * 2 + t.comparisonStart}];
            lefts[{angle, t.condition.figureKind * 2 + t.comparisonStart}] += t.comparisonLeft;
        }
    }
    for (const auto& [key, n] : all) {
        EXPECT_EQ(n, 2);
        EXPECT_EQ(lefts[key], 1);  // half of each condition's trials per start on each side
    }
    // Practice counts in no summary.
    EXPECT_EQ(window->summaryTable()->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(window->summaryTable()->item(r, 3)->text(), "4");
}

TEST_F(PlannedSession, TheTimeATrialSpendsPausedIsRecorded)
{
    auto window = openWindow();  // on the test's clock
    window->startPlan(QString::fromStdString(plan().string()), 1);
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    ASSERT_TRUE(until([&] { return !view->blank(); }));
    now += 1;
    QTest::keyClick(view, Qt::Key_Escape);
    now += 2.5;
    QTest::keyClick(view, Qt::Key_Space);
    now += 0.5;
    QTest::keyClick(view, Qt::Key_Return);
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].pausedSeconds, 2.5);
    EXPECT_DOUBLE_EQ(lines[0].seconds, 4);  // from the first frame, the pause included
}

// A plan whose content changed under the same name is not resumed silently.
TEST_F(PlannedSession, AChangedPlanUnderTheSameNameIsSaidAndStartsAsNewOnlyWhenAsked)
{
    auto window = openWindow();
    QStringList questions;
    bool answer = false;
    // Stands in for the question box. The lambda reads answer when it is called, so setting it
    // later changes the reply to the next question.
    window->setConfirm([&](const QString& q) {
        questions << q;
        return answer;
    });
    window->startPlan(QString::fromStdString(plan().string()), 7);
    // One recorded trial ties the results file to the plan's present content; the digest read next
    // is that of this content.
    window->record();
    const std::string before = yabane::readResultsLines(results().string())[0].planSha256;
    std::ofstream(plan()) << "fin-angle,figure-kind\n15,inward\n60,inward\n";
    // The same path and no seed would normally mean resuming, but the digest no longer matches, so
    // the window has to ask, quoting the recorded one.
    window->startPlan(QString::fromStdString(plan().string()));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QString::fromStdString(before))) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QString::fromUtf8("新しい計画として始めますか？")));
    EXPECT_EQ(window->planProgress(), QString::fromUtf8("試行 2 / 8　残り 7（シード 7）"));  // the old one goes on
    answer = true;
    window->startPlan(QString::fromStdString(plan().string()));
    ASSERT_EQ(questions.size(), 2);
    // The new content has two conditions with two trials each, so 4, and none of them is done.
    // Only the beginning is compared, as no seed was given to expect.
    EXPECT_TRUE(window->planProgress().startsWith(QString::fromUtf8("試行 1 / 4　残り 4")))
        << window->planProgress().toStdString();
    EXPECT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
}

TEST_F(PlannedSession, TheInstructionsComeFromTheFileGivenElseThePlansElseTheBuiltInText)
{
    auto window = openWindow();
    // Nothing lies beside the plan yet, so the built-in text is used.
    window->startPlan(QString::fromStdString(plan().string()), 1);
    EXPECT_TRUE(window->instructionsText().contains(QString::fromUtf8("Space キーを押すと始まります")));
    // Written after the plan has started and still found below, so the text is looked up when it
    // is asked for, not kept from startPlan().
    std::ofstream(folder.path() / "angles.instructions.txt") << "\xEF\xBB\xBF"
                                                             << "線の長さを比べてください。\n";
    EXPECT_EQ(window->instructionsText(), QString::fromUtf8("線の長さを比べてください。"));  // no mark, no line end
    std::ofstream(folder.path() / "mine.txt") << "Compare the lines.\n";
    // The file set here outranks the one beside the plan, which is still there.
    window->setInstructionsFile(QString::fromStdString((folder.path() / "mine.txt").string()));
    presentAndBegin(*window);
    // Closing and presenting again brings the view back to its instructions, where the text can be
    // read.
    window->participantView()->close();
    window->present();
    EXPECT_EQ(window->participantView()->text(), "Compare the lines.");
    // A chosen file that cannot be read is reported, not passed over in silence for the plan's or
    // the built-in text.
    window->setInstructionsFile(QString::fromStdString((folder.path() / "none.txt").string()));
    window->participantView()->close();
    window->present();
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(reporter.messages[0].startsWith(QString::fromUtf8("説明のファイル ")))
        << reporter.messages[0].toStdString();
}


TEST_F(PlannedSession, AMixedPlanRunsAdjustmentConstantStimuliAndTwoStaircasesWithKeysOnly)
{
    std::ofstream(folder.path() / "mixed.csv")
        << "fin-angle,method,repetitions,levels,steps,reversals,average-last,duration,comparison-side\n"
           "15,adjustment,2,,,,,,\n"
           "30,constant,2,140:180:10,,,,,balanced\n"
           "30,staircase,,,8;4,3,2,40,balanced\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString((folder.path() / "mixed.csv").string()), 5);
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    std::vector<Shown> answered;
    // An observer whose PSE is 160: the comparison looks longer above it.
    for (int guard = 0; guard < 200 && view->current() != ParticipantView::Screen::End; ++guard) {
        ASSERT_TRUE(until([&] { return view->current() == ParticipantView::Screen::Trial ||
                    view->current() == ParticipantView::Screen::End; }));
        if (view->current() == ParticipantView::Screen::End)
            break;
        const auto& p = form.parameters();
        if (p.read(IntegerField::FinAngle) == 15) {
            adjustAndRecord(view, 3, 0);
            continue;
        }
        const Shown shown = shownChoice(view);
        // Keys other than Left and Right do nothing; Enter records nothing.
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->value(), shown.level);
        const bool longer = shown.level > 160;
        QTest::keyClick(view, longer == shown.comparisonLeft ? Qt::Key_Left : Qt::Key_Right);
        answered.push_back(shown);
        if (answered.size() == 1) {
            // One answer is too few to fit: the cell's PSE and error stay empty, not 0.
            QTableWidget* summary = window->summaryTable();
            int row = 0;
            while (row < summary->rowCount() && !summary->item(row, 0)->text().contains(QString::fromUtf8("（")))
                ++row;
            ASSERT_LT(row, summary->rowCount());
            EXPECT_EQ(summary->item(row, 3)->text(), "1");
            EXPECT_EQ(summary->item(row, 4)->text(), "");
            EXPECT_EQ(summary->item(row, 8)->text(), "");
        }
    }
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    EXPECT_EQ(view->current(), ParticipantView::Screen::End);

    const auto lines = yabane::readResultsLines(results().string());
    std::map<int, int> levels;
    std::map<std::string, std::vector<const yabane::Trial*>> staircases;
    int adjusted = 0;
    std::size_t choice = 0;
    for (const auto& t : lines) {
        SCOPED_TRACE(t.number);
        if (t.method == yabane::Method::Adjustment) {
            ++adjusted;
            EXPECT_FALSE(t.level || t.comparisonLonger || t.rtMs);
            continue;
        }
        ASSERT_LT(choice, answered.size());
        const Shown& shown = answered[choice++];
        ASSERT_TRUE(t.level && t.comparisonLonger && t.rtMs);
        EXPECT_EQ(*t.level, shown.level);
        EXPECT_EQ(t.comparisonLength, shown.level);
        EXPECT_EQ(t.comparisonHeight, 50);
        EXPECT_EQ(t.comparisonLeft, shown.comparisonLeft);
        EXPECT_EQ(*t.comparisonLonger, *t.level > 160);
        EXPECT_GE(*t.rtMs, 0);
        EXPECT_EQ(t.steps, 0);
        if (t.method == yabane::Method::Constant) {
            ++levels[*t.level];
            EXPECT_TRUE(t.staircase.empty());
            EXPECT_TRUE(t.methodCells.empty());
        } else {
            ASSERT_EQ(t.method, yabane::Method::Staircase);
            staircases[t.staircase].push_back(&t);
        }
    }
    EXPECT_EQ(adjusted, 2);
    EXPECT_EQ(levels, (std::map<int, int>{{140, 2}, {150, 2}, {160, 2}, {170, 2}, {180, 2}}));
    // Each staircase starts 30 off the region (150), steps by 8 until its first reversal, then 4,
    // and ends at its third reversal; its estimate is the mean of its last two reversals.
    ASSERT_EQ(staircases.size(), 2u);
    struct Track {
        std::vector<int> levels, reversals;
        double estimate;  // the mean of the last two reversals' levels, by hand
    };
    const std::map<std::string, Track> expected{
        {"below", {{120, 128, 136, 144, 152, 160, 168, 164, 160, 164}, {168, 160, 164}, 162.0}},
        {"above", {{180, 172, 164, 156, 160, 164, 160}, {156, 164, 160}, 162.0}},
    };
    for (const auto& [id, track] : staircases) {
        SCOPED_TRACE(id);
        std::vector<int> shown, reversals;
        for (const auto* t : track) {
            shown.push_back(*t->level);
            if (t->methodCells["reversal"] == "yes")
                reversals.push_back(*t->level);
        }
        EXPECT_EQ(shown, expected.at(id).levels);
        EXPECT_EQ(reversals, expected.at(id).reversals);
        ASSERT_TRUE(track.back()->methodCells.decimal("staircase-estimate"));
        EXPECT_DOUBLE_EQ(*track.back()->methodCells.decimal("staircase-estimate"), expected.at(id).estimate);
    }
}

// The study without a window (the browser's) runs a plan as the window does: the same keys give the
// same trials, in the same order, sides, moves, levels and tracks.
TEST_F(PlannedSession, AStudyWithoutAWindowRecordsWhatTheWindowRecordsForTheSameKeys)
{
    const auto planPath = folder.path() / "mixed.csv";
    std::ofstream(planPath)
        << "fin-angle,figure-kind,method,repetitions,levels,steps,reversals,average-last,comparison-side,"
           "start-jitter,position-jitter,practice\n"
           "15,inward,adjustment,2,,,,,balanced,4,30,\n"
           "15,outward,adjustment,1,,,,,,,,yes\n"
           "30,inward,constant,2,140:180:10,,,,balanced,,20,\n"
           "30,outward,staircase,,,8;4,3,2,balanced,,,\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString(planPath.string()), 11);
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    int adjusted = 0;
    for (int guard = 0; guard < 300; ++guard) {
        ASSERT_TRUE(until([&] { return view->current() == ParticipantView::Screen::Trial ||
                    view->current() == ParticipantView::Screen::End; }));
        if (view->current() == ParticipantView::Screen::End)
            break;
        if (form.parameters().read(IntegerField::FinAngle) == 15) {
            adjustAndRecord(view, adjusted++ % 3, 0);
            continue;
        }
        const Shown shown = shownChoice(view);
        QTest::keyClick(view, yabane::testing::choiceKey(shown.level, shown.comparisonLeft) == yabane::StudyKey::Left
                                  ? Qt::Key_Left
                                  : Qt::Key_Right);
    }
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    ASSERT_EQ(view->current(), ParticipantView::Screen::End);
    const auto desktop = yabane::readResultsLines(results().string());

    double clock = 0;
    yabane::DrawnStudy study([&] { return clock += 0.25; }, [] { return std::string("2026-12-17T10:00:00+09:00"); });
    study.run().session().openResults((folder.path() / "drawn.csv").string());
    study.run().session().setParticipant("P01");
    study.run().startPlan(planPath.string(), 11);
    study.engine().open({.instructions = yabane::builtInInstructions(yabane::keysUsed(study.run().plan()->conditions)), .blankMs = 0, .breakEvery = 0});
    yabane::testing::playToEnd(study);
    EXPECT_EQ(study.engine().screen(), yabane::StudyScreen::End);
    EXPECT_TRUE(study.takeMessages().empty());
    const auto drawn = yabane::readResultsLines((folder.path() / "drawn.csv").string());
    ASSERT_EQ(drawn.size(), desktop.size());
    EXPECT_GT(desktop.size(), 20u);
    for (std::size_t i = 0; i < desktop.size(); ++i)
        EXPECT_EQ(yabane::ResultsLayout(yabane::resultsHeader()).cells(yabane::testing::comparable(drawn[i])),
                  yabane::ResultsLayout(yabane::resultsHeader()).cells(yabane::testing::comparable(desktop[i])))
            << "trial " << i + 1;
}

TEST_F(PlannedSession, AForcedChoicesPairLeavesAfterItsDurationAndIsShownAgainAfterAPause)
{
    std::ofstream(folder.path() / "brief.csv") << "method,levels,repetitions,duration\nconstant,150;170,1,60\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString((folder.path() / "brief.csv").string()), 2);
    presentAndBegin(*window);
    ParticipantView* view = window->participantView();
    frames(int(yabane::FrameClock::kSettled));  // the refresh measured over the first frames
    EXPECT_FALSE(view->awaitingAnswer());
    frames(1);
    ASSERT_TRUE(view->awaitingAnswer());
    EXPECT_FALSE(view->blank());
    const double onset = now;
    frames(3);  // 60 ms at 60 Hz: the pair shows for its 4th frame, then leaves
    EXPECT_FALSE(view->blank());
    frames(1);
    EXPECT_TRUE(view->blank());  // the pair has gone: the surround and the question remain
    EXPECT_TRUE(view->awaitingAnswer());
    EXPECT_EQ(view->current(), ParticipantView::Screen::Trial);
    const double offset = now;
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->current(), ParticipantView::Screen::Pause);
    now += 0.75;
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(view->awaitingAnswer());  // shown again after the blank
    QTest::keyClick(view, Qt::Key_Left);  // nothing while the screen is blank
    frames(1);
    ASSERT_TRUE(view->awaitingAnswer());
    frames(4);
    EXPECT_TRUE(view->blank());  // its duration anew
    QTest::keyClick(view, Qt::Key_Left);
    frames(8);
    ASSERT_TRUE(view->awaitingAnswer());
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    EXPECT_EQ(view->current(), ParticipantView::Screen::End);
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 2u);
    // Right of the test figure (the default side), Left says the test looked longer.
    EXPECT_EQ(lines[0].comparisonLonger, false);
    EXPECT_EQ(lines[1].comparisonLonger, true);
    EXPECT_DOUBLE_EQ(lines[0].pausedSeconds, 0.75);
    // The second trial shown in full: its duration in whole frames, and the frames that showed it.
    EXPECT_EQ(lines[1].durationFrames, 4);
    EXPECT_EQ(lines[1].frames, 4);
    EXPECT_EQ(lines[1].droppedFrames, 0);
    ASSERT_TRUE(lines[1].onsetSeconds && lines[1].offsetSeconds);
    EXPECT_NEAR(*lines[1].offsetSeconds - *lines[1].onsetSeconds, 4.0 / 60, 1e-4);
    EXPECT_LT(offset - onset, 0.07);
}

TEST_F(PlannedSession, AForcedChoiceIsNotRecordedFromTheMeasuringWindow)
{
    std::ofstream(folder.path() / "choice.csv") << "method,levels\nconstant,150;170\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString((folder.path() / "choice.csv").string()), 2);
    // record() is the measuring window's own command. It has no answer to give, so it must refuse
    // with a message naming the arrow keys and write nothing.
    window->record();
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(reporter.messages[0].contains(QString::fromUtf8("← →"))) << reporter.messages[0].toStdString();
    EXPECT_TRUE(yabane::readResultsLines(results().string()).empty());
}

// A plan with a participant form and a consent text beside it: the view asks for both before the
// instructions, with keys and typing; the answers go into the participants file, not the trials.
class ParticipantForm : public PlannedSession {
protected:
    void SetUp() override
    {
        // First, because it writes the plan and shows the form; the files below take the plan's
        // stem.
        PlannedSession::SetUp();
        std::ofstream(folder.path() / "angles.participant.csv")
            << "name,label-ja,label-en,kind,min,max,choices\n"
               "age,年齢,Age,number,18,99,\n"
               "gender,性別,Gender,choice,,,female:女性:female;male:男性:male;other:その他:other\n"
               "vision,視力の矯正,Corrected vision,text,,,\n";
        std::ofstream(folder.path() / "angles.consent.txt") << "この研究への参加に同意しますか。\n";
    }
    // The whole name of the results file with a suffix, so each results file has its own
    // participants file.
    std::filesystem::path participants() const { return folder.path() / "r.csv.participants.csv"; }
};

TEST_F(ParticipantForm, TheFormAndConsentComeBeforeTheInstructionsAndTheAnswersGoIntoTheParticipantsFile)
{
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    // Not presentAndBegin(), which expects the instructions at once.
    window->present();
    ParticipantView* view = window->participantView();
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 同意"));
    EXPECT_TRUE(view->text().startsWith(QString::fromUtf8("この研究への参加に同意しますか。")));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 参加者票"));
    EXPECT_TRUE(view->text().startsWith(QString::fromUtf8("年齢（1 / 3）"))) << view->text().toStdString();
    QTest::keyClicks(view, "150");
    QTest::keyClick(view, Qt::Key_Return);  // out of its range: it stays, saying why
    EXPECT_TRUE(view->text().contains(QString::fromUtf8("18〜99の数を入力してください"))) << view->text().toStdString();
    // The refused entry stays in the field, so its three digits have to be deleted before a new
    // one is typed.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClicks(view, "21");
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(view->text().startsWith(QString::fromUtf8("性別（2 / 3）")));
    // No choice is marked at first, so the first Down marks the first one.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);  // the second choice: male
    // Going back keeps the submitted age but drops the choice that was only marked: later a single
    // Down marks the first one again.
    QTest::keyClick(view, Qt::Key_Escape);  // back to the age, as typed
    EXPECT_TRUE(view->text().contains(QString::fromUtf8("21▏")));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Down);  // the first: female
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "glasses, ");
    // An input method delivers a whole string in one event with no key code, so the view must take
    // the text of the event, not its key.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("めがね"));  // as an input method gives it
    QApplication::sendEvent(view, &typed);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(view->current(), ParticipantView::Screen::Instructions);
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 説明"));
    QTest::keyClick(view, Qt::Key_Space);
    adjustAndRecord(view, 1, 0);
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();

    const yabane::ParticipantsTable table = yabane::readParticipants(participants().string());
    EXPECT_EQ(table.fields, (std::vector<std::string>{"age", "gender", "vision"}));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].participant, "P01");
    // The session id joins this row to the trials, which carry no answers themselves.
    EXPECT_EQ(table.rows[0].session, window->session().id());
    EXPECT_TRUE(table.rows[0].consented);
    // A choice is stored by its code, not its label. The comma and the Japanese text in the last
    // answer check that the file quotes and encodes them so that they read back whole.
    EXPECT_EQ(table.rows[0].answers, (std::vector<std::string>{"21", "female", "glasses, めがね"}));
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].session, table.rows[0].session);
}

TEST_F(ParticipantForm, AParticipantWhoDoesNotConsentEndsTheSessionWithNothingRecorded)
{
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    window->present();
    ParticipantView* view = window->participantView();
    // On the consent screen Escape declines at once; there is no pause to confirm.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->text(), QString::fromUtf8("参加しないことが選ばれました。何も記録していません。ありがとうございました。"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    // Not even an empty participants file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(participants()));
    EXPECT_TRUE(yabane::readResultsLines(results().string()).empty());
    EXPECT_TRUE(window->session().trials().empty());
}

// The next participant's form comes before whatever the view showed last, and no frame under it
// counts as the trial's first.
TEST_F(ParticipantForm, TheNextParticipantsFormComesFirstAndItsTimeIsNoTrialsTime)
{
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    const auto throughTheForm = [&](ParticipantView* view) {
        for (int i = 0; i < 4; ++i)  // consent, then three empty answers
            QTest::keyClick(view, Qt::Key_Return);
        ASSERT_EQ(view->current(), ParticipantView::Screen::Instructions);
        QTest::keyClick(view, Qt::Key_Space);
    };
    window->present();
    ParticipantView* view = window->participantView();
    throughTheForm(view);
    frames(6);
    ASSERT_FALSE(view->blank());  // a trial on screen, left unrecorded
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_FALSE(view->isVisible());

    window->setParticipant("P02");
    window->present();
    EXPECT_TRUE(view->text().startsWith(QString::fromUtf8("この研究への参加に同意しますか。")));
    frames(30);
    const double formDone = now;
    throughTheForm(view);
    frames(1);
    ASSERT_FALSE(view->blank());
    now += 1;
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();
    const auto lines = yabane::readResultsLines(results().string());
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].shownAtSeconds);
    EXPECT_GT(*lines[0].shownAtSeconds, formDone);
    EXPECT_NEAR(lines[0].seconds, 1, 1e-3);
    EXPECT_EQ(yabane::readParticipants(participants().string()).rows.size(), 2u);
}

// A participant whose session ended unasked (the program killed) comes back: no consent or form
// again, no second row; after the last trial the questions after and the debrief, and the answers
// complete the row of the first session.
TEST_F(ParticipantForm, AResumedParticipantIsNotAskedAgainAndTheQuestionsAfterCompleteTheirRow)
{
    std::ofstream(folder.path() / "angles.after.csv") << "name,label-ja,label-en,kind,min,max,choices\n"
                                                          "noticed,気づいたこと,What you noticed,text,,,\n";
    std::ofstream(folder.path() / "angles.debrief.txt") << "矢羽の錯視を測りました。\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    window->present();
    ParticipantView* view = window->participantView();
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "21");
    // The first Return submits the age and the other two leave gender and vision empty.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(view->current(), ParticipantView::Screen::Instructions);
    QTest::keyClick(view, Qt::Key_Space);
    for (int i = 0; i < 3; ++i)
        adjustAndRecord(view, 1, 0);
    // Taken before reset() destroys the window, to be compared with the row at the end.
    const std::string firstSession = window->session().id();
    window.reset();

    window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), std::nullopt);
    window->present();
    // The old view went with its window, so the pointer has to be fetched again.
    view = window->participantView();
    ASSERT_EQ(view->current(), ParticipantView::Screen::Instructions);
    QTest::keyClick(view, Qt::Key_Space);
    // Three of the eight are recorded, so five finish the plan and bring up the questions after
    // it.
    for (int i = 0; i < 5; ++i)
        adjustAndRecord(view, 1, 0);
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 事後の質問"));
    QTest::keyClicks(view, "nothing");
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("参加者画面 — 事後説明"));
    EXPECT_TRUE(view->text().startsWith(QString::fromUtf8("矢羽の錯視を測りました。")));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->current(), ParticipantView::Screen::End);
    ASSERT_TRUE(reporter.messages.isEmpty()) << reporter.messages.join("\n").toStdString();

    const yabane::ParticipantsTable table = yabane::readParticipants(participants().string());
    // The column for the question after is added behind those of the form.
    EXPECT_EQ(table.fields, (std::vector<std::string>{"age", "gender", "vision", "noticed"}));
    ASSERT_EQ(table.rows.size(), 1u);
    // The answers given in the second session go into the existing row, which keeps the id of the
    // first.
    EXPECT_EQ(table.rows[0].session, firstSession);
    EXPECT_EQ(table.rows[0].answers, (std::vector<std::string>{"21", "", "", "nothing"}));
    EXPECT_EQ(yabane::readResultsLines(results().string()).size(), 8u);
}

TEST_F(ParticipantForm, AFormThatDoesNotReadIsRefusedBeforeTheViewOpens)
{
    // Replaces the form written by SetUp() with one whose kind is not among the three allowed.
    std::ofstream(folder.path() / "angles.participant.csv") << "name,label-ja,label-en,kind,min,max,choices\n"
                                                               "age,年齢,Age,numeric,18,99,\n";
    auto window = openWindow();
    window->startPlan(QString::fromStdString(plan().string()), 7);
    window->present();
    ASSERT_EQ(reporter.messages.size(), 1);
    // Compared whole: the message has to name the file, the line (the header is 1) and the value.
    EXPECT_EQ(reporter.messages[0].toStdString(),
              "angles.participant.csv 2 行目: 種類 'numeric' は number、choice、text のどれかです.");
    // The view may not exist or may be hidden; either way the participant sees nothing of the
    // faulty form.
    EXPECT_FALSE(window->participantView() && window->participantView()->isVisible());
}

}  // namespace
