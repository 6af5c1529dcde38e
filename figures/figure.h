#pragma once

// Drawing a results figure with QCustomPlot, on screen and for print.
//
// Every figure kind has one colour (Okabe and Ito's colour-blind-safe palette), one marker and one
// line style wherever it appears, whichever kinds are present; further series of a kind (another
// field varies) keep its colour and marker and change the line's dashes. The legend and a note
// defining the y axis stand below the plot, outside it, so they never cover a point; the legend's
// last entry is the error bar, named "± 1 SE" or "95 % CI". The x axis is ticked at the angles
// present and spans them with a margin; the y axis includes 0, drawn as a thin line.
//
// For print, one logical unit is one typographic point (1/72 inch): a figure of W × H mm is drawn
// at W / 25.4 · 72 points, its text at the font size in points. PNG is drawn at dpi / 72 device
// pixels a point and says its resolution; SVG keeps each label as one <text> element in the named
// Japanese font; PDF is QCustomPlot's own.

#include <QByteArray>
#include <QFont>

#include "base/language.h"
#include "figures/print.h"
#include "analysis/figure_data.h"

class QCustomPlot;

namespace yabane {

// Replaces what the plot shows.
void drawFigure(QCustomPlot& plot, const FigureData& data, const QFont& font, Language language);

// Any figure for print: a results figure, or a forced-choice cell's psychometric function or tracks
// (psychometric_figure.h). Throw yabane::Error where a figure cannot be made.
QByteArray figurePng(const FigureContent& content, Language language, const PrintSize& size);
QByteArray figureSvg(const FigureContent& content, Language language, const PrintSize& size);
QByteArray figurePdf(const FigureContent& content, Language language, const PrintSize& size);

}  // namespace yabane
