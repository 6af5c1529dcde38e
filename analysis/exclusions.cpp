/*
 * Combines exclusion rules, filters trials by them, and reports what was left out as a CSV and as
 * Japanese and English sentences. The rule set stored as text in the trials is parsed back, merged
 * with the rules given at the analysis, and the applied set then drives the trial filter. The
 * participant filter works from a summary of fits, so its caller must have that summary first.
 * Both filters record each exclusion under a rule string, and the counting, telling and wording
 * functions find records by comparing that string, so the spellings must stay the same throughout.
 * The functions share no state: they take and return values, and an ExclusionDecision carries the
 * declared, added and applied rules between them.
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

// Finds the one non-empty rule text among the trials, then parses it as space-separated key=value
// items. Trials with no text are passed over, so a mix of such trials and trials that share one
// text gives that text's rules.
ExclusionRules declaredExclusions(const std::vector<Trial>& trials)
{
    std::string declared;
    for (const auto& t : trials) {
        // Sets are compared as text, so the same rules in another order or number format count as
        // a different set and throw below.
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
        // At the last item find gives npos, which min turns into the text's length. For
        // "rt-min=150 rt-max=3000" (22 characters) the first item ends at 10 and the next starts
        // at 11; the second ends at 22, from becomes 23 and the loop stops.
        const std::size_t end = std::min(declared.find(' ', from), declared.size());
        const std::string item = declared.substr(from, end - from);
        from = end + 1;
        const std::size_t equals = item.find('=');
        // An item without '=' is passed over, which also covers the empty items that doubled
        // spaces make.
        if (equals == std::string::npos)
            continue;
        const std::string key = item.substr(0, equals), value = item.substr(equals + 1);
        const auto number = readDecimal(value);
        // A numeric rule stays unset when readDecimal gives no number, and a key that matches no
        // branch is ignored. Where a key is repeated, the last readable value stands.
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

// Builds the applied set by starting from one side: from the added rules when replacing, where the
// merge is skipped, or from the declared ones, into which the added rules are then merged.
ExclusionDecision decideExclusions(const ExclusionRules& declared, const ExclusionRules& added, bool replace)
{
    ExclusionDecision d{declared, added, replace, replace ? added : declared};
    if (!replace) {
        const auto decimal = [](double v) { return trimmedDecimal(v, 3); };
        // Pointers to members let one loop apply the same conflict check and merge to the three
        // numeric rules, with the name used in the message beside each.
        for (const auto& [name, field] : {std::pair{"rt-min", &ExclusionRules::rtMinMs},
                                          std::pair{"rt-max", &ExclusionRules::rtMaxMs},
                                          std::pair{"outlier-mad", &ExclusionRules::outlierMad}}) {
            const auto& mine = declared.*field;
            const auto& given = added.*field;
            // Repeating the plan's own value is accepted: against a declared rt-max of 3000, an
            // added 3000 passes and 9000 throws.
            if (mine && given && *mine != *given)
                throw Error({"--" + std::string(name) + " " + decimal(*given) + " は計画が事前に定めた " + name +
                                 "=" + decimal(*mine) + " と違います。計画の規則を置き換えるには "
                                 "--replace-exclusions を付けます",
                             "--" + std::string(name) + " " + decimal(*given) + " differs from the plan's declared " +
                                 name + "=" + decimal(*mine) +
                                 ": give --replace-exclusions to replace the plan's rules"});
            // Here the plan either has no such bound or has the same one, so the assignment can
            // fill a gap but cannot change a declared value.
            if (given)
                d.applied.*field = given;
        }
        // The flags merge by "or": an added rule set can switch one on, but without replace it
        // cannot switch off one the plan declared.
        d.applied.poorFit = declared.poorFit || added.poorFit;
        d.applied.focusLost = declared.focusLost || added.focusLost;
    }
    // Checked on the applied set, since the two bounds may come from different sides: a declared
    // rt-min of 500 and an added rt-max of 400 are each acceptable alone but together throw. Equal
    // bounds throw as well, and the check also runs when replacing.
    if (d.applied.rtMinMs && d.applied.rtMaxMs && *d.applied.rtMinMs >= *d.applied.rtMaxMs)
        throw Error({"rt-min " + trimmedDecimal(*d.applied.rtMinMs, 3) + " が rt-max " +
                         trimmedDecimal(*d.applied.rtMaxMs, 3) + " より小さくありません（計画の規則と分析の規則を合わせて）",
                     "rt-min " + trimmedDecimal(*d.applied.rtMinMs, 3) + " is not below rt-max " +
                         trimmedDecimal(*d.applied.rtMaxMs, 3) + " (the plan's rules and the analysis's together)"});
    return d;
}

// Marks trials in a flag vector parallel to the input and splits the input at the end, so indices
// stay valid through both passes. The first pass judges each trial by itself (focus, then answer
// time); the second compares adjustments within their cell. A trial gets at most one record, from
// the first rule it breaks.
Excluded excludeTrials(std::vector<Trial> trials, const ExclusionRules& rules)
{
    Excluded out;
    std::vector<bool> drop(trials.size(), false);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const Trial& t = trials[i];
        // A trial without a focus-lost count is kept, as is one whose count is 0.
        if (rules.focusLost && t.focusLost && *t.focusLost > 0) {
            drop[i] = true;
            out.exclusions.push_back({t.participant, t.session, t.number, "focus-lost",
                                      std::to_string(*t.focusLost) + " (" +
                                          fixedDecimal(t.awaySeconds.value_or(0), 3) + " s away)"});
            // Skips the answer-time test, so that the trial is not listed a second time.
            continue;
        }
        // The answer-time bounds apply to forced choices that have a time; adjustments pass on to
        // the outlier rule.
        if (!isForcedChoice(t.method) || !t.rtMs)
            continue;
        // Both comparisons are strict, so with an rt-min of 150 an answer at exactly 150 ms is
        // kept and one at 149.9 ms goes.
        const char* rule = rules.rtMinMs && *t.rtMs < *rules.rtMinMs   ? "rt-min"
                           : rules.rtMaxMs && *t.rtMs > *rules.rtMaxMs ? "rt-max"
                                                                       : nullptr;
        if (rule) {
            drop[i] = true;
            out.exclusions.push_back({t.participant, t.session, t.number, rule, fixedDecimal(*t.rtMs, 1)});
        }
    }
    // Runs after the first pass because a trial already dropped must not shift the median or the
    // MAD of its cell.
    if (rules.outlierMad) {
        // Each adjustment cell's lengths: its median and scaled MAD.
        std::map<std::pair<std::string, Condition>, std::vector<std::size_t>> cells;
        for (std::size_t i = 0; i < trials.size(); ++i)
            if (!isForcedChoice(trials[i].method) && !drop[i])
                cells[{trials[i].participant, trials[i].condition}].push_back(i);
        std::vector<std::pair<std::size_t, std::string>> outliers;  // by trial, with the cell's figures
        for (const auto& [cell, members] : cells) {
            std::vector<double> lengths;
            for (std::size_t i : members)
                lengths.push_back(trials[i].comparisonLength);
            // With lengths 100, 102, 104, 106 and 150 the median is 104, the deviations are 4, 2,
            // 0, 2 and 46, and their median 2 gives a MAD of 2.9652. At a K of 3 the limit is
            // 8.8956, so 150 goes and the rest stay.
            const double centre = median(lengths);
            std::vector<double> deviations;
            for (double x : lengths)
                deviations.push_back(std::fabs(x - centre));
            const double mad = 1.4826 * median(deviations);
            // With a MAD of 0 the limit would be 0 too, and each length that differs at all from
            // the median would be dropped.
            if (mad <= 0)
                continue;
            // The cell is judged once: the median and MAD are not recomputed after a trial is
            // dropped.
            for (std::size_t i : members)
                if (std::fabs(trials[i].comparisonLength - centre) > *rules.outlierMad * mad) {
                    drop[i] = true;
                    outliers.push_back({i, std::to_string(trials[i].comparisonLength) + " (median " +
                                               trimmedDecimal(centre, 3) + "; MAD " + trimmedDecimal(mad, 3) + ")"});
                }
        }
        // The cells were visited in order of participant and condition; sorting by trial index
        // lists the outliers in the order of the input. They still follow all records of the first
        // pass.
        std::sort(outliers.begin(), outliers.end());
        for (const auto& [i, value] : outliers)
            out.exclusions.push_back(
                {trials[i].participant, trials[i].session, trials[i].number, "outlier-mad", value});
    }
    // The trials are moved from here, so this must come after everything that reads them. Both
    // output vectors keep the input's order.
    for (std::size_t i = 0; i < trials.size(); ++i)
        (drop[i] ? out.dropped : out.kept).push_back(std::move(trials[i]));
    return out;
}

// Collects the participants with a poor cell, then filters all trials by that set, adjustments
// included. The trials removed here are not put in dropped, which stays empty.
Excluded excludePoorFits(std::vector<Trial> trials, const std::vector<ParticipantCondition>& summary)
{
    Excluded out;
    std::set<std::string> poor;
    for (const auto& p : summary) {
        // Once a participant is in the set, the remaining cells are skipped, so each is listed
        // once, with the reason from the first poor cell in the summary's order.
        if (!isForcedChoice(p.method) || !p.fit || poor.count(p.participant))
            continue;
        const bool unfitted = p.fit->notFitted.has_value();
        // A fit without a deviance p is not counted as poor, nor is one with a p of exactly 0.05.
        // The p is read below only when the cell was fitted, where this condition has shown that
        // it exists.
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

// Writes the header even for an empty list. Trial 0, which stands for a whole participant, becomes
// an empty field.
std::string exclusionsCsv(const std::vector<Exclusion>& exclusions)
{
    std::string out = std::string(kByteOrderMark) + csvLine({"participant", "session", "trial", "rule", "value"});
    for (const auto& e : exclusions)
        out += csvLine({e.participant, e.session, e.trial ? std::to_string(e.trial) : std::string(), e.rule, e.value});
    return out;
}

namespace {

// Each rule's phrase (what it left out, with its count), in Japanese and English.
std::pair<std::vector<std::string>, std::vector<std::string>> rulePhrases(const ExclusionRules& rules,
                                                                          const std::vector<Exclusion>& exclusions)
{
    const auto count = [&](const char* rule) {
        return int(
            std::count_if(exclusions.begin(), exclusions.end(), [&](const Exclusion& e) { return e.rule == rule; }));
    };
    // The two lists grow together, one phrase per rule in each, and leftOut relies on their equal
    // length and order.
    std::vector<std::string> j, e;
    if (rules.focusLost) {
        const int n = count("focus-lost");
        j.push_back("参加者が全画面・ウィンドウの焦点・ページの表示を離れた " + std::to_string(n) + " 試行");
        e.push_back(std::to_string(n) + (n == 1 ? " trial" : " trials") +
                    " during which the participant left full screen, the window's focus or the page");
    }
    if (rules.rtMinMs || rules.rtMaxMs) {
        // Each bound is counted only if this rule set has it. Where the plan gave rt-min and the
        // analysis added rt-max, each sentence then counts its own exclusions.
        const int n = (rules.rtMinMs ? count("rt-min") : 0) + (rules.rtMaxMs ? count("rt-max") : 0);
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
        // Poor-fit records are one per participant, so the names joined here agree with the count
        // that follows.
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
    return {j, e};
}

// "By rules …, A, B and C were left out."
Words leftOut(const Words& by, const ExclusionRules& rules, const std::vector<Exclusion>& exclusions)
{
    const auto [j, e] = rulePhrases(rules, exclusions);
    int total = 0;
    // Sums the exclusions that belong to this rule set; the total serves only to choose between
    // "was" and "were".
    for (const auto& x : exclusions)
        total += (x.rule == "focus-lost" && rules.focusLost) || (x.rule == "rt-min" && rules.rtMinMs) ||
                 (x.rule == "rt-max" && rules.rtMaxMs) || (x.rule == "outlier-mad" && rules.outlierMad) ||
                 (x.rule == "poor-fit" && rules.poorFit);
    Words w = by;
    for (std::size_t i = 0; i < j.size(); ++i) {
        w.japanese += (i ? "、" : "") + j[i];
        // Two phrases join as "A, and B", three as "A, B, and C".
        w.english += (i ? (i + 1 == e.size() ? ", and " : ", ") : "") + e[i];
    }
    w.japanese += "を除いた。";
    // The singular needs one phrase that counts one trial. The poor-fit phrase has "the trials" as
    // its subject, so it takes the plural even for one participant.
    w.english += total == 1 && e.size() == 1 && !rules.poorFit ? " was left out." : " were left out.";
    return w;
}

// The rules of `rules` that `other` does not have.
ExclusionRules without(const ExclusionRules& rules, const ExclusionRules& other)
{
    // Looks at whether a rule is present, not at its value. That suffices for decisions from
    // decideExclusions, where a bound on both sides has one value unless the rules were replaced.
    ExclusionRules out;
    if (rules.rtMinMs && !other.rtMinMs)
        out.rtMinMs = rules.rtMinMs;
    if (rules.rtMaxMs && !other.rtMaxMs)
        out.rtMaxMs = rules.rtMaxMs;
    if (rules.outlierMad && !other.outlierMad)
        out.outlierMad = rules.outlierMad;
    out.poorFit = rules.poorFit && !other.poorFit;
    out.focusLost = rules.focusLost && !other.focusLost;
    return out;
}

// The plan's rules as its column spells them: "rt-min=150 rt-max=3000".
std::string ruleNames(const ExclusionRules& rules)
{
    std::string out;
    const auto add = [&](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
    if (rules.rtMinMs)
        add("rt-min=" + trimmedDecimal(*rules.rtMinMs, 3));
    if (rules.rtMaxMs)
        add("rt-max=" + trimmedDecimal(*rules.rtMaxMs, 3));
    if (rules.outlierMad)
        add("outlier-mad=" + trimmedDecimal(*rules.outlierMad, 3));
    if (rules.poorFit)
        add("exclude-poor-fits=yes");
    if (rules.focusLost)
        add("exclude-focus-lost=yes");
    return out;
}

}  // namespace

// Works on its own copy of the decision, clearing the numeric rules that have nothing to tell; the
// poor-fit and focus-lost flags are left as they are.
ExclusionDecision toldOf(ExclusionDecision decision, const std::vector<Trial>& analysed,
                         const std::vector<Exclusion>& exclusions)
{
    const auto left = [&](std::initializer_list<const char*> rules) {
        return std::any_of(exclusions.begin(), exclusions.end(), [&](const Exclusion& e) {
            return std::any_of(rules.begin(), rules.end(), [&](const char* r) { return e.rule == r; });
        });
    };
    const bool chosen = std::any_of(analysed.begin(), analysed.end(), [](const Trial& t) { return isForcedChoice(t.method); });
    const bool adjusted =
        std::any_of(analysed.begin(), analysed.end(), [](const Trial& t) { return !isForcedChoice(t.method); });
    // All three sets are cleared alike, because exclusionsWords takes the declared rules from the
    // applied ones: a bound cleared in declared but left in applied would be told as added at the
    // analysis.
    for (ExclusionRules* rules : {&decision.declared, &decision.added, &decision.applied}) {
        // The exclusions are consulted too, since a rule may have removed the last forced choice;
        // it is then still told although none remains among the trials analysed.
        if (!chosen && !left({"rt-min", "rt-max"}))
            rules->rtMinMs = rules->rtMaxMs = std::nullopt;
        if (!adjusted && !left({"outlier-mad"}))
            rules->outlierMad = std::nullopt;
    }
    return decision;
}

Words exclusionsWords(const ExclusionDecision& decision, const std::vector<Exclusion>& exclusions)
{
    Words out;
    // After a replacement nothing counts as declared, so the whole applied set is told as added.
    // Otherwise a rule given on both sides is told once, as the plan's: with rt-min declared, and
    // rt-min and rt-max given at the analysis, only rt-max is told as added.
    const ExclusionRules declared = decision.replaced ? ExclusionRules{} : decision.declared;
    const ExclusionRules added = without(decision.applied, declared);
    if (decision.replaced && decision.declared.any()) {
        out.japanese += "計画で事前に定めた除外の規則（" + ruleNames(decision.declared) + "）は、分析の段階で置き換えた。";
        // The English sentences open with a space so that they can follow one another or earlier
        // text; the Japanese ones need none.
        out.english += " The exclusion rules the plan declared in advance (" + ruleNames(decision.declared) +
                       ") were replaced at the analysis.";
    }
    if (declared.any()) {
        const Words w = leftOut({"計画で事前に定めた規則により、", " By rules the plan declared before the data were collected, "},
                                declared, exclusions);
        out.japanese += w.japanese;
        out.english += w.english;
    }
    if (added.any()) {
        const Words w = leftOut({"分析の段階で加えた規則により、", " By rules added at the analysis, "}, added, exclusions);
        out.japanese += w.japanese;
        out.english += w.english;
    }
    return out;
}

}  // namespace yabane
