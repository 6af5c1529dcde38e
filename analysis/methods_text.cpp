/*
 * Writes a methods section in Japanese and English from the recorded trials. methodsText() takes
 * pointers to the trials, works out the shared facts once and passes them to one builder per part;
 * each builder returns a pair of texts, and the pairs are joined under headings at the end. The
 * builders mostly gather distinct values in sorted sets and choose their wording by how many there
 * are. Several read a set's first or last value, so they need at least one trial, which the check
 * at the start of methodsText() ensures. Pointers and string views run throughout, so the trials
 * must outlive the call.
 */
#include "analysis/methods_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ranges>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "analysis/methods/choice_analysis.h"
#include "analysis/participant_description.h"
#include "analysis/participant_summary.h"
#include "analysis/statistics.h"
#include "base/name_numbers.h"
#include "results/decimal.h"
#include "stimulus/canvas.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// The gap between the two 400 × 400 fields, on screen and in the participant's view.
constexpr int kFieldGap = 24;

// One text in two languages, built side by side. A builder adds to both at each step; a following
// English sentence usually brings its own leading space, while Japanese sentences join without
// one.
struct Both {
    std::string japanese, english;
    void add(const Both& b)
    {
        japanese += b.japanese;
        english += (english.empty() || b.english.empty() ? "" : " ") + b.english;
    }
};

// The trials a part of the text speaks of: pointers into the trials given, never copies of them.
using Trials = std::vector<const Trial*>;

// The pointers hold only while the vector lives and does not reallocate. Their order is that of
// the vector, which conduct() relies on to match trials with participant numbers.
Trials pointersTo(const std::vector<Trial>& trials)
{
    Trials out;
    out.reserve(trials.size());
    for (const auto& t : trials)
        out.push_back(&t);
    return out;
}

// The trials themselves, for a loop.
auto each(const Trials& trials)
{
    return trials | std::views::transform([](const Trial* t) -> const Trial& { return *t; });
}

// A set gives sorted values without duplicates, so the list does not depend on the order of the
// trials. Text is added as it stands and numbers go through std::to_string: the set {40, 20} with
// ", " gives "20, 40". An empty set gives an empty string.
template <class T>
std::string joined(const std::set<T>& values, const std::string& separator)
{
    std::string out;
    for (const auto& v : values) {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, SharedText>)
            out += (out.empty() ? "" : separator) + v;
        else
            out += (out.empty() ? "" : separator) + std::to_string(v);
    }
    return out;
}

// The result type comes from calling value on a trial inside decltype, which is not evaluated, so
// front() is never run and an empty list gives an empty set. An optional without a value counts as
// a value of its own, sorted before the others.
template <class F>
auto distinct(const Trials& trials, F value)
{
    std::set<std::decay_t<decltype(value(*trials.front()))>> out;
    for (const Trial* t : trials)
        out.insert(value(*t));
    return out;
}

// Sorted, so the first element is the smallest value and the last the greatest, which stimuli()
// uses to tell framed figures from unframed ones.
std::set<std::int32_t> fieldValues(const Trials& trials, IntegerField field)
{
    return distinct(trials, [field](const Trial& t) { return t.condition.field(field); });
}

// What the whole section rests on, worked out once.
struct Facts {
    // A reference, not a copy: the Trials passed to the constructor must live as long as the Facts
    // made from it.
    const Trials& trials;
    std::optional<double> distanceMm, pitchMm;           // where every trial has the same
    bool distanceRecorded = true, pitchRecorded = true;  // by every trial
    Trials inView, inWindow;                             // seen in the participant's view, in the main window

    explicit Facts(const Trials& all) : trials(all)
    {
        // These are sets of optionals. If some trials record 570 mm and others nothing, there are
        // two distinct values, so distanceMm stays empty and distanceRecorded turns false. If no
        // trial records a distance, the one value is itself empty and distanceMm stays empty too.
        const auto distances = distinct(all, [](const Trial& t) { return t.viewingDistanceMm; });
        const auto pitches = distinct(all, [](const Trial& t) { return t.pixelPitchMm; });
        if (distances.size() == 1)
            distanceMm = *distances.begin();
        if (pitches.size() == 1)
            pitchMm = *pitches.begin();
        // Kept apart from the single value so that apparatus() can tell a distance that differed
        // between trials from one that was not recorded.
        distanceRecorded = !distances.count(std::nullopt);
        pitchRecorded = !pitches.count(std::nullopt);
        // A recorded blank marks a trial as seen in the participant's view. Later code
        // dereferences blankMs on inView without a check because of this split.
        for (const Trial* t : all)
            (t->blankMs ? inView : inWindow).push_back(t);
    }
    // Visual angles need one distance and one pitch for all trials; a single odd trial turns them
    // off throughout the text.
    bool geometry() const { return distanceMm && pitchMm; }

    // "150 px (3.75°)" for each value: Japanese and English.
    Both pixels(IntegerField field) const
    {
        // The angle follows each value, not the list as a whole, so two lengths read "100 px (…°),
        // 150 px (…°)". Both languages share the number and differ in the brackets.
        Both out;
        for (auto v : fieldValues(trials, field)) {
            std::string j = std::to_string(v) + " px", e = j;
            if (geometry()) {
                const std::string d = fixedDecimal(visualAngleDegrees(v, *pitchMm, *distanceMm), 2);
                j += "（視角 " + d + "°）";
                e += " (" + d + "°)";
            }
            out.japanese += (out.japanese.empty() ? "" : "、") + j;
            out.english += (out.english.empty() ? "" : ", ") + e;
        }
        return out;
    }
    // The unit is written once, after the last value: the widths 2 and 4 with " px" give "2, 4
    // px".
    Both values(IntegerField field, const std::string& unitJ = "", const std::string& unitE = "") const
    {
        const auto v = fieldValues(trials, field);
        return {joined(v, "、") + unitJ, joined(v, ", ") + unitE};
    }
};

// Where a setting's participants were tested, for the text: "in the lab (desktop)".
Both settingWords(const std::string& setting)
{
    if (setting == "desktop")
        return {"実験室（デスクトップ）", "in the lab (desktop)"};
    if (setting == "browser")
        return {"オンライン（ブラウザ）", "online (browser)"};
    // A setting other than the two known ones is quoted by its recorded name.
    return {"設定 " + setting, "in the setting " + setting};
}

// The trials by their setting (desktop, browser; empty where none was recorded).
std::map<std::string, Trials> bySetting(const Trials& trials)
{
    // A map keeps the settings in alphabetical order, so the sentences come out in the same order
    // whatever the order of the trials.
    std::map<std::string, Trials> out;
    for (const Trial* t : trials)
        out[t->setting.str()].push_back(t);
    return out;
}

// What the participant's view's frames say of the time on screen, of one setting's trials (where
// is its words, empty where every trial had one setting).
Both frameTiming(const Trials& trials, const Both& where)
{
    Both out;
    std::vector<double> rates;
    long long frames = 0, late = 0;
    bool unsynchronised = false, synchronised = false;
    for (const auto& t : each(trials)) {
        // A trial counts only with both a refresh rate and a frame count. Its synchronisation is
        // then read too, so the flags speak of the same trials as the rate and the frames.
        if (!t.refreshHz || !t.frames)
            continue;
        rates.push_back(*t.refreshHz);
        frames += *t.frames;
        // A trial without a count of dropped frames adds none to the late ones, though its frames
        // still join the total.
        late += t.droppedFrames.value_or(0);
        if (t.vsync)
            (*t.vsync ? synchronised : unsynchronised) = true;
    }
    if (!rates.empty()) {
        // An empty English text for the setting means that all trials shared one, and the sentence
        // then opens without naming it.
        const double middle = median(rates);
        const bool whole = where.english.empty();
        out.japanese += (whole ? std::string() : where.japanese + "の") +
                        "参加者画面では時間をフレームで数えた。試行の前に測ったリフレッシュレートの中央値は " +
                        fixedDecimal(middle, 2) + " Hz で、刺激を示したフレーム計 " + std::to_string(frames) +
                        " のうち遅れたもの（前のフレームからリフレッシュ間隔の 1.2 倍を超えたもの）は " +
                        std::to_string(late) + " であった。";
        out.english += (whole ? std::string(" In the participant's view time was counted in frames: the refresh "
                                            "rate measured before the trials had a median of ")
                              : " Tested " + where.english +
                                    ", the participant's view counted time in frames: the refresh rate measured "
                                    "before the trials had a median of ") +
                       fixedDecimal(middle, 2) + " Hz, and " + std::to_string(late) + " of the " +
                       std::to_string(frames) +
                       " frames that showed the pair came late (more than 1.2 refresh intervals after the one "
                       "before).";
        // Both flags set means mixed trials, told as "in some of these trials". If neither is set,
        // no trial recorded its synchronisation and nothing is said of it.
        if (unsynchronised) {
            out.japanese += std::string(synchronised ? "一部の試行では" : "") +
                            "フレームはディスプレイに同期させず、タイマーで刻んだ。";
            out.english += std::string(synchronised ? " In some of these trials the" : " The") +
                           " frames were paced by a timer, not synchronised to the display.";
        } else if (synchronised) {
            out.japanese += "フレームはディスプレイに同期させた。";
            out.english += " The frames were synchronised to the display.";
        }
    }
    return out;
}

