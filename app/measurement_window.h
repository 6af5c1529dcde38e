#pragma once

// 測定記録: the measuring window beside the main window. It records the trial under way (the
// comparison's size as the spin editors hold it, the test figure as its draw parsed the fields),
// appends it to the results file at once, and shows this session's trials, the summary of every
// trial in the file and its plot. Ctrl+R records and Ctrl+M shows this window, from either window;
// no key of the main window's design is taken.
//
// Every action runs through its own event boundary: an error is shown once in a message box
// (through the main window's ErrorReporter) and nothing recorded is lost: a trial that could not
// be written stays in the table marked 未保存 and is written as soon as the file can be written or
// another file is chosen.

#include <QWidget>
#include <memory>

#include "app/main_window.h"
#include "measurement/plan.h"
#include "measurement/session.h"

class ParticipantView;
class QComboBox;
class QLabel;
class QTabWidget;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class ResultsPlot;

class MeasurementWindow : public QWidget, private DrawListener {
    Q_OBJECT
public:
    explicit MeasurementWindow(TForm1& form, QWidget* parent = nullptr);
    ~MeasurementWindow() override;

    // The actions of the buttons, each through the event boundary.
    void openResults(const QString& path);
    void setParticipant(const QString& id);
    void record();
    void undoLast();
    void exportSummary(const QString& path);
    void exportPlot(const QString& path);  // PNG or SVG by the name's ending
    void saveMethods();

    // Planned sessions. startPlan reads and checks the plan, takes the seed given (or the one this
    // participant ran the plan with in the results file, or a new one, shown in the seed field) and
    // shows the first trial not yet in the results file. Each record then shows the next trial;
    // after the last, the summary and plot. present() opens the participant's view.
    void startPlan(const QString& path, std::optional<std::uint64_t> seed = std::nullopt);
    void present();
    bool planRunning() const { return plan_.has_value(); }
    QString planProgress() const;
    ParticipantView* participantView() const { return view_.get(); }
    void setBlankMilliseconds(int ms);
    void setBackgroundGrey(int grey);

    const yabane::MeasurementSession& session() const { return session_; }
    QTableWidget* trialTable() const { return trials_; }
    QTableWidget* summaryTable() const { return summary_; }
    ResultsPlot* plot() const { return plot_; }
    QString methodsText() const;
    QTabWidget* tabs() const { return tabs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void testDrawn() override;
    void comparisonChanged() override;

    QWidget* makePlanBox();
    void guarded(const std::function<void()>& action);
    void readViewing();
    void refresh();
    void showPitchCheck();
    double now() const;
    void showNextTrial();
    void presentNextTrial();
    void blankThenShowInView();
    void closeParticipantView();
    int blankMilliseconds() const;
    QColor backgroundGrey() const;

    struct Plan {
        std::string name;  // the plan's file name, written with every trial
        std::vector<yabane::PlannedCondition> conditions;
        std::vector<yabane::PlannedTrial> order;
        std::uint64_t seed = 0;
        std::size_t left = 0;  // trials not yet recorded
    };

    TForm1& form_;
    yabane::MeasurementSession session_;
    QLineEdit* participant_;
    QLineEdit* path_;
    QLineEdit* distance_;
    QLineEdit* pitch_;
    QPushButton* recordButton_;
    QLabel* state_;
    QTableWidget* trials_;
    QTableWidget* summary_;
    ResultsPlot* plot_;
    QTimer* retry_;
    QTabWidget* tabs_;
    QLineEdit* planPath_;
    QLineEdit* seed_;
    QLineEdit* blank_;
    QLineEdit* grey_;
    QComboBox* screens_;
    QLabel* progress_;
    std::optional<Plan> plan_;
    std::unique_ptr<ParticipantView> view_;
};
