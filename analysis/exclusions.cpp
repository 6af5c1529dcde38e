/*
 * Turns the exclusions recorded in the trials into rules, applies them and reports the result as
 * CSV and as methods text. declaredExclusions gives the rules; excludeTrials drops single trials,
 * and excludePoorFits drops whole participants by a summary made from the trials kept. Both return
 * the kept trials in their old order and a list of what went and why. The text counts that list by
 * rule name, so a name must be spelt alike where it is listed and where it is counted.
 */
#include "analysis/exclusions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "analysis/statistics.h"
#include "results/csv.h"
#include "results/decimal.h"

namespace yabane {

namespace {}  // namespace

// Trials that record nothing neither set nor contradict the rules. The others must agree to the
// letter, so the same items in another order count as a second set and throw.
ExclusionRules declaredExclusions(const std::vector<Trial>& trials)
{
    std::string declared;
    for (const auto& t : trials) {
        if (t.exclusions.empty() || t.exclusions == declared)
            continue;
        if (!declared.empty())
            throw Error({"試行の除外の規則が一つではありません（'" + declared + "' と '" + t.exclusions + "'）",
                         "the trials declare two sets of exclusions ('" + declared + "' and '" + t.exclusions + "')"},
                        "the results files come from plans of different exclusions");
        declared = t.exclusions;
    }
    ExclusionRules rules;
    std::size_t from = 0;
    while (from < declared.size()) {
        // For "rt-min=200 exclude-poor-fits=yes" the first pass ends at 10 and reads "rt-min=200",
        // and the next starts at 11. The last item finds no space, and min turns npos into the
        // string's end.
        const std::size_t end = std::min(declared.find(' ', from), declared.size());
        const std::string item = declared.substr(from, end - from);
        from = end + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = item.substr(0, equals), value = item.substr(equals + 1);
        // Read for every key but used by the numeric ones alone: a value that is no number leaves
        // its rule as it was. The two flags compare the text, and anything but "yes" turns them
        // off.
        const auto number = readDecimal(value);
        if (key == "rt-min" && number)
            rules.rtMinMs = *number;
        else if (key == "rt-max" && number)
            rules.rtMaxMs = *number;
        else if (key == "outlier-mad" && number)
            rules.outlierMad = *number;
        else if (key == "exclude-poor-fits")
            rules.poorFit = value == "yes";
        else if (key == "exclude-focus-lost")
            rules.focusLost = value == "yes";
    }
    return rules;
}

// Marks trials in drop first and moves the kept ones out last, because the outlier pass and the
// list still read the trials by index.
Excluded excludeTrials(std::vector<Trial> trials, const ExclusionRules& rules)
{
    Excluded out;
    std::vector<bool> drop(trials.size(), false);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const Trial& t = trials[i];
        // Tested first and for every method; the continue keeps a trial from being listed again
        // under an answer-time rule.
        if (rules.focusLost && t.focusLost && *t.focusLost > 0) {
            drop[i] = true;
            out.exclusions.push_back({t.participant, t.session, t.number, "focus-lost",
                                      std::to_string(*t.focusLost) + " (" +
                                          fixedDecimal(t.awaySeconds.value_or(0), 3) + " s away)"});
            continue;
        }
        if (!isForcedChoice(t.method) || !t.rtMs)
            continue;
        // Both bounds are exclusive: with rtMinMs 200 an answer at 200 ms stays and one at 199.9
        // goes. One rule at most is named, rt-min before rt-max.
        const char* rule = rules.rtMinMs && *t.rtMs < *rules.rtMinMs   ? "rt-min"
                           : rules.rtMaxMs && *t.rtMs > *rules.rtMaxMs ? "rt-max"
                                                                       : nullptr;
        if (rule) {
            drop[i] = true;
            out.exclusions.push_back({t.participant, t.session, t.number, rule, fixedDecimal(*t.rtMs, 1)});
        }
    }
    if (rules.outlierMad) {
        // Each adjustment cell's lengths: its median and scaled MAD.
        std::map<std::pair<std::string, Condition>, std::vector<std::size_t>> cells;
        // Trials already dropped are left out, so a trial lost to focus-lost does not shift its
        // cell's median.
        for (std::size_t i = 0; i < trials.size(); ++i)
            if (!isForcedChoice(trials[i].method) && !drop[i])
                cells[{trials[i].participant, trials[i].condition}].push_back(i);
        std::vector<std::pair<std::size_t, std::string>> outliers;  // by trial, with the cell's figures
        for (const auto& [cell, members] : cells) {
            std::vector<double> lengths;
            for (std::size_t i : members)
                lengths.push_back(trials[i].comparisonLength);
            const double centre = median(lengths);
            std::vector<double> deviations;
            for (double x : lengths)
                deviations.push_back(std::fabs(x - centre));
            // Lengths 100, 102, 104, 106 and 150 have median 104 and deviations 4, 2, 0, 2 and 46,
            // whose median 2 gives a MAD of 2.9652. With outlierMad 3 the limit is 8.8956, so only
            // 150 goes.
            const double mad = 1.4826 * median(deviations);
            // A single trial, or more than half the lengths being equal, gives 0; the limit would
            // then be 0 and any other length would go.
            if (mad <= 0)
                continue;
            for (std::size_t i : members)
                if (std::fabs(trials[i].comparisonLength - centre) > *rules.outlierMad * mad) {
                    drop[i] = true;
                    outliers.push_back({i, std::to_string(trials[i].comparisonLength) + " (median " +
                                               trimmedDecimal(centre, 3) + "; MAD " + trimmedDecimal(mad, 3) + ")"});
                }
        }
        // The cells come by participant and condition; sorting on the index, which no two entries
        // share, puts the list back in trial order.
        std::sort(outliers.begin(), outliers.end());
        for (const auto& [i, value] : outliers)
            out.exclusions.push_back(
                {trials[i].participant, trials[i].session, trials[i].number, "outlier-mad", value});
    }
    for (std::size_t i = 0; i < trials.size(); ++i)
        if (!drop[i])
            out.kept.push_back(std::move(trials[i]));
    return out;
}