// What the participant's view's frames, each setting's apart, and the timing checks before the
// study say of the time on screen.
Both timing(const Trials& trials)
{
    const auto settings = bySetting(trials);
    Both out;
    // Each setting gets its own median and counts, since pooling a laboratory display with
    // browsers would give a rate that describes neither. The setting is named only when there is
    // more than one.
    for (const auto& [setting, own] : settings) {
        const Both t = frameTiming(own, settings.size() > 1 ? settingWords(setting) : Both{});
        out.japanese += t.japanese;
        out.english += t.english;
    }
    // A check is repeated on the trials that follow it. The set folds equal records into one, so
    // each check is told once, sorted by screen and then by time as text.
    std::set<std::tuple<std::string, std::string, double, double, int, int, bool>> checks;
    for (const auto& t : each(trials))
        if (!t.checkAt.empty() && t.checkHz && t.checkIntervals)
            checks.insert({t.screen, t.checkAt, *t.checkHz, t.checkSdMs.value_or(0), t.checkLate.value_or(0),
                           *t.checkIntervals, t.checkVsync.value_or(false)});
    for (const auto& [screen, at, hz, sd, lateFrames, intervals, vsync] : checks) {
        // Keeps the first ten characters, which in a timestamp such as YYYY-MM-DDThh:mm are the
        // date. A shorter text is kept whole.
        const std::string day = at.substr(0, 10);
        // With no intervals the share is written as 0.0 instead of dividing by zero. For 3 late
        // frames of 600 it is 100 × 3 / 600, "0.5".
        const std::string share = fixedDecimal(intervals ? 100.0 * lateFrames / intervals : 0.0, 1);
        out.japanese += "実験の前に画面 " + screen + " のタイミングを確認した（" + day + "）。リフレッシュレートは " +
                        fixedDecimal(hz, 2) + " Hz、フレーム間隔の SD は " + fixedDecimal(sd, 2) +
                        " ms、遅れたフレームは " + std::to_string(lateFrames) + " / " + std::to_string(intervals) +
                        "（" + share + " %）で、ディスプレイへの同期は" + (vsync ? "あった。" : "なかった。");
        out.english += " A timing check of the screen " + screen + " before the study (" + day +
                       ") measured a refresh rate of " + fixedDecimal(hz, 2) + " Hz, an SD of frame intervals of " +
                       fixedDecimal(sd, 2) + " ms and " + std::to_string(lateFrames) + " late frames of " +
                       std::to_string(intervals) + " (" + share + " %), with the frames " +
                       (vsync ? "synchronised" : "not synchronised") + " to the display.";
    }
    return out;
}

// What the experimenter told of the display: the monitor, the luminances measured, the chin rest.
Both display(const Trials& trials)
{
    Both out;
    // Luminances are formatted before they enter the sets, so two readings that agree as written
    // at three decimals appear once. They are then sorted as text, not as numbers.
    std::set<std::string> monitors, surrounds, figures;
    std::set<bool> chin;
    for (const auto& t : each(trials)) {
        if (!t.monitor.empty())
            monitors.insert(t.monitor);
        if (t.surroundCdM2)
            surrounds.insert(trimmedDecimal(*t.surroundCdM2, 3));
        if (t.figureCdM2)
            figures.insert(trimmedDecimal(*t.figureCdM2, 3));
        if (t.chinRest)
            chin.insert(*t.chinRest);
    }
    if (!monitors.empty()) {
        out.japanese += "モニタは " + joined(monitors, "、") + " であった。";
        out.english += " The monitor was " + joined(monitors, "; ") + ".";
    }
    // The surround and the figure are told in one sentence, and either may be missing; the joining
    // word is added only when the surround's part is already there.
    if (!surrounds.empty() || !figures.empty()) {
        std::string j, e;
        if (!surrounds.empty()) {
            j = "周囲 " + joined(surrounds, "、") + " cd/m²";
            e = joined(surrounds, ", ") + " cd/m² for the surround";
        }
        if (!figures.empty()) {
            j += (j.empty() ? "" : "、") + std::string("図形 ") + joined(figures, "、") + " cd/m²";
            e += (e.empty() ? "" : " and ") + joined(figures, ", ") + " cd/m² for the figure";
        }
        out.japanese += "測定した輝度は" + j + "であった。";
        out.english += " The luminance measured was " + e + ".";
    }
    // The set holds at most true and false. One element means that the trials which recorded it
    // agree, two that they differ, and none that nothing was recorded and nothing is said.
    if (chin.size() == 1) {
        out.japanese += *chin.begin() ? "頭部は顎台で固定した。" : "顎台は使わなかった。";
        out.english += *chin.begin() ? " The head rested on a chin rest." : " No chin rest was used.";
    } else if (chin.size() == 2) {
        out.japanese += "一部の試行では顎台を使った。";
        out.english += " A chin rest was used in some of the trials.";
    }
    return out;
}

// Each setting's screens as the text names them: each screen once, with every scale, refresh and
// size it was reported at (and a size the pixel pitch does not make), by setting.
struct ScreenWords {
    // Keyed by setting, with the same keys in both languages, so apparatus() can walk one map and
    // look up the other.
    std::map<std::string, std::set<std::string>> japanese, english;
};

