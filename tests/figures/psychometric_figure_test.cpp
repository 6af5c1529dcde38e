/*
 * Draws psychometric functions and staircase tracks into an off-screen QCustomPlot and checks the
 * resulting graphs, legend and axis ticks. The function tests fit a table of counts first and hand
 * counts and fit together to the drawing; the track test plays answers through a staircase and
 * draws the recorded levels, reversals and estimate. Graphs are found by index, so the checks
 * depend on the order in which the drawing adds them. The track test ends by exporting the same
 * plot as a PNG and reading its width back.
 */
#include <QImage>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "figures/print.h"
#include "figures/psychometric_figure.h"
#include "study/staircase.h"

namespace yabane {
namespace {

// Levels run from 145 to 175 in steps of 5. Integer division halves the tabled counts for the
// levels of 10 trials, giving 1, 2, 3, 7, 9 and 9; the middle level, 160, has 22 of 40 instead.
PsychometricFigure sevenLevels()
{
    PsychometricFigure f;
    const int longer[] = {2, 4, 7, 11, 15, 18, 19};
    for (int i = 0; i < 7; ++i)
        f.counts.push_back({145.0 + 5 * i, i == 3 ? 40 : 10, i == 3 ? 22 : longer[i] / 2});
    f.fit = fitPsychometric(f.counts, {Sigmoid::CumulativeNormal, 0.06, 100, 3});
    return f;
}

// A point's marker area follows its trials: the level of 40 trials has twice the diameter of one
// of 10. The fitted curve passes 50 % at the PSE, and the PSE's bar spans its interval.
TEST(PsychometricFigure, PointsScaleWithTrialsAndThePseSitsOnTheCurve)
{
    const PsychometricFigure f = sevenLevels();
    ASSERT_FALSE(f.fit.notFitted);
    QCustomPlot plot;
    drawPsychometric(plot, f, printFont(10), Language::English);
    // One graph for each level comes first, so the curve is graph 7 and the PSE graph 8.
    ASSERT_EQ(plot.graphCount(), 7 + 2);
    EXPECT_DOUBLE_EQ(plot.graph(3)->scatterStyle().size(), 2 * plot.graph(0)->scatterStyle().size());
    QCPGraph* curve = plot.graph(7);
    EXPECT_EQ(curve->name(), "Fitted function");
    EXPECT_NEAR(psychometricValue(f.fit, Sigmoid::CumulativeNormal, f.fit.pse), 0.5, 1e-12);
    QCPGraph* pse = plot.graph(8);
    EXPECT_DOUBLE_EQ(pse->data()->begin()->key, f.fit.pse);
    EXPECT_DOUBLE_EQ(pse->data()->begin()->value, 0.5);
    // The error bars are a plottable but not a graph, and are looked up as the last one added.
    auto* bars = qobject_cast<QCPErrorBars*>(plot.plottable(plot.plottableCount() - 1));
    ASSERT_TRUE(bars);
    EXPECT_DOUBLE_EQ(pse->data()->begin()->key - bars->data()->at(0).errorMinus, f.fit.pseInterval->low);
    EXPECT_DOUBLE_EQ(pse->data()->begin()->key + bars->data()->at(0).errorPlus, f.fit.pseInterval->high);
    EXPECT_FALSE(plot.legend->outerRect().intersects(plot.axisRect()->rect()));
}

TEST(PsychometricFigure, DataTooPoorShowTheirPointsAlone)
{
    PsychometricFigure f;
    // No "longer" answer at any level leaves nothing to fit, so only the three points are drawn,
    // without curve or PSE.
    f.counts = {{150, 10, 0}, {160, 10, 0}, {170, 10, 0}};
    f.fit = fitPsychometric(f.counts);
    ASSERT_TRUE(f.fit.notFitted);
    QCustomPlot plot;
    drawPsychometric(plot, f, printFont(10), Language::Japanese);
    EXPECT_EQ(plot.graphCount(), 3);
}

// A worked track (the staircase test's): its reversals are marked where they happened.
TEST(PsychometricFigure, TracksMarkTheirReversals)
{
    // The levels go 150, 142, 134, 138, 142, 140, 141, the step shrinking at each reversal.
    // Reversals fall on trials 3, 5, 6 and 7, and the last two, 140 and 141, average to 140.5.
    Staircase s({150, {8, 4, 2, 1}, 4, 2});
    StaircaseTrack track;
    for (bool longer : {true, true, false, false, true, false, true}) {
        // The level is read before the answer, which moves it on to the next trial's.
        track.levels.push_back(s.level());
        track.reversals.push_back(s.answer(longer));
    }
    track.estimate = s.estimate();
    QCustomPlot plot;
    track.staircase = std::string(kStaircaseAbove);
    drawTracks(plot, {{track}}, printFont(10), Language::English);
    ASSERT_EQ(plot.graphCount(), 3);
    EXPECT_EQ(plot.graph(0)->dataCount(), 7);
    EXPECT_EQ(plot.graph(0)->name(), "From above");
    QCPGraph* reversals = plot.graph(1);
    ASSERT_EQ(reversals->dataCount(), 4);
    EXPECT_DOUBLE_EQ(reversals->data()->begin()->key, 3);
    EXPECT_DOUBLE_EQ(reversals->data()->begin()->value, 134);
    QCPGraph* estimate = plot.graph(2);  // 140.5, drawn across
    EXPECT_EQ(estimate->name(), "Estimate");
    EXPECT_DOUBLE_EQ(estimate->data()->begin()->value, 140.5);
    EXPECT_DOUBLE_EQ((estimate->data()->end() - 1)->value, 140.5);
    // The trial axis has whole ticks only (not 2.5 and 7.5), at any length of track.
    for (int width : {400, 1200, 2400})
        for (int trials = 1; trials <= 12; ++trials) {
            StaircaseTrack longer = track;
            // Up to 7 trials this cuts the track; beyond that it pads with level 150 and no
            // reversal. Both vectors must keep one length.
            longer.levels.resize(std::size_t(trials), 150);
            longer.reversals.resize(std::size_t(trials), false);
            plot.resize(width, width * 5 / 8);
            drawTracks(plot, {{longer}}, printFont(10), Language::English);
            const auto ticks = plot.xAxis->tickVector();
            // Without this an empty tick vector would pass the loop below unchecked.
            ASSERT_FALSE(ticks.isEmpty()) << trials;
            for (double t : ticks)
                EXPECT_EQ(t, std::round(t)) << trials << " trials at " << width << " px";
        }

    // Two tracks: the legend names each track, then the reversals and the estimate once.
    StaircaseTrack below = track;
    below.staircase = std::string(kStaircaseBelow);
    // Only one track keeps an estimate, so five graphs remain: two tracks, two sets of reversals
    // and one estimate. The count also shows that each drawing replaces the one before.
    below.estimate = std::nullopt;
    drawTracks(plot, {{below, track}}, printFont(10), Language::English);
    QStringList legend;
    for (int i = 0; i < plot.legend->itemCount(); ++i)
        legend << qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i))->plottable()->name();
    EXPECT_EQ(legend, (QStringList{"From below", "From above", "Reversal", "Estimate"}));
    EXPECT_EQ(plot.graphCount(), 5);

    QImage image;
    // The loop left the plot at 2400 × 1500, so it takes its print size before the export, with
    // the same settings in both calls.
    sizeForPrint(plot, {80, 60, 150, 8});
    ASSERT_TRUE(image.loadFromData(plotPng(plot, {80, 60, 150, 8}), "PNG"));
    EXPECT_EQ(image.width(), 473);  // 227 points at 150 / 72
}

}  // namespace
}  // namespace yabane
