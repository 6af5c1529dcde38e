#pragma once

// The figures of forced-choice measurement, drawn with QCustomPlot in the style of figure.h:
//   psychometric  the proportion of "the comparison looked longer" against the comparison's
//                 length, one point per level with its area proportional to the level's trials,
//                 the fitted function, and the PSE with its 95 % interval at the 50 % point;
//   tracks        each staircase's levels trial by trial, its reversals marked and its estimate
//                 drawn across.
// The legend stands below the plot. Export through print.h.

#include <QFont>
#include <optional>
#include <vector>

#include "base/language.h"
#include "measurement/psychometric.h"

class QCustomPlot;

namespace yabane {

struct PsychometricFigure {
    std::vector<LevelCounts> counts;
    PsychometricFit fit;  // its notFitted: the points alone
    Sigmoid sigmoid = Sigmoid::CumulativeNormal;
};

void drawPsychometric(QCustomPlot& plot, const PsychometricFigure& figure, const QFont& font, Language language);

struct StaircaseTrack {
    std::vector<std::int32_t> levels;  // trial by trial
    std::vector<bool> reversals;       // the same length
    std::optional<double> estimate;
};

void drawTracks(QCustomPlot& plot, const std::vector<StaircaseTrack>& tracks, const QFont& font, Language language);

}  // namespace yabane
