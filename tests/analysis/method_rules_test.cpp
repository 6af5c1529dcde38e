#include <gtest/gtest.h>

#include <sstream>

#include "analysis/methods/choice_analysis.h"
#include "study/methods/choice_method.h"
#include "study/plan.h"

namespace yabane {
namespace {

// The rule a study records with each trial holds every item its method's sentence in the methods
// text needs, so a session's file never gives "the rule is not in the results file".
TEST(MethodRules, TheStudysRuleHoldsWhatTheMethodsTextReads)
{
    std::istringstream in("method,levels\nconstant,140;150\nstaircase,\nquest,\n");
    const auto plan = readPlan(in, "rules.csv");
    ASSERT_EQ(plan.size(), 3u);
    for (const auto& row : plan) {
        SCOPED_TRACE(std::string(methodName(row.method)));
        const RuleItems recorded = ruleItems(choiceMethod(row.method)->rule(row));
        const ChoiceAnalysis& unit = *choiceAnalysis(row.method);
        for (const auto& item : unit.ruleItemNames())
            EXPECT_EQ(recorded.count(item), 1u) << item;
        const Words sentence = unit.prose(recorded);
        EXPECT_FALSE(sentence.japanese.empty());
        EXPECT_NE(sentence.english.front(), ' ');
    }
}

TEST(MethodRules, EachForcedChoiceHasItsAnalysisAndAdjustmentNone)
{
    for (const MethodEntry& m : kMethodTable)
        EXPECT_EQ(choiceAnalysis(m.method) != nullptr, isForcedChoice(m.method)) << m.name;
}

}  // namespace
}  // namespace yabane
