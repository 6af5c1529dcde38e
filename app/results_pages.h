#pragma once

// The 集計 and グラフ tabs: the summary chosen in 表示 (the group, one participant or every trial
// pooled) of the file's trials that count, as a table with its CSV export, and as a plot with its
// error bars chosen in 誤差棒 and its export. The choices follow the participants in the file;
// what the user chose is kept while it is there. Exports run through the event boundary.

#include <QObject>
#include <QString>
#include <vector>

#include "results/trial.h"

class EventBoundary;
class QComboBox;
class QWidget;
class ResultsPlot;
class SummaryTable;

class ResultsPages : public QObject {
    Q_OBJECT
public:
    // window: the boundary's parent for the exports' messages.
    ResultsPages(EventBoundary& boundary, QWidget* window);

    QWidget* summaryPage() const { return summaryPage_; }
    QWidget* plotPage() const { return plotPage_; }
    // The width that shows every column of a typical summary whole, the page's margins included.
    int typicalWidth() const;

    // Shows the summary of these trials (each a trial that counts): the session's own, which the
    // pages read again when a choice changes and do not copy (a file may hold a million trials).
    void show(const std::vector<yabane::Trial>& valid);
    void show(std::vector<yabane::Trial>&&) = delete;  // a temporary would be gone at the next refresh
    void exportSummary(const QString& path);
    void exportPlot(const QString& path);  // PNG, SVG or PDF by the name's ending

    SummaryTable* table() const { return table_; }
    ResultsPlot* plot() const { return plot_; }
    QComboBox* summaryChoice() const { return summaryChoice_; }
    QComboBox* barsChoice() const { return barsChoice_; }

private:
    void refresh();

    EventBoundary& boundary_;
    QWidget* window_;
    QWidget* summaryPage_;
    QWidget* plotPage_;
    SummaryTable* table_;
    ResultsPlot* plot_;
    QComboBox* summaryChoice_;
    QComboBox* barsChoice_;
    QString chosen_;  // the key of the user's choice of summary, empty for the default
    const std::vector<yabane::Trial> none_;
    const std::vector<yabane::Trial>* valid_ = &none_;  // the trials last shown
};