// Works in two passes: the first gathers the distinct recorded values, the second formats them and
// builds one phrase per screen with its details in brackets. The facts are needed for the shared
// pixel pitch, against which a reported size is compared.
ScreenWords screensBySetting(const Facts& f)
{
    // Each screen once, with every scale, refresh and size it was reported at.
    struct Seen {
        std::set<std::string> scales, rates, sizes;
    };
    // The values first, written once each (a million trials share a few screens).
    // By setting, then screen: who was tested where.
    using Where = std::pair<std::string_view, std::string_view>;
    // The keys and sizes are views into the trials' own text, so the first pass copies no strings;
    // they become owned strings only when the distinct values are formatted.
    std::map<Where, std::set<std::tuple<std::optional<double>, std::optional<double>, std::string_view>>> values;
    for (const auto& t : each(f.trials))
        if (!t.screen.empty())
            values[{t.setting.str(), t.screen.str()}].insert({t.screenDpr, t.screenHz, t.screenMm});
    std::map<std::pair<std::string, std::string>, Seen> screens;
    for (const auto& [where, seenAt] : values) {
        Seen& seen = screens[{std::string(where.first), std::string(where.second)}];
        for (const auto& [dpr, hz, mm] : seenAt) {
            // Formatting merges values that differ by less than is written: rates of 59.951 and
            // 59.949 both become "59.95" and are told once.
            if (dpr)
                seen.scales.insert(fixedDecimal(*dpr, 2));
            if (hz)
                seen.rates.insert(fixedDecimal(*hz, 2));
            if (!mm.empty())
                seen.sizes.insert(std::string(mm));
        }
    }
    ScreenWords out;
    auto& screensJ = out.japanese;
    auto& screensE = out.english;
    for (const auto& [where, seen] : screens) {
        const std::string& name = where.second;
        std::string j = name, e = name;
        std::vector<std::string> detailJ, detailE;
        if (!seen.scales.empty()) {
            // Each detail is pushed to both lists together. They must keep the same length, as the
            // loop that joins them uses one index for both.
            detailJ.push_back("デバイスピクセル比 " + joined(seen.scales, "、"));
            detailE.push_back(std::string(seen.scales.size() == 1 ? "device pixel ratio " : "device pixel ratios ") +
                              joined(seen.scales, ", "));
        }
        if (!seen.rates.empty()) {
            detailJ.push_back("リフレッシュレート " + joined(seen.rates, "、") + " Hz");
            detailE.push_back("refresh rate " + joined(seen.rates, ", ") + " Hz");
        }
        for (const std::string& size : seen.sizes) {
            std::string mm;
            // Only the written form is changed here, "530x300" to "530 × 300"; the original size
            // is still searched for its 'x' below.
            for (char c : size)
                mm += c == 'x' ? std::string(" × ") : std::string(1, c);
            detailJ.push_back("表示域 " + mm + " mm");
            detailE.push_back("display area " + mm + " mm");
            // The size the window system reports against the one the pixel pitch makes of the
            // screen's pixels, for the experimenter to check which is right.
            const auto at = name.rfind(' '), by = name.rfind('x'), mmBy = size.find('x');
            // The check needs a pitch shared by all trials and a name that ends in its pixel size
            // after the last space, such as "DP-1 1920x1080". A name of another form is listed
            // without the comparison.
            if (f.pitchMm && at != std::string::npos && by != std::string::npos && by > at &&
                mmBy != std::string::npos) {
                const auto w = readDecimal(name.substr(at + 1, by - at - 1)), h = readDecimal(name.substr(by + 1));
                const auto mw = readDecimal(size.substr(0, mmBy)), mh = readDecimal(size.substr(mmBy + 1));
                // The reported sides must be above zero, as they are the divisors below; a size
                // that cannot be read as numbers is skipped.
                if (w && h && mw && mh && *mw > 0 && *mh > 0) {
                    const double pw = *w * *f.pitchMm, ph = *h * *f.pitchMm;
                    // A side may differ by up to 2 % before the text speaks of it. A width of 1920
                    // px at a pitch of 0.3 mm makes 576 mm; against a reported 530 mm the ratio is
                    // about 1.087, so both sizes are given. One side out of range is enough.
                    if (std::fabs(pw / *mw - 1) > 0.02 || std::fabs(ph / *mh - 1) > 0.02) {
                        const std::string made = fixedDecimal(pw, 0) + " × " + fixedDecimal(ph, 0) + " mm";
                        detailJ.back() += "、ただし画素ピッチ " + fixedDecimal(*f.pitchMm, 4) + " mm からは " + made +
                                          " となり、報告された大きさと合わない";
                        detailE.back() += ", which does not agree with the " + made + " that the pixel pitch of " +
                                          fixedDecimal(*f.pitchMm, 4) + " mm makes";
                    }
                }
            }
        }
        if (!detailJ.empty()) {
            std::string dj, de;
            for (std::size_t i = 0; i < detailJ.size(); ++i) {
                dj += (i ? "、" : "") + detailJ[i];
                de += (i ? ", " : "") + detailE[i];
            }
            j += "（" + dj + "）";
            e += " (" + de + ")";
        }
        screensJ[where.first].insert(j);
        screensE[where.first].insert(e);
    }
    return out;
}

// Opens one sentence with the program versions and ends it in one of three ways by the screens
// recorded, then adds the geometry, the timing and what was told of the display, in that order.
Both apparatus(const Facts& f)
{
    const auto versions = distinct(f.trials, [](const Trial& t) { return t.version; });
    const ScreenWords listed = screensBySetting(f);
    const auto& screensJ = listed.japanese;
    const auto& screensE = listed.english;
    Both out;
    out.japanese = "刺激は " + joined(versions, "、") + " で作成し、";
    out.english = "The stimuli were drawn with " + joined(versions, ", ");
    // The size here counts settings, not screens: none means that no trial recorded a screen, and
    // a single setting may still list several screens.
    if (screensJ.empty()) {
        out.japanese += "画面に表示した（画面の記録はない）。";
        out.english += " and shown on a screen that was not recorded.";
    } else if (screensJ.size() == 1) {
        out.japanese += "画面 " + joined(screensJ.begin()->second, "、") + " に表示した。";
        out.english += " and shown on " + joined(screensE.begin()->second, "; ") + ".";
    } else {
        // Who was tested where: each setting's participants and screens.
        std::map<std::string, std::set<std::string>> who;
        // Counted over all trials, so a participant counts in a setting even if some of the trials
        // there name no screen. Someone tested in two settings counts in both.
        for (const auto& t : each(f.trials))
            who[t.setting.str()].insert(t.participant.str());
        std::string j, e;
        std::size_t i = 0;
        for (const auto& [setting, own] : screensE) {
            const Both where = settingWords(setting);
            const std::size_t n = who[setting].size();
            j += (i ? "、" : "") + where.japanese + "の参加者 " + std::to_string(n) + " 名には画面 " +
                 joined(screensJ.at(setting), "、");
            // The last setting is joined by "and", earlier ones by a comma, and the number decides
            // between "participant" and "participants".
            e += std::string(i ? (i + 1 == screensE.size() ? " and " : ", ") : "") + "on " + joined(own, "; ") +
                 " to the " + std::to_string(n) + (n == 1 ? " participant" : " participants") + " tested " +
                 where.english;
            ++i;
        }
        out.japanese += j + " で表示した。";
        out.english += " and shown " + e + ".";
    }
    if (f.geometry()) {
        out.japanese += "視距離は " + fixedDecimal(*f.distanceMm, 0) + " mm、画素ピッチは " +
                        fixedDecimal(*f.pitchMm, 4) + " mm であった。";
        out.english += " The viewing distance was " + fixedDecimal(*f.distanceMm, 0) + " mm and the pixel pitch " +
                       fixedDecimal(*f.pitchMm, 4) + " mm.";
    } else {
        // There is no shared geometry here. If every trial recorded both values, they must have
        // differed; otherwise the text names what was missing.
        if (f.distanceRecorded && f.pitchRecorded) {
            out.japanese += "視距離または画素ピッチが試行によって異なるため、視角は示さない。";
            out.english += " Visual angles are not given because the viewing distance or pixel pitch differed between "
                           "trials.";
        } else {
            // If the distance was recorded by every trial, the pitch must be what is missing, as
            // the case of both recorded is handled above. The next test works the same way for the
            // distance, and the last case is both missing.
            const std::string missingJ = f.distanceRecorded ? "画素ピッチ"
                                         : f.pitchRecorded  ? "視距離"
                                                            : "視距離と画素ピッチ";
            const std::string missingE = f.distanceRecorded ? "the pixel pitch was"
                                         : f.pitchRecorded  ? "the viewing distance was"
                                                            : "the viewing distance and pixel pitch were";
            out.japanese += missingJ + "が記録されていないため、視角は示せない。";
            out.english += " Visual angles cannot be given because " + missingE + " not recorded.";
        }
    }
    const Both time = timing(f.trials);
    out.japanese += time.japanese;
    out.english += time.english;
    const Both told = display(f.trials);
    out.japanese += told.japanese;
    out.english += told.english;
    return out;
}

// Writes the kinds in ascending order of their numbers. A number the table does not know is
// written as the number itself, so an unknown kind still shows in the text.
std::string kindWords(const std::set<int>& kinds, bool japanese)
{
    std::string out;
    for (int k : kinds) {
        const auto* w = choiceWords(kFigureKindTable, k);
        const std::string word = w ? std::string(japanese ? w->japanese : w->english) : std::to_string(k);
        out += (out.empty() ? "" : japanese ? "、" : ", ") + word;
    }
    // Turns the last comma into a conjunction: two kinds read "a and b", three read "a, b, and c".
    // It runs for two or more kinds only, so there is a comma to find.
    if (!japanese && kinds.size() > 1) {
        const auto last = out.rfind(", ");
        out.replace(last, 2, kinds.size() == 2 ? " and " : ", and ");
    }
    return out;
}

