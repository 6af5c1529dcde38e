/*
 * Draws the two figures of a forced-choice cell: the proportions with their fitted curve, and the
 * staircase or QUEST tracks trial by trial. Both functions empty the plot through resetPlot, scale
 * pens and markers by the unit it returns, and gather the axis limits from the data while adding
 * graphs. Graphs enter the legend as they are added, so the order of the code is the order of the
 * entries. fitLegend measures the entries' names, so it has to follow the last naming or removal,
 * just before the replot.
 */
#include "figures/psychometric_figure.h"

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "figures/print.h"

namespace yabane {
namespace {

QString say(Language language, const char* japanese, const char* english)
{
    // The English texts go through UTF-8 as well, since one of them holds "∝".
    return language == Language::Japanese ? QString::fromUtf8(japanese) : QString::fromUtf8(english);
}

const QColor kBlue(0x00, 0x72, 0xB2), kVermillion(0xD5, 0x5E, 0x00);

}  // namespace

void drawPsychometric(QCustomPlot& plot, const PsychometricFigure& figure, const QFont& font, Language language)
{
    const double unit = resetPlot(plot, font);
    plot.xAxis->setLabel(say(language, "比較刺激の長さ (px)", "Comparison length (px)"));
    plot.yAxis->setLabel(say(language, "「比較刺激が長い」の割合", "Proportion \"comparison longer\""));
    // Starting at 1 keeps the marker size's division by it from being by zero.
    int most = 1;
    double low = INFINITY, high = -INFINITY;
    // Levels without trials count here too, so the axis spans them although no marker is drawn
    // there.
    for (const auto& c : figure.counts) {
        most = std::max(most, c.trials);
        low = std::min(low, c.level);
        high = std::max(high, c.level);
    }
    // With no counts the limits would stay infinite; at 0 the axis runs from -2 to 2.
    if (figure.counts.empty())
        low = high = 0;
    // One graph per point: its marker's diameter grows with the square root of its trials, so its
    // area with the trials.
    bool first = true;
    for (const auto& c : figure.counts) {
        if (c.trials <= 0)
            continue;
        QCPGraph* g = plot.addGraph();
        g->setData({c.level}, {double(c.longer) / c.trials});
        g->setLineStyle(QCPGraph::lsNone);
        // With 40 trials at the fullest level, a level with 10 gets sqrt(10 / 40) = 0.5 of the
        // full diameter, 5 units instead of 10, and so a quarter of the area.
        g->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, kBlue, kBlue, 10 * unit * std::sqrt(double(c.trials) / most)));
        if (first)
            g->setName(say(language, "データ（面積 ∝ 試行数）", "Data (area ∝ trials)"));
        else
            g->removeFromLegend();
        // Cleared only once a point is drawn, so a level skipped for having no trials does not use
        // up the legend entry.
        first = false;
    }
    // Levels from 180 to 220 give 40 * 0.08 = 3.2 px on each side; a single level gives the
    // minimum of 2, which keeps the range from having no width.
    const double margin = std::max(2.0, (high - low) * 0.08);
    if (!figure.fit.notFitted) {
        QVector<double> x, y;
        // 201 samples run from one edge of the x axis to the other, so the curve reaches past the
        // outermost levels.
        for (int i = 0; i <= 200; ++i) {
            const double level = low - margin + (high - low + 2 * margin) * i / 200;
            x << level;
            y << psychometricValue(figure.fit, figure.sigmoid, level);
        }
        QCPGraph* curve = plot.addGraph();
        curve->setData(x, y, true);
        curve->setPen(QPen(kVermillion, 1.5 * unit));
        curve->setName(say(language, "当てはめた関数", "Fitted function"));
        QCPGraph* pse = plot.addGraph();
        pse->setData({figure.fit.pse}, {0.5});
        pse->setLineStyle(QCPGraph::lsNone);
        pse->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, QPen(Qt::black, unit), Qt::white, 7 * unit));
        pse->setName(say(language, "PSE と 95 % 信頼区間", "PSE and 95 % CI"));
        if (const auto& interval = figure.fit.pseInterval) {
            auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
            bars->setErrorType(QCPErrorBars::etKeyError);
            bars->setDataPlottable(pse);
            // Error bars take distances from the point, not end positions: a PSE of 200 with an
            // interval of 196 to 205 gives 4 and 5.
            bars->setData({figure.fit.pse - interval->low}, {interval->high - figure.fit.pse});
            bars->setPen(QPen(Qt::black, unit));
            bars->removeFromLegend();
        }
    }
    // Tested apart from the fit, because these bounds are drawn from their own field: two hollow
    // circles at 0.5 joined by a line.
    if (const auto& between = figure.fit.pseBetween) {
        QCPGraph* bounds = plot.addGraph();
        bounds->setData({between->low, between->high}, {0.5, 0.5});
        bounds->setPen(QPen(Qt::black, 1.5 * unit));
        bounds->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, unit), Qt::white, 6 * unit));
        bounds->setName(say(language, "PSE はこの間（最尤推定なし）", "PSE lies between (no fit exists)"));
    }
    plot.xAxis->setRange(low - margin, high + margin);
    // The room beyond 0 and 1 lets markers at those proportions show whole.
    plot.yAxis->setRange(-0.05, 1.05);
    fitLegend(plot, font);
    plot.replot();
}

