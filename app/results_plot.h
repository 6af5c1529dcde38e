#pragma once

// The グラフ tab: the figure of the summary shown (figures/figure.h), in the window's font, and
// its export for print at the default print size, as PNG, SVG or PDF by the file's extension.

#include <QWidget>

#include "analysis/figure_data.h"

class QCustomPlot;

class ResultsPlot : public QWidget {
    Q_OBJECT
public:
    explicit ResultsPlot(QWidget* parent = nullptr);

    void setFigure(const yabane::FigureData& data);
    const yabane::FigureData& figure() const { return data_; }
    // Throws yabane::Error (the create message) when the file cannot be written.
    void save(const QString& path) const;

protected:
    // The legend's rows and the note's lines follow the plot's width: drawn again on a resize.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw();

    QCustomPlot* plot_;
    yabane::FigureData data_;
};