// Collects the distinct value of each field over all trials and writes them as lists, so a field
// that varied shows its values side by side without saying which went together. Needs at least one
// trial.
Both stimuli(const Facts& f)
{
    const auto kinds = distinct(f.trials, [](const Trial& t) { return t.condition.figureKind; });
    // Each colour is made one text such as "(255, 0, 0)" before it enters the set, so that its
    // three parts stay together; separate sets per channel would lose which red went with which
    // green.
    const auto colours = distinct(f.trials, [](const Trial& t) {
        std::string rgb(1, '(');
        rgb += std::to_string(t.condition.field(IntegerField::RegionColorRed));
        rgb += ", ";
        rgb += std::to_string(t.condition.field(IntegerField::RegionColorGreen));
        rgb += ", ";
        rgb += std::to_string(t.condition.field(IntegerField::RegionColorBlue));
        return rgb += ')';
    });
    const Both length = f.pixels(IntegerField::RegionLength), width = f.pixels(IntegerField::RegionWidth);
    const Both frameGrey = f.values(IntegerField::RegionFrameBrightness);
    const Both frameWidth = f.values(IntegerField::RegionFrameThickness, " px", " px");
    const Both finLength = f.pixels(IntegerField::FinLength);
    const Both finAngle = f.values(IntegerField::FinAngle, "°", "°");
    const Both finWidth = f.values(IntegerField::FinThickness, " px", " px");
    const Both finGrey = f.values(IntegerField::FinBrightness);
    const Both inside = f.values(IntegerField::RegionInsideBrightness);
    Both out;
    const auto frames = fieldValues(f.trials, IntegerField::RegionFrameThickness);
    // The set is sorted, so its ends decide both questions. Widths of 0 and 2 make framed and
    // unframed both true, and the text then adds that a width of 0 or less means no frame. A lone
    // 0 gives only "without a frame".
    const bool framed = *frames.rbegin() > 0, unframed = *frames.begin() <= 0;
    const std::string frameJ = !framed ? "、枠はなかった。"
                                       : "、灰色 " + frameGrey.japanese + "（0 が黒、255 が白）、幅 " +
                                             frameWidth.japanese + " の枠で囲んだ" +
                                             (unframed ? "（幅 0 以下は枠なし）" : "") + "。";
    const std::string frameE = !framed ? ", without a frame."
                                       : " and framed in grey " + frameGrey.english + " (0 black, 255 white), " +
                                             frameWidth.english + " wide" +
                                             (unframed ? " (a width of 0 or less: no frame)" : "") + ".";
    out.japanese = "テスト刺激の主線は長さ " + length.japanese + "、幅 " + width.japanese + " の長方形で、RGB " +
                   joined(colours, "、") + " で塗り" + frameJ + "矢羽は長さ " + finLength.japanese +
                   "、主線に対する角度 " + finAngle.japanese + "、太さ " + finWidth.japanese + "、灰色 " +
                   finGrey.japanese + " で、図形の種類は" + kindWords(kinds, true) + "であった。";
    out.english = "The main line of the test figure was a rectangle " + length.english + " long and " + width.english +
                  " wide, filled with RGB " + joined(colours, ", ") + frameE + " The fins were " + finLength.english +
                  " long at " + finAngle.english + " to the main line, " + finWidth.english + " wide and grey " +
                  finGrey.english + "; the figure kinds were " + kindWords(kinds, false) + ".";
    // The gap is a field of each condition, but it is told only when a stacked figure is among the
    // kinds.
    if (kinds.count(fkStacked)) {
        const Both gap = f.values(IntegerField::StackGap, " px", " px");
        out.japanese += "上下 2 つの図形の間隔は " + gap.japanese + " であった。";
        out.english += " The two figures of the stacked kind were " + gap.english + " apart.";
    }
    out.japanese += "比較刺激は矢羽のない長方形で、内部を灰色 " + inside.japanese +
                    " で塗り、テスト刺激と同じ枠で囲んだ。両刺激はそれぞれ " + std::to_string(Canvas::kWidth) + "×" +
                    std::to_string(Canvas::kHeight) + " px の白い領域の中央に描き、2 つの領域を " +
                    std::to_string(kFieldGap) + " px の間隔で左右に並べた。";
    out.english += " The comparison was a rectangle without fins, filled with grey " + inside.english +
                   " and framed as the test figure. Each figure was drawn centred in a white field of " +
                   std::to_string(Canvas::kWidth) + " × " + std::to_string(Canvas::kHeight) +
                   " px, and the two fields stood side by side, " + std::to_string(kFieldGap) + " px apart.";
    const auto sides = [](const Trials& trials) {
        return std::ranges::count_if(each(trials), [](const Trial& t) { return t.comparisonLeft; });
    };
    // What is not on the left is on the right, so the two always add up to the number of trials.
    // The size is made signed to match the count it is taken from.
    const auto left = sides(f.trials), right = std::ptrdiff_t(f.trials.size()) - left;
    if (left == 0) {
        out.japanese += "比較刺激は右に示した。";
        out.english += " The comparison was on the right.";
    } else if (right == 0) {
        out.japanese += "比較刺激は左に示した。";
        out.english += " The comparison was on the left.";
    } else {
        out.japanese += "比較刺激の左右は試行ごとに変えた（左 " + std::to_string(left) + " 試行、右 " +
                        std::to_string(right) + " 試行）。";
        out.english += " The comparison's side changed from trial to trial (left in " + std::to_string(left) +
                       " trials, right in " + std::to_string(right) + ").";
    }
    if (!f.inView.empty()) {
        // Starts from 0 and keeps the largest move recorded in either direction. If both stay 0,
        // the sentence about moving the pair is left out.
        int moveX = 0, moveY = 0;
        for (const auto& t : each(f.inView)) {
            // The size of the move is capped at 2^30 while still 64 bits wide, so that the
            // conversion to int cannot overflow on an extreme recorded value.
            moveX = std::max(moveX, int(std::min<std::int64_t>(std::llabs(t.offsetX), 1 << 30)));
            moveY = std::max(moveY, int(std::min<std::int64_t>(std::llabs(t.offsetY), 1 << 30)));
        }
        // Dereferenced without a check: a trial that records a blank, which is what puts it in
        // inView, must record its surround's grey as well.
        const auto surround = distinct(f.inView, [](const Trial& t) { return *t.surroundGrey; });
        out.japanese += "参加者用の全画面表示では、2 つの領域の対を画面の中央に置き";
        out.english += " In the participant's full-screen view the pair of fields stood at the centre of the screen";
        if (moveX || moveY) {
            out.japanese += "、試行ごとに水平 ±" + std::to_string(moveX) + " px、垂直 ±" + std::to_string(moveY) +
                            " px 以内でずらした（記録された最大のずれ）";
            out.english += ", moved in each trial by up to ±" + std::to_string(moveX) + " px horizontally and ±" +
                           std::to_string(moveY) + " px vertically (the largest moves recorded)";
        }
        // The Japanese clause before this one ends differently by case: with the moves told it
        // closes as a sentence, without them it runs on with a comma.
        out.japanese +=
            std::string(moveX || moveY ? "。" : "、") + "周囲は灰色 " + joined(surround, "、") + " とした。";
        out.english += "; the surround was grey " + joined(surround, ", ") + ".";
    }
    return out;
}