void drawTracks(QCustomPlot& plot, const TrackFigure& figure, const QFont& font, Language language)
{
    const auto& tracks = figure.tracks;
    const double unit = resetPlot(plot, font);
    plot.xAxis->setLabel(say(language, "試行", "Trial"));
    plot.yAxis->setLabel(say(language, "比較刺激の長さ (px)", "Comparison length (px)"));
    const QColor colours[] = {kBlue, kVermillion};
    double low = INFINITY, high = -INFINITY;
    int longest = 1;
    for (const auto& track : tracks) {
        longest = std::max(longest, int(track.levels.size()));
        for (auto level : track.levels) {
            low = std::min(low, double(level));
            high = std::max(high, double(level));
        }
    }
    // The graphs in the legend's order: the tracks, then the marks they share, the reversals and
    // the estimates, each named once.
    bool anyExcluded = false;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        QVector<double> x, y;
        for (std::size_t i = 0; i < tracks[t].levels.size(); ++i) {
            x << double(i + 1);
            y << tracks[t].levels[i];
        }
        QCPGraph* g = plot.addGraph();
        g->setData(x, y, true);
        g->setPen(QPen(colours[t % 2], 1.2 * unit));
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colours[t % 2], colours[t % 2], 3 * unit));
        // A trial an exclusion left out stays in its place, hollow.
        QVector<double> xOut, yOut;
        // Stops at the shorter of the two lists, so trials past the end of the exclusion flags
        // count as kept.
        for (std::size_t i = 0; i < tracks[t].levels.size() && i < tracks[t].excluded.size(); ++i)
            if (tracks[t].excluded[i]) {
                xOut << double(i + 1);
                yOut << tracks[t].levels[i];
            }
        if (!xOut.isEmpty()) {
            // Added after the track's own graph so that it is painted over it: the white marker of
            // 4 units covers the filled disc of 3.
            QCPGraph* out = plot.addGraph();
            out->setData(xOut, yOut, true);
            out->setLineStyle(QCPGraph::lsNone);
            out->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssDisc, QPen(colours[t % 2], unit), Qt::white, 4 * unit));
            // The casts to void give both branches one type, as removeFromLegend returns a value
            // and setName does not.
            anyExcluded ? void(out->removeFromLegend()) : out->setName(say(language, "除外した試行", "Excluded trial"));
            anyExcluded = true;
        }
        g->setName(tracks[t].staircase == kStaircaseBelow   ? say(language, "下から", "From below")
                   : tracks[t].staircase == kStaircaseAbove ? say(language, "上から", "From above")
                                                            : QStringLiteral("QUEST"));
    }
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        QVector<double> x, y;
        for (std::size_t i = 0; i < tracks[t].levels.size() && i < tracks[t].reversals.size(); ++i)
            if (tracks[t].reversals[i]) {
                x << double(i + 1);
                y << tracks[t].levels[i];
            }
        QCPGraph* r = plot.addGraph();
        r->setData(x, y, true);
        r->setLineStyle(QCPGraph::lsNone);
        // Without a brush the ring leaves the trial's own disc visible inside it.
        r->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colours[t % 2], unit), Qt::NoBrush, 8 * unit));
        // QUEST's one track has no reversals to name.
        t == 0 && tracks[t].staircase != "" ? r->setName(say(language, "反転", "Reversal"))
                                            : void(r->removeFromLegend());
    }
    // A flag rather than a test for the first track, since that track may have no estimate and a
    // later one must then carry the name.
    bool named = false;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (!tracks[t].estimate)
            continue;
        QCPGraph* e = plot.addGraph();
        // Spans the whole x range, from 0 to one past the longest track, however short this track
        // is.
        e->setData({0.0, longest + 1.0}, {*tracks[t].estimate, *tracks[t].estimate}, true);
        e->setPen(QPen(colours[t % 2], unit, Qt::DashLine));
        named ? void(e->removeFromLegend()) : e->setName(say(language, "推定値", "Estimate"));
        named = true;
    }
    if (tracks.empty())
        low = high = 0;
    const double margin = std::max(2.0, (high - low) * 0.08);
    plot.xAxis->setRange(0, longest + 1);
    // Trials are whole: ticks at whole multiples of one trial only.
    auto whole = QSharedPointer<QCPAxisTickerFixed>::create();
    whole->setTickStep(1);
    whole->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    plot.xAxis->setTicker(whole);
    plot.yAxis->setRange(low - margin, high + margin);
    fitLegend(plot, font);
    plot.replot();
}

}  // namespace yabane
