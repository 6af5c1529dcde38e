/*
 * Turns summaries and trials into data ready to draw: percent error against fin angle as series,
 * answer counts with a fitted curve, and the course of tracked trials. The three series figures
 * work alike: they gather the conditions first, so that the builder knows which fields vary, then
 * add points, and take the finished series last. The other two figures start from one summary row
 * and select the trials that match it. Results without an error estimate give no point.
 */
#include "analysis/figure_data.h"

#include <algorithm>
#include <map>

#include "analysis/analysis_tables.h"
#include "analysis/methods/choice_analysis.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// Gives the half-length of a bar, or none without a standard error. A choice other than
// StandardError multiplies it by the t quantile on n - 1 degrees of freedom: with n = 5 and an
// error of 2, about 2.776 × 2 = 5.55.
std::optional<double> barOf(ErrorBars bars, int n, const std::optional<double>& se)
{
    if (!se)
        return std::nullopt;
    if (bars == ErrorBars::StandardError)
        return se;
    return studentT975(n - 1) * *se;
}

// Collects points into series keyed by kind and the other varying fields.
class SeriesBuilder {
public:
    // The fin angle is left out because it is the horizontal axis: as part of a series' key it
    // would split each line into single points.
    explicit SeriesBuilder(const std::vector<Condition>& conditions)
    {
        for (auto field : varyingFields(conditions))
            if (field != IntegerField::FinAngle)
                others_.push_back(field);
    }

    // Files the point under owner, figure kind, method and the text of the other varying fields,
    // creating the series on first use. If no other field varies the text is empty, and the points
    // of one owner, kind and method form one line.
    void add(const Condition& c, FigurePoint point, const std::string& owner = {}, Method method = Method::Adjustment)
    {
        std::string fields;
        for (auto field : others_)
            fields +=
                (fields.empty() ? "" : ", ") + std::string(fieldName(field)) + " " + std::to_string(c.field(field));
        FigureSeries& s = series_[{owner, c.figureKind, method, fields}];
        s.kind = c.figureKind;
        s.method = method;
        s.fields = fields;
        s.points.push_back(point);
    }

    // Sorts each series by angle, so points may be added in any order. The series are moved out,
    // so a builder is to be taken from once.
    std::vector<FigureSeries> take()
    {
        std::vector<FigureSeries> out;
        std::map<std::pair<std::string, int>, int> variants;
        for (auto& [key, s] : series_) {
            std::sort(s.points.begin(), s.points.end(), [](auto a, auto b) { return a.angle < b.angle; });
            // Numbers the series of one owner and kind from 0 in key order, by method and then by
            // fields. Two methods of the same kind thus get variants 0 and 1, and the count starts
            // again for each owner.
            s.variant = variants[{std::get<0>(key), s.kind}]++;
            out.push_back(std::move(s));
        }
        return out;
    }

private:
    std::vector<IntegerField> others_;
    std::map<std::tuple<std::string, int, Method, std::string>, FigureSeries> series_;
};

double angleOf(const Condition& c)
{
    return c.field(IntegerField::FinAngle);
}

}  // namespace

// Puts the group means in front with bars and each participant's own values behind without them.
// Passing the participant as owner keeps their points from merging into one line.
FigureData groupFigure(const std::vector<GroupCondition>& group, const std::vector<ParticipantCondition>& participants,
                       ErrorBars bars)
{
    std::vector<Condition> conditions;
    for (const auto& g : group)
        conditions.push_back(g.condition);
    FigureData d;
    d.bars = bars;
    // Both builders take the group's conditions, so front and background series name their fields
    // in the same way.
    SeriesBuilder front(conditions), back(conditions);
    for (const auto& g : group)
        if (g.errorPercent.n > 0)
            front.add(g.condition,
                      {angleOf(g.condition), g.errorPercent.mean, barOf(bars, g.errorPercent.n, g.errorPercent.se),
                       std::nullopt},
                      {}, g.method);
    for (const auto& p : participants)
        if (p.constantErrorPercent)
            back.add(p.condition, {angleOf(p.condition), *p.constantErrorPercent, std::nullopt, std::nullopt},
                     p.participant, p.method);
    d.series = front.take();
    d.background = back.take();
    return d;
}