// Tells the keys or the input field by where the trials were seen, then where the adjustments
// started, then how often each participant met each condition. The facts passed in must be those
// of the adjustment trials alone, and not empty.
Both adjustment(const Facts& f)
{
    Both out;
    // The height is mentioned if at least one trial changed it, or began with a height other than
    // the main line's width. If neither happened, the text speaks of the length alone.
    const bool height = std::ranges::any_of(each(f.trials), [](const Trial& t) {
        return t.comparisonHeight != t.startHeight || t.startHeight != t.condition.field(IntegerField::RegionWidth);
    });
    out.japanese = "調整法を用いた。";
    out.english = "The method of adjustment was used.";
    if (!f.inView.empty()) {
        out.japanese += "参加者は左右の矢印キーで比較刺激の長さを 1 px ずつ（Shift キーとともに押すと 5 px ずつ）変え";
        out.english += " The participant changed the comparison's length with the left and right arrow keys in steps "
                       "of 1 px (5 px with Shift)";
        if (height) {
            out.japanese += "、上下の矢印キーで高さを 1 px ずつ変え";
            out.english += " and its height with the up and down arrow keys in steps of 1 px";
        }
        out.japanese += "、テスト刺激の主線と同じ長さに見えたところで Enter キーまたは Space キーを押して確定した。";
        out.english += ", and pressed Enter or Space when it looked as long as the main line of the test figure.";
    }
    if (!f.inWindow.empty()) {
        // When some trials were seen in the participant's view, these are called the other ones
        // and given their number; when none were, the sentence speaks of the trials in general.
        const std::string which = f.inView.empty() ? "" : "ほかの " + std::to_string(f.inWindow.size()) + " 試行では、";
        const std::string whichE =
            f.inView.empty() ? " The" : " In the other " + std::to_string(f.inWindow.size()) + " trials the";
        out.japanese += which + "比較刺激の長さ" + (height ? "と高さ" : "") +
                        "を実験者用ウィンドウの入力欄で 1 px 単位で調整した。";
        out.english += whichE + " comparison's length" + (height ? " and height were" : " was") +
                       " adjusted in 1 px steps in the experimenter's window.";
    }
    out.japanese += "制限時間は設けなかった。";
    out.english += " There was no time limit.";

    std::map<std::string, std::set<std::int64_t>> offsets;  // by start
    int ascending = 0, descending = 0;
    for (const auto& t : each(f.trials)) {
        // The distance between the starting length and the main line, in 64 bits so that the
        // subtraction cannot overflow. A start of 130 px or of 170 px with a line of 150 px both
        // give 20.
        const std::int64_t offset =
            std::llabs(std::int64_t(t.startLength) - t.condition.field(IntegerField::RegionLength));
        (t.comparisonStart == csLarger ? descending : ascending) += 1;
        offsets[t.comparisonStart == csLarger ? "larger" : "smaller"].insert(offset);
    }
    // Both directions are merged, as the sentence gives one range for shorter and longer starts.
    // There is at least one trial, so the first and last elements read next exist.
    std::set<std::int64_t> all;
    for (const auto& [start, set] : offsets)
        all.insert(set.begin(), set.end());
    // One distance is written alone, several as the range from the smallest to the greatest: 20,
    // 30 and 40 give "20–40" in English, and the values between are not listed.
    const std::string range = all.size() == 1 ? std::to_string(*all.begin())
                                              : std::to_string(*all.begin()) + "〜" + std::to_string(*all.rbegin());
    const std::string rangeE = all.size() == 1 ? std::to_string(*all.begin())
                                               : std::to_string(*all.begin()) + "–" + std::to_string(*all.rbegin());
    out.japanese += "比較刺激は主線より " + range + " px 短い長さ（上昇系列、" + std::to_string(ascending) +
                    " 試行）か長い長さ（下降系列、" + std::to_string(descending) + " 試行）から始めた";
    const auto trialsE = [](int n) { return std::to_string(n) + (n == 1 ? " trial" : " trials"); };
    out.english += " The comparison started " + rangeE + " px shorter than the main line (ascending series, " +
                   trialsE(ascending) + ") or longer (descending series, " + trialsE(descending) + ")";
    // Told only when the two series had exactly the same number of trials over all participants.
    if (ascending == descending) {
        out.japanese += "（同数）。";
        out.english += ", as many of each.";
    } else {
        out.japanese += "。";
        out.english += ".";
    }

    // Each participant's trials of each condition: the trials by participant, then by condition,
    // counted in runs.
    NameNumbers numbers(nameRuns(f.trials, [](const Trial* t) { return std::string_view(t->participant); }));
    // Pairs of a participant's number and a pointer to the condition, so sorting moves small items
    // and copies no Condition.
    std::vector<std::pair<std::size_t, const Condition*>> cells;
    cells.reserve(f.trials.size());
    for (const Trial* t : f.trials)
        cells.push_back({numbers.number(t->participant), &t->condition});
    // Conditions are compared by value through the pointers. After the sort, trials of the same
    // participant and condition stand next to each other, which the count below depends on.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : *a.second < *b.second;
    });
    std::set<Condition> conditions;
    // Starts at the number of all trials, which no run can exceed, so the first run always
    // replaces or equals it.
    std::size_t fewest = cells.size(), most = 0;
    // Each step covers one run of equal cells, and begin then jumps to its end. Cells A, A, B give
    // runs of 2 and 1, so fewest is 1 and most is 2, and the text says "1–2 times". A condition
    // that a participant never met forms no run and does not lower fewest to 0.
    for (std::size_t begin = 0, end; begin < cells.size(); begin = end) {
        for (end = begin + 1; end < cells.size() && cells[end].first == cells[begin].first &&
                              *cells[end].second == *cells[begin].second;)
            ++end;
        fewest = std::min(fewest, end - begin);
        most = std::max(most, end - begin);
        conditions.insert(*cells[begin].second);
    }
    const std::string repetitions =
        fewest == most ? std::to_string(fewest) : std::to_string(fewest) + "〜" + std::to_string(most);
    const std::string repetitionsE =
        fewest == most ? std::to_string(fewest) : std::to_string(fewest) + "–" + std::to_string(most);
    out.japanese += std::to_string(conditions.size()) + " 条件を参加者ごとに各 " + repetitions + " 回測定した。";
    // The words "once" and "twice" replace 1 and 2 in English; a range or a greater number takes
    // "times".
    const std::string timesE = repetitionsE == "1" ? "once" : repetitionsE == "2" ? "twice" : repetitionsE + " times";
    out.english += " Each participant was measured " + timesE + " in each of " + std::to_string(conditions.size()) +
                   (conditions.size() == 1 ? " condition." : " conditions.");
    return out;
}

// The forced choices: each method's rule, the answer keys, the duration and the fit.
// How long the pair was shown, each method's where they differ, in whole frames where the view
// counted them.
Both durationsText(const Trials& choices)
{
    // Groups the methods by their set of durations, writes one clause per group and joins the
    // clauses into a sentence. When all methods share the same durations, a single clause stands
    // for them and no method is named.
    Both out;
    // Each method's durations: where methods differ, each is named.
    std::map<Method, std::set<int>> durationsOf;
    std::map<int, std::set<int>> framesOf;  // where the view counted frames: each duration's
    for (const auto& t : each(choices)) {
        // A trial without a duration is stored as 0, which from here on means that the pair stayed
        // until the answer.
        durationsOf[t.method].insert(t.durationMs.value_or(0));
        if (t.durationMs && *t.durationMs > 0 && t.durationFrames)
            framesOf[*t.durationMs].insert(*t.durationFrames);
    }
    // Writes the timed durations with the frame counts recorded for them, such as "200 ms (12
    // frames)". It passes over 0, as the clause about staying until the answer covers that; a set
    // of 0 alone therefore gives an empty text.
    const auto shownFor = [&](const std::set<int>& ds, bool japanese) {
        std::string out;
        for (int d : ds) {
            if (d == 0)
                continue;
            const auto f = framesOf.find(d);
            std::string frames;
            if (f != framesOf.end())
                frames = japanese ? "（" + joined(f->second, "、") + " フレーム）"
                                  : " (" + joined(f->second, ", ") +
                                        (f->second.size() == 1 && *f->second.begin() == 1 ? " frame)" : " frames)");
            out += (out.empty() ? "" : japanese ? "、" : ", ") + std::to_string(d) + " ms" + frames;
        }
        return out;
    };
    // Comparing each set with the first is enough, as all are equal exactly when each equals the
    // first.
    const bool named =
        durationsOf.size() > 1 && std::any_of(durationsOf.begin(), durationsOf.end(),
                                              [&](const auto& m) { return m.second != durationsOf.begin()->second; });
    // Methods of the same durations share a clause: "with the staircase and QUEST …".
    std::vector<std::pair<std::set<int>, std::vector<Method>>> groups;
    // A group is found by its whole set, so methods shown for {200} and for {200, 500} are told
    // apart though they share a duration.
    for (const auto& [method, ds] : durationsOf) {
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == ds; });
        if (g == groups.end())
            groups.push_back({ds, {method}});
        else
            g->second.push_back(method);
        // With equal durations the first method's group already describes them all, so the loop
        // stops there and its name is not used.
        if (!named)
            break;
    }
    std::vector<std::string> clausesJ, clausesE;
    for (const auto& [ds, methods] : groups) {
        std::string whoJ, whoE;
        for (std::size_t i = 0; i < methods.size(); ++i) {
            // A Latin name stands apart from the Japanese around it: "階段法と QUEST では".
            const std::string word = methodWords(methods[i]).japanese;
            // In UTF-8 a first byte below 0x80 is an ASCII character, while a Japanese character
            // begins with a higher one. The cast matters where char is signed, as such bytes would
            // then be negative and pass the test.
            const bool latin = static_cast<unsigned char>(word.front()) < 0x80;
            whoJ += (i ? (latin ? "と " : "と") : "") + word + (latin ? " " : "");
            // The table is indexed by the method's number, so its rows must stand in the order of
            // the enumerators.
            whoE += (i ? (i + 1 == methods.size() ? " and " : ", ") : "") +
                    std::string(kMethodTable[static_cast<std::size_t>(methods[i])].article) +
                    methodWords(methods[i]).english;
        }
        const std::string timed = shownFor(ds, true), timedE = shownFor(ds, false);
        // A method may have both timed trials and trials shown until the answer. The second clause
        // then begins with "in some trials" instead of standing alone.
        const bool untilAnswer = ds.count(0) > 0;
        std::string j = named ? whoJ + "では刺激を" : "刺激は", e = named ? "with " + whoE + " " : "";
        if (!timed.empty()) {
            j += " " + timed + " 示したのち周囲だけの画面に替えて答えを待ち";
            e += "the pair was shown for " + timedE + ", then the surround alone until the answer";
        }
        if (untilAnswer) {
            j += std::string(timed.empty() ? "" : "、一部の試行では刺激を") + "答えるまで示し";
            e += std::string(timed.empty() ? "the pair" : ", and in some trials it") +
                 " stayed on screen until the answer";
        }
        clausesJ.push_back(j);
        clausesE.push_back(e);
    }
    if (!clausesJ.empty()) {
        std::string j, e;
        for (std::size_t i = 0; i < clausesJ.size(); ++i) {
            j += (i ? "、" : "") + clausesJ[i];
            e += (i ? "; " : "") + clausesE[i];
        }
        // "…待ち" and "…示し" end the sentence as "…待った" and "…示した".
        if (j.ends_with("待ち"))
            j.replace(j.size() - std::string("待ち").size(), std::string::npos, "待った。");
        else if (j.ends_with("示し"))
            j += "た。";
        // The clause may begin with "with" or "the", and only here is it known to open the
        // sentence. The cast to unsigned char is what std::toupper needs for a defined result.
        e[0] = char(std::toupper(static_cast<unsigned char>(e[0])));
        out.japanese += j;
        out.english += " " + e + ".";
        // Rounding to whole frames is mentioned only if some timed trial recorded its number of
        // frames.
        if (!framesOf.empty()) {
            out.japanese += "提示時間は測定したリフレッシュレートで整数のフレーム数に丸めて示した。";
            out.english += " Each duration was shown as whole frames at the refresh rate measured.";
        }
    }
    return out;
}