// One poor cell is enough, and the participant is listed once, with the first such cell's figure.
// Their adjustment trials go as well.
Excluded excludePoorFits(std::vector<Trial> trials, const std::vector<ParticipantCondition>& summary)
{
    Excluded out;
    std::set<std::string> poor;
    for (const auto& p : summary) {
        if (!isForcedChoice(p.method) || !p.fit || poor.count(p.participant))
            continue;
        const bool unfitted = p.fit->notFitted.has_value();
        // A fit without a devianceP is not poor on that account, and a p of exactly 0.05 passes.
        if (unfitted || (p.fit->devianceP && *p.fit->devianceP < 0.05)) {
            poor.insert(p.participant);
            out.exclusions.push_back({p.participant, "", 0, "poor-fit",
                                      unfitted ? std::string("not fitted") : fixedDecimal(*p.fit->devianceP, 3)});
        }
    }
    for (auto& t : trials)
        if (!poor.count(t.participant))
            out.kept.push_back(std::move(t));
    return out;
}

std::string exclusionsCsv(const std::vector<Exclusion>& exclusions)
{
    std::string out = std::string(kByteOrderMark) + csvLine({"participant", "session", "trial", "rule", "value"});
    // Trial 0 stands for the whole participant, so its column is left blank.
    for (const auto& e : exclusions)
        out += csvLine({e.participant, e.session, e.trial ? std::to_string(e.trial) : std::string(), e.rule, e.value});
    return out;
}

