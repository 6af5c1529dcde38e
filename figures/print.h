#pragma once

// A drawn plot for print, at a size in millimetres. One logical unit is one typographic point
// (1/72 inch): a figure of W × H mm is W / 25.4 · 72 points wide, rounded to a point. PNG is drawn
// at dpi / 72 device pixels a point and says its resolution; SVG keeps each label as one <text>
// element; PDF is QCustomPlot's own. Each throws yabane::Error where the bytes cannot be made.

#include <QByteArray>
#include <QFont>
#include <QString>

#include "analysis/figure_data.h"

class QCustomPlot;

namespace yabane {

// The font of print figures: IPAPGothic, the size in points.
QFont printFont(int points);

// Empties the plot into the layout every figure shares: one axis rectangle, its axes in the font
// with pens that grow with it and no grid, and below it, in a row of its own, a frameless legend in
// the font. Returns the pens' width, a tenth of the font's size.
double resetPlot(QCustomPlot& plot, const QFont& font);

// The legend in as many columns as fit the plot's width, the entries filling rows left to right;
// call once every entry is in it.
void fitLegend(QCustomPlot& plot, const QFont& font);

// Gives the plot its print size in points; draw into it after.
void sizeForPrint(QCustomPlot& plot, const PrintSize& size);

QByteArray plotPng(QCustomPlot& plot, const PrintSize& size);
QByteArray plotSvg(QCustomPlot& plot, const PrintSize& size, const QString& title);
QByteArray plotPdf(QCustomPlot& plot, const PrintSize& size, const QString& title);

}  // namespace yabane