// Draws rows without an owner, so rows that share kind, method and fields join one series; they
// are meant to be one participant's.
FigureData participantFigure(const std::vector<ParticipantCondition>& rows, ErrorBars bars)
{
    std::vector<Condition> conditions;
    for (const auto& p : rows)
        conditions.push_back(p.condition);
    FigureData d;
    d.bars = bars;
    SeriesBuilder builder(conditions);
    for (const auto& p : rows) {
        if (!p.constantErrorPercent)
            continue;
        // The reference that turns lengths into percent error below.
        const double length = p.condition.field(IntegerField::RegionLength);
        FigurePoint point{angleOf(p.condition), *p.constantErrorPercent, std::nullopt, std::nullopt};
        // A PSE that is the fit's 50 % point has the fit's interval; a track's estimate (a
        // staircase's, QUEST's) has none of its own, and no bar.
        const ChoiceAnalysis* unit = choiceAnalysis(p.method);
        // A method for which choiceAnalysis gives nothing is not a track, and so can still get a
        // bar from its standard error.
        const bool track = unit && unit->tracked();
        // The interval's ends are lengths and become errors like the estimate itself: for a region
        // of 200, 190 to 205 becomes -5 % to 2.5 %.
        if (!track && p.fit && p.fit->pseInterval)
            point.interval = Interval{(p.fit->pseInterval->low - length) / length * 100,
                                      (p.fit->pseInterval->high - length) / length * 100};
        else if (!track)
            point.bar = barOf(bars, p.pse.n, p.pse.se ? std::optional(*p.pse.se / length * 100) : std::nullopt);
        builder.add(p.condition, point, {}, p.method);
    }
    d.series = builder.take();
    return d;
}

// The points are added without a method, so all series carry the builder's default.
FigureData pooledFigure(const std::vector<ConditionSummary>& summary, ErrorBars bars)
{
    std::vector<Condition> conditions;
    for (const auto& s : summary)
        conditions.push_back(s.condition);
    FigureData d;
    d.bars = bars;
    SeriesBuilder builder(conditions);
    for (const auto& s : summary)
        if (s.meanErrorPercent)
            builder.add(s.condition,
                        {angleOf(s.condition), *s.meanErrorPercent, barOf(bars, s.n, s.seErrorPercent), std::nullopt});
    d.series = builder.take();
    return d;
}

namespace {

// Copies the trials that agree with the row in participant, condition and method, keeping their
// order.
std::vector<Trial> trialsOf(const ParticipantCondition& row, const std::vector<Trial>& trials)
{
    std::vector<Trial> out;
    for (const auto& t : trials)
        if (t.participant == row.participant && t.condition == row.condition && t.method == row.method)
            out.push_back(t);
    return out;
}

}  // namespace

// The counts are made whether or not the row has a fit; without one the figure's fit keeps its
// initial value.
PsychometricFigure psychometricFigure(const ParticipantCondition& row, const std::vector<Trial>& trials)
{
    PsychometricFigure figure;
    figure.counts = levelCounts(trialsOf(row, trials));
    if (row.fit)
        figure.fit = *row.fit;
    return figure;
}

// Merges kept and excluded trials back into one sequence and splits it by track, so that the drawn
// course includes the trials left out of the analysis. A method that is not tracked gives an empty
// figure.
TrackFigure trackFigure(const ParticipantCondition& row, const std::vector<Trial>& trials,
                        const std::vector<Trial>& excluded)
{
    TrackFigure figure;
    const ChoiceAnalysis* unit = choiceAnalysis(row.method);
    if (!unit || !unit->tracked())
        return figure;
    // The trials kept and those left out, in the order they were shown.
    std::vector<std::pair<Trial, bool>> shown;
    // trialsOf returns copies, so moving from them leaves the caller's trials intact.
    for (auto& t : trialsOf(row, trials))
        shown.push_back({std::move(t), false});
    for (auto& t : trialsOf(row, excluded))
        shown.push_back({std::move(t), true});
    // The sort is by trial number; being stable, it puts a kept trial before an excluded one of
    // the same number.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first.number < b.first.number; });
    for (const auto& [t, out] : shown) {
        if (!t.level)
            continue;
        const std::string id = unit->trackOf(t);
        auto track = std::find_if(figure.tracks.begin(), figure.tracks.end(),
                                  [&](const StaircaseTrack& s) { return s.staircase == id; });
        if (track == figure.tracks.end()) {
            figure.tracks.push_back({});
            // The iterator is taken anew because push_back may have moved the tracks.
            track = figure.tracks.end() - 1;
            track->staircase = id;
        }
        // Levels, reversals and excluded flags grow together, so one index refers to the same
        // trial in all three.
        track->levels.push_back(*t.level);
        track->reversals.push_back(unit->reversal(t));
        track->excluded.push_back(out);
        // Each kept trial overwrites the estimate, so the last kept one decides it; an excluded
        // trial is drawn but does not change it.
        if (!out)
            track->estimate = unit->trackEstimate(t);
    }
    // From below first, whichever was shown first.
    std::stable_sort(figure.tracks.begin(), figure.tracks.end(), [](const auto& a, const auto& b) {
        return a.staircase == kStaircaseBelow && b.staircase != kStaircaseBelow;
    });
    return figure;
}

}  // namespace yabane
