#pragma once

// The plot of a summary: mean error in percent against fin angle, one series per figure kind (and
// per value of any other parameter that varies), with +/-1 standard error bars. Drawn by
// QCustomPlot, which has error bars of its own; exports to PNG and SVG.

#include <QWidget>
#include <vector>

#include "measurement/summary.h"

class QCustomPlot;

class ResultsPlot : public QWidget {
    Q_OBJECT
public:
    explicit ResultsPlot(QWidget* parent = nullptr);

    void setSummary(const std::vector<yabane::ConditionSummary>& summary);
    // Throw yabane::Error (the create message) when the file cannot be written.
    void savePng(const QString& path) const;
    void saveSvg(const QString& path) const;

    // The series as plotted, for tests: name, then (angle, mean error %, standard error) points.
    struct Point {
        double angle, error, standardError;
    };
    struct SeriesData {
        QString name;
        std::vector<Point> points;
    };
    const std::vector<SeriesData>& series() const { return series_; }

private:
    QCustomPlot* plot_;
    std::vector<SeriesData> series_;
};
