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

#include "app/main_window.h"
#include "measurement/session.h"

class QLabel;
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

    const yabane::MeasurementSession& session() const { return session_; }
    QTableWidget* trialTable() const { return trials_; }
    QTableWidget* summaryTable() const { return summary_; }
    ResultsPlot* plot() const { return plot_; }
    QString methodsText() const;

private:
    void testDrawn() override;
    void comparisonChanged() override;

    void guarded(const std::function<void()>& action);
    void readViewing();
    void refresh();
    void showPitchCheck();
    double now() const;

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
};
