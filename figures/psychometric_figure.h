#pragma once

// The figures of forced-choice measurement, drawn with QCustomPlot in the style of figure.h:
//   psychometric  the proportion of "the comparison looked longer" against the comparison's
//                 length, one point per level with its area proportional to the level's trials,
//                 the fitted function, and the PSE with its 95 % interval at the 50 % point;
//   tracks        each staircase's levels trial by trial, its reversals marked and its estimate
//                 drawn across.
// The legend stands below the plot. Export through print.h.

#include <QFont>

#include "base/language.h"
#include "analysis/figure_data.h"

class QCustomPlot;

namespace yabane {

void drawPsychometric(QCustomPlot& plot, const PsychometricFigure& figure, const QFont& font, Language language);

// Each track is named by where it started ("From below"), QUEST's by the method.
void drawTracks(QCustomPlot& plot, const TrackFigure& figure, const QFont& font, Language language);

}  // namespace yabane