// Each method's rule, as its unit tells it from the items its trials record.
Both rulesText(const std::map<Method, std::set<std::string>>& rules)
{
    // Writes one sentence per distinct rule, not per method: a staircase run with two sets of
    // steps is described twice, in the order of the rules' text.
    Both out;
    for (const auto& [method, set] : rules)
        for (const auto& rule : set) {
            const RuleItems r = ruleItems(rule);
            // The registry returns null for adjustment, so the rules passed in must belong to
            // forced-choice methods; forcedChoice() gathers them from such trials.
            const ChoiceAnalysis& unit = *choiceAnalysis(method);
            // A file written by hand or by an older version may lack a rule's items; the text then
            // says so rather than leave gaps.
            const auto items = unit.ruleItemNames();
            // The units read their items with at(), which throws on a missing one. This test keeps
            // an incomplete rule from reaching prose(), and only that rule is replaced by the
            // notice.
            if (std::any_of(items.begin(), items.end(), [&](const std::string& item) { return !r.count(item); })) {
                const std::string word = methodWords(method).japanese;
                const bool latin = !word.empty() && static_cast<unsigned char>(word.back()) < 0x80;
                out.japanese += word + (latin ? " " : "") + "の規則は記録ファイルにない。";
                out.english +=
                    " The rule of the " + methodWords(method).english + " trials is not in the results file.";
                continue;
            }
            const Words sentence = unit.prose(r);
            out.japanese += sentence.japanese;
            out.english += " " + sentence.english;
        }
    return out;
}

// Describes the task, then the durations, then the rules and last the fit. The sentences on the
// answer keys and the fit are fixed text: a change to the fit's bounds, its quantiles or the
// number of resamples has to be made here as well.
Both forcedChoice(const Trials& choices)
{
    Both out;
    // A set per method, so a rule repeated on thousands of trials is parsed and told once.
    std::map<Method, std::set<std::string>> rules;
    for (const auto& t : each(choices))
        rules[t.method].insert(t.rule);
    out.japanese = "強制選択では、テスト刺激と比較刺激（高さは主線の幅）を並べて示し、参加者はどちらが長く見えるかを"
                   "左右の矢印キー（長く見える側）で答えた。";
    out.english = "In the forced-choice trials the test figure and a comparison (as high as the main line is wide) "
                  "were shown side by side, and the participant answered which looked longer with the left or right "
                  "arrow key (the side that looked longer).";
    const Both shown = durationsText(choices);
    out.japanese += shown.japanese;
    out.english += shown.english;
    const Both told = rulesText(rules);
    out.japanese += told.japanese;
    out.english += told.english;
    out.japanese +=
        "「比較刺激が長く見えた」割合を比較刺激の長さに対して、参加者・条件ごとに累積正規分布の心理測定関数で"
        "最尤推定した（推測率と誤答率は等しく 0〜0.06 の範囲）。PSE は関数の 50 % 点、JND は 25 % 点と "
        "75 % 点の距離の半分で、いずれも推測率・誤答率を除いた関数から求めた。95 % 区間と適合度（逸脱度）"
        "の p はパラメトリック・ブートストラップ（1000 回）で求めた。";
    out.english += " The proportion of \"comparison longer\" against the comparison's length was fitted per "
                   "participant and condition by a cumulative-normal psychometric function by maximum likelihood, "
                   "with guess and lapse rates equal and bounded in [0, 0.06]. The PSE was the function's 50 % point "
                   "and the JND half the distance between its 25 % and 75 % points, both of the sigmoid without "
                   "guess and lapse; 95 % intervals and the goodness of fit (deviance) p came from a parametric "
                   "bootstrap of 1,000 resamples.";
    return out;
}

// How the trials were ordered: each plan once with its seeds and digests, and the plans whose
// methods were interleaved; or the experimenter's conditions.
Both orderText(const Facts& f)
{
    // Gathers the plans named by the trials, writes each with its seeds and digests, and adds a
    // sentence for those that mixed methods. Plans come in alphabetical order.
    Both out;
    // Each plan once, with its seeds, its digests and the methods its trials were measured by.
    struct PlanSeen {
        std::set<std::uint64_t> seeds;
        // Views into the trials' text, like the keys of the map below, so they hold only while the
        // trials do.
        std::set<std::string_view> digests;
        std::set<Method> methods;
    };
    std::map<std::string_view, PlanSeen> plans;
    for (const auto& t : each(f.trials))
        if (!t.plan.empty()) {
            PlanSeen& p = plans[t.plan.str()];
            // Seeds and digests are optional and collected apart. One plan may show several of
            // each, and the text does not say which seed went with which digest.
            if (t.seed)
                p.seeds.insert(*t.seed);
            if (!t.planSha256.empty())
                p.digests.insert(t.planSha256.str());
            p.methods.insert(t.method);
        }
    std::vector<std::string> plansJ, plansE, mixedJ, mixedE;
    // Joins the elements of any container, with a separator of its own before the last: 1, 2, 3
    // with ", " and " and " give "1, 2 and 3". It goes by position, not by whether the text so far
    // is empty, so an empty element keeps its separator. Inside this function it hides the
    // function of the same name that lists a rule item's values.
    const auto listed = [](const auto& values, const char* separator, const char* last) {
        std::string out;
        std::size_t i = 0;
        for (const auto& v : values) {
            std::string text;
            // Numbers need std::to_string, while strings and views are copied into a string; the
            // branch is chosen at compile time, as neither form would compile for the other type.
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>)
                text = std::to_string(v);
            else
                text = std::string(v);
            out += (i == 0 ? "" : i + 1 == values.size() ? last : separator) + text;
            ++i;
        }
        return out;
    };
    for (const auto& [plan, seen] : plans) {
        const std::string name(plan);
        std::string j = "計画 " + name, e = "the plan " + name;
        std::vector<std::string> detailJ, detailE;
        if (!seen.seeds.empty()) {
            detailJ.push_back("シード " + listed(seen.seeds, "、", "、"));
            detailE.push_back((seen.seeds.size() == 1 ? "seed " : "seeds ") + listed(seen.seeds, ", ", " and "));
        }
        if (!seen.digests.empty()) {
            detailJ.push_back("SHA-256 の先頭 " + listed(seen.digests, "、", "、"));
            detailE.push_back("SHA-256 starting " + listed(seen.digests, ", ", " or "));
        }
        if (!detailJ.empty()) {
            j += "（" + listed(detailJ, "、", "、") + "）";
            e += " (" + listed(detailE, "; ", "; ") + ")";
        }
        plansJ.push_back(j);
        plansE.push_back(e);
        // More than one method under the same plan name is what counts as interleaved here.
        if (seen.methods.size() > 1) {
            mixedJ.push_back(name);
            mixedE.push_back(name);
        }
    }
    // No trial named a plan, so the conditions are put down to the experimenter. If even one trial
    // names a plan, only the plans are told.
    if (plansJ.empty()) {
        out.japanese += "条件は試行ごとに実験者が設定した。";
        out.english += " The experimenter set each trial's condition.";
    } else {
        out.japanese += "試行の順序は" + listed(plansJ, "、", "、") + "に従って無作為化した。";
        out.english += " The order of trials was randomised by " + listed(plansE, ", ", " and ") + ".";
    }
    if (!mixedJ.empty()) {
        out.japanese += "計画 " + listed(mixedJ, "、", "、") + " では、すべての方法と条件の試行を一つの無作為な順序に混ぜて示した。";
        out.english += std::string(" Within ") + (mixedE.size() == 1 ? "the plan " : "the plans ") +
                       listed(mixedE, ", ", " and ") +
                       " the trials of every method and condition were interleaved in one random order.";
    }
    return out;
}

