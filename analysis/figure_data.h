#pragma once

// What a results figure shows, before it is drawn: the mean constant error in per cent against the
// fin angle, one series per figure kind (and per value of any other field that varies), each point
// with its error bar, and, in the group's figure, every participant's means behind the group's.
//
// The bars are ± 1 standard error or the 95 % confidence interval (Student's t on the sample the
// mean is taken over: the participants for the group, the trials for one participant or the pool);
// a participant's forced-choice PSE has its fit's 95 % bootstrap interval instead.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/group_summary.h"
#include "analysis/participant_summary.h"
#include "analysis/summary.h"

namespace yabane {

enum class ErrorBars { StandardError, Interval95 };

struct FigurePoint {
    double angle = 0;
    double error = 0;           // per cent
    std::optional<double> bar;  // half the bar's length; none for a single value
    // A forced choice's PSE in a participant's figure: its bootstrap interval (per cent), drawn
    // instead of a bar.
    std::optional<Interval> interval;
};

struct FigureSeries {
    int kind = fkInward;
    Method method = Method::Adjustment;  // a forced choice's series are its method's
    // The other varying fields' values ("fin-length 40"), empty when only the kind and angle vary;
    // series of one kind are told apart by it.
    std::string fields;
    int variant = 0;                  // the series' place among its kind's, from 0
    std::vector<FigurePoint> points;  // by angle
};

struct FigureData {
    std::vector<FigureSeries> series;      // by kind, then by fields
    std::vector<FigureSeries> background;  // the group's figure: each participant's means, no bars
    ErrorBars bars = ErrorBars::StandardError;
};

// A figure's size for print; the font size is in whole points.
struct PrintSize {
    double widthMm = 160, heightMm = 100;
    int dpi = 300;  // PNG only
    int fontPoints = 10;
};

// A forced-choice cell's psychometric function: its answers by level and the function fitted to
// them (when its notFitted says why, the points alone).
struct PsychometricFigure {
    std::vector<LevelCounts> counts;
    PsychometricFit fit;
    Sigmoid sigmoid = Sigmoid::CumulativeNormal;
};

// An adaptive track's levels trial by trial, in the order they were shown.
struct StaircaseTrack {
    std::string staircase;  // kStaircaseBelow or kStaircaseAbove; empty for QUEST's one track
    std::vector<std::int32_t> levels;
    std::vector<bool> reversals;     // the same length
    std::vector<bool> excluded;      // the same length: a trial an exclusion left out (drawn hollow)
    std::optional<double> estimate;  // the track's last recorded estimate
};

struct TrackFigure {
    std::vector<StaircaseTrack> tracks;  // a staircase's from below, then from above
};

// What a figure of the report shows.
using FigureContent = std::variant<FigureData, PsychometricFigure, TrackFigure>;

FigureData groupFigure(const std::vector<GroupCondition>& group, const std::vector<ParticipantCondition>& participants,
                       ErrorBars bars);
// Pass one participant's rows.
FigureData participantFigure(const std::vector<ParticipantCondition>& rows, ErrorBars bars);
FigureData pooledFigure(const std::vector<ConditionSummary>& summary, ErrorBars bars);

// The figures of one forced-choice row of the summary, from the trials it was summarised from (any
// others are passed over). The fit is the row's own. A constant-stimuli row has no tracks.
PsychometricFigure psychometricFigure(const ParticipantCondition& row, const std::vector<Trial>& trials);
// excluded: the trials the exclusions left out, which stay in their tracks' places, marked.
TrackFigure trackFigure(const ParticipantCondition& row, const std::vector<Trial>& trials,
                        const std::vector<Trial>& excluded = {});

}  // namespace yabane
