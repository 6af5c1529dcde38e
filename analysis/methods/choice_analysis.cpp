/*
 * Maps each method to its one shared analysis object by a switch, through accessors declared here
 * and defined beside their classes; a new forced-choice method needs a declaration and a case.
 */
#include "analysis/methods/choice_analysis.h"

namespace yabane {

// The registry's entries, each defined in its unit's file.
const ChoiceAnalysis& constantStimuliAnalysis();
const ChoiceAnalysis& staircaseAnalysis();
const ChoiceAnalysis& questAnalysis();
const ChoiceAnalysis& weightedStaircaseAnalysis();

const ChoiceAnalysis* choiceAnalysis(Method method)
{
    switch (method) {
    case Method::Adjustment:
        return nullptr;
    case Method::Constant:
        return &constantStimuliAnalysis();
    case Method::Staircase:
        return &staircaseAnalysis();
    case Method::Quest:
        return &questAnalysis();
    case Method::Weighted:
        return &weightedStaircaseAnalysis();
    }
    // Reached when the value matches no case.
    return nullptr;
}

}  // namespace yabane