// Adjustment and forced choice are described apart, each from its own trials; the order, the
// practice, the blanks and the breaks are told for all of them together.
Both procedure(const Facts& all, const std::vector<Trial>& practiceTrials, const std::vector<std::string>& names)
{
    Trials adjusted, chosen;
    // Both lists keep the order of the trials. Either may be empty, and its description is then
    // left out, as adjustment() needs at least one trial.
    for (const Trial* t : all.trials)
        (isForcedChoice(t->method) ? chosen : adjusted).push_back(t);
    Both out;
    // New facts are made from the adjustment trials, so that the numbers of trials in the view and
    // in the window do not include the forced choices.
    if (!adjusted.empty())
        out = adjustment(Facts(adjusted));
    if (!chosen.empty()) {
        const Both choice = forcedChoice(chosen);
        out.japanese += choice.japanese;
        out.english += (out.english.empty() ? "" : " ") + choice.english;
    }
    const Facts& f = all;

    const Both order = orderText(f);
    out.japanese += order.japanese;
    out.english += order.english;
    if (!practiceTrials.empty()) {
        // Per participant: the same number for each, else its range.
        std::unordered_map<std::string_view, int> practised;
        for (const auto& t : practiceTrials)
            ++practised[t.participant];
        // emplace() leaves an existing count alone, so this only adds a 0 for those who had no
        // practice. Without it the range would miss them: counts of 5 and 5 with a third
        // participant at none read "0 to 5", not "5".
        for (const auto& name : names)
            practised.emplace(name, 0);
        // The number of all practice trials is an upper bound for each participant's count, so the
        // first comparison sets low correctly.
        int low = int(practiceTrials.size()), high = 0;
        for (const auto& [name, n] : practised) {
            low = std::min(low, n);
            high = std::max(high, n);
        }
        const std::string countJ =
            low == high ? std::to_string(low) : std::to_string(low) + "〜" + std::to_string(high);
        const std::string countE =
            low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
        out.japanese += "本試行の前に練習試行を参加者 1 名あたり " + countJ + " 試行行った。";
        out.english += " Before the measured trials each participant had " + countE +
                       (high == 1 ? " practice trial." : " practice trials.");
    }
    if (!f.inView.empty()) {
        // The dereference relies on inView holding just the trials that recorded a blank.
        const auto blanks = distinct(f.inView, [](const Trial& t) { return *t.blankMs; });
        out.japanese += "各試行の前に周囲だけの画面を " + joined(blanks, "、") + " ms 示した。";
        out.english += " Each trial was preceded by the surround alone for " + joined(blanks, ", ") + " ms.";
        // A missing, zero or negative interval means no break and is not listed; if no trial has a
        // positive one, the text says that there were none.
        std::set<int> breaks;
        for (const auto& t : each(f.inView))
            if (t.breakEvery.value_or(0) > 0)
                breaks.insert(*t.breakEvery);
        if (breaks.empty()) {
            out.japanese += "休憩は設けなかった。";
            out.english += " There were no breaks.";
        } else {
            out.japanese += "計画の試行（練習を含み、中断して再開したときも通して数える）の " + joined(breaks, "、") +
                            " 試行ごとに休憩を設けた（Space キーで再開）。";
            out.english += " A break followed every " + joined(breaks, ", ") +
                           " trials of the plan, counted on across an interrupted and resumed session and "
                           "practice included (Space went on).";
        }
    }
    return out;
}

}  // namespace

// How the sessions went: each method's trials per participant, the times the answers took, the
// pauses and the sessions resumed.
Both conduct(const Trials& trials, const ParticipantNumbers& numbers)
{
    // numbers.of must run parallel to trials: the same index stands for the same trial in both.
    // The two therefore have to be made from the same list in the same order.
    Both out;
    const std::size_t participants = numbers.names.size();
    // Each method's trials by participant.
    std::map<Method, std::vector<int>> perMethod;
    for (std::size_t i = 0; i < trials.size(); ++i) {
        // The first trial of a method creates a count of 0 for every participant, and later trials
        // find it again. Those who never did the method stay at 0 and pull the lowest count down.
        ++perMethod.try_emplace(trials[i]->method, participants).first->second[numbers.of[i]];
    }
    std::vector<std::string> j, e;
    for (const auto& [method, counts] : perMethod) {
        // The -1 marks that no count was seen yet, since 0 is a real count and could not serve as
        // the mark.
        int low = -1, high = 0, sum = 0;
        for (const int n : counts) {
            low = low < 0 ? n : std::min(low, n);
            high = std::max(high, n);
            sum += n;
        }
        const Words word = methodWords(method);
        // Equal counts are written as one number. Counts of 38, 40 and 40 read "a mean of 39.3 …
        // trials (range 38–40)", the mean taken over all participants, including those without a
        // trial of this method.
        if (low == high) {
            j.push_back(word.japanese + " " + std::to_string(low) + " 試行");
            e.push_back(std::to_string(low) + " " + word.english + (low == 1 ? " trial" : " trials"));
        } else {
            const std::string mean = fixedDecimal(double(sum) / double(participants), 1);
            j.push_back(word.japanese + " 平均 " + mean + " 試行（範囲 " + std::to_string(low) + "–" +
                        std::to_string(high) + "）");
            e.push_back("a mean of " + mean + " " + word.english + " trials (range " + std::to_string(low) + "–" +
                        std::to_string(high) + ")");
        }
    }
    if (!j.empty()) {
        std::string dj, de;
        for (std::size_t i = 0; i < j.size(); ++i) {
            dj += (i ? "、" : "") + j[i];
            de += (i ? (i + 1 == e.size() ? " and " : ", ") : "") + e[i];
        }
        out.japanese += "参加者 1 名あたりの試行は" + dj + "であった。";
        out.english += " Each participant had " + de + ".";
    }
    std::vector<double> adjusting, answering;
    // The two kinds of trial are timed in different units, seconds for an adjustment and
    // milliseconds for a choice, so they are never pooled. A choice without a reaction time is
    // left out of the median.
    for (const auto& t : each(trials)) {
        if (!isForcedChoice(t.method))
            adjusting.push_back(t.seconds);
        else if (t.rtMs)
            answering.push_back(*t.rtMs);
    }
    if (!adjusting.empty()) {
        // minmax_element returns iterators to the smallest and greatest time; the list is not
        // empty here, so both can be dereferenced.
        const auto [low, high] = std::minmax_element(adjusting.begin(), adjusting.end());
        out.japanese += "調整にかかった時間の中央値は " + fixedDecimal(median(adjusting), 1) + " 秒（範囲 " +
                        fixedDecimal(*low, 1) + "–" + fixedDecimal(*high, 1) + " 秒）であった。";
        out.english += " An adjustment took a median of " + fixedDecimal(median(adjusting), 1) + " s (range " +
                       fixedDecimal(*low, 1) + "–" + fixedDecimal(*high, 1) + " s).";
    }
    if (!answering.empty()) {
        const auto [low, high] = std::minmax_element(answering.begin(), answering.end());
        out.japanese += "強制選択の反応時間の中央値は " + fixedDecimal(median(answering), 0) + " ms（範囲 " +
                        fixedDecimal(*low, 0) + "–" + fixedDecimal(*high, 0) + " ms）であった。";
        out.english += " A forced choice was answered in a median of " + fixedDecimal(median(answering), 0) +
                       " ms (range " + fixedDecimal(*low, 0) + "–" + fixedDecimal(*high, 0) + " ms).";
    }
    int pauses = 0;
    double paused = 0;
    // Each participant's first session, and whether another followed.
    struct Sessions {
        // A view into the trial's text. It stays empty until the participant's first trial that
        // names a session.
        std::optional<std::string_view> first;
        bool more = false;
    };
    std::vector<Sessions> sessions(participants);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const Trial& t = *trials[i];
        // Counts the trials that had a pause, not the pauses: two breaks within one trial count
        // once, with their time as the trial recorded it.
        if (t.pausedSeconds > 0) {
            ++pauses;
            paused += t.pausedSeconds;
        }
        if (t.session.empty())
            continue;
        Sessions& own = sessions[numbers.of[i]];
        if (!own.first)
            own.first = t.session;
        // Once true it stays true. Sessions s1, s1, s2 set it at the third trial, and a return to
        // s1 does not clear it. Trials without a session's name were skipped above and cannot make
        // one participant look like two sessions.
        own.more = own.more || *own.first != std::string_view(t.session);
    }
    if (pauses > 0) {
        out.japanese += "参加者が中断した試行は " + std::to_string(pauses) + " 試行（中断の計 " +
                        fixedDecimal(paused, 1) + " 秒）で、中断ののち同じ試行から続けた。";
        out.english += " The participant paused in " + std::to_string(pauses) + (pauses == 1 ? " trial" : " trials") +
                       " (" + fixedDecimal(paused, 1) + " s in all) and went on with the same trial.";
    }
    // Counts participants, not sessions, so someone with three sessions adds one.
    const auto resumed = std::count_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.more; });
    if (resumed > 0) {
        out.japanese += std::to_string(resumed) +
                        " 名は記録を 2 回以上のセッションに分けて行った（中断したセッションを後で再開した）。";
        out.english += " " + std::to_string(resumed) + (resumed == 1 ? " participant" : " participants") +
                       " took part in more than one session (a session stopped and resumed later).";
    }
    return out;
}

