#include <gtest/gtest.h>

#include <map>
#include <set>

#include <algorithm>
#include <sstream>

#include "results/decimal.h"
#include "study/methods/choice_method.h"
#include "study/plan_methods.h"
#include "study/plan.h"
#include "study/plan_help.h"
#include "study/results_header.h"

namespace yabane {
namespace {

std::vector<PlannedCondition> planOf(const std::string& text)
{
    std::istringstream in(text);
    return readPlan(in, "methods.csv");
}

// One row of each forced-choice method, with odd counts so that a place too many or too few shows.
const char* const kPlan = "method,levels,repetitions,steps,reversals,average-last,start-offset,trials\n"
                          "constant,140;150;160,3,,,,,\n"
                          "staircase,,,5;2,3,2,17,\n"
                          "quest,,,,,,,7\n";

TEST(ChoiceMethods, EachForcedChoiceHasItsUnitAndAdjustmentNone)
{
    for (const MethodEntry& entry : kMethodTable) {
        const Method method = entry.method;
        SCOPED_TRACE(std::string(entry.name));
        const ChoiceMethod* unit = choiceMethod(method);
        EXPECT_EQ(unit != nullptr, isForcedChoice(method));
        EXPECT_EQ(kindOf(method).choice, isForcedChoice(method));
        if (unit) {
            const auto columns = unit->columns();
            EXPECT_NE(std::find(columns.begin(), columns.end(), &kDurationColumn), columns.end());
        }
    }
}

// The places a row takes are its most trials: the plan's limit counts what the order holds.
TEST(ChoiceMethods, PlacesAreTheMostTrials)
{
    const auto plan = planOf(kPlan);
    const struct {
        Method method;
        std::int64_t most;  // by hand from the row
    } rows[] = {
        {Method::Constant, 3 * 3},
        {Method::Staircase, 2 * (3 * 3 + 2 * 4 + 10)},  // per track 3 reversals + 2 ceil(17 / 5) + 10
        {Method::Quest, 7},
    };
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE(std::string(methodName(rows[i].method)));
        ASSERT_EQ(plan[i].method, rows[i].method);
        const ChoiceMethod& unit = *choiceMethod(plan[i].method);
        EXPECT_EQ(unit.mostTrials(plan[i]), rows[i].most);
        const auto places = unit.places(i, plan[i]);
        EXPECT_EQ(std::int64_t(places.size()), rows[i].most);
        EXPECT_TRUE(std::all_of(places.begin(), places.end(), [&](const PlannedTrial& t) { return t.condition == i; }));
    }
}

// A track replayed from answers goes where the rule takes it: a staircase from below steps down
// after "comparison longer"; constant stimuli keep the place's level whatever the answers.
TEST(ChoiceMethods, TracksReplayTheirAnswers)
{
    const auto plan = planOf(kPlan);
    std::vector<Trial> answered(2);
    for (auto& t : answered) {
        t.comparisonLonger = true;
        t.level = 0;
    }
    PlannedTrial below{.condition = 1, .comparisonStart = csSmaller};
    // The default region is 150 long: from below it starts at 150 - 17 = 133, then 128, 123.
    EXPECT_EQ(choiceMethod(Method::Staircase)->track(plan[1], below, {})->level(), 133);
    EXPECT_EQ(choiceMethod(Method::Staircase)->track(plan[1], below, answered)->level(), 123);
    EXPECT_EQ(choiceMethod(Method::Staircase)->trackName(below), "below");

    PlannedTrial place{.condition = 0, .level = 160};
    EXPECT_EQ(choiceMethod(Method::Constant)->track(plan[0], place, answered)->level(), 160);
    EXPECT_FALSE(choiceMethod(Method::Constant)->track(plan[0], place, answered)->done());
}

// A method column is declared once: by one unit, which alone reads it (the two staircases are one
// unit), or by the plan for every method that uses it. A unit added with a column of another's
// name is named here.
TEST(ChoiceMethods, EachColumnIsDeclaredOnce)
{
    std::map<std::string_view, std::set<const PlanColumn*>> declarations;
    for (const MethodEntry& m : kMethodTable)
        if (const ChoiceMethod* unit = choiceMethod(m.method))
            for (const PlanColumn* column : unit->columns())
                declarations[column->name].insert(column);
    for (const auto& [name, declared] : declarations)
        EXPECT_EQ(declared.size(), 1u) << name;
    for (const PlanColumn* shared : kSharedMethodColumns)
        EXPECT_EQ(*declarations[shared->name].begin(), shared) << shared->name;
}

// The weighted staircase's mirrored tracks, replayed, by hand: the default region of 150, offset
// 17, steps 5;2 and target 0.75 (weight 3). From below (up weight 3) it starts at 133; after
// "comparison shorter" twice it is 133 + 15 + 15 = 163. From above (down weight 3) it starts at
// 167; after "longer" twice 167 - 15 - 15 = 137. Its rule names its target, and its most trials
// are twice the staircase's (3 x 3 reversals + 2 x ceil(17 / 5) + 10 = 27): 54.
TEST(ChoiceMethods, TheWeightedStaircasesTracksStepByTheirWeights)
{
    const auto plan = planOf("method,steps,reversals,average-last,start-offset,target\n"
                             "weighted,5;2,3,2,17,0.75\n");
    std::vector<Trial> shorter(2), longer(2);
    for (auto& t : shorter)
        t.comparisonLonger = false;
    for (auto& t : longer)
        t.comparisonLonger = true;
    const ChoiceMethod& unit = *choiceMethod(Method::Weighted);
    const PlannedTrial below{.condition = 0, .comparisonStart = csSmaller};
    const PlannedTrial above{.condition = 0, .comparisonStart = csLarger};
    EXPECT_EQ(unit.track(plan[0], below, {})->level(), 133);
    EXPECT_EQ(unit.track(plan[0], below, shorter)->level(), 163);
    EXPECT_EQ(unit.track(plan[0], above, {})->level(), 167);
    EXPECT_EQ(unit.track(plan[0], above, longer)->level(), 137);
    EXPECT_EQ(unit.rule(plan[0]), "target=0.75 steps=5;2 reversals=3 average-last=2 start-offset=17 most-trials=54");
}

// A new file's header: the results table's columns, and each unit's own after the staircase's
// track, in the methods' order; a unit added with a column of its own shows here.
TEST(ChoiceMethods, ANewFileHasTheseColumnsInThisOrder)
{
    std::string joined;
    for (const auto& name : resultsHeader())
        joined += (joined.empty() ? "" : ",") + name;
    EXPECT_EQ(joined,
              "participant,trial,recorded-at,status,region-length,region-width,region-frame-thickness,"
              "region-frame-brightness,region-inside-brightness,red,green,blue,fin-brightness,fin-thickness,fin-length,"
              "fin-angle,stack-gap,figure-kind,comparison-start,comparison-length,comparison-height,start-length,"
              "start-height,steps,seconds,error-px,error-percent,viewing-distance-mm,pixel-pitch-mm,pse-deg,error-deg,"
              "plan,seed,session-index,shown-at-s,recorded-at-s,screen,version,"
              "comparison-side,offset-x,offset-y,paused-s,trace,screen-dpr,screen-hz,screen-mm,plan-sha256,"
              "session,blank-ms,break-every,surround,method,level,response,rt-ms,staircase,reversal,staircase-"
              "estimate,quest-mean,"
              "quest-sd,duration-ms,rule,refresh-hz,frames,dropped-frames,onset-s,offset-s,duration-frames,"
              "user-agent,pixels-exact,vsync,check-at,check-hz,check-sd-ms,check-late,check-intervals,check-vsync,"
              "monitor,surround-cd-m2,figure-cd-m2,chin-rest,exclusions,setting,link-ids,focus-lost,away-s");
}

// What an answer makes of a track is filled in the unit's own columns, and only in them.
TEST(ChoiceMethods, AnAnswerFillsItsUnitsOwnColumnsOnly)
{
    const auto plan = planOf(kPlan);
    for (const std::size_t row : {1u, 2u}) {
        const ChoiceMethod& unit = *choiceMethod(plan[row].method);
        const PlannedTrial place{.condition = row, .comparisonStart = csSmaller};
        auto track = unit.track(plan[row], place, {});
        const MethodCells cells = track->answer(track->level(), true);
        const auto own = unit.outcomeColumns();
        ASSERT_FALSE(cells.empty());
        for (const auto& [column, value] : cells.cells())
            EXPECT_NE(std::find(own.begin(), own.end(), column), own.end()) << column;
    }
}

// A column's declaration is what the plan holds it to: its default and its bounds are taken, the
// values just past the bounds refused, for every number column of every method.
TEST(ChoiceMethods, EachColumnIsCheckedAsItsDeclarationSays)
{
    for (const MethodEntry& m : kMethodTable) {
        const ChoiceMethod* unit = choiceMethod(m.method);
        if (!unit)
            continue;
        for (const PlanColumn* column : unit->columns()) {
            if (column->form == CellForm::Levels || column->form == CellForm::Steps ||
                column->name == kRepetitionsColumn.name)
                continue;
            SCOPED_TRACE(std::string(m.name) + " " + std::string(column->name));
            // The row gives the unit's columns that have no default (constant stimuli's levels)
            // beside the one tried.
            std::string names = "method", cells = std::string(m.name);
            for (const PlanColumn* needed : unit->columns())
                if (needed->byDefault.empty() && needed != column) {
                    names += "," + std::string(needed->name);
                    cells += needed->form == CellForm::Steps ? ",4;2" : ",150;160";
                }
            const std::string head = names + "," + std::string(column->name) + "\n" + cells + ",";
            const bool whole = column->form == CellForm::Count || column->form == CellForm::Milliseconds;
            const double past = whole ? 1 : 0.001;
            const auto text = [&](double v) { return whole ? std::to_string(std::int64_t(v)) : trimmedDecimal(v, 3); };
            EXPECT_NO_THROW(planOf(head + std::string(column->byDefault) + "\n"));
            // Refused by its declaration: the message gives the column's rule. (A row may still be
            // refused for another reason: average-last beyond the default reversals.)
            const auto taken = [&](double v) {
                try {
                    planOf(head + text(v) + "\n");
                    return true;
                } catch (const PlanError& e) {
                    return e.message(Language::English).find(ruleOf(*column).english) == std::string::npos;
                }
            };
            EXPECT_EQ(taken(column->least), !column->aboveLeast);
            EXPECT_EQ(taken(column->most), !column->belowMost);
            EXPECT_FALSE(taken(column->least - past));
            EXPECT_FALSE(taken(column->most + past));
        }
    }
}

// The listing names each method and, under it, each column its unit declares with its default.
TEST(ChoiceMethods, ThePlansListingHoldsEveryDeclaredColumn)
{
    const std::string listing = planColumnsHelp(Language::English);
    for (const MethodEntry& m : kMethodTable) {
        const auto at = listing.find("\n  " + std::string(m.name) + " (");
        ASSERT_NE(at, std::string::npos) << m.name;
        auto end = at;  // the next method's line, whose name is indented by two
        while ((end = listing.find("\n  ", end + 1)) != std::string::npos && listing[end + 3] == ' ') {
        }
        const std::string block = listing.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (const ChoiceMethod* unit = choiceMethod(m.method))
            for (const PlanColumn* column : unit->columns()) {
                EXPECT_NE(block.find("\n    " + std::string(column->name) + " "), std::string::npos)
                    << m.name << " " << column->name;
                if (!column->byDefault.empty()) {
                    EXPECT_NE(block.find("(default " + std::string(column->byDefault) + ")"), std::string::npos)
                        << column->name;
                }
            }
    }
}

}  // namespace
}  // namespace yabane
