#pragma once

// 測定記録: the measuring window beside the main window: widgets bound to a measuring run. It
// records the trial under way (the comparison's size as the spin editors hold it, the test figure
// as its draw parsed the fields), shows this session's trials, the summary of every trial in the
// file (the group's, a participant's or pooled) and its plot, runs plans and opens the participant's view. Ctrl+R
// records and Ctrl+M shows this window, from either window; no key of the main window's design is taken.
//
// Every action runs through the main window's event boundary: an error is shown once in a message
// box and nothing recorded is lost: a trial that could not be written stays in the table marked
// 未保存 and is written as soon as the file can be written or another file is chosen.

#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "app/methods_dialog.h"
#include "app/results_pages.h"
#include "app/stimulus_port.h"
#include "app/timing_check_view.h"
#include "app/timers.h"
#include "app/unsaved_guard.h"
#include "study/engine.h"
#include "results/participants_file.h"
#include "study/participant_intake.h"
#include "study/run.h"

class EventBoundary;
class DisplayBox;
class ParticipantView;
class PlanBox;
class QComboBox;
class QLabel;
class QSettings;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class ResultsPlot;
class TrialTable;

class MeasurementWindow : public QWidget, private StimulusListener {
    Q_OBJECT
public:
    // boundary: the one every window's handlers run through.
    MeasurementWindow(StimulusPort& stimulus, EventBoundary& boundary, QWidget* parent = nullptr);
    ~MeasurementWindow() override;

    // The actions of the buttons, each through the event boundary.
    void openResults(const QString& path);
    void setParticipant(const QString& id);
    void record();
    // A forced choice's answer in the participant's view: the comparison looked longer, or not.
    void answer(bool comparisonLonger);
    void undoLast();
    void exportSummary(const QString& path) { pages_->exportSummary(path); }
    void exportPlot(const QString& path) { pages_->exportPlot(path); }  // PNG, SVG or PDF by the name's ending
    void saveMethods();

    // Planned sessions. startPlan reads and checks the plan and chooses its seed (shown in the seed
    // field), then shows the first trial not yet in the results file; a plan that fails to start
    // changes nothing. Each record then shows the next trial; after the last, the summary and plot.
    // present() opens the participant's view.
    void startPlan(const QString& path, std::optional<std::uint64_t> seed = std::nullopt);
    void present();
    // The timing check (app/timing_check_view.h) on the participant's screen for that many
    // seconds; its files go beside the results file (else into the current folder), and its
    // figures are recorded with every later trial on that screen.
    void runTimingCheck(double seconds = 10);
    TimingCheckView* timingCheckView() const { return timingView_.get(); }
    bool planRunning() const { return run_.plan() != nullptr; }
    QString planProgress() const;
    ParticipantView* participantView() const { return view_.get(); }
    void setBlankMilliseconds(int ms);
    void setBackgroundGrey(int grey);
    void setBreakEvery(int trials);
    void setScreenIndex(int index);
    void setViewing(const QString& distanceMm, const QString& pixelPitchMm);
    // The instructions shown before the first trial: this file (UTF-8), else the plan's
    // <plan>.instructions.txt, else the built-in text.
    void setInstructionsFile(const QString& path);
    QString instructionsText() const;
    yabane::Words instructions() const;
    // The session's settings, kept between runs. A value whose field does not read is not saved
    // (the one remembered stays): its message is returned, and the window's line on the session
    // says it from the moment it is typed.
    void restoreSettings(const QSettings& settings);
    QStringList saveSettings(QSettings& settings) const;
    // The monotonic clock every time of a trial is read from (seconds), and the participant's view's
    // timers; tests give their own.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    void setTimers(TimersFactory timers) { viewTimers_ = std::move(timers); }
    // Asks whether to go on; a question box unless replaced (tests answer themselves).
    void setConfirm(std::function<bool(const QString& question)> confirm) { confirm_ = std::move(confirm); }
    // Closing either window with trials not yet saved asks first: another file (its path, empty for
    // none), keep trying, or discard. A box unless replaced.
    using Unsaved = UnsavedGuard::Unsaved;
    using UnsavedAnswer = UnsavedGuard::Answer;
    void setUnsavedQuestion(std::function<UnsavedAnswer(int unsaved)> ask) { unsaved_->setQuestion(std::move(ask)); }
    // Whether the program may close now; asks when trials would be lost.
    bool mayClose() { return unsaved_->mayClose(); }
    // A signal asks the program to end: asks as the close box does, or with no one to ask keeps the
    // trials in a recovery file (app/unsaved_guard.h).
    UnsavedGuard::Ending endBySignal() { return unsaved_->endBySignal(*this); }

    const yabane::MeasurementSession& session() const { return run_.session(); }
    QTableWidget* trialTable() const;
    QTableWidget* summaryTable() const;
    ResultsPlot* plot() const { return pages_->plot(); }
    // 表示: which summary the 集計 and グラフ tabs show: the group (the default from two
    // participants on), one participant (the default for one), or every trial pooled.
    QComboBox* summaryChoice() const { return pages_->summaryChoice(); }
    // 誤差棒: ± 1 SE (the default) or the 95 % interval.
    QComboBox* barsChoice() const { return pages_->barsChoice(); }
    QString methodsText() const { return methodsTextOf(run_.session()); }
    QTabWidget* tabs() const { return tabs_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void testDrawn(const yabane::Presentation* presentation) override;
    void comparisonStepped() override;
    void frameShown() override;
    void imagesChanged() override;

    class EngineHost;

    void guarded(const std::function<void()>& action);
    bool recordTrial();
    bool answerTrial(bool comparisonLonger);
    std::optional<yabane::TrialLayout> presentPlanned();
    void followRecord();
    void readViewing();
    void showSession();
    void showState();
    void showPitchCheck();
    void timingChecked(const yabane::TimingCheck& check);
    void keepParticipant(const yabane::ParticipantAnswers& answers);
    void presentNextTrial();
    bool viewShown() const;
    yabane::FrameTiming frameTiming() const;
    yabane::ScreenInfo screenInfo() const;

    StimulusPort& stimulus_;
    EventBoundary& boundary_;
    yabane::MeasuringRun run_;
    QLineEdit* participant_;
    QLineEdit* path_;
    QLineEdit* distance_;
    QLineEdit* pitch_;
    QLabel* state_;
    TrialTable* trials_;
    ResultsPages* pages_;
    PlanBox* planBox_;
    DisplayBox* displayBox_;
    UnsavedGuard* unsaved_;
    QTabWidget* tabs_;
    std::function<double()> clock_;
    TimersFactory viewTimers_;
    std::unique_ptr<EngineHost> host_;
    yabane::StudyEngine engine_;
    std::unique_ptr<ParticipantView> view_;
    std::unique_ptr<TimingCheckView> timingView_;
    // The last timing check of each screen (by its description), recorded with the trials seen on
    // it, and what the window's line says of the last one.
    std::map<std::string, yabane::TimingCheckRecord> checks_;
    QString checkNote_;
    // What the line says of the participant's form (declined).
    QString intakeNote_;
    // The view's surround as it is in effect, recorded with each trial (its blank and breaks are
    // the engine's).
    int surroundGrey_ = 255;
    QString instructionsFile_;
    std::function<bool(const QString&)> confirm_;
};