// The parts are built in the order of the headings. The data part is the longest, as it also takes
// in the ready sentences on exclusions and fits from the context and the account of how the
// sessions went.
MethodsText methodsText(const std::vector<Trial>& trials, const MethodsContext& context)
{
    const int practiceTrials = int(context.practice.size()), voidedTrials = context.voided;
    // Must stay ahead of the builders, since they read the first and last elements of sets made
    // from the trials.
    if (trials.empty())
        return {"記録された試行はまだありません。", "No trials have been recorded yet."};
    // Facts keeps a reference to this list, so it has to be a named variable that lives until the
    // parts are finished.
    const Trials all = pointersTo(trials);
    const Facts facts(all);
    // Numbered from the same vector that the pointers were taken from, so numbers.of[i] belongs to
    // all[i], as conduct() requires.
    const ParticipantNumbers numbers = numberParticipants(trials);
    const std::vector<std::string> names(numbers.names.begin(), numbers.names.end());
    const auto participants = names.size();

    // The index ties each part to its heading below; the two arrays must keep the same order and
    // length.
    Both parts[5];
    parts[0] = apparatus(facts);
    parts[1] = stimuli(facts);
    parts[2] = procedure(facts, context.practice, names);
    const Words who = participantsSentence(int(participants), describeParticipants(context.participantsFiles, names, recordedSessions(trials)));
    parts[3] = {who.japanese, who.english};
    Both& data = parts[4];
    // Left without a full stop in both languages, because a bracket with the trials left out may
    // follow. The texts on the dependent measure begin with the stop that closes this sentence.
    data.japanese = "分析には " + std::to_string(trials.size()) + " 試行を用いた";
    data.english = "The analysis used " + std::to_string(trials.size()) + (trials.size() == 1 ? " trial" : " trials");
    // Voided trials are given by number, while the practice trials are only named here, as the
    // procedure has already told their number.
    if (voidedTrials > 0 || practiceTrials > 0) {
        std::string leftJ, leftE;
        if (voidedTrials > 0) {
            leftJ = "実験者が取り消してやり直した " + std::to_string(voidedTrials) + " 試行";
            leftE = std::to_string(voidedTrials) + (voidedTrials == 1 ? " trial" : " trials") +
                    " voided by the experimenter and run again";
        }
        if (practiceTrials > 0) {
            leftJ += (leftJ.empty() ? "" : "と") + std::string("練習試行");
            leftE += (leftE.empty() ? "" : " and ") + std::string("the practice trials");
        }
        data.japanese += "（" + leftJ + "は除いた）";
        data.english += " (" + leftE + " left out)";
    }
    // Whether there were forced choices picks the wording of the measure, and whether there were
    // adjustments adds the clause on how their PSE was taken. With adjustments alone, methods are
    // not mentioned.
    const bool chosen =
        std::any_of(trials.begin(), trials.end(), [](const Trial& t) { return isForcedChoice(t.method); });
    const bool adjusted =
        std::any_of(trials.begin(), trials.end(), [](const Trial& t) { return !isForcedChoice(t.method); });
    if (chosen) {
        data.japanese +=
            std::string("。従属変数は錯視量で、主観的等価点（PSE。") +
            (adjusted ? "調整法では確定時の比較刺激の長さの平均、" : "") +
            "強制選択では上記の推定値）から主線の長さを引き、主線の長さに対する百分率で表した（(PSE − "
            "主線の長さ) ÷ 主線の長さ × 100）。参加者ごと・条件ごと・方法ごとに求め、群の分析では各参加者の"
            "値を 1 つと数えた。";
        // By the formula in the text, a PSE of 159 px for a line of 150 px is (159 − 150) / 150 ×
        // 100, an error of 6 %.
        data.english +=
            std::string(". The dependent measure was the illusion: the point of subjective equality (PSE; ") +
            (adjusted ? "in the adjustment trials the mean of the comparison's lengths when confirmed, " : "") +
            "in the forced-choice trials the estimate described above) less the main line's length, in "
            "per cent of the main line's length ((PSE − length) / length × 100), per participant, "
            "condition and method; in the group's analysis each participant's value counted once.";
    } else {
        data.japanese +=
            "。従属変数は錯視量で、確定時の比較刺激の長さ（主観的等価点、PSE）から主線の長さを引き、主線の長さに"
            "対する百分率で表した（(PSE − 主線の長さ) ÷ 主線の長さ × 100）。参加者ごと・条件ごとに平均し、群の"
            "分析では各参加者の平均を 1 つと数えた。";
        data.english +=
            ". The dependent measure was the illusion: the comparison's length when confirmed (the point of "
            "subjective equality, PSE) less the main line's length, in per cent of the main line's length "
            "((PSE − length) / length × 100), averaged per participant and condition; in the group's analysis "
            "each participant's mean counted once.";
    }

    // These sentences are added as they come, with no space put between them, so the English ones
    // have to begin with their own.
    data.japanese += context.exclusions.japanese;
    data.english += context.exclusions.english;
    data.japanese += context.fits.japanese;
    data.english += context.fits.english;
    const Both how = conduct(all, numbers);
    data.japanese += how.japanese;
    data.english += how.english;

    static const Both headings[5] = {{"【装置】", "Apparatus."},
                                     {"【刺激】", "Stimuli."},
                                     {"【手続き】", "Procedure."},
                                     {"【参加者】", "Participants."},
                                     {"【データ】", "Data."}};
    MethodsText m;
    // Runs after all the pieces are joined, since the unwanted spaces arise where a unit ending in
    // a bracket meets words that begin with a space. Only the Japanese is changed.
    for (auto& part : parts) {
        // No space after Japanese punctuation: "（視角 3.75°）の長方形".
        for (const char* tight : {"） ", "、 ", "。 "})
            for (std::size_t at; (at = part.japanese.find(tight)) != std::string::npos;)
                part.japanese.erase(at + std::string(tight).size() - 1, 1);
    }
    // A blank line stands between the parts. The Japanese heading's bracket needs no space after
    // it, while the English heading does.
    for (int i = 0; i < 5; ++i) {
        m.japanese += (i ? "\n\n" : "") + headings[i].japanese + parts[i].japanese;
        m.english += (i ? "\n\n" : "") + headings[i].english + " " + parts[i].english;
    }
    return m;
}

}  // namespace yabane
