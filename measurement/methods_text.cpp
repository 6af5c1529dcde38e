/*
 * Composes the Japanese and the English paragraph from the same prepared strings. Lengths,
 * screens, versions and seeds are gathered over all trials as lists without repeats, while the
 * pixel pitch, viewing distance and visual angle are read from the first trial alone and stand for
 * the rest. Sentences on geometry and on the order of trials appear only when the trials hold
 * those values.
 */
#include "measurement/methods_text.h"

#include <algorithm>
#include <map>
#include <set>

#include "measurement/decimal.h"
#include "measurement/summary.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// "150" or "15, 30, 45" with the unit after each list.
std::string values(const std::vector<Trial>& trials, IntegerField field)
{
    // The set drops repeats and sorts by number: 45, 15, 15, 30 becomes "15, 30, 45".
    std::set<std::int32_t> seen;
    for (const auto& t : trials)
        seen.insert(t.condition.field(field));
    std::string out;
    for (auto v : seen)
        out += (out.empty() ? "" : ", ") + std::to_string(v);
    return out;
}

std::string degrees(const std::vector<Trial>& trials, IntegerField field)
{
    // Needs at least one trial, which methodsText() ensures by returning early on an empty list.
    const Trial& t = trials.front();
    // The empty string tells the caller to leave the angle out of the sentence.
    if (!t.pixelPitchMm || !t.viewingDistanceMm)
        return {};
    return fixedDecimal(visualAngleDegrees(t.condition.field(field), *t.pixelPitchMm, *t.viewingDistanceMm), 2);
}

// Lists the kinds in the order of their numbers; name turns each number into its word, so one
// template serves both languages.
template <class F>
std::string joined(const std::set<int>& kinds, F name)
{
    std::string out;
    for (int k : kinds)
        out += (out.empty() ? "" : ", ") + std::string(name(k));
    return out;
}

std::string_view kindJapanese(int k)
{
    const auto* words = choiceWords(kFigureKindTable, k);
    return words ? words->japanese : "?";
}

std::string_view kindEnglish(int k)
{
    const auto* words = choiceWords(kFigureKindTable, k);
    return words ? words->english : "";
}

}  // namespace

MethodsText methodsText(const std::vector<Trial>& trials)
{
    if (trials.empty())
        return {"記録された試行はまだありません。", "No trials have been recorded yet."};
    const Trial& first = trials.front();
    const auto summary = summarize(trials);
    // front() relies on summarize() giving at least one row for a list that is not empty.
    int fewest = summary.front().n, most = fewest;
    for (const auto& s : summary) {
        fewest = std::min(fewest, s.n);
        most = std::max(most, s.n);
    }
    // Conditions measured 4, 5 and 6 times give "4–6"; equal counts give a single number.
    const std::string repetitions =
        fewest == most ? std::to_string(fewest) : std::to_string(fewest) + "–" + std::to_string(most);
    std::set<int> kinds;
    // Seeds are kept as text here, so they sort as text: "10" comes before "9".
    std::set<std::string> participants, screens, versions, plans, seeds;
    for (const auto& t : trials) {
        kinds.insert(t.condition.figureKind);
        participants.insert(t.participant);
        screens.insert(t.screen);
        versions.insert(t.version);
        plans.insert(t.plan);
        seeds.insert(t.seed ? std::to_string(*t.seed) : "");
    }
    // Drops empty entries, so an empty result means that no trial holds a value. The seed
    // sentences below depend on this.
    const auto list = [](const std::set<std::string>& s) {
        std::string out;
        for (const auto& v : s)
            if (!v.empty())
                out += (out.empty() ? "" : ", ") + v;
        return out;
    };
    const std::string length = values(trials, IntegerField::RegionLength);
    const std::string width = values(trials, IntegerField::RegionWidth);
    const std::string finLength = values(trials, IntegerField::FinLength);
    const std::string finAngle = values(trials, IntegerField::FinAngle);
    // The first trial's angle can speak for all only when one length was used. "150" has no comma
    // and gets its angle; "150, 200" over several conditions gets none.
    const std::string lengthDeg = summary.size() == 1 || length.find(',') == std::string::npos
                                      ? degrees(trials, IntegerField::RegionLength)
                                      : std::string();
    // The same test as in degrees(), and it guards the dereferences in both geometry sentences.
    const bool geometry = first.pixelPitchMm && first.viewingDistanceMm;

    MethodsText m;
    m.japanese = "刺激は " + list(versions) + " で作成し、画面（" + list(screens) + "）に表示した。" +
                 "テスト刺激の主線は長さ " + length + " px" + (lengthDeg.empty() ? "" : "（視角 " + lengthDeg + "°）") +
                 "、幅 " + width + " px、矢羽は長さ " + finLength + " px、角度 " + finAngle + "°、太さ " +
                 values(trials, IntegerField::FinThickness) + " px、図形の種類は " + joined(kinds, kindJapanese) +
                 "であった。";
    if (geometry)
        m.japanese += "画素ピッチは " + fixedDecimal(*first.pixelPitchMm, 4) + " mm、視距離は " +
                      fixedDecimal(*first.viewingDistanceMm, 0) + " mm であった。";
    // The method and the 1 px step are fixed wording; only the counts come from the trials. The
    // number of conditions is the number of summary rows.
    m.japanese += "比較刺激の長さを1 px単位で調整させる調整法を用い、" + std::to_string(summary.size()) + " 条件を各 " +
                  repetitions + " 回、計 " + std::to_string(trials.size()) + " 試行を行った（参加者 " +
                  std::to_string(participants.size()) + " 名）。";
    // The seed decides whether this sentence appears, so trials with a plan name but no seed get
    // none.
    if (!list(seeds).empty())
        m.japanese += "試行の順序は計画 " + list(plans) + " をシード " + list(seeds) + " で無作為化した。";

    // Follows the Japanese text value for value, so a change to one paragraph needs its
    // counterpart in the other.
    m.english = "Stimuli were generated with " + list(versions) + " and shown on a screen of " + list(screens) +
                ". The main line of the test figure was " + length + " px long" +
                (lengthDeg.empty() ? "" : " (" + lengthDeg + " deg of visual angle)") + " and " + width +
                " px wide; the fins were " + finLength + " px long at " + finAngle + " deg, " +
                values(trials, IntegerField::FinThickness) + " px thick; figure kinds: " + joined(kinds, kindEnglish) +
                ".";
    if (geometry)
        m.english += " The pixel pitch was " + fixedDecimal(*first.pixelPitchMm, 4) + " mm and the viewing distance " +
                     fixedDecimal(*first.viewingDistanceMm, 0) + " mm.";
    // Only the word for participants changes with its count: one gives "(1 participant).", two
    // give "(2 participants).".
    m.english += " With the method of adjustment (the comparison's length changed in 1 px steps), " +
                 std::to_string(summary.size()) + " conditions were measured " + repetitions + " times each, " +
                 std::to_string(trials.size()) + " trials in all (" + std::to_string(participants.size()) +
                 (participants.size() == 1 ? " participant)." : " participants).");
    if (!list(seeds).empty())
        m.english +=
            " The order of trials of the plan " + list(plans) + " was randomised with the seed " + list(seeds) + ".";
    return m;
}

}  // namespace yabane