Words exclusionsWords(const ExclusionRules& rules, const std::vector<Exclusion>& exclusions)
{
    if (!rules.any())
        return {};
    // Counts list entries: trials for the trial rules, but participants for poor-fit. A rule that
    // excluded nothing still gets its clause, with 0.
    const auto count = [&](const char* rule) {
        return int(
            std::count_if(exclusions.begin(), exclusions.end(), [&](const Exclusion& e) { return e.rule == rule; }));
    };
    // Japanese and English clauses are pushed in pairs, since the closing loop walks both by one
    // index.
    std::vector<std::string> j, e;
    if (rules.focusLost) {
        const int n = count("focus-lost");
        j.push_back("参加者が全画面・ウィンドウの焦点・ページの表示を離れた " + std::to_string(n) + " 試行");
        e.push_back(std::to_string(n) + (n == 1 ? " trial" : " trials") +
                    " during which the participant left full screen, the window's focus or the page");
    }
    if (rules.rtMinMs || rules.rtMaxMs) {
        // A trial is listed under one of the two at most, so the sum counts none twice.
        const int n = count("rt-min") + count("rt-max");
        std::string boundsJ, boundsE;
        if (rules.rtMinMs) {
            boundsJ = trimmedDecimal(*rules.rtMinMs, 3) + " ms 未満";
            boundsE = "faster than " + trimmedDecimal(*rules.rtMinMs, 3) + " ms";
        }
        if (rules.rtMaxMs) {
            boundsJ += (boundsJ.empty() ? "" : "または ") + trimmedDecimal(*rules.rtMaxMs, 3) + " ms 超";
            boundsE += (boundsE.empty() ? "" : " or ") + std::string("slower than ") +
                       trimmedDecimal(*rules.rtMaxMs, 3) + " ms";
        }
        j.push_back("反応時間が " + boundsJ + "の強制選択 " + std::to_string(n) + " 試行");
        e.push_back(std::to_string(n) + (n == 1 ? " forced-choice trial" : " forced-choice trials") + " answered " +
                    boundsE);
    }
    if (rules.outlierMad) {
        const int n = count("outlier-mad");
        j.push_back("比較刺激の長さが参加者・条件ごとの中央値から " + trimmedDecimal(*rules.outlierMad, 3) +
                    " MAD（1.4826 倍した中央絶対偏差）を超えて離れた調整法の " + std::to_string(n) + " 試行");
        e.push_back(std::to_string(n) + (n == 1 ? " adjustment trial" : " adjustment trials") +
                    " whose comparison length lay more than " + trimmedDecimal(*rules.outlierMad, 3) +
                    " MADs (median absolute deviations scaled by 1.4826) from the median of its participant and "
                    "condition");
    }
    if (rules.poorFit) {
        std::string names;
        for (const auto& x : exclusions)
            if (x.rule == "poor-fit")
                names += (names.empty() ? "" : ", ") + x.participant;
        const int n = count("poor-fit");
        j.push_back("心理測定関数を当てはめられないか当てはまりの悪い（逸脱度の p < .05）セルのある参加者 " +
                    std::to_string(n) + " 名" + (names.empty() ? "" : "（" + names + "）") + "の全試行");
        e.push_back("the trials of " + std::to_string(n) + (n == 1 ? " participant" : " participants") +
                    (names.empty() ? "" : " (" + names + ")") +
                    " with a forced-choice cell whose psychometric function could not be fitted or fitted poorly "
                    "(deviance p < .05)");
    }
    const int total = int(exclusions.size());
    Words w{"分析の前に定めた規則により、", " By rules set before the analysis, "};
    for (std::size_t i = 0; i < j.size(); ++i) {
        w.japanese += (i ? "、" : "") + j[i];
        w.english += (i ? (i + 1 == e.size() ? ", and " : ", ") : "") + e[i];
    }
    w.japanese += "を除いた。";
    // Singular only for one clause and one excluded trial; the poor-fit clause speaks of a
    // participant's trials, plural even for one entry.
    w.english += total == 1 && e.size() == 1 && !rules.poorFit ? " was left out." : " were left out.";
    return w;
}

}  // namespace yabane
